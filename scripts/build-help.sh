#!/bin/sh
# Compiles the help topics in src/resources/help into OUTDIR/LECTORIX.CHM with chmcmd.
# Fails on a broken link, a topic missing from the project, or any compiler warning,
# because chmcmd itself still writes a file in most of those cases.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
src=$root/src/resources/help
mkdir -p "$1"
out=$(cd "$1" && pwd)
command -v chmcmd >/dev/null 2>&1 || { echo "chmcmd not found (Debian package fp-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/* "$work"/

fail=0
for f in "$work"/*.htm "$work"/*.hhc "$work"/*.hhk; do
    for target in $(grep -o -E '(href|value)="[^"#:]+\.(htm|css)' "$f" | sed -E 's/^(href|value)="//'); do
        if [ ! -f "$work/$target" ]; then
            echo "$(basename "$f"): link to missing $target" >&2
            fail=1
        fi
    done
done
for t in "$work"/*.htm "$work"/*.css; do
    if ! grep -q -x "$(basename "$t")" "$work/lectorix.hhp"; then
        echo "$(basename "$t") is not listed in lectorix.hhp" >&2
        fail=1
    fi
done
[ "$fail" -eq 0 ] || exit 1

if ! (cd "$work" && chmcmd lectorix.hhp) >"$work/chmcmd.log" 2>&1; then
    cat "$work/chmcmd.log" >&2
    exit 1
fi
if grep -q -E '^(Warning|Error)|exception' "$work/chmcmd.log"; then
    cat "$work/chmcmd.log" >&2
    exit 1
fi
[ -s "$work/LECTORIX.CHM" ] || { echo "chmcmd wrote no LECTORIX.CHM" >&2; exit 1; }
cp "$work/LECTORIX.CHM" "$out/LECTORIX.CHM"
echo "$out/LECTORIX.CHM"
