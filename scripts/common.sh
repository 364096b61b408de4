# Shared by the README's commands: package set-up and a private 64-bit Wine
# prefix. Sourced, not run.

LUMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
# A virtual display for Wine and the screenshots.
LUMORA_XVFB=(xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp")

# Installs the Debian packages that are missing, and only those.
lumora_need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

LUMORA_BUILD_PACKAGES=(cmake make ninja-build g++ libgtest-dev googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686 python3
  libcurl4-openssl-dev rapidjson-dev)  # lumora-tags' publishing
# The page: the core as WebAssembly (Debian's clang, lld, wasi-libc and
# libc++ for wasm32), tested in Debian's Chromium.
LUMORA_WEB_PACKAGES=(clang lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
  libclang-rt-14-dev-wasm32 chromium
  binaryen  # wasm-opt, which makes the modules smaller still
  gettext)  # msgfmt, for the plugin's translation
# Building and checking the Debian package of lumora-tags.
LUMORA_DEB_PACKAGES=(dpkg-dev lintian bash-completion groff-base bsdextrautils file help2man)
# A real WordPress for the WordPress profile's tests: Debian's package and its
# Persian translation, MariaDB and PHP (mbstring: WordPress lower-cases UTF-8
# only with it, as on real hosts).
LUMORA_WORDPRESS_PACKAGES=(wordpress wordpress-l10n mariadb-server php-cli php-mysql php-mbstring
  php-xml)  # XML-RPC parses its calls with PHP's XML extension

# A real spreadsheet, headless, to save the keyword files users send.
LUMORA_SPREADSHEET_PACKAGES=(libreoffice-calc-nogui)

# Wine on a virtual display; the fonts that stand in for Windows' own
# (scripts/wine/prefix.reg), and DejaVu for Wine's own dialogs.
LUMORA_WINE_PACKAGES=(wine64 xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-farsiweb
  fonts-comic-neue)

# Node.js and npm, for the page's build and tests; Debian's own where none is
# installed.
lumora_need_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  lumora_need_packages nodejs npm
}

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Makes the private prefix WINEPREFIX (default build/wineprefix) if it is
# not there, with the settings of scripts/wine/*.reg, and keeps its server
# up. `lumora_start_wine fresh` starts from a new one, as every test run does.
lumora_start_wine() {
  export WINEPREFIX=${WINEPREFIX:-$LUMORA_ROOT/build/wineprefix}
  [ "${1:-}" = fresh ] && rm -rf "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$WINE64" wineboot -i >/dev/null 2>&1
    lumora_add_marlett
  fi
  "$WINE64" regedit /S "$(winepath_of "$LUMORA_ROOT/scripts/wine/prefix.reg")" >/dev/null 2>&1
  lumora_restart_wine
}

# Stops the prefix's server and waits until it has gone, then starts it
# again with the prefix as it now is. A new prefix's first server goes on
# setting it up for a while: windows shown meanwhile answered input seconds
# late. The server and Wine's services, started here, hold no output pipe of
# a test run open.
lumora_restart_wine() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  "$WINESERVER" -p >/dev/null 2>&1 || true
  "$WINE64" cmd /c exit >/dev/null 2>&1 || true
}

# Puts every window of the prefix in one virtual desktop.
lumora_use_virtual_desktop() {
  "$WINE64" regedit /S "$(winepath_of "$LUMORA_ROOT/scripts/wine/virtual-desktop.reg")" \
    >/dev/null 2>&1
  lumora_restart_wine
}

# The title-bar buttons are drawn with Marlett; take only that font from
# Debian's Wine fonts (its Tahoma would draw Persian unjoined).
lumora_add_marlett() {
  local cache=$LUMORA_ROOT/build/cache
  if [ ! -f "$cache/marlett.ttf" ]; then
    mkdir -p "$cache/fonts-wine"
    (cd "$cache" && apt-get download fonts-wine >/dev/null 2>&1) || return 0
    dpkg-deb -x "$cache"/fonts-wine_*.deb "$cache/fonts-wine"
    cp "$cache/fonts-wine/usr/share/wine/fonts/marlett.ttf" "$cache/marlett.ttf"
  fi
  cp "$cache/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
}

# A Linux path as Wine's Z: drive sees it.
winepath_of() { echo "Z:${1//\//\\}"; }

# Runs from an EXIT trap under `set -e`: a server already gone must not turn
# a passing run into a failing one.
lumora_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  return 0
}
