#!/usr/bin/env bash
# `fetch.sh DIR`: Debian unstable's WordPress, as pinned in
# debian-unstable.txt, downloaded with an apt configuration of its own under
# DIR (the machine's sources and installed packages stay as they are) and
# unpacked into DIR/root, where its tree is DIR/root/usr/share/wordpress.
# Does nothing when that tree is there for the same pins.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
pins=$here/debian-unstable.txt
wanted=$(grep -v '^#' "$pins" | sort)
[ -f "$dir/root/pins" ] && [ "$(cat "$dir/root/pins")" = "$wanted" ] && exit 0

apt=$dir/apt
rm -rf "$dir/root" "$apt/lists"
mkdir -p "$apt"/{lists/partial,cache/archives/partial,state,debs,none} "$dir/root"
touch "$apt/state/status"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian unstable main" \
  >"$apt/sources.list"
cat >"$apt/apt.conf" <<CONF
Dir::State "$apt/state";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/none";
Dir::Etc::Preferences "$apt/none/preferences";
Dir::Etc::PreferencesParts "$apt/none";
APT::Architecture "amd64";
APT::Sandbox::User "root";
Acquire::Languages "none";
CONF
export APT_CONFIG=$apt/apt.conf
apt-get update -qq
cd "$apt/debs"
while read -r package version; do
  deb=$(printf '%s_%s_all.deb' "$package" "${version//:/%3a}")
  if [ ! -f "$deb" ]; then
    apt-get download -qq "$package=$version" || {
      echo "fetch.sh: Debian unstable no longer has $package $version; move the pins in" \
        "$pins to what it has now (docs/testing.md)" >&2
      exit 1
    }
  fi
  dpkg-deb -x "$deb" "$dir/root"
done <<<"$wanted"
echo "$wanted" >"$dir/root/pins"
echo "fetch.sh: WordPress $(sed -n "s/^\$wp_version = '\(.*\)';/\1/p" \
  "$dir/root/usr/share/wordpress/wp-includes/version.php") in $dir/root"
