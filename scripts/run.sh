#!/usr/bin/env bash
# Builds Lumora and starts it: the 64-bit build under Wine. Without a display
# it runs on a virtual one, saves a screenshot to a path it prints, and keeps
# Lumora running until interrupted (Ctrl+C). Installs what is missing first.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

if [ -z "${DISPLAY:-}" ]; then
  lumora_need_packages "${LUMORA_WINE_PACKAGES[@]}"
  exec "${LUMORA_XVFB[@]}" env LUMORA_VIRTUAL_DISPLAY=1 "$0" "$@"
fi
lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Lumora -j"$(nproc)"
exe=$LUMORA_ROOT/build/win64/Lumora.exe

export WINEPREFIX=$LUMORA_ROOT/build/wineprefix-run
trap lumora_stop EXIT
lumora_start_wine
if [ -z "${LUMORA_VIRTUAL_DISPLAY:-}" ]; then
  "$WINE64" "$exe"
  exit 0
fi

# Lumora in a desktop window of its own, so the screenshot shows its frame.
"$WINE64" explorer /desktop=Lumora,640x560 "$exe" &
lumora=$!
sleep 5
shot=$LUMORA_ROOT/build/screenshot.png
xwd -root -silent | /usr/bin/convert xwd:- -crop 640x560+0+0 "$shot"
echo "Lumora is running on a virtual display."
echo "Screenshot: $shot"
echo "Press Ctrl+C to stop."
wait "$lumora"
