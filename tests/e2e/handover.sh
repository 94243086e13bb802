#!/usr/bin/env bash
# Hand-overs a File Manager extension never sends: junk of a few bytes and of several
# megabytes (which Wine cannot even deliver: the program's GetMessage fails). The
# program refuses both, keeps running, still takes a proper hand-over, and at Exit does
# its clean-up as always (the recent files are saved). A hand-over that comes while a
# dialog is up waits for it. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"

work="$LCX_TOP/build/e2e-handover"
rm -rf "$work"; mkdir -p "$work"
printf 'first file\r\n' > "$work/first.txt"
printf 'second file\r\n' > "$work/second.txt"
section=E2eHandOver
# A gap in the recent files: the list is compacted when read and written back at exit,
# so only a program that did its clean-up has SavedFile1 and no SavedFile2.
recent='C:\some\recent.txt'
lcx_ini_section "$section" "SavedFile1=" "SavedFile2=$recent"
ini="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix/LECTORIX.INI"
# saved_file K: SavedFileK of our section, whatever the file's encoding.
saved_file() {
    python3 - "$ini" "$section" "$1" <<'PY'
import re, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-16' if raw.startswith(b'\xff\xfe') else 'cp1252')
part = re.search(r'(?ms)^\[' + sys.argv[2] + r'\]\r?\n(.*?)(?=^\[|\Z)', text).group(1)
m = re.search(r'(?mi)^SavedFile' + sys.argv[3] + r'=(.*?)\r?$', part)
print(m.group(1) if m else '')
PY
}

timeout 120 "$LCX_WINE" "$exe" "-I$section" "$(winepath_w "$work/first.txt")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
[ "$(probe title)" = "Lectorix-first.txt" ] || fail "title '$(probe title)'"

answer=$(probe copydata 100) || fail "no answer to a small junk hand-over"
[ "$answer" = 1 ] || fail "a small junk hand-over was answered '$answer', not 1 (stop)"
# Wine fails to deliver this one: the sender may get no answer at all.
answer=$(probe copydata 3000000) || true
sleep 1
kill -0 $prog 2>/dev/null || fail "the program ended after a 3 MB hand-over (answer '$answer')"
[ "$(probe title)" = "Lectorix-first.txt" ] || fail "title after the junk '$(probe title)'"

# A proper hand-over still works.
probe addfiles "$(winepath_w "$work/second.txt")" >/dev/null
for _ in $(seq 50); do [ "$(probe title)" = "Lectorix-second.txt" ] && break; sleep 0.2; done
[ "$(probe title)" = "Lectorix-second.txt" ] || fail "the hand-over after the junk shows '$(probe title)'"
# A hand-over under a dialog waits until it has closed: Delete asks about second.txt, and
# first.txt, handed over while the question is up, is never what Yes deletes.
probe command 224 >/dev/null
probe dialog "Confirm File Delete" >/dev/null || fail "Delete asked nothing"
probe addfiles "$(winepath_w "$work/first.txt")" >/dev/null
sleep 1
[ "$(probe title)" = "Lectorix-second.txt" ] || fail "under the confirmation the title became '$(probe title)'"
probe dlgclick "Confirm File Delete" 1 >/dev/null
for _ in $(seq 50); do [ -e "$work/second.txt" ] || break; sleep 0.2; done
[ -e "$work/first.txt" ] || fail "Yes deleted first.txt, the file handed over under the confirmation"
[ ! -e "$work/second.txt" ] || fail "Yes did not delete second.txt, the file it named"
for _ in $(seq 50); do [ "$(probe title)" = "Lectorix-first.txt" ] && break; sleep 0.2; done
[ "$(probe title)" = "Lectorix-first.txt" ] || fail "the hand-over held under the dialog shows '$(probe title)'"
mkdir -p "$LCX_TOP/build/screenshots"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-handover.png" || true

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
saved=$(saved_file 1)
[ "$saved" = "$recent" ] || fail "SavedFile1 is '$saved' after Exit: the recent files were not saved"
[ -z "$(saved_file 2)" ] || fail "SavedFile2 is still '$(saved_file 2)' after Exit"
lcx_ini_section "$section"
rm -rf "$work"
echo "handover: ok (junk refused, 3 MB survived (answer '$answer'), a hand-over under Delete held, recent files saved at exit)"
