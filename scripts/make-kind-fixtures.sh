#!/usr/bin/env bash
# Regenerates the real-tool fixtures of the file identification tests in
# tests/data/document/: a PE program and a PE library linked by MinGW-w64, and a file
# compressed by mscompress (Debian package mscompress) in the SZDD format.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/tests/data/document"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

printf 'int start(void) { return 0; }\n' > "$work/tiny.c"
cc=x86_64-w64-mingw32-gcc-posix
$cc -Os -nostdlib -s -Wl,--entry=start -o "$out/tiny.exe" "$work/tiny.c"
$cc -Os -nostdlib -shared -s -Wl,--entry=start -o "$out/tiny.dll" "$work/tiny.c"

# Text that compresses to well over 64 bytes, so the whole header can be read.
for i in $(seq 1 200); do echo "line $i of the compressed sample, $((i * i * 7919 % 10007))"; done > "$work/sample.txt"
(cd "$work" && mscompress sample.txt)
cp "$work/sample.txt_" "$out/sample.tx_"
