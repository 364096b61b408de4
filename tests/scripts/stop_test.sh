#!/usr/bin/env bash
# The commands stop Wine from an EXIT trap under `set -e`. A server that is
# already gone must leave the command's own exit status as it was.
set -uo pipefail
common=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status_of() {
  WINEPREFIX=$scratch/no-server bash -c '
    set -euo pipefail
    source "$1"
    trap lumora_stop EXIT
    exit "$2"' _ "$common" "$1"
  echo $?
}

fail=0
for wanted in 0 3; do
  got=$(status_of "$wanted")
  if [ "$got" != "$wanted" ]; then
    echo "exit $wanted with nothing left to stop ended with status $got"
    fail=1
  fi
done
exit "$fail"
