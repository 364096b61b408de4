#!/bin/bash
# Keyword files as users send them, made by a real spreadsheet: LibreOffice
# saves one sheet as UTF-8 CSV, as a Persian Windows' plain CSV (Windows-1256,
# semicolons) and as Unicode Text (UTF-16, tabs); lumora-tags reads each to
# the same list and the same tags. Lumora's own files, opened by it, hold
# no formula and come back the same.
# Usage: spreadsheet_test.sh LUMORA_TAGS SHEET
set -u
tool=$1 sheet=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {  # name expected actual
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

# A profile of its own, so that no user's settings or running office matter.
save() {  # extension filter-options directory
  soffice -env:UserInstallation="file://$scratch/profile" --headless \
    --convert-to "$1:Text - txt - csv (StarCalc):$2" --outdir "$scratch/$3" "$sheet" \
    >"$scratch/$3.log" 2>&1
  check "LibreOffice saves $3" 0 "$?"
}
save csv 44,34,76,1 utf8             # UTF-8, commas
save csv 59,34,38,1 windows          # Windows-1256, semicolons
save txt 9,34,65535,1 unicode-text   # UTF-16 with its mark, tabs

list=$(printf '0\t3\tcooking\tآشپزي\n1\t2\tgames\tبازي\n2\t0\t\t----فروشگاه----')
tags='["طرز تهيه کيک خانگي","پخت, سريع کيک","=غذا کيک","دانلود بازي کيک","بازي \"جديد\" کيک"]'
for file in utf8/keywords.csv windows/keywords.csv unicode-text/keywords.txt; do
  check "$file: its list" "$list" "$("$tool" --keywords="$scratch/$file" --list 2>/dev/null)"
  check "$file: its tags" "$tags" \
    "$("$tool" --keywords="$scratch/$file" --all --title='کيک' --format=json 2>/dev/null)"
done
check "Windows-1256 is said" "lumora-tags: '$scratch/windows/keywords.csv' read as Windows-1256" \
  "$("$tool" --keywords="$scratch/windows/keywords.csv" --list 2>&1 >/dev/null)"

# Lumora's own files opened by the spreadsheet: no cell becomes a formula
# (the sheet's "=غذا" among them), and saved again as CSV each reads back to
# the same list.
"$tool" --keywords="$scratch/utf8/keywords.csv" --list --format=csv >"$scratch/exported.csv"
"$tool" --list --format=csv >"$scratch/builtin.csv"
reopen() {  # file extension filter
  soffice -env:UserInstallation="file://$scratch/profile" --headless --infilter="CSV:44,34,76,1" \
    --convert-to "$2" --outdir "$scratch/again" "$scratch/$1.csv" >>"$scratch/again.log" 2>&1
}
for name in exported builtin; do
  reopen "$name" fods
  check "$name.csv: no cell became a formula" 0 "$(grep -c 'table:formula' "$scratch/again/$name.fods")"
  reopen "$name" "csv:Text - txt - csv (StarCalc):44,34,76,1"
  check "$name.csv: saved again, the same list" "$(cat "$scratch/$name.csv")" \
    "$("$tool" --keywords="$scratch/again/$name.csv" --list --format=csv 2>/dev/null)"
done

echo "spreadsheet checks: $failures failed"
[ "$failures" -eq 0 ]
