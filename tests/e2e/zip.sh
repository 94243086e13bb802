#!/usr/bin/env bash
# ZIP archives written by other tools, through the real LECTORIX.EXE and LCXZIP.EXE: an
# archive Python's zipfile wrote with a 4 KB comment, 4 KB of bytes after it, a folder
# named with a "/" but without the DOS folder bit, two members named a.txt and one whose
# name ends in a blank is listed; each member chosen is the one shown; a damaged member
# has its own message; the Go corpus's archive written on macOS (UTF-8 names without the
# flag) lists its name as UTF-8; a Windows zipper's "\" names, dates past 2099 on a
# 12-hour clock, a record in the comment and an empty archive. Run by test.sh inside its
# Wine environment. With LCX_SHOTS set to a folder, a screenshot of each step is saved
# there.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
fail() { echo "FAIL: $*"; probe close >/dev/null 2>&1 || true; exit 1; }
shot() { [ -n "${LCX_SHOTS:-}" ] && import -window root "$LCX_SHOTS/zip-$1.png" || true; }
await_title() {
    local t
    for _ in $(seq 1 100); do
        t=$(probe title 2>/dev/null || true)
        [ "$t" = "$1" ] && return 0
        sleep 0.1
    done
    echo "title: '$t', wanted '$1'"
    return 1
}
# The contents dialog's lines, once it is there.
contents() {
    for _ in $(seq 1 50); do probe dialog "ZIP File Contents" >/dev/null 2>&1 && break; sleep 0.2; done
    probe dlglist "ZIP File Contents" 403 "$@"
}
view_member() {   # $1: line to choose
    contents "$1" >/dev/null || fail "no contents dialog"
    probe dlgclick "ZIP File Contents" 405 >/dev/null
}

work=$(mktemp -d /tmp/lcxzipe2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys, warnings, zipfile
w = sys.argv[1]
warnings.simplefilter("ignore")   # zipfile warns of the second a.txt, which we want
with zipfile.ZipFile(os.path.join(w, "others.zip"), "w") as z:
    folder = zipfile.ZipInfo("docs/", (2024, 5, 6, 7, 8, 10))
    folder.external_attr = 0o40755 << 16          # a Unix folder: no DOS folder bit
    z.writestr(folder, b"")
    z.writestr(zipfile.ZipInfo("a.txt", (2024, 5, 6, 7, 8, 10)), b"first a\r\n")
    z.writestr(zipfile.ZipInfo("a.txt", (2024, 5, 6, 7, 9, 10)), b"second a\r\n")
    z.writestr(zipfile.ZipInfo("trail.txt ", (2024, 5, 6, 7, 10, 10)), b"blank at the end\r\n")
    z.writestr(zipfile.ZipInfo("bad.txt", (2024, 5, 6, 7, 11, 10)), b"this member is damaged\r\n")
    z.comment = b"c" * 4096
with open(os.path.join(w, "others.zip"), "r+b") as f:
    data = f.read()
    at = data.index(b"this member is damaged")
    f.seek(at)
    f.write(b"THIS")                               # the CRC no longer matches
    f.seek(0, 2)
    f.write(b"\0" * 4096)                          # bytes after the archive
PY
# The TEMP of the prefix, where LCXZIP.EXE expands members.
temp_dir=$(timeout 60 "$LCX_WINE" winepath -u "$(timeout 60 "$LCX_WINE" cmd /c echo %TEMP% 2>/dev/null | tr -d "\r")" 2>/dev/null | tr -d "\r")
[ -d "$temp_dir" ] || fail "no TEMP folder ($temp_dir)"

timeout 180 "$LCX_WINE" "$exe" -IZipE2E "$(winepath_w "$work")\\others.zip" &
probe wait 30000 >/dev/null || fail "no main window"
await_title "Lectorix-others.zip" || fail "the archive opens"
probe command 272 >/dev/null
lines=$(contents)
printf '%s\n' "$lines"
[ "$(printf '%s\n' "$lines" | wc -l)" -eq 4 ] || fail "four members listed (the folder is not one)"
printf '%s\n' "$lines" | sed -n 2p | grep -q '  a\.txt$' || fail "the second a.txt listed"
printf '%s\n' "$lines" | sed -n 3p | grep -q '  trail\.txt $' || fail "trail.txt listed with its blank"
shot 1-contents

# The second of the two a.txt: its own bytes.
view_member 1
await_title "Lectorix-a.txt" || fail "the second a.txt is shown"
[ "$(cat "$temp_dir/a.txt")" = "$(printf 'second a\r\n')" ] || fail "the second a.txt's bytes"
shot 2-second-a
probe command 273 >/dev/null   # Redisplay: the contents again
await_title "Lectorix-others.zip" || fail "Redisplay"
[ ! -e "$temp_dir/a.txt" ] || fail "the expanded copy is deleted"

# The name ending in a blank: shown under the name Windows gives the file.
view_member 2
await_title "Lectorix-trail.txt" || fail "trail.txt is shown"
shot 3-trail
probe command 273 >/dev/null
await_title "Lectorix-others.zip" || fail "Redisplay after trail.txt"
[ ! -e "$temp_dir/trail.txt" ] || fail "trail.txt is deleted"

# The damaged member: a message that says so.
view_member 3
box=""
for _ in $(seq 1 50); do box=$(probe msgbox Lectorix 2>/dev/null || true); [ -n "$box" ] && break; sleep 0.2; done
echo "$box"
printf '%s\n' "$box" | grep -q 'The member bad.txt is damaged' || fail "the damaged member's message"
shot 4-damaged
probe msgbox Lectorix 1 >/dev/null
await_title "Lectorix-others.zip" || fail "the archive is back after the damaged member"
probe close >/dev/null
wait || true

# As a Windows zipper writes an archive: "\" between folders, a time in 2107 past noon,
# version needed 4.5, two readme.txt in different folders, and a comment that holds an
# end record of its own. Listed with a 12-hour clock and whole years, apart, and each
# folder's readme is the one shown; a name that climbs is refused.
python3 - "$work" <<'PY'
import os, sys, zipfile
w = sys.argv[1]
with zipfile.ZipFile(os.path.join(w, "windows.zip"), "w") as z:
    for name, data in [("dir1\\readme.txt", b"the readme of dir1\r\n"), ("dir2\\readme.txt", b"the readme of dir2\r\n"),
                       ("..\\evil.txt", b"climbs\r\n")]:
        info = zipfile.ZipInfo(name, (2107, 1, 2, 13, 45, 0))
        info.create_system = 0
        info.create_version = info.extract_version = 45
        z.writestr(info, data)
    z.comment = b"made by a test " + b"PK\x05\x06" + bytes(18) + b" and more"
zipfile.ZipFile(os.path.join(w, "empty.zip"), "w").close()
PY
timeout 180 "$LCX_WINE" "$exe" -IZipE2E "$(winepath_w "$work")\\windows.zip" &
probe wait 30000 >/dev/null || fail "no main window for windows.zip"
await_title "Lectorix-windows.zip" || fail "windows.zip opens"
probe command 272 >/dev/null
lines=$(contents)
printf '%s\n' "$lines"
[ "$(printf '%s\n' "$lines" | sed -n 1p)" = '01/02/2107  01:45 PM  dir1\readme.txt' ] || fail "12-hour clock with PM, whole year, dir1"
[ "$(printf '%s\n' "$lines" | sed -n 2p)" = '01/02/2107  01:45 PM  dir2\readme.txt' ] || fail "dir2's readme told apart"
[ "$(printf '%s\n' "$lines" | sed -n 3p)" = '01/02/2107  01:45 PM  ..\evil.txt' ] || fail "the climbing name shown as it is"
probe dialog "ZIP File Contents" | grep -q 'Version 4.5 of PKUNZIP' || fail "version 4.5"
shot 6-windows
view_member 1
await_title "Lectorix-readme.txt" || fail "dir2's readme is shown"
[ "$(cat "$temp_dir/readme.txt")" = "$(printf 'the readme of dir2\r\n')" ] || fail "dir2's readme's bytes"
probe command 273 >/dev/null
await_title "Lectorix-windows.zip" || fail "Redisplay after dir2's readme"
view_member 2
box=""
for _ in $(seq 1 50); do box=$(probe msgbox Lectorix 2>/dev/null || true); [ -n "$box" ] && break; sleep 0.2; done
printf '%s\n' "$box" | grep -q 'not safe to expand' || fail "the climbing name is refused"
probe msgbox Lectorix 1 >/dev/null
[ ! -e "$(dirname "$temp_dir")/evil.txt" ] || fail "nothing written outside TEMP"
probe close >/dev/null
wait || true

# An empty archive: listed, and a message says there is nothing in it.
timeout 120 "$LCX_WINE" "$exe" -IZipE2E "$(winepath_w "$work")\\empty.zip" &
probe wait 30000 >/dev/null || fail "no main window for empty.zip"
await_title "Lectorix-empty.zip" || fail "empty.zip opens"
probe command 272 >/dev/null
box=""
for _ in $(seq 1 50); do box=$(probe msgbox Lectorix 2>/dev/null || true); [ -n "$box" ] && break; sleep 0.2; done
printf '%s\n' "$box" | grep -q 'holds no files' || fail "the empty archive says so"
shot 7-empty
probe msgbox Lectorix 1 >/dev/null
probe dlgclick "ZIP File Contents" 2 >/dev/null
probe close >/dev/null
wait || true

# An archive written on macOS: UTF-8 names without the flag.
osx=/usr/share/go-1.19/src/archive/zip/testdata/utf8-osx.zip
if [ -f "$osx" ]; then
    timeout 120 "$LCX_WINE" "$exe" -IZipE2E "$(winepath_w "$osx")" &
    probe wait 30000 >/dev/null || fail "no main window for utf8-osx.zip"
    probe command 272 >/dev/null
    lines=$(contents)
    echo "$lines"
    printf '%s\n' "$lines" | grep -q '  世界$' || fail "the macOS name as UTF-8"
    shot 5-macos
    probe dlgclick "ZIP File Contents" 2 >/dev/null
    probe close >/dev/null
    wait || true
else
    echo "NOT CHECKED: $osx is absent (golang-1.19-src)"
fi
echo "zip: passed"
