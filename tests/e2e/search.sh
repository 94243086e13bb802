#!/usr/bin/env bash
# The real LECTORIX.EXE: Find with the dialog, F3 to the next match and past the last one
# ("Search string not found"), Goto a line, and a hex offset beyond the file ("Goto target
# invalid or not within file"). Screenshots of the text and hex highlights go to
# build/screenshots. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for i in $(seq 1 120); do
    case $i in
    7) printf 'Line 7: the first Needle sits here.\r\n' ;;
    42) printf 'Line 42: a second needle, further down.\r\n' ;;
    *) printf 'Line %d: ordinary text, nothing to find here.\r\n' "$i" ;;
    esac
done > "$dir/sample.txt"

timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$dir/sample.txt")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1

# A message box of the program's own: its text, then OK.
box_text() { probe dialog Lectorix 2>/dev/null | awk -F'\t' '$2 == "Static" && $5 != "" { print $5 }' | tail -n 1; }

probe command 260 >/dev/null
probe dialog Find | grep -q "Match Upper/Lower case" || fail "no Find dialog"
probe dlgtext Find 350 needle >/dev/null
probe dlgclick Find 1 >/dev/null
sleep 1
[ -z "$(box_text)" ] || fail "needle not found"
shot search-text-match.png

probe key 0x72 >/dev/null   # F3: line 42
sleep 1
probe key 0x72 >/dev/null   # F3: nothing further
sleep 1
[ "$(box_text)" = "Search string not found" ] || fail "no message after the last match: '$(box_text)'"
probe dlgclick Lectorix 1 >/dev/null
sleep 0.5

probe command 263 >/dev/null
probe dialog "Goto Line/Offset" | grep -q "Enter new line No.:" || fail "no Goto dialog for a line"
probe dlgtext "Goto Line/Offset" 381 50 >/dev/null
probe dlgclick "Goto Line/Offset" 1 >/dev/null
sleep 1

probe command 271 >/dev/null
sleep 1
probe command 260 >/dev/null
probe dialog Find >/dev/null || fail "no Find dialog in hex mode"
probe dlgtext Find 350 "" >/dev/null
probe dlgtext Find 351 0d0a4c696e6520 >/dev/null
probe dlgclick Find 1 >/dev/null
sleep 1
[ -z "$(box_text)" ] || fail "hex pattern across a line end not found"
shot search-hex-match.png

probe command 263 >/dev/null
probe dialog "Goto Line/Offset" | grep -q "Enter new offset:" || fail "no Goto dialog for an offset"
probe dlgtext "Goto Line/Offset" 381 FFFFF >/dev/null
probe dlgclick "Goto Line/Offset" 1 >/dev/null
sleep 1
[ "$(box_text)" = "Goto target invalid or not within file" ] || fail "no message for an offset past the end: '$(box_text)'"
probe dlgclick Lectorix 1 >/dev/null
sleep 0.5

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "search: ok"
