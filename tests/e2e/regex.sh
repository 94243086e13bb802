#!/usr/bin/env bash
# The real LECTORIX.EXE: a regular expression typed into the Find dialog with real keys
# (Alt+X ticks Regular expression), found and highlighted; F3 to the next match and past
# the last one; then a bad pattern: its message names the column and the reason, and the
# dialog stays open. Screenshots go to build/screenshots. Run by test.sh inside its Wine
# environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for i in $(seq 1 80); do
    case $i in
    9) printf '2026-12-12 15:00:09 INFO request took 4711 ms, slow\r\n' ;;
    33) printf '2026-12-12 15:00:33 WARN request TOOK 12345 MS, slower\r\n' ;;
    *) printf '2026-12-12 15:00:%02d INFO request took %d ms\r\n' $((i % 60)) $((i * 7 % 1000)) ;;
    esac
done > "$dir/server.log"

timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$dir/server.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
[ -n "$wid" ] || fail "no X window for the program"

box_text() { probe dialog Lectorix 2>/dev/null | awk -F'\t' '$2 == "Static" && $5 != "" { print $5 }' | tail -n 1; }
# The Find dialog, the given keys typed into its text field, Alt+X, Enter.
find_typed() {
    probe command 260 >/dev/null
    probe dialog Find | grep -q "Regular e&xpression" || fail "no Regular expression box in the Find dialog"
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" || true
    sleep 0.3
    xdotool type --delay 40 "$1"
    [ "${2:-tick}" = tick ] && xdotool key alt+x
    xdotool key Return
    sleep 1
}

find_typed 'took \d{4,} ms'
[ -z "$(box_text)" ] || fail "the pattern was not found: '$(box_text)'"
shot regex-match.png

probe key 0x72 >/dev/null   # F3: line 33, Match case is off
sleep 1
[ -z "$(box_text)" ] || fail "no second match: '$(box_text)'"
shot regex-next.png
probe key 0x72 >/dev/null   # F3: nothing further
sleep 1
[ "$(box_text)" = "Search string not found" ] || fail "no message after the last match: '$(box_text)'"
probe dlgclick Lectorix 1 >/dev/null
sleep 0.5

# The box is remembered ticked: Alt+X is not pressed again.
find_typed 'took (\d+' keep
probe dialog Lectorix | grep -q "missing closing parenthesis at column 10" ||
    fail "no message naming the column: '$(probe dialog Lectorix)'"
shot regex-bad-pattern.png
probe dlgclick Lectorix 1 >/dev/null
sleep 0.5
probe dialog Find | grep -q "took (" || fail "the Find dialog did not stay open with the pattern"
shot regex-bad-pattern-dialog.png
probe dlgclick Find 2 >/dev/null
sleep 0.5

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "regex: ok"
