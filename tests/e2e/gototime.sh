#!/usr/bin/env bash
# Go to Time in the real LECTORIX.EXE with real keys: Ctrl+Shift+G on a log in time order,
# a date and time typed, Enter: the status line shows the line found and its time (the
# line grep finds for that time); a time alone on the top line's day; File Information's
# times; a log out of order, scanned for the nearest time after; the first log gzipped.
# Screenshots go to build/screenshots. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
probe() { lcx_probe "$@"; }
fail() { echo "FAIL: $*"; probe command 233 >/dev/null 2>&1 || true; exit 1; }
shot() { lcx_shot "$1"; }
status() { probe text 3; }
count() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
# Waits up to 10 s for the status line to hold the text $1.
await_status() {
    for _ in $(seq 100); do
        case "$(status)" in *"$1"*) return 0 ;; esac
        sleep 0.1
    done
    echo "status: '$(status)'"
    return 1
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir" <<'PY'
import random, sys
random.seed(5)
d = sys.argv[1]
with open(d + '/ordered.log', 'w', newline='\r\n') as f:
    for i in range(6000):
        s = 2 * i
        f.write(f"2026-12-14 {5 + s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}.250 INFO request {i}\n")
        if i % 9 == 0:
            f.write("    at app.Worker.run(Worker.java:42)\n")
with open(d + '/shuffled.log', 'w', newline='\r\n') as f:
    for i in range(6000):
        s = random.randrange(0, 12000) * 2
        f.write(f"[2026-12-14 {5 + s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}] WARN job {i}\n")
PY

go_to_time() {
    xdotool key ctrl+shift+g
    for _ in $(seq 50); do probe dialog "Go to Time" >/dev/null 2>&1 && break; sleep 0.1; done
    probe dialog "Go to Time" | grep -q "Enter a date and time, or a time:" || fail "no Go to Time dialog"
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
    [ -n "${2:-}" ] && shot "$2"
    xdotool key Return
    sleep 1
}

timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$dir/ordered.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
[ -n "$wid" ] || fail "no X window for the program"
xdotool windowfocus "$wid" 2>/dev/null || true
await_status "2026-12-14 05:00:00.250" || fail "no time of the top line on the status line"

go_to_time "2026-12-14 06:30:01" gototime-dialog.png
want=$(grep -n -m1 '^2026-12-14 06:30:02' "$dir/ordered.log" | cut -d: -f1)
await_status "Line $(count "$want") Col 1" || fail "Go to Time did not go to line $want"
await_status "2026-12-14 06:30:02.250" || fail "the status line does not show the time found"
shot gototime-ordered.png

go_to_time "5:10 AM"
want=$(grep -n -m1 '^2026-12-14 05:10:00' "$dir/ordered.log" | cut -d: -f1)
await_status "Line $(count "$want") Col 1" || fail "a time alone did not go to line $want"

# File Information: the first and the last time, and the span.
probe command 232 >/dev/null
for _ in $(seq 50); do probe dialog "File Information" >/dev/null 2>&1 && break; sleep 0.1; done
info=$(probe dialog "File Information")
echo "$info" | grep -q "2026-12-14 05:00:00.250" || fail "no first time in File Information"
echo "$info" | grep -q "2026-12-14 08:19:58.250" || fail "no last time in File Information"
echo "$info" | grep -q "03:19:58" || fail "no span in File Information"
shot gototime-fileinfo.png
probe dlgclick "File Information" 1 >/dev/null
sleep 0.5

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program exited with an error"

timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$dir/shuffled.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window for the shuffled log"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
xdotool windowfocus "$wid" 2>/dev/null || true
go_to_time "2026-12-14 07:00:01"
# The nearest time at or after it, and the first line that has it.
want=$(python3 - "$dir/shuffled.log" <<'PY'
import sys
best = None
for n, line in enumerate(open(sys.argv[1]), 1):
    t = line[1:20]
    if t >= '2026-12-14 07:00:01' and (best is None or t < best[0]):
        best = (t, n)
print(best[1], best[0])
PY
)
await_status "Line $(count "${want%% *}") Col 1" || fail "the scan did not go to line ${want%% *}"
await_status "${want#* }" || fail "the status line does not show ${want#* }"
shot gototime-shuffled.png

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program exited with an error"

# The ordered log gzipped: read through the compressed source, bisected all the same.
gzip -k "$dir/ordered.log"
timeout 120 "$LCX_WINE" "$exe" "$(winepath_w "$dir/ordered.log.gz")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window for the gzip log"
sleep 1
wid=$(xdotool search --name '^Lectorix' | head -n 1)
xdotool windowfocus "$wid" 2>/dev/null || true
go_to_time "2026-12-14 07:45:00"
want=$(grep -n -m1 '^2026-12-14 07:45:00' "$dir/ordered.log" | cut -d: -f1)
await_status "Line $(count "$want") Col 1" || fail "Go to Time in the gzip log did not go to line $want"
await_status "2026-12-14 07:45:00.250" || fail "the status line does not show the time in the gzip log"
shot gototime-gzip.png

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "gototime: ok"
