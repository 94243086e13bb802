#!/usr/bin/env bash
# The real LECTORIX.EXE with what once cut, froze or hid a Find: a timestamp pattern of 47
# characters typed with real keys is taken whole and found; a Cyrillic word after 180 CJK
# characters on its line (UTF-8 and UTF-16) is scrolled into view by the columns the
# characters take; a pattern that runs away on every row of a 20 MB file of 100,000-
# character lines shows a rising percentage while the window keeps answering, a real Esc
# stops it within 100 ms and the file stays open. Screenshots go to build/screenshots.
# Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
status() { probe text 3; }
box_text() { probe dialog Lectorix 2>/dev/null | awk -F'\t' '$2 == "Static" && $5 != "" { print $5 }' | tail -n 1; }
ended() { for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done; return 1; }

dir=$(mktemp -d)
trace="$dir/trace.txt"
trap 'rm -rf "$dir"' EXIT

start() { # file [option]: starts the program on it and finds its X window (wid)
    : > "$trace"
    LECTORIX_TRACE="$(winepath_w "$trace")" timeout 300 "$LCX_WINE" "$exe" ${2:-} "$(winepath_w "$1")" &
    prog=$!
    probe wait 30000 >/dev/null || fail "no main window"
    sleep 1
    wid=$(xdotool search --name '^Lectorix' | head -n 1)
    [ -n "$wid" ] || fail "no X window for the program"
}
stop() {
    probe command 233 >/dev/null
    ended $prog || fail "Exit did not end the program"
    wait $prog || fail "the program exited with an error"
}
# The Find dialog, text $1 typed with real keys, Alt+X when $2 is tick, Enter.
find_typed() {
    probe command 260 >/dev/null
    probe dialog Find >/dev/null || fail "no Find dialog"
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" || true
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    [ "${2:-}" = tick ] && xdotool key alt+x
    xdotool key Return
    sleep 1
}

# 1. A long pattern, typed.
printf 'start of the log\r\nat 2026-12-12 15:01:02.123 INFO [worker-3] ready\r\n' > "$dir/stamps.log"
start "$dir/stamps.log"
find_typed '\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} INFO' tick
[ -z "$(box_text)" ] || fail "the typed pattern was refused or not found: '$(box_text)'"
[[ $(status) == Line\ 1* ]] || fail "the view did not go to the match: '$(status)'"
probe command 260 >/dev/null
probe dialog Find | grep -qF '\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} INFO' || fail "the field does not hold the whole pattern"
shot findlimits-long-pattern.png
probe dlgclick Find 2 >/dev/null
sleep 0.5
stop
echo "findlimits: a 47-character pattern typed key by key was found"

# 2. A match after wide characters, in UTF-8 and UTF-16.
python3 - "$dir" <<'PY'
import sys
line = "日本語" * 60 + " МИР end"
text = "first line\r\n" + line + "\r\n"
open(sys.argv[1] + "/wide8.txt", "wb").write(b"\xef\xbb\xbf" + text.encode("utf-8"))
open(sys.argv[1] + "/wide16.txt", "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
# A fixed-pitch font: a wide character takes two columns.
lcx_ini_section LcxWide "FontName=DejaVu Sans Mono"
for f in wide8 wide16; do
    start "$dir/$f.txt" -ILcxWide
    probe command 260 >/dev/null
    probe dialog Find >/dev/null || fail "no Find dialog"
    probe dlgtext Find 350 "мир" >/dev/null
    probe dlgclick Find 1 >/dev/null
    sleep 1
    [ -z "$(box_text)" ] || fail "$f: мир not found: '$(box_text)'"
    s=$(status)
    [[ $s =~ Col\ ([0-9]+) ]] || fail "$f: no column in the status line: '$s'"
    col=${BASH_REMATCH[1]}
    # МИР stands at display column 362 of the line; the view must have scrolled near it.
    [ "$col" -le 362 ] && [ "$col" -ge 250 ] || fail "$f: the view stands at column $col, not near 362"
    shot "findlimits-$f.png"
    stop
    echo "findlimits: $f: the view scrolled to column $col for the match at display column 362"
done

# 3. A runaway pattern on every row of 20 MB of 100,000-character lines.
python3 -c "import sys; sys.stdout.write('\0' + ('a' * 100000 + '\n') * 200)" > "$dir/aaaa.txt"
start "$dir/aaaa.txt"
# A zero byte makes it binary, where lines this long are no text: it opens in hex, and
# Ctrl+T shows its rows as text.
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" || true
xdotool key ctrl+t
sleep 1
[[ $(status) == Line\ 1\ Col\ 1* ]] || fail "not in text mode: '$(status)'"
find_typed '(a+)+[bc]' tick
seen=()
slowest=0
for _ in $(seq 1 20); do
    t0=$(date +%s%N)
    s=$(status)
    t1=$(date +%s%N)
    [ $(( (t1 - t0) / 1000000 )) -gt "$slowest" ] && slowest=$(( (t1 - t0) / 1000000 ))
    if [[ $s =~ Searching\.\.\.\ ([0-9]+)% ]]; then
        seen+=("${BASH_REMATCH[1]}")
        [ ${#seen[@]} -ge 3 ] && [ "${seen[0]}" -lt "${seen[-1]}" ] && break
    fi
    sleep 1
done
[ ${#seen[@]} -ge 3 ] || fail "no percentage in the status line (saw: ${seen[*]:-nothing}; last '$s')"
[ "${seen[0]}" -lt "${seen[-1]}" ] || fail "the percentage did not rise: ${seen[*]}"
shot findlimits-runaway.png
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" || true
xdotool key --window "$wid" Escape
for _ in $(seq 1 50); do grep -q '^cancel' "$trace" 2>/dev/null && break; sleep 0.1; done
grep -q '^search .* cancelled' "$trace" || fail "Esc did not stop the search: $(cat "$trace")"
ms=$(awk '/^cancel/ { print $2 }' "$trace" | tail -n 1)
[ "$ms" -le 100 ] || fail "Esc stopped the search only after $ms ms"
sleep 1
probe title | grep -q 'aaaa.txt' || fail "the Esc that stopped the search closed the file"
[ -z "$(box_text)" ] || fail "a message box after Esc: '$(box_text)'"
shot findlimits-runaway-stopped.png
stop
echo "findlimits: runaway search rose ${seen[*]}%, the status line answered within ${slowest} ms (probe start included), Esc stopped it after $ms ms, the file stayed open"
echo "findlimits: ok"
