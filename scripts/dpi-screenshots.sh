#!/usr/bin/env bash
# Screenshots of LECTORIX.EXE at 100, 150 and 200 % (96, 144 and 192 dpi): the main
# window with the button bar, the Find dialog, File Information, Preferences and the
# button-bar dialog, and the strip of tabs with four files open (a followed log behind that
# grew shows its dot, one name holds an "&"), saved as
# build/screenshots/dpi-<dpi>-<what>.png. Each scale gets a desktop of the same physical
# size (1024 x 768 at 100 %), as a monitor of that scale would give. Uses the worktree's
# prefix and its own Xvfb and wineserver, and puts the prefix's desktop size and
# LogPixels back when done; run it while no other Wine test uses that prefix.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
out="$LCX_TOP/build/screenshots"
mkdir -p "$out"
reg_set() { timeout 60 "$LCX_WINE" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }
set_scale() {
    reg_set 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$1"
    reg_set 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' LogPixels REG_DWORD "$1"
    reg_set 'HKCU\Software\Wine\Explorer\Desktops' Default REG_SZ "$2"
}
restore() {
    set_scale 96 1024x768 || true
    lcx_cleanup
}
lcx_wine_prefix
LCX_OWN_DISPLAY=1
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
LCX_PIDS+=($!)
export DISPLAY=":$n"
sleep 1
trap restore EXIT

samples="$(winepath_w "$LCX_TOP/samples")\\*.txt"
tabsdir=$(mktemp -d)
trap 'rm -rf "$tabsdir"; restore' EXIT
seq -f "growing log line %g" 1 200 > "$tabsdir/server.log"
seq -f "note %g" 1 50 > "$tabsdir/notes & todo.txt"
seq -f "report line %g" 1 50 > "$tabsdir/quarterly-report-for-the-board.txt"
seq -f "short %g" 1 50 > "$tabsdir/a.txt"
for dpi in 96 144 192; do
    w=$((1024 * dpi / 96)); h=$((768 * dpi / 96))
    "$LCX_WINESERVER" -k >/dev/null 2>&1 || true
    "$LCX_WINESERVER" -w >/dev/null 2>&1 || true
    set_scale "$dpi" "${w}x$h"
    timeout 120 "$LCX_WINE" "$exe" "$samples" &
    probe wait 30000 >/dev/null || { echo "no main window at $dpi dpi"; exit 1; }
    sleep 2
    shot() { import -display "$DISPLAY" -window root -crop "${w}x$h+0+0" "$out/dpi-$dpi-$1.png"; echo "$out/dpi-$dpi-$1.png"; }
    shot main
    for what in find:260 info:232 prefs:281 buttons:282; do
        probe command "${what#*:}" >/dev/null
        sleep 2
        shot "${what%%:*}"
        xdotool key Escape
        sleep 1
    done
    # The match list pane: every line of the first sample with "the" in it.
    probe command 260 >/dev/null
    sleep 1
    probe dlgtext Find 350 the >/dev/null
    probe dlgclick Find 348 >/dev/null
    sleep 3
    shot findall
    probe command 233 >/dev/null
    sleep 2
    # The strip: four tabs, each followed; the log behind grows and gets its dot.
    timeout 120 "$LCX_WINE" "$exe" -F "$(winepath_w "$tabsdir/server.log")" "$(winepath_w "$tabsdir/notes & todo.txt")" \
        "$(winepath_w "$tabsdir/quarterly-report-for-the-board.txt")" "$(winepath_w "$tabsdir/a.txt")" &
    probe wait 30000 >/dev/null || { echo "no main window with tabs at $dpi dpi"; exit 1; }
    sleep 2
    seq -f "new line %g" 1 20 >> "$tabsdir/server.log"
    sleep 3
    shot tabs
    probe command 233 >/dev/null
    sleep 2
done
