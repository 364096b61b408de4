#!/usr/bin/env bash
# Builds the benchmarks and prints every figure beside its goal. Each speed
# figure is a ratio of two things measured side by side in the same run.
# Installs what is missing first (Debian 12).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}" \
  "${LUMORA_WEB_PACKAGES[@]}" "${LUMORA_WORDPRESS_PACKAGES[@]}" python3 time \
  binutils-mingw-w64-i686
lumora_need_node
# The Wine figures are taken on a virtual display of their own.
[ -n "${LUMORA_VIRTUAL_DISPLAY:-}" ] || exec "${LUMORA_XVFB[@]}" env LUMORA_VIRTUAL_DISPLAY=1 "$0" "$@"
jobs=$(nproc)

cmake -S . -B build/bench-linux -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=OFF \
  -DLUMORA_BENCHMARKS=ON >/dev/null
cmake --build build/bench-linux -j"$jobs" --target core_bench wordpress_bench >/dev/null

echo "== scale: the core at a 40- and a 32,767-character title, every row"
small=$(build/bench-linux/bench/core_bench --scale 40)
large=$(build/bench-linux/bench/core_bench --scale 32767)
echo "$small"
echo "$large"
python3 - "$small" "$large" <<'PY'
import sys
def fields(line):
    return {k: float(v) for k, v in (p.split("=") for p in line.split()[1:])}
a, b = fields(sys.argv[1]), fields(sys.argv[2])
print(f"scale ns_per_char L=40: {a['ms'] * 1e6 / a['chars']:.1f}, "
      f"L=32767: {b['ms'] * 1e6 / b['chars']:.1f} (linear: about equal)")
PY

echo "== lumora-tags in batch mode, against copying the bytes it writes"
cmake --build build/bench-linux -j"$jobs" --target lumora-tags >/dev/null
python3 bench/batch_bench.py build/bench-linux/lumora-tags tests/wordpress/titles.txt

echo "== keyword lists: reading one against reading its bytes, batch speed with one"
cmake --build build/bench-linux -j"$jobs" --target keywords_bench >/dev/null
python3 bench/keywords_bench.py build/bench-linux/lumora-tags build/bench-linux/bench/keywords_bench

echo "== WordPress: the tags the profile keeps, both texts posted into a real site, publishing"
build/bench-linux/bench/wordpress_bench tests/wordpress/titles.txt
site=$LUMORA_ROOT/build/bench-wordpress
wordpress=$LUMORA_ROOT/build/wordpress-debian/root/usr/share/wordpress
trap 'bash tests/wordpress/site.sh stop "$site"; lumora_stop' EXIT
bash tests/wordpress/site.sh start "$site" "$wordpress"
for target in wordpress plain; do
  LUMORA_WP_SITE=$site php tests/cli/round_trip.php build/bench-linux/lumora-tags \
    tests/wordpress/titles.txt "$target" 2>/dev/null || true
done
LUMORA_WP_SITE=$site php bench/publish_bench.php build/bench-linux/lumora-tags \
  tests/wordpress/titles.txt
bash tests/wordpress/site.sh stop "$site"

echo "== the page in Chromium"
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs" >/dev/null
(cd tests/web && npm ci --no-audit --no-fund >/dev/null)
node bench/web_bench.mjs
echo "size lumora-tags.zip: $(stat -c %s build/web/lumora-tags.zip) bytes (goal <= 153,600)"

echo "== the WordPress plugin in the block editor"
bash tests/wordpress/site.sh start "$site" "$wordpress" build/web/lumora-tags
LUMORA_WP_SITE=$site LUMORA_TAGS=build/bench-linux/lumora-tags node bench/plugin_bench.mjs
bash tests/wordpress/site.sh stop "$site"

echo "== a site's duplicate tags: 10,000 tags, 1,000 posts, listed and merged"
bash tests/wordpress/site.sh start "$site" "$wordpress" build/web/lumora-tags
LUMORA_WP_SITE=$site php bench/duplicates_bench.php build/bench-linux/lumora-tags
bash tests/wordpress/site.sh stop "$site"

echo "== tagging on publish: the publishing request, the background run"
bash tests/wordpress/site.sh start "$site" "$wordpress" build/web/lumora-tags
LUMORA_WP_SITE=$site php bench/tagging_bench.php
bash tests/wordpress/site.sh stop "$site"

echo "== a site of Lumora's own shape: 10,000 posts, 200,000 tags, 300 groups"
bash tests/wordpress/site.sh start "$site" "$wordpress" build/web/lumora-tags
LUMORA_WP_SITE=$site php bench/scale_bench.php build/bench-linux/lumora-tags
bash tests/wordpress/site.sh stop "$site"

echo "== footprint: the release, its largest contributors from the link maps"
cmake --preset win32-release >/dev/null
cmake --build --preset win32-release -j"$jobs" >/dev/null
cmake --build --preset win32-release --target package >/dev/null
python3 bench/size_report.py build/win32-release/Lumora.exe 131072
python3 bench/size_report.py build/win32-release/lumora-tags.exe 307200
zip=$(ls build/win32-release/Lumora-*-win32.zip)
echo "size $(basename "$zip"): $(stat -c %s "$zip") bytes (goal <= 256,000)"
for exe in build/win32-release/Lumora.exe build/win32-release/lumora-tags.exe; do
  imports=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | tr '\n' ' ')
  verdict=met
  grep -qiE 'ole32|oleaut32|lib(gcc|stdc|winpthread)' <<<"$imports" && verdict=MISSED
  echo "imports $(basename "$exe"): $imports(goal: system DLLs only, no ole32/oleaut32: $verdict)"
done
cmake --preset win64 -DLUMORA_BENCHMARKS=ON >/dev/null
cmake --build --preset win64 -j"$jobs" --target Lumora add_click_bench minimal_window \
  startup_bench font_bench >/dev/null
for exe in build/win32-release/Lumora.exe build/win64/Lumora.exe; do
  flags=$(x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null | awk '/DllCharacteristics/ {print $2}')
  [ -n "$flags" ] || flags=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DllCharacteristics/ {print $2}')
  python3 - "$exe" "$flags" <<'PY'
import sys
exe, value = sys.argv[1], int(sys.argv[2], 16)
names = {0x40: "DYNAMIC_BASE", 0x100: "NX_COMPAT", 0x20: "HIGH_ENTROPY_VA"}
print(f"{exe}: " + " ".join(n for bit, n in names.items() if value & bit))
PY
done

echo "== under Wine: the Add click and start-up"
export WINEPREFIX=$LUMORA_ROOT/build/wineprefix-bench
lumora_start_wine fresh
lumora_use_virtual_desktop
"$WINE64" build/win64/bench/add_click_bench.exe
"$WINE64" build/win64/bench/startup_bench.exe "$(winepath_of "$LUMORA_ROOT/build/win64/Lumora.exe")" \
  "$(winepath_of "$LUMORA_ROOT/build/win64/bench/minimal_window.exe")"
echo "== fonts under Wine: the replacements against other candidates"
"$WINE64" build/win64/bench/font_bench.exe Tahoma "Microsoft Sans Serif" Nazli "DejaVu Sans" \
  "DejaVu Sans Condensed" "Noto Sans Arabic" "Noto Sans Arabic UI" "Noto Naskh Arabic UI" Homa \
  KacstFarsi Amiri
echo "== scale in the window: Wine's edit control at growing titles, every row"
for length in 40 80; do "$WINE64" build/win64/bench/add_click_bench.exe "$length"; done
