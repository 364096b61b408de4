#!/usr/bin/env bash
# The Debian package of lumora-tags: what it holds, its control fields, the
# program run from the unpacked tree, its manual page and its completion.
# Usage: check_deb.sh PACKAGE.deb VERSION
set -uo pipefail
deb=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    echo "  expected: $2"
    echo "  got:      $3"
    failures=$((failures + 1))
  fi
}

# What it holds: exactly these files, the program executable.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | sort)
check "files" "$(printf '%s\n' \
  '-rw-r--r-- ./usr/share/bash-completion/completions/lumora-tags' \
  '-rw-r--r-- ./usr/share/doc/lumora-tags/changelog.gz' \
  '-rw-r--r-- ./usr/share/doc/lumora-tags/copyright' \
  '-rw-r--r-- ./usr/share/man/man1/lumora-tags.1.gz' \
  '-rwxr-xr-x ./usr/bin/lumora-tags')" "$files"
for field in Package:lumora-tags Version:$version Architecture:amd64 Section:text; do
  check "control $field" "${field#*:}" "$(dpkg-deb -f "$deb" "${field%%:*}")"
done
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on the C library" yes "$([[ $depends == *libc6* ]] && echo yes || echo no)"

# The installed program, run from the unpacked tree.
dpkg-deb -x "$deb" "$scratch/root"
tool=$scratch/root/usr/bin/lumora-tags
check "version" "lumora-tags $version" "$("$tool" --version)"
check "stripped" yes "$(file "$tool" | grep -q ', stripped' && echo yes || echo no)"
check "a category by English name" "$("$tool" -t t -c 15)" "$("$tool" -t t -c ANTIVIRUS)"
check "Persian letters" "$("$tool" -t 'يك' -c 0 | sed 's/ي/ی/g; s/ك/ک/g')" \
  "$("$tool" -t 'يك' -c 0 --letters=persian)"
"$tool" -t t >/dev/null 2>&1
check "exit status of a failed check" 1 "$?"
"$tool" -c nothing >/dev/null 2>&1
check "exit status of a usage error" 2 "$?"

# The manual page: renders without a warning and names every option.
page=$scratch/root/usr/share/man/man1/lumora-tags.1.gz
warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
check "manual page renders cleanly" "" "$warnings"
text=$(zcat "$page" | groff -man -Tutf8 2>/dev/null | col -bx)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
  check "manual section $section" yes "$(grep -qx "$section" <<<"$text" && echo yes || echo no)"
done
for option in $("$tool" --help | grep -oE -- '--[a-z-]+' | sort -u); do
  check "manual names $option" yes "$(grep -qF -- "$option" <<<"$text" && echo yes || echo no)"
done

# The completion, as bash runs it: words typed so far -> words offered.
complete_words() {
  PATH="$scratch/root/usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _lumora_tags lumora-tags "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' 2>/dev/null \
    _ "$scratch/root/usr/share/bash-completion/completions/lumora-tags" "$@"
}
check "completes options" "--letters= --list " "$(complete_words lumora-tags --l)"
check "completes --format values" "csv json lines text " "$(complete_words lumora-tags -t x --format '')"
check "completes -f values" "csv json lines text " "$(complete_words lumora-tags -t x -f '')"
check "completes --letters values" "persian " "$(complete_words lumora-tags --letters p)"
check "completes --for values" "hashtags plain wordpress youtube " "$(complete_words lumora-tags -a --for '')"
check "completes options with max" "--max-chars= --max-tags= " "$(complete_words lumora-tags --max)"
check "completes --post values" "all untagged " "$(complete_words lumora-tags --post '')"
check "completes English names" "mobile-apps mobile-games mobile-themes " \
  "$(complete_words lumora-tags -c mob)"
check "completes indexes" "2 20 " "$(complete_words lumora-tags --category 2)"
check "completes after a comma" "films,shop films,sms films,software films,songs films,sport " \
  "$(complete_words lumora-tags -c films,s)"
printf 'category,keyword,english\nآشپزی,طرز تهیه,cooking\nکتاب,کتاب,books\n' >"$scratch/k.csv"
check "completes a keyword file's names" "cooking " \
  "$(complete_words lumora-tags --keywords = "$scratch/k.csv" -c c)"
check "completes a keyword file's indexes" "0 1 books cooking " "$(complete_words lumora-tags -k "$scratch/k.csv" -c '')"

if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error "$deb" 2>&1)
  check "lintian reports no error" 0 "$?"
  echo "$report" | sed 's/^/  lintian: /'
fi

echo "package checks: $failures failed"
[ "$failures" -eq 0 ]
