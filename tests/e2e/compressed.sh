#!/usr/bin/env bash
# The real LECTORIX.EXE on a 100 MB log compressed with gzip: it opens as its text with
# both sizes in the title, Ctrl+End goes to the last line, Goto to a line in the middle,
# Find to a word near the end, and a selection dragged with the mouse copies the text the
# file holds. View > Compressed bytes shows the file's own bytes. The same log as one
# zstd frame, as xz blocks, as pbzip2's streams and as linked lz4 blocks: Ctrl+End, Goto
# and Find again. Screenshots go to
# build/screenshots. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
status() { child LctxSt | cut -f5; }
box_text() { probe dialog Lectorix 2>/dev/null | awk -F'\t' '$2 == "Static" && $5 != "" { print $5 }' | tail -n 1; }
# Waits until the status line matches a pattern.
status_shows() {
    for _ in $(seq 100); do status | grep -q "$1" && return 0; sleep 0.2; done
    return 1
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
lines=1700000
awk -v n=$lines 'BEGIN {
    for (i = 1; i <= n; i++) {
        if (i == 1600000) print "2026-12-13 11:00:00 worker-3 NEEDLE4242 the one line to find"
        else printf "2026-12-13 10:%02d:%02d worker-%d request %08d served in %d ms\n", int(i / 60) % 60, i % 60, i % 7, (i * 7919) % 100000000, i % 500
    }
}' > "$dir/app.log"
gzip -6 "$dir/app.log"
log="$dir/app.log.gz"
[ "$(zcat "$log" | wc -l)" = $lines ] || fail "the log was not written"

timeout 280 "$LCX_WINE" "$exe" "$(winepath_w "$log")" &
prog=$!
probe wait 60000 >/dev/null || fail "no main window"
for _ in $(seq 300); do probe title | grep -q "gzip, " && break; sleep 0.2; done
title=$(probe title)
echo "title: $title"
echo "$title" | grep -q '^Lectorix-app.log.gz (gzip, [0-9.]* MB -> [0-9.]* MB)$' || fail "title '$title'"
status_shows "gzip, " || fail "status line '$(status)'"
shot compressed-open.png

# The view's place on the screen, for the keys and the mouse.
IFS=, read -r vx vy vw vh < <(child LctxMn | cut -f4)
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+End
status_shows "^Line 1,69[0-9],[0-9]*" || fail "Ctrl+End: status line '$(status)'"
shot compressed-end.png

probe command 263 >/dev/null
for _ in $(seq 50); do probe dialog "Goto Line/Offset" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Goto Line/Offset" 381 850000 >/dev/null
probe dlgclick "Goto Line/Offset" 1 >/dev/null
status_shows "^Line 8[45][0-9],[0-9]*" || fail "Goto: status line '$(status)'"
shot compressed-goto.png

probe command 260 >/dev/null
for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Find 350 NEEDLE4242 >/dev/null
probe dlgclick Find 1 >/dev/null
status_shows "^Line 1,[56][0-9][0-9],[0-9]*" || fail "Find: status line '$(status)', box '$(box_text)'"
[ -z "$(box_text)" ] || fail "Find: '$(box_text)'"
shot compressed-find.png

# A selection dragged over the first rows, copied: the log's own first lines.
xdotool key --clearmodifiers ctrl+Home
status_shows "^Line 1 " || fail "Ctrl+Home: status line '$(status)'"
row=$((vy + 8))
xdotool mousemove $((vx + 4)) $row mousedown 1
sleep 0.3
xdotool mousemove $((vx + 200)) $((row + 40))
sleep 0.3
xdotool mouseup 1
sleep 0.5
probe command 250 >/dev/null
sleep 0.5
probe clipboard | sed 's/\r$//' > "$dir/clip.txt"
shot compressed-selection.png
[ -s "$dir/clip.txt" ] || fail "nothing copied"
head -c "$(stat -c %s "$dir/clip.txt")" < <(zcat "$log") > "$dir/expected.txt" || true
# The copy ends inside a line: compare the whole lines copied, then the rest as a prefix.
head -n 1 "$dir/clip.txt" | cmp -s - <(zcat "$log" | head -n 1) || fail "the first line copied is not the log's"
python3 - "$dir/clip.txt" "$log" <<'PY' || fail "the copy is not the log's text"
import gzip, sys
clip = open(sys.argv[1], 'rb').read().rstrip(b'\n')
with gzip.open(sys.argv[2], 'rb') as f:
    head = f.read(len(clip) + 10)
assert len(clip) > 60 and head.startswith(clip), (clip[:200], head[:200])
PY

# Save As writes the selected text the file holds, its lines ending in CR LF as Save As
# always ends them.
probe command 221 >/dev/null
for _ in $(seq 50); do probe dialog "Save As" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Save As" 1148 "$(winepath_w "$dir/saved.txt")" >/dev/null \
    || probe dlgtext "Save As" 1152 "$(winepath_w "$dir/saved.txt")" >/dev/null
probe dlgclick "Save As" 1 >/dev/null
for _ in $(seq 50); do [ -s "$dir/saved.txt" ] && break; sleep 0.2; done
[ -s "$dir/saved.txt" ] || fail "nothing saved"
cmp -s "$dir/saved.txt" <(zcat "$log" | head -n 10 | sed 's/$/\r/' | head -c "$(stat -c %s "$dir/saved.txt")") \
    || { od -c "$dir/saved.txt" | head -5; fail "the saved selection is not the log's first lines"; }
[ "$(tr -d '\r' < "$dir/saved.txt")" = "$(tr -d '\r' < "$dir/clip.txt")" ] || fail "saved and copied differ"
shot compressed-saved.png

# The file's own bytes, then back.
probe command 278 >/dev/null
for _ in $(seq 100); do probe title | grep -q "compressed bytes" && break; sleep 0.2; done
probe title | grep -q "(gzip, compressed bytes)" || fail "Compressed bytes: title '$(probe title)'"
shot compressed-bytes.png
probe command 278 >/dev/null
for _ in $(seq 300); do probe title | grep -q "MB)$" && break; sleep 0.2; done
probe title | grep -q "(gzip, [0-9.]* MB -> " || fail "back from Compressed bytes: title '$(probe title)'"

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"

# The same log as one zstd frame, as xz blocks, as bzip2 streams and as linked lz4 blocks:
# far jumps start from checkpoints inside the frame or at a block, and land on the lines
# gzip's copy has there.
zcat "$log" | zstd -q -3 > "$dir/app.log.zst"
zcat "$log" | xz -q -1 -T2 --block-size=8MiB > "$dir/app.log.xz"
zcat "$log" | pbzip2 -q -p2 -c > "$dir/app.log.bz2"
zcat "$log" | lz4 -q -B5 -BD > "$dir/app.log.lz4"
for kind in zstd xz bzip2 lz4; do
    case $kind in zstd) ext=zst ;; bzip2) ext=bz2 ;; *) ext=$kind ;; esac
    file="$dir/app.log.$ext"
    timeout 280 "$LCX_WINE" "$exe" "$(winepath_w "$file")" &
    prog=$!
    probe wait 60000 >/dev/null || fail "$kind: no main window"
    for _ in $(seq 300); do probe title | grep -q "($kind, [0-9.]* MB -> [0-9.]* MB)$" && break; sleep 0.2; done
    probe title | grep -q "($kind, [0-9.]* MB -> [0-9.]* MB)$" || fail "$kind: title '$(probe title)'"
    xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 1
    sleep 0.5
    xdotool key --clearmodifiers ctrl+End
    status_shows "^Line 1,69[0-9],[0-9]*" || fail "$kind: Ctrl+End: status line '$(status)'"
    probe command 263 >/dev/null
    for _ in $(seq 50); do probe dialog "Goto Line/Offset" >/dev/null 2>&1 && break; sleep 0.2; done
    probe dlgtext "Goto Line/Offset" 381 850000 >/dev/null
    probe dlgclick "Goto Line/Offset" 1 >/dev/null
    status_shows "^Line 8[45][0-9],[0-9]*" || fail "$kind: Goto: status line '$(status)'"
    probe command 260 >/dev/null
    for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
    probe dlgtext Find 350 NEEDLE4242 >/dev/null
    probe dlgclick Find 1 >/dev/null
    status_shows "^Line 1,[56][0-9][0-9],[0-9]*" || fail "$kind: Find: status line '$(status)', box '$(box_text)'"
    shot "compressed-$kind-find.png"
    probe command 233 >/dev/null
    for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
    kill -0 $prog 2>/dev/null && fail "$kind: Exit did not end the program"
    wait $prog || fail "$kind: the program exited with an error"
done
echo "compressed: ok"
