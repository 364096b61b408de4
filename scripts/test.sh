#!/usr/bin/env bash
# Builds every preset and runs every test: the core natively and under
# AddressSanitizer and UBSan, then the Windows build's tests under Wine on a
# virtual display. Installs what is missing first (Debian 12).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}" \
  clang libclang-rt-14-dev clang-tidy cppcheck "${LUMORA_DEB_PACKAGES[@]}" \
  "${LUMORA_WEB_PACKAGES[@]}" \
  fonts-noto-core  # the window tests show the chosen fonts hold with Noto's installed too
lumora_need_node

jobs=$(nproc)
summary=()
passed_total=0
failed_total=0
run_preset() {
  local preset=$1 log
  log=$(mktemp)
  echo "== $preset"
  if [ "$preset" = win32-release ]; then
    cmake --preset "$preset" >/dev/null
  else
    cmake --preset "$preset" -DLUMORA_TESTS=ON >/dev/null
  fi
  cmake --build --preset "$preset" -j"$jobs"
  case $preset in
    win32-release | linux-release) cmake --build --preset "$preset" --target package >/dev/null ;;
  esac
  if [ "$preset" != win32-release ]; then
    local status=0
    ctest --preset "$preset" "${@:2}" 2>&1 | tee "$log" || status=$?
    local line total failures
    line=$(grep -E 'tests failed out of' "$log" | tail -n1)
    summary+=("$preset: ${line:-no test summary}")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"${line:-out of 0}")
    failures=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"${line:-0 tests failed}")
    passed_total=$((passed_total + total - failures))
    failed_total=$((failed_total + failures))
    rm -f "$log"
    return "$status"
  fi
}

# Every step that fails is named at the end, whatever its own output said.
failed_steps=()
step_failed() { failed_steps+=("$1"); }

trap lumora_stop EXIT
run_preset linux -j"$jobs" || step_failed linux
run_preset linux-sanitize -j"$jobs" || step_failed linux-sanitize
run_preset linux-release -j"$jobs" || step_failed linux-release

echo "== static analysis: clang-tidy on the portable code, cppcheck on all of it"
if clang-tidy -p build/linux --quiet --extra-arg=-Wno-unknown-warning-option \
    tags/*.cpp cli/*.cpp >build/clang-tidy.log 2>&1 &&
  cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
    --inline-suppr --quiet -I . tags cli ui web; then
  summary+=("analysis: clean")
else
  grep -E "warning:|error:" build/clang-tidy.log || true
  summary+=("analysis: FAILED")
  step_failed analysis
fi

echo "== the page: lumora.html built, then tested in Chromium"
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
web_log=build/web/tests.log
(cd tests/web && npm ci --no-audit --no-fund >/dev/null &&
  LUMORA_TAGS=$LUMORA_ROOT/build/linux-release/lumora-tags \
  LUMORA_PAGE=$LUMORA_ROOT/build/web/lumora.html node --test) >"$web_log" 2>&1 || step_failed web
grep -E "^not ok|^# (tests|pass|fail)" "$web_log" || tail -n 30 "$web_log"
web_pass=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$web_log" | tail -n1)
web_fail=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$web_log" | tail -n1)
summary+=("web: ${web_pass:-0} passed, ${web_fail:-0} failed (node --test in Chromium)")
passed_total=$((passed_total + ${web_pass:-0}))
failed_total=$((failed_total + ${web_fail:-0}))
[ -n "$web_pass" ] || step_failed "web (no test summary)"

echo "== fuzzing AddNameToTag and the Add command for 30 seconds"
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j"$jobs" >/dev/null
if build/fuzz/fuzz_tags -max_total_time=30 -max_len=600 -print_final_stats=1 \
    >build/fuzz.log 2>&1; then
  summary+=("fuzz: $(grep -oE 'Done [0-9]+ runs' build/fuzz.log), no failure")
else
  tail -n 30 build/fuzz.log
  summary+=("fuzz: FAILED")
  step_failed fuzz
fi
run_preset win32-release
lumora_start_display
lumora_start_wine fresh
lumora_use_virtual_desktop 1280x1000
# The window tests share one display and keyboard focus: one at a time.
run_preset win64 -j1 || step_failed win64

echo "== summary"
printf '%s\n' "${summary[@]}"
echo "tests: $passed_total passed, $failed_total failed"
if [ ${#failed_steps[@]} -gt 0 ]; then
  echo "failed steps: ${failed_steps[*]}"
  exit 1
fi
echo "every step passed"
