#!/usr/bin/env bash
# clang-tidy (.clang-tidy) on the portable code and cppcheck on all of it;
# either reporting anything fails. Usage: analysis.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1 build=$2
cd "$source" || exit 1
status=0
clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option core/*.cpp \
  $(ls cli/*.cpp | grep -v winhttp) \
  >"$build/clang-tidy.log" 2>&1 || status=1
grep -E "warning:|error:" "$build/clang-tidy.log" && status=1
cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
  --inline-suppr --quiet -I . -I "$build/core/include" core cli win32 web || status=1
exit "$status"
