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
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686)
# Fonts with Arabic-script glyphs, so Persian text draws joined under Wine.
LUMORA_WINE_PACKAGES=(wine64 xvfb xauth x11-apps imagemagick fonts-dejavu-core)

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

# Makes a fresh private prefix (about ten seconds) and keeps its server up.
lumora_start_wine() {
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX=${WINEPREFIX:-$LUMORA_ROOT/build/wineprefix}
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINE64" wineboot -i >/dev/null 2>&1
  "$WINESERVER" -w
  "$WINESERVER" -p
}

lumora_stop() {
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k 2>/dev/null
  [ -n "${LUMORA_XVFB_PID:-}" ] && kill "$LUMORA_XVFB_PID" 2>/dev/null
  return 0
}
