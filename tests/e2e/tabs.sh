#!/usr/bin/env bash
# The real LECTORIX.EXE with tabs, driven by real keys and clicks: Ctrl+Shift+O opens a
# second file in a new tab and the strip shows; Ctrl+Tab brings the first back; a right
# click's menu copies a tab's full path; a middle click on a tab closes it and the strip
# hides; Close Others on the tab behind leaves it alone in front; several files on the
# command line open in tabs, the last in front; Ctrl+W closes the last tab's file as Close
# File does (the window an icon); Ctrl+T is still Text Mode; a tab dragged along the strip
# moves and Ctrl+1..9 follow the new order; the Open dialog's box ticked with its key (Alt+B)
# opens the file in a new tab, and a recent file chosen with Shift+Enter does too while a
# plain Enter replaces the file in front; with SingleInstance on, a second LECTORIX.EXE
# hands its file to the first as a tab and ends; each tab keeps its own match list across
# Ctrl+Tab, and Ctrl+F and F3 in a list search its rows. Screenshots go to
# build/screenshots. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
strip() { child SysTabControl32; }
# Waits until the title is the one given.
title_is() {
    for _ in $(seq 50); do [ "$(probe title)" = "$1" ] && return 0; sleep 0.2; done
    return 1
}
# Real keys go to the program's own X window, the view clicked first.
press() {
    IFS=, read -r vx vy vw vh < <(child LctxMn | awk -F'\t' '$3 == "visible"' | cut -f4)
    xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 1
    sleep 0.3
    xdotool key --clearmodifiers "$1"
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
seq -f "first log line %g" 1 500 > "$dir/first.log"
seq -f "second log line %g" 1 800 > "$dir/second.log"

timeout 200 "$LCX_WINE" "$exe" "$(winepath_w "$dir/first.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
title_is "Lectorix-first.log" || fail "title '$(probe title)'"
strip | grep -q hidden || fail "the strip shows with one tab: $(strip)"

press ctrl+shift+o
for _ in $(seq 50); do probe dialog Open >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Open 1148 "$(winepath_w "$dir/second.log")" >/dev/null || fail "no Open dialog after Ctrl+Shift+O"
probe dlgclick Open 1 >/dev/null
title_is "Lectorix-second.log" || fail "Open in New Tab: title '$(probe title)'"
strip | grep -q visible || fail "the strip hides with two tabs: $(strip)"
[ "$(child LctxMn | wc -l)" = 2 ] || fail "two views expected: $(child LctxMn)"
sleep 0.5
shot tabs-two.png

press ctrl+Tab
title_is "Lectorix-first.log" || fail "Ctrl+Tab: title '$(probe title)'"
sleep 0.5
shot tabs-switched.png
# Ctrl+T keeps its meaning: Text Mode, not a tab.
press ctrl+t
sleep 0.5
[ "$(child LctxMn | wc -l)" = 2 ] || fail "Ctrl+T made a tab"
title_is "Lectorix-first.log" || fail "Ctrl+T: title '$(probe title)'"

# A right click on a tab shows its menu; Copy Full Path puts the file's path on the clipboard.
IFS=, read -r sx sy sw sh < <(strip | cut -f4)
xdotool mousemove $((sx + 30)) $((sy + sh / 2)) click 3
sleep 0.5
shot tabs-menu.png
xdotool key p
sleep 0.5
[ "$(probe clipboard)" = "$(winepath_w "$dir/first.log")" ] || fail "Copy Full Path: '$(probe clipboard)'"
[ "$(child LctxMn | wc -l)" = 2 ] || fail "the tab menu changed the tabs: $(child LctxMn)"

# A middle click on the first tab (the one in front) closes it; the other comes forward.
xdotool mousemove $((sx + 30)) $((sy + sh / 2)) click 2
title_is "Lectorix-second.log" || fail "middle click: title '$(probe title)'"
for _ in $(seq 25); do strip | grep -q hidden && break; sleep 0.2; done
strip | grep -q hidden || fail "the strip shows with one tab left: $(strip)"
[ "$(child LctxMn | wc -l)" = 1 ] || fail "one view expected: $(child LctxMn)"
shot tabs-one-left.png

# Close Others from the menu of the tab behind: it comes forward, alone.
press ctrl+shift+o
for _ in $(seq 50); do probe dialog Open >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Open 1148 "$(winepath_w "$dir/first.log")" >/dev/null || fail "no Open dialog the second time"
probe dlgclick Open 1 >/dev/null
title_is "Lectorix-first.log" || fail "Open in New Tab again: title '$(probe title)'"
IFS=, read -r sx sy sw sh < <(strip | cut -f4)
xdotool mousemove $((sx + 30)) $((sy + sh / 2)) click 3
sleep 0.5
xdotool key o
title_is "Lectorix-second.log" || fail "Close Others: title '$(probe title)'"
for _ in $(seq 25); do strip | grep -q hidden && break; sleep 0.2; done
[ "$(child LctxMn | wc -l)" = 1 ] || fail "Close Others left views: $(child LctxMn)"

# Ctrl+W on the last tab closes its file and leaves the empty window, an icon.
press ctrl+w
title_is "Lectorix" || fail "Ctrl+W on the last tab: title '$(probe title)'"
for _ in $(seq 25); do [ "$(probe iconic)" = 1 ] && break; sleep 0.2; done
[ "$(probe iconic)" = 1 ] || fail "not minimised after closing the last tab"

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
# Several files on the command line: each in a tab, the last in front; one that cannot be
# opened leaves no tab.
timeout 200 "$LCX_WINE" "$exe" "$(winepath_w "$dir/first.log")" "$(winepath_w "$dir/missing.log")" \
    "$(winepath_w "$dir/second.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window with several files"
for _ in $(seq 30); do probe msgbox Lectorix 1 >/dev/null 2>&1 && break; sleep 0.2; done
title_is "Lectorix-second.log" || fail "several files: title '$(probe title)'"
[ "$(child LctxMn | wc -l)" = 2 ] || fail "several files: two views expected: $(child LctxMn)"
strip | grep -q visible || fail "several files: the strip hides: $(strip)"
press ctrl+Tab
title_is "Lectorix-first.log" || fail "several files, Ctrl+Tab: title '$(probe title)'"
# The first tab dragged with the left button past the end of the row: it goes last, stays
# in front, and Ctrl+1 (command 310) now picks the other.
IFS=, read -r sx sy sw sh < <(strip | cut -f4)
xdotool mousemove $((sx + 30)) $((sy + sh / 2)) mousedown 1
sleep 0.3
for x in $(seq $((sx + 40)) 20 $((sx + sw - 10))); do xdotool mousemove "$x" $((sy + sh / 2)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
shot tabs-dragged.png
title_is "Lectorix-first.log" || fail "drag: the dragged tab is not in front: '$(probe title)'"
probe command 310 >/dev/null
title_is "Lectorix-second.log" || fail "drag: Ctrl+1 after the drag: title '$(probe title)'"
probe command 311 >/dev/null
title_is "Lectorix-first.log" || fail "drag: Ctrl+2 after the drag: title '$(probe title)'"
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program with several files exited with an error"

# The Open dialog's box and the recent files, in a section of their own whose recent list
# starts empty: the one file opened through the dialog is then the menu's last item.
lcx_ini_section LcxTabsOpen "WindowSize=0 0 900 650"
timeout 200 "$LCX_WINE" "$exe" -ILcxTabsOpen "$(winepath_w "$dir/first.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window for the Open dialog's box"
title_is "Lectorix-first.log" || fail "box: title '$(probe title)'"
press ctrl+o
for _ in $(seq 50); do probe dialog Open >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Open 1148 "$(winepath_w "$dir/second.log")" >/dev/null || fail "no Open dialog after Ctrl+O"
sleep 0.5
xdotool key --clearmodifiers alt+b
sleep 0.5
shot tabs-open-box.png
xdotool key --clearmodifiers Return
title_is "Lectorix-second.log" || fail "Open with the box ticked: title '$(probe title)'"
[ "$(child LctxMn | wc -l)" = 2 ] || fail "the box ticked made no tab: $(child LctxMn)"
press ctrl+Tab
title_is "Lectorix-first.log" || fail "box: Ctrl+Tab: title '$(probe title)'"
# Shift+Enter on the recent file (the File menu's last item): a third tab, in front.
press alt+f
sleep 0.5
xdotool key --clearmodifiers End
sleep 0.3
shot tabs-recent-menu.png
xdotool key shift+Return
title_is "Lectorix-second.log" || fail "Shift+Enter on a recent file: title '$(probe title)'"
[ "$(child LctxMn | wc -l)" = 3 ] || fail "Shift+Enter on a recent file made no tab: $(child LctxMn)"
# A plain Enter replaces the file in front: still three tabs.
press ctrl+1
title_is "Lectorix-first.log" || fail "Ctrl+1: title '$(probe title)'"
press alt+f
sleep 0.5
xdotool key --clearmodifiers End Return
title_is "Lectorix-second.log" || fail "Enter on a recent file: title '$(probe title)'"
[ "$(child LctxMn | wc -l)" = 3 ] || fail "a plain Enter on a recent file made a tab: $(child LctxMn)"
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program of the Open dialog's box exited with an error"

# SingleInstance: a second start hands its file over, ends with 0, and the first shows it
# in a tab of its own.
lcx_ini_section LcxTabsOne "SingleInstance=1" "WindowSize=0 0 900 650"
timeout 200 "$LCX_WINE" "$exe" -ILcxTabsOne "$(winepath_w "$dir/first.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window for SingleInstance"
title_is "Lectorix-first.log" || fail "SingleInstance: title '$(probe title)'"
(cd "$dir" && timeout 60 "$LCX_WINE" "$exe" -ILcxTabsOne second.log) || fail "the second start did not end well"
title_is "Lectorix-second.log" || fail "SingleInstance: the file did not come over: '$(probe title)'"
[ "$(child LctxMn | wc -l)" = 2 ] || fail "SingleInstance: two views expected: $(child LctxMn)"
sleep 0.5
shot tabs-single-instance.png
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the single instance exited with an error"
lcx_ini_section LcxTabsOne

# Each tab its own match list, with real keys: Find All in the tab in front, Ctrl+Tab to the
# other (no list there), Find All there, Ctrl+Tab back: the first list as it was, and its
# rows searched with Ctrl+F and F3 (the chosen row copied with Ctrl+C, checked against grep).
heading() { probe text 5; }
await_heading() {
    for _ in $(seq 100); do case "$(heading)" in $1) return 0 ;; esac; sleep 0.1; done
    echo "heading: '$(heading)'"
    return 1
}
pane() { child LctxLs | cut -f3; }
find_all() {   # Ctrl+Shift+F asks (nothing found yet in this tab), the text typed, Alt+A
    press ctrl+shift+f
    for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$1"
    xdotool key --clearmodifiers alt+a
}
timeout 200 "$LCX_WINE" "$exe" "$(winepath_w "$dir/first.log")" "$(winepath_w "$dir/second.log")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window for the lists"
title_is "Lectorix-second.log" || fail "lists: title '$(probe title)'"
find_all "line 7"
n2=$(grep -c "line 7" "$dir/second.log")
await_heading "$n2 lines match" || fail "the second tab's list"
[ "$(pane)" = visible ] || fail "no pane in the second tab"
press ctrl+Tab
title_is "Lectorix-first.log" || fail "lists: Ctrl+Tab: title '$(probe title)'"
sleep 0.5
[ "$(pane)" = hidden ] || fail "the second tab's list shows in the first"
find_all "line 5"
n1=$(grep -c "line 5" "$dir/first.log")
await_heading "$n1 lines match" || fail "the first tab's list"
sleep 0.5
shot tabs-list-first.png
press ctrl+Tab
title_is "Lectorix-second.log" || fail "lists: Ctrl+Tab back: title '$(probe title)'"
await_heading "$n2 lines match" || fail "the second tab's list did not come back"
[ "$(pane)" = visible ] || fail "no pane back in the second tab"
# Into the rows (Tab), Ctrl+F for "line 77": its row is chosen; F3 goes to line 770.
xdotool key --clearmodifiers Tab
sleep 0.3
xdotool key --clearmodifiers ctrl+f
for _ in $(seq 50); do probe dialog Find >/dev/null 2>&1 && break; sleep 0.2; done
probe dialog Find >/dev/null 2>&1 || fail "Ctrl+F in the rows: no Find dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "line 77"
xdotool key --clearmodifiers Return
sleep 1
shot tabs-list-find.png
row() {   # the chosen row as Ctrl+C copies it, and as grep -n gives that line
    xdotool key --clearmodifiers ctrl+c
    sleep 0.5
    [ "$(probe clipboard | tr -d '\r')" = "$(grep -n "" "$dir/second.log" | sed -n "$1p" | awk -F: '{ n = $1; sub(/^[^:]*:/, ""); printf "%3d  %s", n, $0 }')" ] ||
        fail "$2: the chosen row is '$(probe clipboard)', not line $1"
}
row 77 "Ctrl+F in the list"
probe title | grep -q "Lectorix-second.log" || fail "Ctrl+F in the list changed the tab"
xdotool key --clearmodifiers F3
sleep 0.5
row 770 "F3 in the list"
xdotool key --clearmodifiers shift+F3
sleep 0.5
row 77 "Shift+F3 in the list"
shot tabs-list-f3.png
probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
wait $prog || fail "the program with two lists exited with an error"
echo "tabs: ok"
