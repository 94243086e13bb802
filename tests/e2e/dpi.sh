#!/usr/bin/env bash
# The real LECTORIX.EXE on a display of 150 % and 200 % (Wine's LogPixels): the button
# bar is drawn that much larger and its buttons answer real clicks where they are drawn,
# the status line's font grows with it, and the Find dialog is laid out for the scale.
# Screenshots go to build/screenshots/e2e-dpi-<dpi>.png. Run by test.sh inside its Wine
# environment; the prefix is put back to 96 dpi however the script ends.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
set_dpi() {
    timeout 60 "$LCX_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    timeout 60 "$LCX_WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
finish() { probe command 233 >/dev/null 2>&1 || true; sleep 1; set_dpi 96; }
trap finish EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAIL: $*"; exit 1; }
scaled() { echo $(( ($1 * $2 + 48) / 96 )); }

# Status line height and Find's OK button width at 100 %, to compare against.
measure() {
    local status ok
    status=$(child LctxSt | cut -f4 | cut -d, -f4)
    probe command 260 >/dev/null
    sleep 1
    ok=$(probe dialog Find | awk -F'\t' '$1 == 1' | cut -f4 | cut -d, -f3)
    probe dlgclick Find 2 >/dev/null
    sleep 0.5
    echo "$status $ok"
}

samples="$(winepath_w "$LCX_TOP/samples")\\*.txt"
base_status=""; base_ok=""
for dpi in 96 144 192; do
    set_dpi "$dpi"
    timeout 120 "$LCX_WINE" "$exe" "$samples" &
    prog=$!
    probe wait 30000 >/dev/null || fail "no main window at $dpi dpi"
    sleep 1
    IFS=, read -r bx by _ bh < <(child LctxBt | cut -f4)
    [ "$bh" = "$(scaled 34 "$dpi")" ] || fail "button bar height $bh at $dpi dpi"
    read -r status ok < <(measure)
    if [ "$dpi" = 96 ]; then
        base_status=$status; base_ok=$ok
    else
        # Fonts and dialog units round, and the status line's one-pixel borders stay thin:
        # the line grows by at least four fifths of the scale, the button by nine tenths.
        want=$(scaled "$base_status" "$dpi")
        [ $((status * 10)) -ge $((want * 8)) ] || fail "status line $status px at $dpi dpi (100 %: $base_status)"
        want=$(scaled "$base_ok" "$dpi")
        [ $((ok * 10)) -ge $((want * 9)) ] && [ $((ok * 10)) -le $((want * 11)) ] ||
            fail "Find's OK button $ok px wide at $dpi dpi (100 %: $base_ok)"
    fi
    # Next is the third button: click the middle of where it is drawn.
    first=$(probe title)
    xdotool mousemove $((bx + $(scaled $((2 * 35 + 17)) "$dpi"))) $((by + $(scaled 15 "$dpi"))) click 1
    sleep 1
    [ "$(probe title)" != "$first" ] || fail "the Next button did not answer a click at $dpi dpi"
    mkdir -p "$LCX_TOP/build/screenshots"
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-dpi-$dpi.png" || true
    probe command 233 >/dev/null
    for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
    wait $prog || fail "the program exited with an error at $dpi dpi"
    echo "dpi $dpi: bar ${bh}px, status ${status}px, Find OK ${ok}px, Next answered"
done
echo "dpi: ok"
