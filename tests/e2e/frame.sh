#!/usr/bin/env bash
# The real LECTORIX.EXE as a user starts it: with the samples wild-card, the frame shows
# the first sample; Next walks the list; Ctrl+H and Ctrl+T switch modes; Exit ends the
# program. (Menus live in the program's own process; their states are checked by the
# in-process tests.) Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"

samples="$(winepath_w "$LCX_TOP/samples")\\*.txt"
timeout 120 "$LCX_WINE" "$exe" "$samples" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"

title=$(probe title)
case "$title" in Lectorix-*.txt) ;; *) fail "title '$title'" ;; esac

probe command 228 >/dev/null
sleep 1
second=$(probe title)
[ "$second" != "$title" ] || fail "Ctrl+PageDown did not move to the next sample"

probe command 271 >/dev/null
sleep 1
mkdir -p "$LCX_TOP/build/screenshots"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-hex.png" || true
probe command 270 >/dev/null
sleep 1

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "frame: ok ($title, then $second)"
