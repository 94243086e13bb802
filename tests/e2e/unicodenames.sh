#!/usr/bin/env bash
# Files named in Cyrillic, Greek, CJK, an emoji, a combining accent and right-to-left
# text, through the real LECTORIX.EXE: a wild-card over their folder walks every one with
# Next and Previous and the title shows each name exactly; a name chosen in the Open
# dialog is a recent file after a restart and opens from that menu. Run by test.sh
# inside its Wine environment (under any code page: LCX_LANG).
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
exe="$LCX_TOP/build/mingw/LECTORIX.EXE"
fail() { echo "FAIL: $*"; probe close >/dev/null 2>&1 || true; exit 1; }
# Waits up to 10 s for the title to be $1.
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

work=$(mktemp -d "/tmp/lcxuni Папка XXXXXX")
trap 'rm -rf "$work"' EXIT
names=("Привет мир.txt" "Ελληνικά.txt" "日本語 ファイル.txt" "😀 smile.txt"
       "$(printf 'Cafe\xcc\x81.txt')" "שלום.txt" "café.txt" "џ.txt")
for i in "${!names[@]}"; do printf 'file %d\r\n' "$i" > "$work/${names[$i]}"; done

# The wild-card: every name once, each title exactly "Lectorix-" and the name.
timeout 120 "$LCX_WINE" "$exe" -IUnicodeE2E "$(winepath_w "$work")\\*.txt" &
probe wait 30000 >/dev/null || fail "no main window"
seen=()
for k in $(seq 1 ${#names[@]}); do
    if [ "$k" -gt 1 ]; then
        before=${seen[-1]}
        probe command 226 >/dev/null
        for _ in $(seq 1 100); do [ "$(probe title)" != "$before" ] && break; sleep 0.1; done
    fi
    seen+=("$(probe title)")
done
got=$(printf '%s\n' "${seen[@]}" | sort)
want=$(for n in "${names[@]}"; do echo "Lectorix-$n"; done | sort)
[ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got") || true; fail "titles of the walk"; }
for k in $(seq $((${#names[@]} - 1)) -1 1); do
    probe command 225 >/dev/null
    await_title "${seen[$((k - 1))]}" || fail "Previous to entry $k"
done
probe close >/dev/null
wait || true

# The Open dialog: a Cyrillic name typed in, which becomes recent file 1.
timeout 120 "$LCX_WINE" "$exe" -IUnicodeE2E &
probe wait 30000 >/dev/null || fail "no main window for the dialog"
probe command 220 >/dev/null
chosen="$(winepath_w "$work")\\${names[0]}"
for _ in $(seq 1 50); do probe dialog Open >/dev/null 2>&1 && break; sleep 0.2; done
probe dlgtext Open 1148 "$chosen" >/dev/null || fail "no file name box in the Open dialog"
probe dlgclick Open 1 >/dev/null
await_title "Lectorix-${names[0]}" || fail "the name chosen in the Open dialog"
probe command 285 >/dev/null   # Save Settings
probe close >/dev/null
wait || true

# Kept whole in the settings file, which holds Unicode (menus cannot be read from
# another process under Wine, so the file and the command speak for the menu).
ini="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix/LECTORIX.INI"
if [ "$(head -c 2 "$ini" | od -An -tx1 | tr -d ' ')" = fffe ]; then text=$(iconv -f UTF-16 -t UTF-8 "$ini"); else text=$(cat "$ini"); fi
printf '%s\n' "$text" | tr -d '\r' | grep -qxF "SavedFile1=$chosen" || fail "SavedFile1 in the settings file"

timeout 120 "$LCX_WINE" "$exe" -IUnicodeE2E &
probe wait 30000 >/dev/null || fail "no main window after the restart"
probe command 240 >/dev/null
await_title "Lectorix-${names[0]}" || fail "recent file 1 opens"
probe close >/dev/null
wait || true
echo "unicode names: passed"
