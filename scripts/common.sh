# Shared by the README's commands: package set-up, a virtual display and a
# private 64-bit Wine prefix. Sourced, not run.

LUMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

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

LUMORA_BUILD_PACKAGES=(cmake make g++ libgtest-dev googletest
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686)
# The page: the core as WebAssembly (Debian's clang, lld, wasi-libc and
# libc++ for wasm32), tested in Debian's Chromium.
LUMORA_WEB_PACKAGES=(clang lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
  libclang-rt-14-dev-wasm32 chromium)

# Node.js and npm, for the page's build and tests; Debian's own where none is
# installed.
lumora_need_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  lumora_need_packages nodejs npm
}

# Building and checking the Debian package of lumora-tags.
LUMORA_DEB_PACKAGES=(dpkg-dev lintian bash-completion groff-base bsdextrautils file)
# The fonts that stand in for Windows' own under Wine (see
# lumora_choose_fonts), and DejaVu for Wine's own dialogs.
LUMORA_WINE_PACKAGES=(wine64 xvfb xauth x11-apps imagemagick fonts-dejavu-core fonts-farsiweb
  fonts-comic-neue)

# Starts Xvfb unless told to use an existing display; exports DISPLAY.
lumora_start_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${LUMORA_OWN_DISPLAY:-1}" = 0 ]; then return 0; fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  LUMORA_XVFB_PID=$!
  read -r display_number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
}

# Makes a private prefix (about ten seconds) and keeps its server up.
# `lumora_start_wine fresh` starts from a new one, as every test run does.
lumora_start_wine() {
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX=${WINEPREFIX:-$LUMORA_ROOT/build/wineprefix}
  [ "${1:-}" = fresh ] && rm -rf "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$WINE64" wineboot -i >/dev/null 2>&1
    lumora_add_marlett
    "$WINESERVER" -w
  fi
  # Also in a prefix made before the fonts were chosen.
  lumora_choose_fonts
  # The server and Wine's services must not hold our output pipes open.
  "$WINESERVER" -p >/dev/null 2>&1 || true  # already persistent after regedit
}

# Puts every window of the prefix in a virtual desktop: Wine then draws the
# title bars and manages activation itself, with or without a window manager.
lumora_use_virtual_desktop() {
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f \
    >/dev/null 2>&1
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

# Wine picks its own stand-ins for Windows' fonts from whatever is installed,
# and some (Noto's, say) draw Persian with unjoined letters or wider than
# Windows does. The prefix names them: Nazli (Debian's fonts-farsiweb), a
# Persian face that Wine joins, with Latin letters, whose widths come
# closest to Tahoma's (bench/font_bench.cpp measures the candidates), for
# Tahoma and Microsoft Sans Serif; Comic Neue for Comic Sans MS.
lumora_choose_fonts() {
  local reg
  reg=$(mktemp --suffix=.reg)
  cat >"$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Tahoma"="Nazli"
"Microsoft Sans Serif"="Nazli"
"Comic Sans MS"="Comic Neue"

[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]
"CaptionFont"=hex:$(lumora_system_font 700)
"SmCaptionFont"=hex:$(lumora_system_font 400)
"MenuFont"=hex:$(lumora_system_font 400)
"StatusFont"=hex:$(lumora_system_font 400)
"MessageFont"=hex:$(lumora_system_font 400)
"IconFont"=hex:$(lumora_system_font 400)

REG
  "$WINE64" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1
  rm -f "$reg"
}

# The fonts of title bars, menus and message boxes, as a LOGFONTW in hex:
# Wine's own (MS Shell Dlg, 8 pt, of the given weight) but asking for any
# character set. Wine's defaults ask for Western letters only, which Nazli
# lacks, so Wine fell back to a face with no Persian and drew boxes.
lumora_system_font() {  # weight
  local weight=$1 face="MS Shell Dlg" hex i
  hex="f5,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00"  # height -11, width, angles
  hex+=$(printf ',%02x,%02x,00,00' $((weight & 255)) $((weight >> 8)))
  hex+=",00,00,00,01,00,00,00,22"  # not italic, underlined or struck out; DEFAULT_CHARSET
  for ((i = 0; i < 32; i++)); do
    if ((i < ${#face})); then hex+=$(printf ',%02x,00' "'${face:i:1}"); else hex+=",00,00"; fi
  done
  echo "$hex"
}

# A Linux path as Wine's Z: drive sees it.
winepath_of() { echo "Z:${1//\//\\}"; }

# Runs from an EXIT trap under `set -e`: a server or display already gone
# must not turn a passing run into a failing one.
lumora_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
  if [ -n "${LUMORA_XVFB_PID:-}" ]; then kill "$LUMORA_XVFB_PID" 2>/dev/null || true; fi
  return 0
}
