#!/usr/bin/env bash
# Builds every preset and runs every test; installs what is missing first
# (Debian 12). `scripts/test.sh --quick` builds the native preset
# incrementally and runs the core's and lumora-tags' tests alone, for
# between edits.
#
# The full run: each step's output goes to build/logs/STEP.log and is shown
# when the step ends; steps that do not wait for one another run side by
# side, two at a time at most. One WordPress test site serves every build's
# tests. The summary names each step with its time and its cases, read from
# the runners' JUnit files (tests/junit_summary.py).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$LUMORA_ROOT"

if [ "${1:-}" = --quick ]; then
  lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_DEB_PACKAGES[@]}"
  [ -f build/linux/build.ninja ] || cmake --preset linux >/dev/null
  cmake --build --preset linux
  exec ctest --preset quick
fi

lumora_need_packages "${LUMORA_BUILD_PACKAGES[@]}" "${LUMORA_WINE_PACKAGES[@]}" \
  clang libclang-rt-14-dev clang-tidy cppcheck "${LUMORA_DEB_PACKAGES[@]}" \
  "${LUMORA_WEB_PACKAGES[@]}" "${LUMORA_WORDPRESS_PACKAGES[@]}" "${LUMORA_SPREADSHEET_PACKAGES[@]}" \
  fonts-noto-core  # the window tests show the chosen fonts hold with Noto's installed too
lumora_need_node

started=$(date +%s)
steps=build/steps.tsv
# The test sites: the current WordPress for lumora-tags' tests and for the
# plugin's (one each, so that the two steps need not take turns), and the
# oldest WordPress the plugin names.
sites=(build/wordpress build/wordpress-plugin build/wordpress-oldest)
rm -rf build/junit build/logs build/*/results/* "$steps"
mkdir -p build/logs
trap 'for each in "${sites[@]}"; do bash tests/wordpress/site.sh stop "$each"; done' EXIT

# step NAME JUNIT RESULTS COMMAND...: runs COMMAND with its output in
# build/logs/NAME.log, shown once it ends; JUNIT and RESULTS (or "") are
# what the summary reads of it.
step() {
  local name=$1 junit=$2 results=$3 begun status=0
  begun=$(date +%s)
  echo "== $name: started at $(lumora_clock)"
  "${@:4}" >"build/logs/$name.log" 2>&1 || status=$?
  {
    echo "== $name: $([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)")" \
      "in $(($(date +%s) - begun)) s"
    [ "$status" -eq 0 ] && tail -n 3 "build/logs/$name.log" || cat "build/logs/$name.log"
  } | sed "s/^/[$name] /"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$(($(date +%s) - begun))" "$status" "$junit" "$results" >>"$steps"
  return 0
}
# passed STEP...: every one of them ran and passed.
passed() {
  local name
  for name; do grep -q "^$name	[0-9]*	0	" "$steps" 2>/dev/null || return 1; done
}
# after STEP... -- NAME JUNIT RESULTS COMMAND...: the step, once those passed.
after() {
  local needs=()
  while [ "$1" != -- ]; do needs+=("$1"); shift; done
  shift
  if passed "${needs[@]}"; then
    step "$@"
  else
    echo "== $1: not run, it needs ${needs[*]}"
    printf '%s\t0\tskipped\t\t\n' "$1" >>"$steps"
  fi
}
lumora_clock() { echo "$(($(date +%s) - started)) s"; }
workflow_build() {  # the configure, build and package steps of a preset
  cmake --preset "$1" && cmake --build --preset "$1" &&
    { [ "${2:-}" != package ] || cmake --build --preset "$1" --target package; }
}
tests_of() { ctest --preset "$1"; }
# The current WordPress (Debian unstable's, pinned, fetched while the
# builds run) and the oldest the plugin names (Debian 12's, installed).
current=build/wordpress-debian/root/usr/share/wordpress
site_up() {
  local starting=() status=0 pid
  wait "$fetching" || return 1
  for each in "${sites[@]}"; do
    bash tests/wordpress/site.sh start "$each" \
      "$([ "$each" = build/wordpress-oldest ] && echo /usr/share/wordpress || echo "$current")" \
      build/web/lumora-tags &
    starting+=($!)
  done
  for pid in "${starting[@]}"; do wait "$pid" || status=1; done
  return "$status"
}
# waits STEP...: until each has ended, in another lane.
waits() {
  local name
  for name; do until grep -q "^$name	" "$steps" 2>/dev/null; do sleep 2; done; done
}
win64_tests() { "${LUMORA_XVFB[@]}" scripts/wine-session ctest --preset win64; }

# Two lanes at a time. The sanitized build and its tests (with the static
# analysis and the fuzzers) beside every other build; then the optimised
# lumora-tags' package, LibreOffice and real-site tests and then the Windows
# build's beside the page's and then the plugin's. The page's tests write
# the texts the window tests compare with, and the release zip holds the
# page.
bash tests/wordpress/fetch.sh build/wordpress-debian >build/logs/fetch.log 2>&1 &
fetching=$!
{
  step linux build/junit/linux.xml build/linux/results cmake --workflow --preset linux
} &
native=$!
{
  step linux-release-build "" "" workflow_build linux-release package
  step web-build "" "" workflow_build web
  after web-build -- win32-release "" "" workflow_build win32-release package
  step win64-build "" "" workflow_build win64
} &
builds=$!
wait "$builds" "$native" || true

# Without the plugin's build, each test run starts a site of its own.
after web-build -- wordpress-site "" "" site_up
{
  after linux-release-build -- linux-release build/junit/linux-release.xml \
    build/linux-release/results tests_of linux-release
  waits web
  after win64-build win32-release web -- win64 build/junit/win64.xml build/win64/results win64_tests
} &
release=$!
{
  after linux-release-build web-build -- web build/junit/web.xml build/web/results tests_of web
  after linux-release-build web-build -- plugin build/junit/plugin.xml build/web/results \
    tests_of plugin
} &
others=$!
wait "$release" "$others" || true

echo "== summary ($(lumora_clock) in all)"
python3 tests/junit_summary.py "$steps"
