#!/usr/bin/env bash
# Retakes the README's screenshots of the three windows
# (win32/screenshots/*.png):
# the 64-bit build under Wine on a virtual display, with the prefix's chosen
# fonts. Window captures, since a capture of the whole screen shows Wine's
# modal windows black under Xvfb. (The page's screenshot, web/screenshot.png,
# is written by the browser tests at build/web/lumora-page.png.)
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}" xdotool
# Always on a virtual display of its own, so nothing else is captured.
[ -n "${LUMORA_VIRTUAL_DISPLAY:-}" ] || exec "${LUMORA_XVFB[@]}" env LUMORA_VIRTUAL_DISPLAY=1 "$0" "$@"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Lumora -j"$(nproc)" >/dev/null
export WINEPREFIX=$LUMORA_ROOT/build/wineprefix-run
trap lumora_stop EXIT
lumora_start_wine
"$WINE64" explorer /desktop=Lumora,640x560 build/win64/Lumora.exe >/dev/null 2>&1 &
sleep 8

# Captures the top-level window with this caption.
capture() {  # caption output
  local id="" try
  for try in $(seq 20); do
    id=$(xwininfo -root -tree | grep -F "\"$1\": (\"lumora.exe\"" | grep -oE "0x[0-9a-f]+" |
      head -n1) || true
    [ -n "$id" ] && break
    sleep 0.5
  done
  xwd -id "$id" -silent | /usr/bin/convert xwd:- "$2"
  echo "$2"
}
# A click on a main-window button, at its design position (96 dpi).
click() { xdotool mousemove "$1" "$2" click 1; sleep 3; }

capture Lumora win32/screenshots/main-window.png
click 52 414  # About
capture "درباره ما" win32/screenshots/about-window.png
xdotool key alt+F4
sleep 2
click 153 414  # How to use
capture "راهنما استفاده از برنامه" win32/screenshots/help-window.png
xdotool key Escape
