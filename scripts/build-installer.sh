#!/bin/sh
# Packs the built programs of OUTDIR (LECTORIX.EXE, LCXZIP.EXE, LCXFMX.DLL and
# LECTORIX.CHM) into OUTDIR/LectorixSetup-<version>.exe with makensis, and the same
# files into OUTDIR/Lectorix-<version>-portable.zip. The version comes from VERSION.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "$1" && pwd)
version=$(head -n 1 "$root/VERSION" | tr -d ' \r')
files="LECTORIX.EXE LCXZIP.EXE LCXFMX.DLL LECTORIX.CHM"
for f in $files; do
    [ -f "$out/$f" ] || { echo "build-installer: $out/$f is missing" >&2; exit 1; }
done
command -v makensis >/dev/null 2>&1 || { echo "makensis not found (Debian package nsis)" >&2; exit 1; }

setup="$out/LectorixSetup-$version.exe"
makensis -V2 -NOCD \
    "-DLCX_VERSION=$version" "-DLCX_FILES=$out" "-DLCX_OUTFILE=$setup" \
    "-DLCX_ICON=$root/src/resources/lectorix.ico" "$root/installer/lectorix.nsi" >&2

# The portable ZIP: the same four files in a Lectorix folder, ready to run from anywhere.
zip="$out/Lectorix-$version-portable.zip"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Lectorix"
for f in $files; do cp "$out/$f" "$stage/Lectorix/"; done
rm -f "$zip"
(cd "$stage" && zip -q -X -r "$zip" Lectorix)
echo "$setup"
echo "$zip"
