#!/usr/bin/env bash
# clang-tidy (.clang-tidy) on the portable code, a file to each core at a
# time, and cppcheck on all of it; either reporting anything fails.
# Usage: analysis.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1 build=$2
cd "$source" || exit 1
status=0
# WinHTTP's back end is Windows code: the native build has no flags for it.
ls core/*.cpp cli/*.cpp | grep -v winhttp |
  xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet \
    --extra-arg=-Wno-unknown-warning-option >"$build/clang-tidy.log" 2>&1 || status=1
grep -E "warning:|error:" "$build/clang-tidy.log" && status=1
cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
  -j "$(nproc)" --inline-suppr --quiet -I . -I "$build/core/include" core cli win32 web || status=1
exit "$status"
