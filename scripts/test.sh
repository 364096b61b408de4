#!/usr/bin/env bash
# Builds every preset and runs every test: each step is a CMake workflow
# preset (configure, build, package, ctest), the Windows build's under Wine
# on a virtual display. Counts come from the runners' JUnit files. Installs
# what is missing first (Debian 12).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}" \
  clang libclang-rt-14-dev clang-tidy cppcheck "${LUMORA_DEB_PACKAGES[@]}" \
  "${LUMORA_WEB_PACKAGES[@]}" "${LUMORA_WORDPRESS_PACKAGES[@]}" "${LUMORA_SPREADSHEET_PACKAGES[@]}" \
  fonts-noto-core  # the window tests show the chosen fonts hold with Noto's installed too
lumora_need_node
lumora_need_wordpress_config

rm -rf build/junit build/web/page-tests.xml build/web/plugin-tests.xml build/web/hashtags-tests.xml \
  build/web/page-texts.tsv
failed=()
step() {  # step NAME COMMAND...
  echo "== $1"
  "${@:2}" || failed+=("$1")
}
# In this order: the page's tests write the texts the window tests compare
# with, and the release zip holds the page.
step linux cmake --workflow --preset linux
step linux-sanitize cmake --workflow --preset linux-sanitize
step linux-release cmake --workflow --preset linux-release
step web cmake --workflow --preset web
step win32-release cmake --workflow --preset win32-release
step win64 "${LUMORA_XVFB[@]}" scripts/wine-session cmake --workflow --preset win64

echo "== summary"
python3 tests/junit_summary.py build/junit/linux.xml build/junit/linux-sanitize.xml \
  build/junit/linux-release.xml build/web/page-tests.xml build/web/hashtags-tests.xml \
  build/web/plugin-tests.xml build/junit/win64.xml ||
  failed+=(counts)
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed steps: ${failed[*]}"
  exit 1
fi
echo "every step passed"
