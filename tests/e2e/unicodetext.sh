#!/usr/bin/env bash
# The real LECTORIX.EXE with Unicode text: a UTF-8 file of Cyrillic, Greek, CJK and emoji
# lines, and a UTF-16 LE file as PowerShell writes it (BOM, CR LF), are shown as text in
# a font that has the glyphs (linked to a CJK font, as Windows links its fonts), each
# in the encoding detected when it opens.
# Select All + Copy gives the file's text as CF_UNICODETEXT; Save As of the selection is
# the file's own bytes; Find finds a Cyrillic word with Match case off; printing puts
# the same lines on the page. Screenshots stay in build/e2e-unicode for a look.
# Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
work="$LCX_TOP/build/e2e-unicode"
prog=
ended() { # pid: waits up to 20 s for the program to end
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
    return 1
}
status() { probe text 3; }
shot() { import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$work/$1.png"; }

rm -rf "$work"
mkdir -p "$work"

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
lines = ['Привет, МИР: съешь же ещё этих мягких французских булок',
         'Καλημέρα κόσμε, ξεσκεπάζω την ψυχοφθόρα βδελυγμία',
         '中文字符测试：我能吞下玻璃而不伤身体',
         'emoji \U0001F600 and a snowman \u2603 between words',
         'tab\there, plain ASCII at the end']
open(work + '/utf8.txt', 'w', encoding='utf-8', newline='').write('\r\n'.join(lines) + '\r\n')
# Out-File -Encoding Unicode: a byte-order mark, UTF-16 LE, CR LF.
ps = ['PowerShell wrote this line', 'Ελληνικά και Русский', '日本語のテキスト \U0001F600']
open(work + '/utf16.txt', 'wb').write(b'\xff\xfe' + ('\r\n'.join(ps) + '\r\n').encode('utf-16-le'))
PY

# A section of our own, so the other scripts' settings stay as they are: a font with
# Cyrillic, Greek and the emoji, linked to a CJK font.
ini="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix/LECTORIX.INI"
mkdir -p "$(dirname "$ini")"
touch "$ini"
python3 - "$ini" <<'PY'
import sys, re
path = sys.argv[1]
raw = open(path, 'rb').read()
# The program keeps its settings in UTF-16 with a byte-order mark once it has written one.
encoding = 'utf-16' if raw.startswith(b'\xff\xfe') else 'cp1252'
text = raw.decode(encoding)
text = re.sub(r'(?ms)^\[UnicodeE2E\]\r?\n.*?(?=^\[|\Z)', '', text)
text += '[UnicodeE2E]\r\nFontName=DejaVu Sans Mono\r\nFontSize=16\r\nWindowSize=0 0 1000 700\r\n'
open(path, 'wb').write(text.encode(encoding))
PY
timeout 60 "$LCX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "DejaVu Sans Mono" /t REG_MULTI_SZ /d 'DroidSansFallbackFull.ttf,Droid Sans Fallback\0DejaVuSans.ttf,DejaVu Sans' \
    /f >/dev/null 2>&1 || fail "font link not set"

# Opens a file and waits for its status line, which must name the encoding detected.
open_file() { # file, encoding name
    timeout 300 "$LCX_WINE" "$exe" -IUnicodeE2E "$(winepath_w "$work/$1")" &
    prog=$!
    probe wait 30000 >/dev/null || fail "no main window for $1"
    for _ in $(seq 50); do status | grep -q "Line 1" && break; sleep 0.2; done
    status | grep -q "  $2" || fail "$1 not shown as $2: $(status)"
}
close_program() {
    probe command 233 >/dev/null
    ended "$prog" || fail "Exit did not end the program"
    wait "$prog" || fail "the program exited with an error"
}

# ---- UTF-8 ----
open_file utf8.txt UTF-8
sleep 1
shot utf8

probe send-command 251 >/dev/null
probe send-command 250 >/dev/null
probe unicode-clipboard "$(winepath_w "$work/clip.txt")" || fail "no CF_UNICODETEXT on the clipboard"
cmp -s "$work/clip.txt" "$work/utf8.txt" || { od -c "$work/clip.txt" | head; fail "Copy of Select All"; }

probe command 221 >/dev/null
for _ in $(seq 50); do probe dialog "Save As" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Save As" 1148 "$(winepath_w "$work/saved.txt")" >/dev/null \
    || probe dlgtext "Save As" 1152 "$(winepath_w "$work/saved.txt")" >/dev/null
probe dlgclick "Save As" 1 >/dev/null
for _ in $(seq 50); do [ -s "$work/saved.txt" ] && break; sleep 0.2; done
head -c -2 "$work/utf8.txt" | cmp -s - "$work/saved.txt" || { od -c "$work/saved.txt" | head; fail "saved selection"; }

# Printing: the same lines on the page.
rm -f "$LCX_SPOOL"
probe command 229 >/dev/null
for _ in $(seq 50); do probe windows | grep -q "Print File" && break; sleep 0.2; done
probe dlgclick "Print File" 1 >/dev/null
for _ in $(seq 100); do [ -s "$LCX_SPOOL" ] && ! probe windows | grep -q "Print Status" && break; sleep 0.2; done
close_program
[ -s "$LCX_SPOOL" ] || fail "nothing spooled to $LCX_SPOOL"
cp "$LCX_SPOOL" "$work/job.ps"
ps2pdf "$work/job.ps" "$work/job.pdf" || fail "ps2pdf refused the job"
pdftotext -layout "$work/job.pdf" "$work/job.txt"
pdftoppm -r 60 -png -f 1 -l 1 "$work/job.pdf" "$work/page"
for want in 'Привет, МИР' 'Καλημέρα κόσμε' 'plain ASCII at the end'; do
    grep -q "$want" "$work/job.txt" || fail "printed page lacks '$want'"
done

# ---- UTF-16 LE with its byte-order mark ----
open_file utf16.txt "UTF-16 LE"
sleep 1
shot utf16
probe send-command 251 >/dev/null
probe send-command 250 >/dev/null
probe unicode-clipboard "$(winepath_w "$work/clip16.txt")" || fail "no CF_UNICODETEXT for UTF-16"
tail -c +3 "$work/utf16.txt" | iconv -f UTF-16LE -t UTF-8 | cmp -s - "$work/clip16.txt" \
    || { od -c "$work/clip16.txt" | head; fail "Copy of the UTF-16 file"; }
# Save As: the file's own UTF-16 bytes, without the byte-order mark and the last line end.
probe command 221 >/dev/null
for _ in $(seq 50); do probe dialog "Save As" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Save As" 1148 "$(winepath_w "$work/saved16.txt")" >/dev/null \
    || probe dlgtext "Save As" 1152 "$(winepath_w "$work/saved16.txt")" >/dev/null
probe dlgclick "Save As" 1 >/dev/null
for _ in $(seq 50); do [ -s "$work/saved16.txt" ] && break; sleep 0.2; done
tail -c +3 "$work/utf16.txt" | head -c -4 | cmp -s - "$work/saved16.txt" \
    || { od -c "$work/saved16.txt" | head; fail "saved selection of the UTF-16 file"; }
close_program

# Find "мир" with Match case off: the line holds "МИР".
open_file utf8.txt UTF-8
probe command 260 >/dev/null
for _ in $(seq 50); do probe dialog "Find" >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext "Find" 350 "мир" >/dev/null || fail "no Find dialog"
probe dlgclick "Find" 1 >/dev/null
sleep 1
shot utf8-found
probe windows | grep -q "#32770.*Lectorix" && fail "Find did not find the Cyrillic word"
close_program

echo "unicode: ok"
