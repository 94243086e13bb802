#!/usr/bin/env bash
# The real LECTORIX.EXE on a 5 GB sparse file with a marker at its end: a Find of the
# marker shows a rising percentage in the status line while the window keeps answering,
# and Esc (a real key press) stops it within 200 ms, the view and the status line as they
# were before. A second Find left to run finds the marker. Then a first file whose lines
# take long to count (read from a slow mount): the window shows while it counts, with the
# percentage, and Esc shows the file in hex at once. Run by test.sh inside its Wine
# environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
status() { probe text 3; }

dir=$(mktemp -d)
trace="$dir/trace.txt"
trap 'rc=$?; umount "$dir/slow" 2>/dev/null; rm -rf "$dir"; exit $rc' EXIT
truncate -s 5G "$dir/big.bin"
printf 'MARKER-AT-THE-END' >> "$dir/big.bin"

LECTORIX_TRACE="$(winepath_w "$trace")" timeout 200 "$LCX_WINE" "$exe" "$(winepath_w "$dir/big.bin")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1
before=$(status)
[ -n "$before" ] || fail "no position in the status line"

# A real Esc on the program's own X window $1 stops the job whose trace line starts with
# $2 within 200 ms; sets ms.
escape_stops() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" || true
    xdotool key --window "$1" Escape
    for _ in $(seq 1 50); do grep -q '^cancel' "$trace" 2>/dev/null && break; sleep 0.1; done
    grep -q "^$2 .* cancelled" "$trace" || fail "Esc did not stop the $2: $(cat "$trace")"
    ms=$(awk '/^cancel/ { print $2 }' "$trace" | tail -n 1)
    [ "$ms" -le 200 ] || fail "Esc stopped the $2 only after $ms ms"
}

find_marker() {
    probe command 260 >/dev/null
    probe dialog Find >/dev/null || fail "no Find dialog"
    probe dlgtext Find 351 "" >/dev/null
    probe dlgtext Find 350 "MARKER-AT-THE-END" >/dev/null
    probe dlgclick Find 1 >/dev/null
}

find_marker
# The percentage rises while the window answers WM_GETTEXT.
seen=()
for _ in $(seq 1 40); do
    s=$(status)
    if [[ $s =~ Searching\.\.\.\ ([0-9]+)% ]]; then
        seen+=("${BASH_REMATCH[1]}")
        [ ${#seen[@]} -ge 3 ] && break
    fi
    sleep 0.2
done
[ ${#seen[@]} -ge 3 ] || fail "no rising percentage in the status line (saw: ${seen[*]:-nothing}; last '$s')"
[ "${seen[0]}" -lt "${seen[2]}" ] || fail "the percentage did not rise: ${seen[*]}"
shot progress-searching.png

# Esc on the program's own X window.
wid=$(xdotool search --name '^Lectorix' | head -n 1)
[ -n "$wid" ] || fail "no X window for the program"
escape_stops "$wid" search
sleep 0.5
after=$(status)
[ "$after" = "$before" ] || fail "status line changed: '$before' -> '$after'"
[ -z "$(probe dialog Lectorix 2>/dev/null | awk -F'\t' '$2 == "Static" && $5 != ""')" ] || fail "a message box after Esc"
probe title | grep -q 'big.bin' || fail "the document was closed by the Esc"
shot progress-cancelled.png
echo "progress: rising ${seen[*]}, stopped $ms ms after Esc"

# Left to run, the search finds the marker on the last row.
find_marker
for _ in $(seq 1 300); do grep -q '^search .* found' "$trace" && break; sleep 0.2; done
grep -q '^search .* found' "$trace" || fail "the marker was not found: $(cat "$trace")"
sleep 0.5
[[ $(status) == Line\ 335,544,* ]] || fail "the view is not at the marker: '$(status)'"
shot progress-found.png

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "progress: ok ($(grep '^search' "$trace" | tr '\r\n' '; '))"

# The count of a first file read at about 25 MB/s: 60 MB take seconds.
# A machine that cannot mount one (no /dev/fuse) says so, and the case is not run.
mkdir "$dir/src" "$dir/slow"
{ yes '2026-12-13 10:00:00.000 INFO  [worker-1] req=4aefaf4f path=/api/v1/items status=200' || true; } |
    head -c 60000000 > "$dir/src/slow.log"
if [ -c /dev/fuse ] && /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    /usr/bin/python3 "$LCX_TOP/tests/tools/slowfs.py" "$dir/src" "$dir/slow" &
    for _ in $(seq 50); do [ -f "$dir/slow/slow.log" ] && break; sleep 0.1; done
fi
if [ ! -f "$dir/slow/slow.log" ]; then
    echo "progress: NOT CHECKED here: the count of a slow first file (no FUSE mount on this machine)"
    exit 0
fi
lcx_ini_section LcxSlowCount MaxTextSize=114
: > "$trace"
LECTORIX_TRACE="$(winepath_w "$trace")" timeout 200 "$LCX_WINE" "$exe" -ILcxSlowCount "$(winepath_w "$dir/slow/slow.log")" &
prog=$!
s=""
for _ in $(seq 1 150); do
    s=$(status 2>/dev/null || true)
    [[ $s == Counting\ lines...* ]] && break
    sleep 0.1
done
[[ $s == Counting\ lines...\ *%* ]] || fail "no percentage while counting the first file (last '$s')"
wid=$(xdotool search --onlyvisible --name '^Lectorix' | head -n 1)
[ -n "$wid" ] || fail "the window does not show while the first file is counted"
shot progress-counting.png
escape_stops "$wid" open
sleep 0.5
probe title | grep -q 'slow.log' || fail "the file did not stay open after Esc"
[[ $(status) == Line\ 1\ Col\ 1\ \ 0% ]] || fail "not shown in hex after Esc: '$(status)'"
shot progress-count-cancelled.png
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program exited with an error"
echo "progress: the first file's count showed '$s' in the window; Esc stopped it $ms ms after, in hex"
