#!/usr/bin/env bash
# The real LECTORIX.EXE on a .tar.gz that GNU tar wrote: the archive's list shows its
# members (a folder, a log, a link), the log is viewed in place (the title names the
# archive and the member; nothing is written to TEMP), Ctrl+End goes to its last line,
# Find finds a word near its end, a selection copied and saved is the member's text, Redisplay
# brings the list back with the log selected, and a link cannot be viewed. Run by
# test.sh inside its Wine environment. With LCX_SHOTS set to a folder, a screenshot of
# each step is saved there.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
fail() { echo "FAIL: $*"; probe close >/dev/null 2>&1 || true; exit 1; }
shot() { [ -n "${LCX_SHOTS:-}" ] && import -window root "$LCX_SHOTS/tar-$1.png" || true; }
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
status() { child LctxSt | cut -f5; }
status_shows() {
    for _ in $(seq 100); do status | grep -q "$1" && return 0; sleep 0.2; done
    return 1
}
await_title() {
    local t
    for _ in $(seq 150); do
        t=$(probe title 2>/dev/null || true)
        [ "$t" = "$1" ] && return 0
        sleep 0.2
    done
    echo "title: '$t', wanted '$1'"
    return 1
}
contents() {
    for _ in $(seq 50); do probe dialog "Tar Archive Contents" >/dev/null 2>&1 && break; sleep 0.2; done
    probe dlglist "Tar Archive Contents" 403 "$@"
}

work=$(mktemp -d /tmp/lcxtare2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in/logs"
awk 'BEGIN { for (i = 1; i <= 200000; i++) {
    if (i == 190000) print "2026-12-13 11:00:00 worker-3 NEEDLE777 the one line to find"
    else printf "2026-12-13 10:%02d:%02d worker-%d request %08d served\n", int(i / 60) % 60, i % 60, i % 7, i * 31 }
}' > "$work/in/logs/app.log"
ln -s app.log "$work/in/logs/current"
(cd "$work/in" && tar --format=gnu --owner=0 --group=0 -czf "$work/logs.tgz" logs)
temp_dir=$(timeout 60 "$LCX_WINE" winepath -u "$(timeout 60 "$LCX_WINE" cmd /c echo %TEMP% 2>/dev/null | tr -d "\r")" 2>/dev/null | tr -d "\r")
before=$(ls -A "$temp_dir" 2>/dev/null | sort | md5sum)

timeout 280 "$LCX_WINE" "$exe" -ITarE2E "$(winepath_w "$work")\\logs.tgz" &
prog=$!
probe wait 60000 >/dev/null || fail "no main window"
for _ in $(seq 150); do probe title | grep -q "^Lectorix-logs.tgz" && break; sleep 0.2; done
probe title | grep -q "^Lectorix-logs.tgz (gzip, " || fail "the archive opens: title '$(probe title)'"

# The list.
probe command 272 >/dev/null
lines=$(contents)
printf '%s\n' "$lines"
[ "$(printf '%s\n' "$lines" | wc -l)" -eq 3 ] || fail "three members listed"
printf '%s\n' "$lines" | sed -n 1p | grep -q 'logs/$' || fail "the folder listed with its /"
printf '%s\n' "$lines" | grep -q "$(stat -c %s "$work/in/logs/app.log" | sed -E ':a;s/^([0-9]+)([0-9]{3})/\1,\2/;ta')	logs/app.log$" \
    || fail "the log listed with its size"
printf '%s\n' "$lines" | grep -q 'logs/current -> app.log$' || fail "the link listed as one"
shot 1-list
# The link: refused with a message, the list stays.
contents 2 >/dev/null
probe dlgclick "Tar Archive Contents" 405 >/dev/null
box=""
for _ in $(seq 50); do box=$(probe msgbox Lectorix 2>/dev/null || true); [ -n "$box" ] && break; sleep 0.2; done
printf '%s\n' "$box" | grep -q "Only a file's contents can be viewed" || fail "the link's message: '$box'"
probe msgbox Lectorix 1 >/dev/null
# The log, chosen in the list and viewed with the View button's key, Alt+V.
contents 1 >/dev/null
win=$(xdotool search --name "Tar Archive Contents" | head -1)
[ -n "$win" ] && xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key --clearmodifiers alt+v
await_title "Lectorix-logs.tgz > logs/app.log" || fail "the member viewed in place"
shot 2-member
[ "$(ls -A "$temp_dir" 2>/dev/null | sort | md5sum)" = "$before" ] || fail "something was written to TEMP"

IFS=, read -r vx vy vw vh < <(child LctxMn | cut -f4)
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers ctrl+End
status_shows "^Line 199,9[0-9][0-9] .* 100%" || fail "Ctrl+End: status line '$(status)'"
probe command 260 >/dev/null
for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Find 350 NEEDLE777 >/dev/null
probe dlgclick Find 1 >/dev/null
status_shows "^Line 1\(89,9\|90,0\)[0-9][0-9] " || fail "Find: status line '$(status)'"
shot 3-find

# A selection from the top, copied: the member's own first lines.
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
probe clipboard | sed 's/\r$//' > "$work/clip.txt"
[ -s "$work/clip.txt" ] || fail "nothing copied"
head -n 1 "$work/clip.txt" | cmp -s - <(head -n 1 "$work/in/logs/app.log") || fail "the copy is not the member's first line"
# Save As writes the same selection: the member's own text, nothing of the archive's.
probe command 221 >/dev/null
for _ in $(seq 50); do probe dialog "Save As" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Save As" 1148 "$(winepath_w "$work/saved.txt")" >/dev/null \
    || probe dlgtext "Save As" 1152 "$(winepath_w "$work/saved.txt")" >/dev/null
probe dlgclick "Save As" 1 >/dev/null
for _ in $(seq 50); do [ -s "$work/saved.txt" ] && break; sleep 0.2; done
[ -s "$work/saved.txt" ] || fail "nothing saved"
[ "$(tr -d '\r' < "$work/saved.txt")" = "$(tr -d '\r' < "$work/clip.txt")" ] || fail "saved and copied differ"

# Redisplay: the archive again and its list, the log selected.
probe command 273 >/dev/null
lines=$(contents)
[ "$(printf '%s\n' "$lines" | wc -l)" -eq 3 ] || fail "Redisplay: the list again"
shot 4-redisplay
probe dlgclick "Tar Archive Contents" 2 >/dev/null
for _ in $(seq 50); do probe title | grep -q "^Lectorix-logs.tgz (gzip, " && break; sleep 0.2; done
probe title | grep -q "^Lectorix-logs.tgz (gzip, " || fail "Redisplay: title '$(probe title)'"
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program exited with an error"
echo "tar e2e: passed"
