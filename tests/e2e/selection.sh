#!/usr/bin/env bash
# The real LECTORIX.EXE: Select All and Copy put every line of the file on the clipboard,
# each followed by CR LF; Save As writes the same lines without the last CR LF. (A tab
# stays a tab with the default options.) Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
probe() { timeout 60 "$LCX_WINE" "$LCX_TOP/build/mingw/lcxprobe.exe" "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'first line\r\n\tsecond\r\nthird and last\r\n' > "$work/copy.txt"

timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$work/copy.txt")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"

probe send-command 251 >/dev/null
probe send-command 250 >/dev/null
# The console turns each line end lcxprobe prints into CR LF: one CR too many a line.
probe clipboard | sed 's/\r$//' > "$work/clip.txt"
printf 'first line\r\n\tsecond\r\nthird and last\r\n' > "$work/want.txt"
cmp -s "$work/clip.txt" "$work/want.txt" \
    || { od -c "$work/clip.txt" | head; fail "clipboard after Select All and Copy"; }

probe command 221 >/dev/null
for _ in $(seq 50); do probe dialog "Save As" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Save As" 1148 "$(winepath_w "$work/saved.txt")" >/dev/null \
    || probe dlgtext "Save As" 1152 "$(winepath_w "$work/saved.txt")" >/dev/null
probe dlgclick "Save As" 1 >/dev/null
for _ in $(seq 50); do [ -s "$work/saved.txt" ] && break; sleep 0.2; done
printf 'first line\r\n\tsecond\r\nthird and last' | cmp -s - "$work/saved.txt" \
    || { od -c "$work/saved.txt" | head; fail "saved selection"; }
cmp -s "$work/copy.txt" <(printf 'first line\r\n\tsecond\r\nthird and last\r\n') || fail "the viewed file changed"

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "selection: ok"
