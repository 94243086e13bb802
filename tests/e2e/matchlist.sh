#!/usr/bin/env bash
# The match list in the real LECTORIX.EXE, driven with real keys and clicks: Ctrl+Shift+F,
# a word typed and Find All (Alt+A) list every line that grep -n finds; a double click
# moves the view to its line and F3 goes on from there; "Lines that do not match" lists
# what grep -v finds; Ctrl+C copies the chosen rows with their numbers; a regular
# expression lists what grep -P finds; a followed log's new matching lines join the list;
# Esc stops the fill of a large file; Resume goes on with it; Filters (Alt+R) lists three
# include and two exclude rows as grep -E | grep -v -E does. Screenshots go to
# build/screenshots. Run by test.sh
# inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
heading() { probe text 5; }
# Waits up to $1 seconds for the pane's heading to match the pattern $2.
await_heading() {
    local h
    for _ in $(seq $(($1 * 10))); do
        h=$(heading)
        case "$h" in $2) return 0 ;; esac
        sleep 0.1
    done
    echo "heading: '$(heading)'"
    return 1
}
count() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

dir=$(mktemp -d)
writer=
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; rm -rf "$dir"' EXIT
log="$dir/app.log"
python3 - "$log" <<'PY'
import random, sys
random.seed(7)
with open(sys.argv[1], 'w', newline='\r\n') as f:
    for i in range(1, 3001):
        lvl = 'ERROR' if i % 37 == 0 else ('DEBUG' if i % 3 == 0 else 'INFO')
        f.write(f"2026-12-13 10:{i // 60 % 60:02d}:{i % 60:02d} {lvl} worker-{i % 7} request {i} took {random.randint(1, 900)} ms\n")
PY

timeout 300 "$LCX_WINE" "$exe" -F "$(winepath_w "$log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
[ -n "$wid" ] || fail "no X window for the program"
xdotool windowfocus "$wid" 2>/dev/null || true

# Ctrl+Shift+F with nothing found yet opens the Find dialog; Alt+A is its Find All.
xdotool key ctrl+shift+f
sleep 1
probe dialog Find | grep -q "Find &All" || fail "no Find All button in the Find dialog"
xdotool type --delay 30 "error"
xdotool key alt+a
want=$(grep -c ERROR "$log")
await_heading 20 "$(count "$want") lines match" || fail "the list of ERROR lines"
shot matchlist-include.png

# The pane's rows: row 3 (the third ERROR line) double-clicked.
read -r x y _ < <(probe children | awk -F'\t' '$2 == "LctxLr" { split($4, a, ","); print a[1], a[2] }')
[ -n "$y" ] || fail "no rows window"
third=$(grep -n ERROR "$log" | sed -n 3p | cut -d: -f1)
fourth=$(grep -n ERROR "$log" | sed -n 4p | cut -d: -f1)
xdotool mousemove $((x + 300)) $((y + 2 * 15 + 7)) click --repeat 2 --delay 80 1
sleep 1
shot matchlist-jump.png
# The view shows the match with the line above it.
probe text 3 | grep -q "^Line $((third - 1)) " || fail "the double click did not show line $third: '$(probe text 3)'"
probe key 0x72 >/dev/null   # F3
sleep 1
probe text 3 | grep -q "^Line $((fourth - 1)) " || fail "F3 did not go on to line $fourth: '$(probe text 3)'"

# Lines that do not match: the check box beside Close.
read -r cx cy _ < <(probe children | awk -F'\t' '$5 == "&Lines that do not match" { split($4, a, ","); print a[1], a[2] }')
xdotool mousemove $((cx + 8)) $((cy + 10)) click 1
await_heading 20 "$(count "$(grep -vc ERROR "$log")") lines do not match" || fail "the list without ERROR lines"
shot matchlist-exclude.png
# The keyboard is in the rows: the second and third rows chosen and copied.
xdotool key Down Down shift+Down ctrl+c
sleep 1
probe clipboard | sed 's/\r$//' > "$dir/clip.txt"
grep -vn ERROR "$log" | sed -n '2,3p' | tr -d '\r' | awk -F: '{ n = $1; sub(/^[^:]*:/, ""); printf "%4d  %s\n", n, $0 }' > "$dir/want.txt"
diff "$dir/want.txt" "$dir/clip.txt" || fail "the rows copied"
xdotool mousemove $((cx + 8)) $((cy + 10)) click 1
await_heading 20 "$(count "$want") lines match" || fail "the list back to the ERROR lines"

# A followed log: new lines that match join the list as they come.
printf '2026-12-13 11:00:00 ERROR late request took 1 ms\r\n2026-12-13 11:00:01 INFO fine\r\n' >> "$log"
await_heading 20 "$(count $((want + 1))) lines match" || fail "a new ERROR line did not join the list"

# A regular expression: Alt+X ticks the box.
probe command 260 >/dev/null
sleep 1
xdotool key ctrl+a
xdotool type --delay 30 'took [0-9]{3} ms$'
xdotool key alt+x alt+a
want=$(grep -cP 'took [0-9]{3} ms\r?$' "$log")
await_heading 20 "$(count "$want") lines match" || fail "the pattern's list"
shot matchlist-regex.png

# Filters (Alt+R): the regular expression's row removed (the dialog's Alt+R), three include
# and two exclude rows typed; the list is what grep -E | grep -v -E prints.
xdotool key alt+r
sleep 1
probe dialog "Match List Filters" | grep -q "Move &Up" || fail "no Filters dialog"
xdotool key alt+r
for row in ERROR DEBUG "took 1"; do
    xdotool key alt+a
    xdotool type --delay 30 "$row"
done
for row in worker-1 worker-2; do
    xdotool key alt+a
    xdotool type --delay 30 "$row"
    xdotool key alt+e
done
shot matchlist-filters-dialog.png
xdotool key Return
want=$(grep -E 'ERROR|DEBUG|took 1' "$log" | grep -v -E 'worker-1|worker-2' | wc -l)
await_heading 20 "$(count "$want") lines match" || fail "the list of three include and two exclude rows"
shot matchlist-filters.png
probe command 233 >/dev/null
wait $prog || true

# Esc while a large file's list fills: the fill stops, and says so.
python3 - "$dir/big.log" <<'PY'
import sys
line = b"2026-12-13 10:00:00 INFO worker request took 10 ms and nothing else happened here\n"
with open(sys.argv[1], 'wb') as f:
    for i in range(2000000):
        f.write(line if i % 1000 else line.replace(b"INFO", b"WARN"))
PY
timeout 300 "$LCX_WINE" "$exe" "$(winepath_w "$dir/big.log")" &
prog=$!
probe wait 60000 >/dev/null || fail "no main window for the large file"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
xdotool windowfocus "$wid" 2>/dev/null || true
probe command 260 >/dev/null
sleep 1
xdotool key ctrl+a
xdotool type --delay 30 'nothing else happened here'
xdotool key alt+x alt+a
await_heading 10 "*searching*" || fail "no fill in progress"
xdotool key Escape
await_heading 10 "*(stopped)" || fail "Esc did not stop the fill"
probe windows | grep -q "Lectorix-big.log" || fail "Esc did more than stop the fill"
shot matchlist-stopped.png
# Resume (Alt+U) goes on from where the fill stopped, to every line.
xdotool key alt+u
await_heading 120 "$(count 2000000) lines match" || fail "Resume did not list the rest"
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "matchlist: ok"
