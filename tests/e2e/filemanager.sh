#!/usr/bin/env bash
# LCXFMX.DLL in the real File Manager: registered under [AddOns], Browse hands files
# named in Cyrillic, CJK, with an emoji and in ASCII to LECTORIX.EXE. One file and three,
# with Lectorix not running (the extension starts it) and with it running; each title
# is exactly "Lectorix-" and the name, three files say "File 1 of 3" and Next walks them
# in the order they were selected. Run by test.sh inside its Wine environment.
# The File Manager comes from the shared tools folder (lcx_filemanager).
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
bin="$LCX_TOP/build/mingw"
probe() { timeout 60 "$LCX_WINE" "$bin/lcxprobe.exe" "$@" | tr -d '\r'; }
drive() { timeout 60 "$LCX_WINE" "$bin/fmdrive.exe" "$@" | tr -d '\r'; }
lectorix_windows() { probe windows | awk -F'\t' '$2 == "Lectorix"'; }

lcx_filemanager || { echo "FAIL: no File Manager in the shared tools folder (set LCX_SHARED)"; exit 1; }
fmdir=$LCX_FM_DIR

# The files, in a folder of the prefix's drive C: (File Manager opens a directory window
# on a drive it can read).
work=$(mktemp -d "$WINEPREFIX/drive_c/lcxfm.XXXXXX")
fmini="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Microsoft/Winfile/WINFILE.INI"
host=
# The prefix is shared with the run command: a WINFILE.INI of its own is put back.
kept=
if [ -f "$fmini" ]; then kept=$(mktemp /tmp/lcxfmini.XXXXXX); cp "$fmini" "$kept"; fi
finish() {
    probe close >/dev/null 2>&1 || true
    [ -n "$host" ] && { kill "$host" 2>/dev/null || true; wait "$host" 2>/dev/null || true; }
    if [ -n "$kept" ]; then mv "$kept" "$fmini"; else rm -f "$fmini"; fi
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    echo "windows on show:"; probe windows || true
    for box in Lectorix "Lectorix File Manager Extention"; do probe msgbox "$box" 2>/dev/null || true; done
    exit 1
}

names=("Привет мир.txt" "日本語 ファイル.txt" "😀 smile.txt" "readme.txt")
for n in "${names[@]}"; do printf 'This is %s\r\n' "$n" > "$work/$n"; done

mkdir -p "$(dirname "$fmini")"
printf '[AddOns]\r\nLectorix=%s\r\n' "$(winepath_w "$bin/LCXFMX.DLL")" > "$fmini"

# Waits up to 15 s for the title to be $1.
await_title() {
    local t=
    for _ in $(seq 1 150); do
        t=$(probe title 2>/dev/null || true)
        [ "$t" = "$1" ] && return 0
        sleep 0.1
    done
    echo "title: '$t', wanted '$1'"
    return 1
}
# Waits up to 10 s for the status line to hold $1.
await_status() {
    local s=
    for _ in $(seq 1 100); do
        s=$(probe text 3 2>/dev/null || true)
        case "$s" in *"$1"*) return 0 ;; esac
        sleep 0.1
    done
    echo "status: '$s', wanted '$1'"
    return 1
}
# Waits up to 10 s for every Lectorix window to have gone.
await_no_lectorix() {
    for _ in $(seq 1 100); do
        [ -z "$(lectorix_windows)" ] && return 0
        sleep 0.1
    done
    return 1
}
# Selects the list box items $@ in File Manager's directory window and chooses Browse.
browse() {
    drive setsel "$@" >/dev/null
    local want="count=5 selcount=$# sel=$* "
    [ "$(drive lb)" = "$want" ] || fail "File Manager's selection is '$(drive lb)', wanted '$want'"
    drive cmd 701 >/dev/null   # the first extension's command 1: Browse
}

timeout 240 "$LCX_WINE" "$fmdir/winfile.exe" "C:\\$(basename "$work")" >/dev/null 2>&1 &
host=$!
for _ in $(seq 1 100); do drive lb 2>/dev/null | grep -q '^count=5 ' && break; sleep 0.2; done
drive lb | grep -q '^count=5 ' || fail "File Manager shows no directory window of four files: '$(drive lb 2>&1)'"
[ -z "$(lectorix_windows)" ] || fail "a Lectorix window before the first Browse"

# The host's list box is owner-drawn, so its order is learnt from what Browse opens:
# item i (1..4; item 0 is "..") is the file named title[i]. Every name must turn up once.
declare -A title

# Not running, one file: the extension starts Lectorix on it.
browse 1
probe wait 30000 >/dev/null || fail "Browse of one file started no Lectorix"
for _ in $(seq 1 100); do
    title[1]=$(probe title)
    case "${title[1]}" in Lectorix-*) break ;; esac
    sleep 0.1
done
case "${title[1]}" in Lectorix-*) ;; *) fail "Browse of one file opened none: title '${title[1]}'" ;; esac
status=$(probe text 3)
case "$status" in *"[File "*) fail "one file shows a file count: '$status'" ;; esac
probe close >/dev/null
await_no_lectorix || fail "Lectorix did not close"

# Not running, three files: "File 1 of 3", and Next walks the other two in order.
browse 2 3 4
probe wait 30000 >/dev/null || fail "Browse of three files started no Lectorix"
await_status "[File 1 of 3]" || fail "three files handed over"
title[2]=$(probe title)
for i in 3 4; do
    probe command 226 >/dev/null   # Next
    await_status "[File $((i - 1)) of 3]" || fail "Next to file $((i - 1)) of 3"
    title[$i]=$(probe title)
done

got=$(printf '%s\n' "${title[@]}" | sort)
want=$(for n in "${names[@]}"; do echo "Lectorix-$n"; done | sort)
[ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got") || true; fail "the titles of the browsed files"; }

# Running, one file: each item on its own opens under the name learnt above.
for i in 1 4 2 3; do
    browse "$i"
    await_title "${title[$i]}" || fail "Browse of item $i with Lectorix running"
done
case "$(probe text 3)" in *"[File "*) fail "one file shows a file count" ;; esac

# Running, three files not next to each other: the hand-over replaces the list.
browse 1 2 4
await_title "${title[1]}" || fail "the first of three with Lectorix running"
await_status "[File 1 of 3]" || fail "three files handed to a running Lectorix"
for i in 2 4; do
    probe command 226 >/dev/null
    await_title "${title[$i]}" || fail "Next to item $i with Lectorix running"
done
await_status "[File 3 of 3]" || fail "the last of three"
[ "$(lectorix_windows | wc -l)" = 1 ] || fail "more than one Lectorix window"
echo "file manager: passed"
