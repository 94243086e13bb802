#!/usr/bin/env bash
# A log that changes under the real LECTORIX.EXE started with -F: a second process appends
# a line every 100 ms for 10 s and each line is on screen (the status line's line count,
# the view at 100%) within a second of being written; a rotation (rename, then a new file)
# and a copy-truncate are followed without a restart; a log of several blocks rewritten in
# place so that it grows ("cat new > log" with its first line changed) is read again, not
# taken for an append, nor is an edit in place that joins two lines before a line is
# appended; a rotation whose new file comes late is waited for ("Waiting for
# app.log..." with the last text kept) and picked up; a deleted file is waited for until
# Esc closes it; with Follow off, deleting the file closes it with message 140, an empty
# status line and a bare title. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
status() { probe text 3; }
now_ms() { date +%s%3N; }
# Waits up to $1 seconds for the status line to match the pattern $2.
await_status() {
    local until=$(($(now_ms) + $1 * 1000)) s
    while :; do
        s=$(status)
        case "$s" in $2) return 0 ;; esac
        [ "$(now_ms)" -lt "$until" ] || { echo "status: '$s'"; return 1; }
        sleep 0.1
    done
}

work=$(mktemp -d /tmp/lcxfollowXXXXXX)
writer=
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; rm -rf "$work"' EXIT
log="$work/app.log"
printf 'first line\n' > "$log"

timeout 300 "$LCX_WINE" "$exe" -F "$(winepath_w "$log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
await_status 10 "*Following: 1 lines" || fail "the followed file's status at the start"
[ "$(probe title)" = "Lectorix-app.log" ] || fail "title '$(probe title)'"

# The writer: line n (2..101) every 100 ms, noting when each went out.
(
    for n in $(seq 2 101); do
        printf 'line %d of the growing log\n' "$n" >> "$log"
        echo "$n $(now_ms)" >> "$work/written"
        sleep 0.1
    done
) &
writer=$!
# The reader: the status line's count, with the moment it was read.
start=$(now_ms)
while :; do
    count=$(status | sed -n 's/.*Following: \([0-9,]*\) lines.*/\1/p' | tr -d ,)
    echo "$(now_ms) ${count:-0}" >> "$work/seen"
    if [ "${count:-0}" = 101 ] && ! kill -0 "$writer" 2>/dev/null; then break; fi
    [ $(($(now_ms) - start)) -lt 20000 ] || break
done
wait "$writer" || true
writer=
# Every line must have been counted on screen no later than one second after it was written.
late=$(awk 'NR == FNR { seen[NR] = $1; cnt[NR] = $2; m = NR; next }
            { n = $1; t = $2; shown = 0
              for (i = 1; i <= m; i++) if (cnt[i] >= n) { shown = seen[i]; break }
              if (shown == 0 || shown - t > 1000) print n, (shown ? shown - t : "never") }' \
      "$work/seen" "$work/written")
[ -z "$late" ] || fail "lines shown late (line, ms): $(echo $late | head -c 300)"
case "$(status)" in *100%*Following:\ 101\ lines) ;; *) fail "not at the end after the writer: '$(status)'" ;; esac
mkdir -p "$LCX_TOP/build/screenshots"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-follow.png" || true

# Rotation: the log is renamed and a new one started under its name.
mv "$log" "$log.1"
printf 'rotated 1\nrotated 2\n' > "$log"
await_status 5 "The file changed on disk*" || fail "no note after the rotation"
printf 'rotated 3\n' >> "$log"
await_status 5 "*100%*Following: 3 lines" || fail "the rotated log is not followed"

# Copy-truncate: the log is copied away and cut to nothing, then written on.
cp "$log" "$log.2"
: > "$log"
printf 'after the cut\n' >> "$log"
await_status 5 "The file changed on disk*" || fail "no note after the copy-truncate"
printf 'after the cut, 2\n' >> "$log"
await_status 5 "*Following: 2 lines" || fail "the truncated log is not followed"
[ "$(probe title)" = "Lectorix-app.log" ] || fail "title after rotation and truncation '$(probe title)'"

# Rewritten in place: a log of several blocks is written over by "cat new > log" with its
# first line changed and more lines after it, so that its old last bytes stay where they
# were. It must be read again, not taken for an append of the ten new lines.
seq -f 'entry %05g of the rewritten log' 1 1800 > "$work/big"   # 59 KB: two blocks, under the clipboard's limit
cat "$work/big" > "$log"
await_status 5 "The file changed on disk*" || fail "no note after the log was written over"
seq -f 'entry %05g of the rewritten log' 1801 1801 >> "$log"
await_status 5 "*100%*Following: 1,801 lines" || fail "the log written over is not followed"
{ echo 'ENTRY 00001 OF THE REWRITTEN LOG'; sed 1d "$work/big"; seq -f 'entry %05g of the rewritten log' 1801 1810; } \
    > "$work/new"
[ "$(tail -c 64 "$log")" = "$(head -c "$(stat -c %s "$log")" "$work/new" | tail -c 64)" ] \
    || fail "the fixture changes the old end"
cat "$work/new" > "$log"
await_status 5 "The file changed on disk*" || fail "a rewrite in place was taken for an append: '$(status)'"
probe send-command 251 >/dev/null
probe send-command 250 >/dev/null
probe clipboard | sed 's/\r$//' > "$work/clip.txt"
cmp -s "$work/clip.txt" "$work/new" || fail "Copy after the rewrite: '$(head -1 "$work/clip.txt")', $(wc -l < "$work/clip.txt") lines"

# Two lines joined in place at the same size (an editor saving over the log) and a line
# appended at once: no sampled byte changes, but the count does. It must be read again,
# not counted on from the old count.
# Put in place whole (600 KB, twenty blocks, more than are held in memory), so that no tick reads it half written, once
# the note of the last rewrite has given way to the count.
seq -f 'entry %05g of the rewritten log' 1811 1811 >> "$log"
await_status 5 "*100%*Following: 1,811 lines" || fail "the log written over is not followed on: '$(status)'"
seq -f 'entry %05g of the edited log' 1 19999 > "$work/edited"
mv "$work/edited" "$log"
await_status 5 "The file changed on disk*" || fail "no note after the log was replaced"
seq -f 'entry %05g of the edited log' 20000 20000 >> "$log"
await_status 5 "*100%*Following: 20,000 lines" || fail "the edited log is not followed: '$(status)'"
python3 - "$log" <<'PY'
import sys
line = b'entry 08000 of the edited log'
with open(sys.argv[1], 'r+b') as f:
    at = f.read().index(line + b'\n') + len(line)
    f.seek(at)
    f.write(b' ')
with open(sys.argv[1], 'ab') as f:
    f.write(b'entry 20001 of the edited log\n')
PY
await_status 5 "The file changed on disk*" || fail "two lines joined in place were taken for an append: '$(status)'"
seq -f 'entry %05g of the edited log' 20002 20002 >> "$log"
await_status 5 "*100%*Following: 20,001 lines" || fail "lines after the join and two appends: '$(status)'"

# A rotation whose new file comes late: while the name leads to nothing the last text stays
# and the status line says what is waited for; the file is read when it appears.
mv "$log" "$log.3"
await_status 5 "Waiting for app.log..." || fail "no wait after the rename"
sleep 2
[ "$(status)" = "Waiting for app.log..." ] || fail "the wait ended by itself: '$(status)'"
[ "$(probe title)" = "Lectorix-app.log" ] || fail "title while waiting '$(probe title)'"
probe msgbox Lectorix >/dev/null 2>&1 && fail "a message box while waiting"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-follow-waiting.png" || true
printf 'late 1\n' > "$log"
await_status 5 "The file changed on disk*" || fail "the late file was not picked up: '$(status)'"
printf 'late 2\n' >> "$log"
await_status 5 "*100%*Following: 2 lines" || fail "the late file is not followed"

# Deleted while followed: waited for too, until Esc closes the file. A file of that name
# made afterwards is not opened.
rm "$log"
await_status 5 "Waiting for app.log..." || fail "no wait after the deletion"
probe key 27 >/dev/null
for _ in $(seq 25); do [ "$(probe title)" = "Lectorix" ] && break; sleep 0.2; done
[ "$(probe title)" = "Lectorix" ] || fail "Esc did not end the wait: title '$(probe title)'"
[ -z "$(status)" ] || fail "status line after Esc: '$(status)'"
printf 'too late\n' > "$log"
sleep 1
[ "$(probe title)" = "Lectorix" ] || fail "a closed file was opened again: '$(probe title)'"
probe msgbox Lectorix >/dev/null 2>&1 && fail "a message box after Esc ended the wait"

# Follow off: deletion closes the file with message 140, and nothing of it is left on the frame.
probe addfiles "$(winepath_w "$log")" >/dev/null
for _ in $(seq 25); do [ "$(probe title)" = "Lectorix-app.log" ] && break; sleep 0.2; done
[ "$(probe title)" = "Lectorix-app.log" ] || fail "the log was not handed over: '$(probe title)'"
probe send-command 277 >/dev/null
case "$(status)" in *Following*) fail "Follow is still on: '$(status)'" ;; esac
rm "$log"
box=
for _ in $(seq 30); do box=$(probe msgbox Lectorix 2>/dev/null) && break; sleep 0.2; done
printf '%s' "$box" | grep -q "File being browsed could not be re-opened" || fail "no message 140: '$box'"
[ -z "$(status)" ] || fail "status line after the deletion: '$(status)'"
[ "$(probe title)" = "Lectorix" ] || fail "title after the deletion: '$(probe title)'"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-follow-gone.png" || true
probe msgbox Lectorix 1 >/dev/null || fail "could not dismiss message 140"
sleep 0.5

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "follow: ok ($(wc -l < "$work/seen") status readings while 100 lines were written)"
