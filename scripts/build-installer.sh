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

# What is shipped carries no debug information (the build keeps it for debugging): the
# same four files, stripped, in package/Lectorix for the installer and the portable ZIP.
# strip stamps the time of stripping into a program; each keeps its link time instead.
pe_time() {
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 -j$((header + 8)) -N4 "$1" | tr -d ' '
}
stage="$out/package"
rm -rf "$stage"
mkdir -p "$stage/Lectorix"
for f in $files; do cp "$out/$f" "$stage/Lectorix/"; done
for f in LECTORIX.EXE LCXZIP.EXE LCXFMX.DLL; do
    SOURCE_DATE_EPOCH=$(pe_time "$out/$f") x86_64-w64-mingw32-strip "$stage/Lectorix/$f"
done

setup="$out/LectorixSetup-$version.exe"
makensis -V2 -NOCD \
    "-DLCX_VERSION=$version" "-DLCX_FILES=$stage/Lectorix" "-DLCX_OUTFILE=$setup" \
    "-DLCX_ICON=$root/src/resources/lectorix.ico" "$root/installer/lectorix.nsi" >&2

# The portable ZIP: the same files, ready to run from anywhere.
zip="$out/Lectorix-$version-portable.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X -r "$zip" Lectorix)
echo "$setup"
echo "$zip"
