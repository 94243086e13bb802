#!/usr/bin/env bash
# bench-gui.sh: the real LECTORIX.EXE under Wine, timed by its own trace (LECTORIX_TRACE),
# beside the core's figures for the same work on the same files (bench_gui_reference):
#   an empty window (no file): Wine's start up to the first paint;
#   a generated 100 MB log in text mode: the first paint showing it, Ctrl+End, Ctrl+Home,
#   100 page downs, and a Find of a string on its last line;
#   a 5 GB sparse file ending in a marker (hex mode): a Find of the marker;
#   the first paint and the Finds as the best of three starts, like their references;
#   page downs over UTF-8 text (Cyrillic, Greek, CJK) beside the same page downs over
#   ANSI text of as many characters, in the same font: the UTF-8 paint's figure is the
#   ANSI one's reference.
#   Find All on a 5 GB sparse file with a marker every 100 MB: the time to the first line
#   in the match list ("bench-gui.sh findall" runs it alone).
#   page downs over a log with 20 colour rules beside the same page downs without rules,
#   the whole paint (plan and drawing) as the trace times it ("bench-gui.sh colour" runs
#   it alone).
#   page downs with Wrap long lines over a file of 64 KB lines, in a fixed-pitch and in a
#   proportional font, beside the same page downs without wrapping in the same font
#   ("bench-gui.sh wrap" runs it alone): p50 and p99, the goal p99 <= 16 ms.
# Prints each figure with its reference and goal. Needs both builds (scripts/build.sh).
# "bench-gui.sh findall-patterns" times Find All for six patterns beside rg -n and the
# core's own fill.
# "bench-gui.sh tabs" opens fifty tabs of a 1 GB log: memory, each open, Ctrl+Tab, and
# twenty followed tabs at rest.
# "bench-gui.sh unicode" runs the UTF-8 against ANSI part alone; "bench-gui.sh settings"
# times Save Settings into a 64 MB settings file beside cp of the same file.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/wine-env.sh"
exe="$top/build/mingw/LECTORIX.EXE"
ref="$top/build/native/bench_gui_reference"
for f in "$exe" "$top/build/mingw/lcxprobe.exe" "$ref"; do
    [ -x "$f" ] || { echo "bench-gui: $f is missing; run scripts/build.sh"; exit 1; }
done
probe() { timeout 60 "$LCX_WINE" "$top/build/mingw/lcxprobe.exe" "$@" | tr -d '\r'; }

work=$(mktemp -d)
trap 'probe command 233 >/dev/null 2>&1; rm -rf "$work"; lcx_cleanup' EXIT
export LCX_OWN_DISPLAY=1
lcx_start_xvfb
lcx_wine_prefix
lcx_start_wineserver

if [ "${1:-}" = settings ]; then
    # The program's settings file in the prefix, kept aside and put back afterwards.
    inidir="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix"
    mkdir -p "$inidir"
    [ -f "$inidir/LECTORIX.INI" ] && cp "$inidir/LECTORIX.INI" "$work/saved.ini"
    python3 - "$inidir/LECTORIX.INI" <<'PY'
import sys
with open(sys.argv[1], 'w', newline='') as f:
    f.write('[Lectorix]\r\nTabSize=4\r\n\r\n[Other]\r\n')
    i = 0
    while f.tell() < 64 * 1048576:
        f.write('Key%07d=%s\r\n' % (i, 'v' * 40))
        i += 1
PY
    now() { date +%s.%N; }
    t0=$(now); cp "$inidir/LECTORIX.INI" "$work/copy.ini"; t1=$(now)
    timeout 300 "$LCX_WINE" "$exe" &
    prog=$!
    probe wait 60000 >/dev/null || { echo "bench-gui: no window"; exit 1; }
    t2=$(now); probe title >/dev/null; t3=$(now)
    probe send-command 285 >/dev/null; t4=$(now)
    probe command 233 >/dev/null; wait "$prog" 2>/dev/null
    grep -qa 'TabSize=4' "$inidir/LECTORIX.INI" || echo "bench-gui: the settings file lost its keys"
    if [ -f "$work/saved.ini" ]; then cp "$work/saved.ini" "$inidir/LECTORIX.INI"; else rm -f "$inidir/LECTORIX.INI"; fi
    awk -v c="$(echo "$t1 - $t0" | bc)" -v p="$(echo "$t3 - $t2" | bc)" -v s="$(echo "$t4 - $t3" | bc)" 'BEGIN {
        printf "bench settings: Save Settings into a 64 MB file %.2f s (a probe that does nothing %.2f s), reference cp of the file %.2f s\n", s, p, c }'
    exit 0
fi

# Find All on a 5 GB sparse file, a marker every 100 MB, shown as lines of fixed length:
# the time from the command to the first line in the list, best of three, beside grep -m1.
findall_sparse() {
    python3 - "$work/sparse.bin" <<'PY'
import os, sys
with open(sys.argv[1], 'wb') as f:
    for at in range(100000000, 5000000000, 100000000):
        f.seek(at)
        f.write(b'\nMARKER here\n')
    f.truncate(5000000000)
PY
    cat "$work/sparse.bin" > /dev/null
    local first="" g
    for _ in 1 2 3; do
        start "$work/t3" "$(winepath_w "$work/sparse.bin")"
        await "$work/t3" '^first-document-paint' 60 || exit 1
        probe send-command 270 >/dev/null   # text mode: lines of fixed length
        probe command 260 >/dev/null
        probe dialog Find >/dev/null || exit 1
        probe dlgtext Find 351 "" >/dev/null
        probe dlgtext Find 350 MARKER >/dev/null
        probe dlgclick Find 348 >/dev/null
        await "$work/t3" '^list-first' 60 || exit 1
        first=$(best "$first" "$(ms "$work/t3" '^list-first')")
        stop
    done
    g=$( { /usr/bin/time -f %e sh -c "LC_ALL=C grep -a -m1 MARKER '$work/sparse.bin' > /dev/null"; } 2>&1 | tail -n 1)
    report "Find All's first line in a 5 GB sparse file (best of 3)" "$first" "grep -m1 $(awk -v s="$g" 'BEGIN { printf "%.0f", s * 1000 }') ms" 0 500 abs
    rm -f "$work/sparse.bin"
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

lastline="LAST-LINE-MARKER of the bench log"
case "${1:-}" in unicode | tabs | wrap | findall-patterns) ;; *)
    "$ref" make-log "$work/log.txt" 100 "$lastline"
    truncate -s 5G "$work/big.bin"
    printf 'MARKER-AT-THE-END' >> "$work/big.bin"
    # Both files in the page cache, as the native figures find them (they are taken after
    # a cat of the file): the first read of a new sparse file's holes fills pages with
    # zeros, which would cost the program several times its own Find.
    cat "$work/log.txt" "$work/big.bin" > /dev/null
    ;;
esac

# Text mode for a 100 MB file takes a MaxTextSize above it: a section of our own.
lcx_ini_section LcxBench MaxTextSize=114

# Waits until the trace has a line matching $2 (up to $3 seconds).
await() {
    for _ in $(seq 1 $(( $3 * 10 ))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    echo "bench-gui: no '$2' in the trace"; cat "$1"; return 1
}
ms() { awk -v k="$2" '{ sub(/\r$/, "") } $0 ~ k { for (i = 1; i < NF; ++i) if ($(i + 1) == "ms") v = $i } END { print v }' "$1"; }
start() {   # trace, arguments
    local trace=$1; shift
    : > "$trace"
    LECTORIX_TRACE="$(winepath_w "$trace")" timeout 300 "$LCX_WINE" "$exe" "$@" &
    prog=$!
}
stop() {
    probe command 233 >/dev/null
    for _ in $(seq 50); do kill -0 "$prog" 2>/dev/null || break; sleep 0.2; done
    wait "$prog" 2>/dev/null
    sleep 0.5
}
find_text() {
    probe command 260 >/dev/null
    probe dialog Find >/dev/null || return 1
    probe dlgtext Find 351 "" >/dev/null
    probe dlgtext Find 350 "$1" >/dev/null
    probe dlgclick Find 1 >/dev/null
}
focus() {
    wid=$(xdotool search --name '^Lectorix' | head -n 1)
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null || true
}

# Median and largest time of the page downs (key 0x22) a trace holds.
page_downs() {
    tr -d '\r' < "$1" | awk '/^command key 0x22/ { print $(NF - 1) }' | sort -g |
        awk '{ v[NR] = $1 } END { printf "%s %s %d\n", v[int((NR + 1) / 2)], v[NR], NR }'
}

# UTF-8 against ANSI: 100 page downs over each file, both in DejaVu Sans Mono, the
# UTF-8 file read as UTF-8 (chosen in the View menu when it is not detected).
unicode_paint() {
    python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
u8 = ['Строка %05d: съешь же ещё этих мягких булок, Καλημέρα κόσμε, 中文字符测试 да' % i for i in range(20000)]
ansi = ['Line %05d: façade déjà vu über naïve crème brûlée, smörgåsbord señor café ok' % i for i in range(20000)]
open(work + '/u8.txt', 'w', encoding='utf-8', newline='').write('\r\n'.join(u8) + '\r\n')
open(work + '/ansi.txt', 'w', encoding='cp1252', newline='').write('\r\n'.join(ansi) + '\r\n')
PY
    lcx_ini_section LcxBenchU "FontName=DejaVu Sans Mono" FontSize=16 "WindowSize=0 0 1000 740"
    local f
    for f in ansi u8; do
        start "$work/p-$f" -ILcxBenchU "$(winepath_w "$work/$f.txt")"
        await "$work/p-$f" '^first-document-paint' 60 || exit 1
        sleep 1
        if [ "$f" = u8 ] && ! probe text 3 | grep -q 'UTF-8'; then probe send-command 257 >/dev/null; sleep 1; fi
        [ "$f" = u8 ] && { probe text 3 | grep -q 'UTF-8' || { echo "bench-gui: the UTF-8 file is not read as UTF-8"; exit 1; }; }
        focus
        for _ in $(seq 1 100); do xdotool key --window "$wid" Next; sleep 0.05; done
        sleep 1
        stop
    done
    read -r ansi_median ansi_max ansi_count <<< "$(page_downs "$work/p-ansi")"
    read -r u8_median u8_max u8_count <<< "$(page_downs "$work/p-u8")"
    report "UTF-8 page down (median of $u8_count, max $u8_max ms)" "$u8_median" \
        "ANSI page down (median of $ansi_count, max $ansi_max ms)" "$ansi_median" 2
}

# Colour rules: 100 page downs over a service log without rules, then with 20 (the Log
# levels preset and fifteen more, as bench_colour_rules has them), in the same font and
# window; the page down without rules is the reference.
colour_paint() {
    python3 - "$work/rules.log" <<'PY'
import sys
levels = ["INFO", "INFO", "INFO", "DEBUG", "DEBUG", "WARN", "ERROR", "INFO", "TRACE"]
parts = ["http", "db.pool", "auth", "cache", "scheduler", "mailer"]
with open(sys.argv[1], 'w', newline='') as f:
    for i in range(60000):
        line = "2024-03-0%d 12:%d:%d.%d %s [%s] request id=%d user=u%d " % (
            1 + i % 9, 10 + i % 50, 10 + i * 7 % 50, 100 + i % 900, levels[i % 9], parts[i * 5 % 6],
            i * 7919 % 100000, i % 313)
        line += ''.join(chr(ord('a') + (i + k * 3) % 26) for k in range((i * 31) % 100))
        if i % 97 == 0:
            line += " timeout after 30000 ms"
        f.write(line + "\r\n")
PY
    local common=("FontName=DejaVu Sans Mono" FontSize=16 "WindowSize=0 0 1000 740")
    lcx_ini_section LcxBenchPlain "${common[@]}"
    lcx_ini_section LcxBenchRules "${common[@]}" \
        'ColourRule1=LRC,7,12,\bFATAL\b' 'ColourRule2=LRC,7,4,\bERROR\b' 'ColourRule3=LRC,0,6,\bWARN(ING)?\b' \
        'ColourRule4=RC,0,2,\bINFO\b' 'ColourRule5=LRC,8,-1,\bDEBUG\b' 'ColourRule6=R,1,-1,id=\d+' \
        'ColourRule7=L,0,3,timeout' 'ColourRule8=R,5,-1,user=u1\d\b' 'ColourRule9=-,2,-1,[db.pool]' \
        'ColourRule10=L,7,12,exception' 'ColourRule11=RC,3,-1,\b(GET|POST|PUT|DELETE)\b' \
        'ColourRule12=L,7,4,refused' 'ColourRule13=R,6,-1,\d+ ms\b' 'ColourRule14=-,13,-1,[auth]' \
        'ColourRule15=LC,8,-1,TRACE' 'ColourRule16=L,7,12,Stack trace' 'ColourRule17=R,14,-1,\bretry(ing)?\b' \
        'ColourRule18=-,11,-1,scheduler' 'ColourRule19=-,1,6,zzzzqq' 'ColourRule20=R,15,-1,^2024-03-09'
    local s
    for s in Plain Rules; do
        start "$work/c-$s" "-ILcxBench$s" "$(winepath_w "$work/rules.log")"
        await "$work/c-$s" '^first-document-paint' 60 || exit 1
        sleep 1
        focus
        for _ in $(seq 1 100); do xdotool key --window "$wid" Next; sleep 0.05; done
        sleep 1
        stop
    done
    read -r plain_median plain_max plain_count <<< "$(page_downs "$work/c-Plain")"
    read -r rules_median rules_max rules_count <<< "$(page_downs "$work/c-Rules")"
    report "page down with 20 colour rules (median of $rules_count, max $rules_max ms)" "$rules_median" \
        "without rules (median of $plain_count, max $plain_max ms)" "$plain_median" 2
}

# Fifty tabs of a 1 GB log (one file under fifty names): the program's own memory
# (anonymous pages) with fifty tabs beside one tab, per tab beside the line index the core
# builds for the file; each tab's open beside the first tab's; Ctrl+Tab's repaint (p99 of
# 100) beside page downs in the same window; and twenty of the tabs followed, the CPU the
# program takes in ten idle seconds beside the same with none followed.
tabs_bench() {
    "$ref" make-log "$work/big.log" 1000 "$lastline"
    local names=() i
    for i in $(seq -w 1 50); do
        ln "$work/big.log" "$work/log$i.log"
        names+=("$(winepath_w "$work/log$i.log")")
    done
    cat "$work/big.log" > /dev/null
    local index; index=$("$ref" index-bytes "$work/big.log")
    lcx_ini_section LcxBenchTabs "WindowSize=0 0 1000 740" "FontName=DejaVu Sans Mono" FontSize=16
    anon_kb() { awk '/^Anonymous:/ { print $2 }' "/proc/$(pgrep -n -f "^$exe")/smaps_rollup"; }
    cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$(pgrep -n -f "^$exe")/stat"; }
    opens() { tr -d '\r' < "$1" | grep -c '^open '; }
    start "$work/tab1" -ILcxBenchTabs "${names[0]}"
    await "$work/tab1" '^first-document-paint' 120 || exit 1
    sleep 2
    local one; one=$(anon_kb)
    local idle0; idle0=$(cpu_ticks); sleep 10; idle0=$(( $(cpu_ticks) - idle0 ))
    stop
    start "$work/tab50" -ILcxBenchTabs "${names[@]}"
    for _ in $(seq 1 1200); do [ "$(opens "$work/tab50")" -ge 50 ] && break; sleep 0.5; done
    [ "$(opens "$work/tab50")" -ge 50 ] || { echo "bench-gui: $(opens "$work/tab50") of 50 tabs opened"; exit 1; }
    sleep 3
    local fifty; fifty=$(anon_kb)
    focus
    for _ in $(seq 1 100); do xdotool key --window "$wid" ctrl+Tab; sleep 0.05; done
    for _ in $(seq 1 100); do xdotool key --window "$wid" Next; sleep 0.05; done
    # Follow in twenty tabs (File > Follow, command 277), then ten idle seconds.
    for _ in $(seq 1 20); do probe send-command 277 >/dev/null; xdotool key --window "$wid" ctrl+Tab; sleep 0.2; done
    sleep 2
    local idle20; idle20=$(cpu_ticks); sleep 10; idle20=$(( $(cpu_ticks) - idle20 ))
    stop
    local first_open later_open
    first_open=$(tr -d '\r' < "$work/tab50" | awk '/^open / { for (i = 1; i < NF; ++i) if ($(i + 1) == "ms") { print $i; exit } }')
    later_open=$(tr -d '\r' < "$work/tab50" | awk '/^open / { n++; if (n > 1) for (i = 1; i < NF; ++i) if ($(i + 1) == "ms") print $i }' |
        sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    local switches; switches=$(tr -d '\r' < "$work/tab50" | awk '/^command key ctrl\+0x09/ { print $(NF - 1) }' | sort -g)
    local sw_count sw_p99 sw_median
    sw_count=$(echo "$switches" | grep -c .)
    sw_p99=$(echo "$switches" | awk '{ v[NR] = $1 } END { i = int(NR * 0.99 + 0.999); if (i < 1) i = 1; print v[i] }')
    sw_median=$(echo "$switches" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    read -r page_median page_max page_count <<< "$(page_downs "$work/tab50")"
    awk -v one="$one" -v fifty="$fifty" -v idxb="$index" 'BEGIN {
        per = (fifty - one) / 49; idx = idxb / 1024; rest = per - idx
        printf "bench-gui 50 tabs of a 1 GB log: %.1f MB with 50 tabs, %.1f MB with one; per tab %.0f KB, of which the line index (native) %.0f KB; besides it %.0f KB (goal <= 2048 KB): %s\n",
            fifty / 1024, one / 1024, per, idx, rest, rest <= 2048 ? "reached" : "NOT reached" }'
    report "opening a 1 GB log in a new tab (median of 49)" "$later_open" "in the first tab" "$first_open" 1.1
    report "Ctrl+Tab among 50 tabs, p99 of $sw_count (median $sw_median ms)" "$sw_p99" \
        "page down there median $page_median ms, max $page_max ms of $page_count" "$page_median" 16 abs
    echo "bench-gui 20 followed tabs of 50, idle for 10 s: $idle20 CPU ticks; one tab, none followed: $idle0 ticks (goal: no more than a few ticks)"

    # Twenty followed logs in background tabs, each growing by 100 lines a second, and
    # the 1 GB log in front: its page downs beside the same page downs with nothing
    # growing (above), and the CPU the program takes meanwhile.
    local grown=()
    for i in $(seq -w 1 20); do
        "$ref" make-log "$work/grow$i.log" 5 "start"
        grown+=("$(winepath_w "$work/grow$i.log")")
    done
    start "$work/grow" -ILcxBenchTabs "${grown[@]}" "${names[0]}"
    for _ in $(seq 1 600); do [ "$(opens "$work/grow")" -ge 21 ] && break; sleep 0.5; done
    sleep 2
    focus
    for _ in $(seq 1 20); do xdotool key --window "$wid" ctrl+Tab; sleep 0.2; probe send-command 277 >/dev/null; done
    xdotool key --window "$wid" ctrl+Tab; sleep 1
    python3 - "$work" 25 <<'PY' &
import os, sys, time
files = [open(os.path.join(sys.argv[1], 'grow%02d.log' % i), 'a', buffering=1) for i in range(1, 21)]
end = time.time() + float(sys.argv[2]); n = 0
while time.time() < end:
    for f in files:
        for _ in range(10):
            f.write('2026-12-14 10:00:00.000 INFO [writer] appended line %d of the growing log\n' % n); n += 1
        f.flush()
    time.sleep(0.1)
PY
    local writer=$!
    sleep 2
    local busy; busy=$(cpu_ticks)
    local mark; mark=$(wc -l < "$work/grow")
    for _ in $(seq 1 100); do xdotool key --window "$wid" Next; sleep 0.1; done
    busy=$(( $(cpu_ticks) - busy ))
    wait "$writer"
    stop
    tail -n +"$((mark + 1))" "$work/grow" > "$work/grow.keys"
    local g_p99 g_median g_count
    read -r g_median g_p99 g_count <<< "$(tr -d '\r' < "$work/grow.keys" | awk '/^command key 0x22/ { print $(NF - 1) }' | sort -g |
        awk '{ v[NR] = $1 } END { i = int(NR * 0.99 + 0.999); if (i < 1) i = 1; printf "%s %s %d\n", v[int((NR + 1) / 2)], v[i], NR }')"
    report "page down with 20 followed tabs growing 100 lines/s each, p99 of $g_count (median $g_median ms)" "$g_p99" \
        "page down with nothing growing median $page_median ms" "$page_median" 16 abs
    awk -v t="$busy" -v hz="$(getconf CLK_TCK)" 'BEGIN { pct = t / hz / 10 * 100
        printf "bench-gui CPU with 20 followed tabs growing 100 lines/s each: %.1f %% of one core over 10 s (goal < 10 %%): %s\n", pct, pct < 10 ? "reached" : "NOT reached" }'
    rm -f "$work"/log*.log "$work/big.log" "$work"/grow*.log
}

# p50 and p99 of the page downs (key 0x22) a trace holds, and their count.
page_pcts() {
    tr -d '\r' < "$1" | awk '/^command key 0x22/ { print $(NF - 1) }' | sort -g |
        awk '{ v[NR] = $1 } END { k = int(NR * 0.99 + 0.999); if (k < 1) k = 1; printf "%s %s %d\n", v[int((NR + 1) / 2)], v[k], NR }'
}

# Wrap long lines: 60 page downs over a file of 3000 lines of 64 KB (about 200 MB), with
# wrapping and without, in DejaVu Sans Mono (rows by character counts) and DejaVu Sans
# (rows by measured widths). Without wrapping a page down shows the next 40-odd lines;
# with it, the next rows of the same line.
wrap_paint() {
    python3 - "$work/wide.log" <<'PY'
import random, sys
random.seed(11)
words = "alpha beta gamma delta error warning request response timeout user session cache".split()
base = ""
while len(base) < 200000:
    base += random.choice(words) + " " + ("id=%d " % random.randrange(100000) if random.random() < 0.2 else "")
with open(sys.argv[1], 'w', newline='') as f:
    for i in range(3000):
        head = "%05d " % (i + 1)
        start = (i * 977) % 100000
        f.write(head + base[start:start + 65536 - len(head) - 2] + "\r\n")
PY
    cat "$work/wide.log" > /dev/null
    local common=(FontSize=16 "WindowSize=0 0 1000 740" MaxTextSize=260)
    lcx_ini_section LcxBenchMono "${common[@]}" "FontName=DejaVu Sans Mono" WrapLines=0
    lcx_ini_section LcxBenchMonoWrap "${common[@]}" "FontName=DejaVu Sans Mono" WrapLines=1
    lcx_ini_section LcxBenchProp "${common[@]}" "FontName=DejaVu Sans" WrapLines=0
    lcx_ini_section LcxBenchPropWrap "${common[@]}" "FontName=DejaVu Sans" WrapLines=1
    local s
    for s in Mono MonoWrap Prop PropWrap; do
        start "$work/w-$s" "-ILcxBench$s" "$(winepath_w "$work/wide.log")"
        await "$work/w-$s" '^first-document-paint' 120 || exit 1
        sleep 1
        focus
        for _ in $(seq 1 60); do xdotool key --window "$wid" Next; sleep 0.05; done
        sleep 1
        stop
    done
    local f p50 p99 n r50 r99 rn
    for f in Mono Prop; do
        read -r p50 p99 n <<< "$(page_pcts "$work/w-${f}Wrap")"
        read -r r50 r99 rn <<< "$(page_pcts "$work/w-$f")"
        printf 'bench-gui wrapped page down, 64 KB lines, %s font: p50 %s ms, p99 %s ms (%d); without wrapping p50 %s ms, p99 %s ms (%d)\n' \
            "$([ $f = Mono ] && echo fixed-pitch || echo proportional)" "$p50" "$p99" "$n" "$r50" "$r99" "$rn"
        report "wrapped page down p99, $f" "$p99" "without wrapping p99 $r99 ms" 16 16 abs
    done
}

# Find All in the program for six patterns, from 0 to over 300,000 matching lines of a
# 100 MB UTF-8 log: the time from the command to the last row listed (the trace's
# list-done), best of three starts, beside rg -n writing every matching line to a file
# and beside the core's own fill of the same rows (bench_gui_reference findall), with
# each count checked against rg's.
findall_patterns() {
    python3 - "$work/fa.log" <<'PY'
import random, sys
random.seed(7)
users = ['bob', 'alice', 'carol', 'dave', 'bobby']
ends = ['ok', 'connection reset by peer', 'Timeout waiting', 'done', 'TIMEOUT', 'retry']
levels = ['INFO', 'INFO', 'DEBUG', 'WARN', 'ERROR', 'INFO', 'INFO', 'DEBUG']
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    i = 0
    while f.tell() < 100 * 1000 * 1000:
        f.write('2026-12-14 10:%02d:%02d.%03d %s [req] id=%d user=%s %s Привет мир\n' % (
            i // 60 % 60, i % 60, i % 1000, random.choice(levels), random.randint(0, 99999),
            random.choice(users), random.choice(ends)))
        i += 1
PY
    cat "$work/fa.log" > /dev/null
    local patterns=('ERROR' 'user=bob\b' '\bconnection\s+reset\b' 'id=\d{4}\b' '(?i)timeout' 'zzqqxxabsent')
    local p regex ours rows core core_rows rg rg_rows t
    for p in "${patterns[@]}"; do
        regex=1
        [ "$p" = ERROR ] || [ "$p" = zzqqxxabsent ] && regex=""
        ours=""
        for _ in 1 2 3; do
            start "$work/fa" -ILcxBench "$(winepath_w "$work/fa.log")"
            await "$work/fa" '^first-document-paint' 60 || exit 1
            sleep 1
            probe command 260 >/dev/null
            probe dialog Find >/dev/null || exit 1
            probe dlgtext Find 351 "" >/dev/null
            probe dlgtext Find 350 "$p" >/dev/null
            if [ -n "$regex" ]; then
                xdotool windowactivate --sync "$(xdotool search --name '^Find$' | head -n 1)" 2>/dev/null || true
                xdotool key alt+x
            fi
            probe dlgclick Find 348 >/dev/null
            await "$work/fa" '^list-done' 120 || exit 1
            t=$(ms "$work/fa" '^list-done')
            rows=$(tr -d '\r' < "$work/fa" | awk '/^list-done/ { print $2 }')
            ours=$(best "$ours" "$t")
            stop
        done
        read -r core_rows core <<< "$("$ref" findall "$work/fa.log" "$p" $regex)"
        rg=""
        for _ in 1 2 3; do
            t=$( { /usr/bin/time -f %e rg -n "$p" "$work/fa.log" > "$work/rg.out"; } 2>&1 | tail -n 1)
            rg=$(best "$rg" "$(awk -v s="$t" 'BEGIN { print s * 1000 }')")
        done
        rg_rows=$(wc -l < "$work/rg.out")
        [ "$rows" = "$rg_rows" ] && [ "$core_rows" = "$rg_rows" ] || echo "bench-gui Find All $p: $rows rows in the program, $core_rows in the core, $rg_rows by rg"
        report "Find All '$p' ($rows rows, best of 3)" "$ours" "rg -n" "$rg" 1.0
        report "Find All '$p' beside the core" "$ours" "the core's fill" "$core" 1.25
    done
}

report() {   # name, ours, reference text, reference value, goal factor (or absolute limit with "abs")
    awk -v n="$1" -v o="$2" -v rt="$3" -v r="$4" -v g="$5" -v kind="${6:-ratio}" 'BEGIN {
        if (kind == "abs") { ok = (o + 0 <= g + 0); printf "bench-gui %s: %.1f ms (goal <= %s ms; %s): %s\n", n, o, g, rt, ok ? "reached" : "NOT reached"; exit }
        ratio = o / r; ok = (ratio <= g + 0)
        printf "bench-gui %s: %.1f ms; %s %.1f ms; ratio %.2f (goal <= %.2f): %s\n", n, o, rt, r, ratio, g, ok ? "reached" : "NOT reached" }'
}

echo "== bench-gui (load: $(cut -d' ' -f1-3 /proc/loadavg))"
if [ "${1:-}" = findall ]; then
    findall_sparse
    exit 0
fi
if [ "${1:-}" = unicode ]; then
    unicode_paint
    exit 0
fi
if [ "${1:-}" = findall-patterns ]; then
    findall_patterns
    exit 0
fi
if [ "${1:-}" = tabs ]; then
    tabs_bench
    exit 0
fi
if [ "${1:-}" = colour ]; then
    colour_paint
    exit 0
fi
if [ "${1:-}" = wrap ]; then
    wrap_paint
    exit 0
fi
# Wine's start of an empty window, best of three.
empty=""
for _ in 1 2 3; do
    start "$work/t0" -ILcxBench
    await "$work/t0" '^first-paint' 60 || exit 1
    v=$(ms "$work/t0" '^first-paint')
    empty=$(awk -v a="$empty" -v b="$v" 'BEGIN { print (a == "" || b < a) ? b : a }')
    stop
done

# The first paint of the log and the Finds, best of three starts like the figures they are
# set beside (the native ones are the best of three runs too): a single start under Wine
# varies by half its time on a loaded machine. The last start of the log goes on with the
# keys before its Find.
first=""
count=""
find_log=""
for run in 1 2 3; do
    start "$work/t1" -ILcxBench "$(winepath_w "$work/log.txt")"
    await "$work/t1" '^first-document-paint' 120 || exit 1
    first=$(best "$first" "$(ms "$work/t1" '^first-document-paint')")
    count=$(best "$count" "$(ms "$work/t1" '^open ')")
    sleep 1
    if [ $run = 3 ]; then
        focus
        xdotool key --window "$wid" ctrl+End; sleep 1
        xdotool key --window "$wid" ctrl+Home; sleep 1
        for _ in $(seq 1 100); do xdotool key --window "$wid" Next; sleep 0.05; done
        sleep 1
    fi
    find_text "$lastline"
    await "$work/t1" '^search' 120 || exit 1
    find_log=$(best "$find_log" "$(ms "$work/t1" '^search')")
    stop
done

find_big=""
for run in 1 2 3; do
    start "$work/t2" "$(winepath_w "$work/big.bin")"
    await "$work/t2" '^first-document-paint' 60 || exit 1
    sleep 1
    find_text "MARKER-AT-THE-END"
    await "$work/t2" '^search' 300 || exit 1
    find_big=$(best "$find_big" "$(ms "$work/t2" '^search')")
    stop
done

native_log=$("$ref" "$work/log.txt" "$lastline") || { echo "$native_log"; exit 1; }
native_big=$("$ref" "$work/big.bin" "MARKER-AT-THE-END") || { echo "$native_big"; exit 1; }
echo "$native_log"
echo "$native_big"
field() { echo "$1" | sed -n "s/.*$2 \([0-9.]*\) ms.*/\1/p"; }

end=$(ms "$work/t1" 'key ctrl\+0x23')
home=$(ms "$work/t1" 'key ctrl\+0x24')
pages=$(tr -d '\r' < "$work/t1" | awk '/^command key 0x22/ { print $(NF - 1) }' | sort -g)
page_median=$(echo "$pages" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
page_max=$(echo "$pages" | tail -n 1)
page_count=$(echo "$pages" | grep -c .)
bytes_big=$(awk '/^search/ { print $2 }' "$work/t2")

open_native=$(field "$native_log" open)
report "first paint of the 100 MB log (best of 3)" "$first" "Wine empty window $empty ms + native count $open_native ms =" \
    "$(awk -v a="$empty" -v b="$open_native" 'BEGIN { print a + b }')" 1.5
printf 'bench-gui   of which the count of its lines: %.1f ms (best of 3; native count %s ms)\n' "$count" "$open_native"
report "Ctrl+End" "$end" "native last page $(field "$native_log" Ctrl+End) ms" 50 50 abs
report "Ctrl+Home" "$home" "native first page" 50 50 abs
report "page down (median of $page_count, max $page_max ms)" "$page_median" \
    "native page $(field "$native_log" 'page down') ms" 5 5 abs
report "Find on the last line of the 100 MB log (best of 3)" "$find_log" "native Find" "$(field "$native_log" Find)" 1.5
report "Find of the marker ending the 5 GB sparse file ($bytes_big bytes, best of 3)" "$find_big" "native Find" \
    "$(field "$native_big" Find)" 1.5
unicode_paint
colour_paint
wrap_paint
findall_sparse
