#!/usr/bin/env bash
# The button bar of the real LECTORIX.EXE under real mouse clicks: Next moves along the
# samples, a held button explains itself on the status line, Hex view switches the mode,
# a resting pointer brings up a bubble that goes when the pointer leaves the bar.
# Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
child() { probe children | awk -F'\t' -v c="$1" '$2 == c'; }
status() { child LctxSt | cut -f5; }

samples="$(winepath_w "$LCX_TOP/samples")\\*.txt"
timeout 120 "$LCX_WINE" "$exe" "$samples" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
sleep 1

# The bar's place on the screen: x,y,width,height.
IFS=, read -r bx by bw bh < <(child LctxBt | cut -f4)
[ "$bh" = 34 ] || fail "button bar height '$bh'"
button() { echo $((bx + 35 * $1 + 17)) $((by + 15)); }

first=$(probe title)
read -r x y < <(button 2)
xdotool mousemove "$x" "$y" click 1
sleep 1
second=$(probe title)
[ "$second" != "$first" ] || fail "the Next button did not move to the next sample"

read -r x y < <(button 9)
xdotool mousemove "$x" "$y" mousedown 1
sleep 0.5
held=$(status)
xdotool mouseup 1
sleep 1
[ "$held" = "Select the hex viewing mode" ] || fail "status while Hex view is held: '$held'"
case "$(status)" in *Offset*|*offset*|*Line*) ;; *) fail "status after the click: '$(status)'" ;; esac

# A resting pointer: a bubble after about a second and a half, gone once the pointer leaves.
read -r x y < <(button 4)
xdotool mousemove "$x" "$((y + 2))"
xdotool mousemove "$x" "$y"
sleep 2.5
probe windows | grep -q $'\tLctxBb\t' || fail "no bubble over the bar"
mkdir -p "$LCX_TOP/build/screenshots"
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-bubble.png" || true
xdotool mousemove "$x" $((by + 300))
sleep 1
probe windows | grep -q $'\tLctxBb\t' && fail "the bubble stayed after the pointer left"

probe command 233 >/dev/null
for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.2; done
kill -0 $prog 2>/dev/null && fail "Exit did not end the program"
wait $prog || fail "the program exited with an error"
echo "buttonbar: ok ($first, then $second)"
