#!/usr/bin/env bash
# The real LECTORIX.EXE on a log of JSON lines of 4 to 64 KB each: it opens as text (not
# as a program's fixed-length rows), File Information counts the lines wc -l counts,
# Ctrl+End reaches the end, Find All lists the lines grep -c counts, the view scrolls to
# the end of the longest line, with Wrap long lines a page down shows the rows that follow
# (read back through a selection and Copy), and a line of 20 MB in the middle of another
# log is passed at once. Screenshots go to build/screenshots. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
status() { child LctxSt | cut -f5; }
heading() { probe text 5; }
count() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
# Waits until the status line (or the match list's heading) matches a pattern.
status_shows() {
    for _ in $(seq 100); do status | grep -q "$1" && return 0; sleep 0.2; done
    return 1
}
heading_shows() {
    for _ in $(seq 100); do heading | grep -q "$1" && return 0; sleep 0.2; done
    return 1
}
start() {
    timeout 280 "$LCX_WINE" "$exe" "$(winepath_w "$1")" &
    prog=$!
    probe wait 60000 >/dev/null || fail "no main window for $1"
    sleep 1
    wid=$(xdotool search --name '^Lectorix' | head -n 1)
    xdotool windowfocus "$wid" 2>/dev/null || true
}
stop() {
    probe command 233 >/dev/null
    for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
    wait $prog || fail "the program exited with an error"
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
log="$dir/events.jsonl"
python3 - "$log" <<'PY'
import json, random, sys
random.seed(11)
with open(sys.argv[1], 'w', newline='\n') as f:
    for i in range(1, 1201):
        level = 'ERROR' if i % 13 == 0 else ('WARN' if i % 5 == 0 else 'INFO')
        spans = [{"span": f"s{i}-{k}", "took_us": random.randint(1, 99999), "tags": ["db", "cache", "http"][k % 3]}
                 for k in range(random.randint(60, 1000))]
        rec = {"ts": f"2026-12-14T10:{i // 60 % 60:02d}:{i % 60:02d}Z", "level": level, "id": i, "trace": spans}
        f.write(json.dumps(rec, separators=(',', ':'))[:64000] + "\n")
PY
lines=$(wc -l < "$log")
errors=$(grep -c '"level":"ERROR"' "$log")
longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m }' "$log")
echo "lines $lines, ERROR lines $errors, longest $longest"
[ "$longest" -gt 32000 ] || fail "the log has no long lines"

start "$log"
status_shows "^Line 1 " || fail "not opened as text: status line '$(status)'"
shot longlines-open.png

probe command 232 >/dev/null
for _ in $(seq 50); do probe dialog "File Information" >/dev/null 2>&1 && break; sleep 0.1; done
info=$(probe dialog "File Information")
echo "$info" | grep -q "$(count "$lines")" || fail "File Information does not count $lines lines: $info"
probe dlgclick "File Information" 1 >/dev/null
sleep 0.5

IFS=, read -r vx vy vw vh < <(child LctxMn | cut -f4)
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+End
status_shows "100%" || fail "Ctrl+End: status line '$(status)'"
shot longlines-end.png

# Goto the longest line, and the horizontal bar's thumb dragged to its right end: the view
# scrolls to the end of that line, tens of thousands of columns in.
far=$(awk -v m="$longest" 'length($0) == m { print NR; exit }' "$log")
probe command 263 >/dev/null
for _ in $(seq 50); do probe dialog "Goto Line/Offset" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Goto Line/Offset" 381 "$far" >/dev/null
probe dlgclick "Goto Line/Offset" 1 >/dev/null
status_shows "^Line $(count $((far - 1))) \|^Line $(count "$far") " || fail "Goto: status line '$(status)'"
bar=$((vy + vh - 8))
xdotool mousemove $((vx + 25)) $bar mousedown 1 mousemove $((vx + vw / 2)) $bar mousemove $((vx + vw - 25)) $bar mouseup 1
status_shows "Col [1-9][0-9][0-9][0-9][0-9]" || fail "the bar did not scroll far into the line: '$(status)'"
shot longlines-right.png

# Find All: the match list counts what grep counts.
probe command 260 >/dev/null
for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Find 350 '"level":"ERROR"' >/dev/null
probe dlgclick Find 348 >/dev/null   # Find All
heading_shows "^$(count "$errors") lines match" || fail "Find All: heading '$(heading)', grep finds $errors"
shot longlines-findall.png
stop

# Wrap long lines: the longest line's first row at the top (Goto), a drag from its top
# left corner to the left edge of the bottom row copies the rows above that row, the
# line's start; after a page down a drag from the top row copies the rows that follow:
# they begin where the first copy ended, or one row later where the bottom row was
# whole. No line end comes between rows.
line="$dir/line.txt"
sed -n "${far}p" "$log" > "$line"
start "$log"
status_shows "^Line 1 " || fail "not opened as text: status line '$(status)'"
probe send-command 279 >/dev/null   # View > Wrap long lines
probe command 263 >/dev/null
for _ in $(seq 50); do probe dialog "Goto Line/Offset" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Goto Line/Offset" 381 "$far" >/dev/null
probe dlgclick "Goto Line/Offset" 1 >/dev/null
# The setting is kept in the settings file: it goes off again before any check can fail.
status_shows "^Line $(count "$far") " || { probe send-command 279 >/dev/null; fail "wrapped Goto: '$(status)'"; }
IFS=, read -r vx vy vw vh < <(child LctxMn | cut -f4)
copy_drag() {   # x0 y0 x1 y1 file
    xdotool mousemove "$1" "$2" mousedown 1 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
        mousemove "$3" "$4" mouseup 1
    sleep 0.5
    probe command 250 >/dev/null   # Edit > Copy
    sleep 0.3
    probe clipboard | tr -d '\r' > "$5"
}
copy_drag $((vx + 3)) $((vy + 4)) $((vx + 3)) $((vy + vh - 6)) "$dir/rows1.txt"
shot longlines-wrapped.png
xdotool key --clearmodifiers Next
sleep 1
shot longlines-wrapped-next.png
copy_drag $((vx + 3)) $((vy + 4)) $((vx + 3)) $((vy + vh / 3)) "$dir/rows2.txt"
probe send-command 279 >/dev/null   # wrapping off again, as the settings had it
python3 - "$line" "$dir/rows1.txt" "$dir/rows2.txt" "$vw" <<'PY' || fail "wrapped page down"
import sys
line = open(sys.argv[1]).read().rstrip('\n')
first, second = open(sys.argv[2]).read(), open(sys.argv[3]).read()
width = int(sys.argv[4])
print("wrapped: first copy %d characters, second %d" % (len(first), len(second)))
assert len(first) > 1000 and '\n' not in first, "the first rows: %r" % first[:80]
assert line.startswith(first), "the first rows are not the line's start"
assert len(second) > 100 and '\n' not in second, "the rows after the page down: %r" % second[:80]
at = line.find(second, 1)
assert at >= len(first), "the page down shows rows already shown (at %d, first copy %d)" % (at, len(first))
assert at <= len(first) + width // 4, "the page down skipped rows (at %d, first copy %d)" % (at, len(first))
PY
stop

# One line of 20 MB between short ones: the lines after it show at once.
python3 - "$dir/huge.log" <<'PY'
import sys
with open(sys.argv[1], 'wb') as f:
    for i in range(1, 31):
        f.write(b"before %d\n" % i)
    f.write(b"{" + b"x" * (20 << 20) + b"}\n")
    for i in range(1, 31):
        f.write(b"after %d\n" % i)
PY
start "$dir/huge.log"
status_shows "^Line 1 " || fail "the 20 MB line's log not opened as text: '$(status)'"
xdotool key --clearmodifiers ctrl+End
status_shows "100%" || fail "Ctrl+End past the 20 MB line: '$(status)'"
shot longlines-huge.png
stop
echo "longlines: ok"
