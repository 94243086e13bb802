#!/usr/bin/env bash
# The real LECTORIX.EXE printing as a user asks for it: -P with a three-page file shows
# "Print File", OK prints to the test printer (LPT1: spooled to a file) and the program
# closes; the job, made PDF, has three pages with the file name and a rule at the top
# and -1-, -2-, -3- centred at the bottom. -P with a missing file closes once its message
# is answered. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
work="$LCX_TOP/build/e2e-print"
fail() { echo "FAIL: $*"; probe close >/dev/null 2>&1 || true; exit 1; }
ended() { # pid: waits up to 20 s for the program to end
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
    return 1
}

rm -rf "$work"
mkdir -p "$work"
[ -f "$WINEPREFIX/.lcx-printer" ] || fail "the test printer is not set up"
rm -f "$LCX_SPOOL"

# A section of our own, so the other scripts' settings stay as they are.
ini="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix/LECTORIX.INI"
mkdir -p "$(dirname "$ini")"
touch "$ini"
python3 - "$ini" <<'PY'
import sys, re
path = sys.argv[1]
raw = open(path, 'rb').read()
# The program makes a new settings file in UTF-16; an older one is ANSI.
encoding = 'utf-16' if raw.startswith(b'\xff\xfe') else 'cp1252'
text = raw.decode(encoding)
text = re.sub(r'(?ms)^\[PrintE2E\]\r?\n.*?(?=^\[|\Z)', '', text)
text += ('[PrintE2E]\r\nFontName=Liberation Mono\r\nFontSize=13\r\nPrintHF=1\r\n'
         'Header=&f&l\r\nFooter=/-&p-\r\n')
open(path, 'wb').write(text.encode(encoding))
PY

python3 - "$work/report.txt" <<'PY'
import sys
lines = ['Line %03d of the printing sample: the quick brown fox jumps over the lazy dog.' % i
         for i in range(1, 171)]
open(sys.argv[1], 'w', newline='').write('\r\n'.join(lines) + '\r\n')
PY

timeout 120 "$LCX_WINE" "$exe" -IPrintE2E -P "$(winepath_w "$work/report.txt")" &
prog=$!
probe wait 30000 >/dev/null || fail "no main window"
for _ in $(seq 50); do probe windows | grep -q "Print File" && break; sleep 0.2; done
probe dialog "Print File" > "$work/printit.txt" || fail "no Print File dialog"
grep -q "Lectorix Test Printer on LPT1:" "$work/printit.txt" || fail "current printer not shown: $(cat "$work/printit.txt")"
probe dlgclick "Print File" 1 >/dev/null
ended $prog || fail "-P did not close the program after printing"
wait $prog || fail "the program exited with an error"

[ -s "$LCX_SPOOL" ] || fail "nothing spooled to $LCX_SPOOL"
cp "$LCX_SPOOL" "$work/job.ps"
ps2pdf "$work/job.ps" "$work/job.pdf" || fail "ps2pdf refused the job"
pages=$(pdfinfo "$work/job.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || fail "$pages pages instead of 3"
grep -a -q '^%%Title: Lectorix - report.txt' "$work/job.ps" || fail "spooler document name"

# The driver's hyphen glyph comes back from the PDF as a soft hyphen.
for p in 1 2 3; do
    pdftotext -f $p -l $p -layout "$work/job.pdf" - | sed 's/\xc2\xad/-/g' > "$work/page$p.txt"
    head -n 3 "$work/page$p.txt" | grep -q 'report\.txt' || fail "page $p has no header"
    grep -q -- "-$p-" "$work/page$p.txt" || fail "page $p has no footer -$p-"
done
grep -q '^ *Line 001 of the printing sample' "$work/page1.txt" || fail "first line missing"
grep -q '^ *Line 170 of the printing sample' "$work/page3.txt" || fail "last line missing"
body=$(cat "$work"/page?.txt | grep -c 'Line [0-9]* of the printing sample')
[ "$body" = 170 ] || fail "$body body lines printed, not 170"

# The footer sits in the middle of the page; the header starts at the left margin.
pdftotext -f 1 -l 1 -bbox "$work/job.pdf" "$work/page1.html"
python3 - "$work/page1.html" <<'PY' || fail "header or footer out of place"
import re, sys
html = open(sys.argv[1], encoding='utf-8').read()
width = float(re.search(r'<page width="([\d.]+)"', html).group(1))
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', html)
title = [w for w in words if w[3] == 'report.txt']
footer = [w for w in words if w[3].replace('\u00ad', '-') == '-1-']
assert title and footer, (title, footer)
centre = (float(footer[0][0]) + float(footer[0][2])) / 2
assert abs(centre - width / 2) < width * 0.1, (centre, width)
assert float(title[0][0]) < width * 0.2, title
assert float(footer[0][1]) > float(title[0][1]), 'footer above the header'
PY

# "&l" draws a rule under the header band: a dark row across most of the page, just
# below the title and well above the first body line.
pdftoppm -gray -r 100 -f 1 -l 1 "$work/job.pdf" "$work/gray"
python3 - "$work"/gray-1.pgm <<'PY' || fail "no rule under the header"
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
assert parts[0] == b'P5'
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
def dark(y):
    row = pixels[y * w:(y + 1) * w]
    return sum(1 for p in row if p < 128)
rows = [y for y in range(h // 4) if dark(y) > w * 0.6]
assert rows, 'no long dark row in the top quarter'
PY

pdftoppm -png -r 50 -f 1 -l 1 "$work/job.pdf" "$work/page" || true
mkdir -p "$LCX_TOP/build/screenshots"
cp "$work"/page-1.png "$LCX_TOP/build/screenshots/e2e-print-page1.png" 2>/dev/null || true

# -P with a file that cannot be opened: the message, then the program closes by itself.
rm -f "$LCX_SPOOL"
timeout 120 "$LCX_WINE" "$exe" -IPrintE2E -P "$(winepath_w "$work/missing.txt")" &
prog=$!
shown=0
for _ in $(seq 50); do probe windows | grep -q $'#32770\tLectorix$' && { shown=1; break; }; sleep 0.2; done
[ $shown = 1 ] || fail "no message for the missing file"
probe windows | grep -q "Print File" && fail "Print File shown for a missing file"
xdotool key --clearmodifiers Return || true
ended $prog || fail "-P with a missing file did not close"
[ ! -e "$LCX_SPOOL" ] || fail "something was printed for a missing file"
echo "print: ok (3 pages, headers and footers in place)"
