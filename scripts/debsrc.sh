#!/usr/bin/env bash
# debsrc.sh PACKAGE DEST: fetches the upstream source of Debian's source package PACKAGE
# (the version of its installed -dev package where there is one, so the native and the
# MinGW builds use the same version) and unpacks it into DEST/PACKAGE; prints that folder.
# The sources list and package lists live in build/debsrc, so the machine's own apt
# configuration is not changed. Nothing is fetched again once DEST/PACKAGE/.lcx-version
# names the version.
set -euo pipefail
pkg=$1; dest=$2; want=${3:-}
top=$(cd "$(dirname "$0")/.." && pwd)
state="$top/build/debsrc"
mkdir -p "$state/lists/partial" "$state/parts" "$state/archives/partial" "$dest"
cat > "$state/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/parts"
          -o "Dir::State::Lists=$state/lists" -o "Dir::Cache::Archives=$state/archives"
          -o "Debug::NoLocking=1" -o APT::Get::Only-Source=true)
if [ ! -s "$state/lists.done" ] || [ $(( $(date +%s) - $(stat -c %Y "$state/lists.done") )) -gt 86400 ]; then
    apt-get "${apt_opts[@]}" update -qq >&2
    date > "$state/lists.done"
fi
if [ -z "$want" ]; then
    # The version of the binary package built from this source that is installed, if any.
    want=$(dpkg-query -W -f='${source:Package} ${source:Version}\n' 2>/dev/null |
           awk -v p="$pkg" '$1 == p { v = $2 } END { print v }') || true
fi
out="$dest/$pkg"
if [ -f "$out/.lcx-version" ] && { [ -z "$want" ] || [ "$(cut -d- -f1 "$out/.lcx-version")" = "${want%%-*}" ]; }; then
    echo "$out"; exit 0
fi
work=$(mktemp -d "$state/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The security archive serves no sources here: where the installed revision is a security
# update, take the release's revision of the same upstream version (the same .orig tarball).
( cd "$work" && { apt-get "${apt_opts[@]}" source --download-only -qq "$pkg${want:+=$want}" ||
                  apt-get "${apt_opts[@]}" source --download-only -qq "$pkg"; } >&2 2>/dev/null )
orig=$(ls "$work"/*.orig.tar.* | head -n 1)
dsc=$(ls "$work"/*.dsc | head -n 1)
version=$(sed -n 's/^Version: //p' "$dsc")
if [ -n "$want" ] && [ "${want%%-*}" != "${version%%-*}" ]; then
    echo "debsrc: $pkg $want is installed but only $version could be fetched" >&2; exit 1
fi
rm -rf "$out"; mkdir -p "$out"
tar -xf "$orig" -C "$out" --strip-components=1
echo "$version" > "$out/.lcx-version"
echo "$out"
