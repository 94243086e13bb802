#!/usr/bin/env bash
# Sourced by run.sh, test.sh and wine-run.sh: the isolated Wine environment Lectorix is
# run and tested in. Every process started here is recorded and stopped by lcx_cleanup.

LCX_TOP=${LCX_TOP:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
LCX_WINE=/usr/lib/wine/wine64
LCX_WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=${WINEPREFIX:-$LCX_TOP/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
# LCX_LANG runs the same under another ANSI code page (ru_RU.UTF-8: 1251, ja_JP.UTF-8: 932).
export LANG=${LCX_LANG:-C.UTF-8}
export TZ=UTC
LCX_PIDS=()

# Creates the prefix once: fonts, one shared virtual desktop, no crash dialog.
lcx_wine_prefix() {
    [ -f "$WINEPREFIX/.lcx-ready" ] && { lcx_wine_fontlink; return 0; }
    echo "wine: creating prefix $WINEPREFIX" >&2
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 180 "$LCX_WINE" wineboot -i >/dev/null 2>&1 || true
    timeout 60 "$LCX_WINESERVER" -w || true
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    local reg="$WINEPREFIX/lcx-setup.reg"
    cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="Y"
"Managed"="N"
REG
    timeout 60 "$LCX_WINE" regedit /S "$(winepath_w "$reg")" >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/lcxprint"
    timeout 60 "$LCX_WINESERVER" -w || true
    touch "$WINEPREFIX/.lcx-ready"
    lcx_wine_fontlink
}

# Font fallback, so that screenshots of Chinese, Japanese, Korean and Greek text can be
# judged: the faces the program and its dialogs use are linked to Debian's fallback fonts
# (fonts-droid-fallback, DejaVu), the Japanese face names among them. Once per prefix; the marker's number goes up when the
# links change, so older prefixes get them too. The program never relies on them.
LCX_FONTLINK_MARKER=.lcx-fontlink-1
lcx_wine_fontlink() {
    [ -f "$WINEPREFIX/$LCX_FONTLINK_MARKER" ] && return 0
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" links="" f
    for f in /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
             /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf; do
        [ -f "$f" ] || continue
        cp -n "$f" "$fonts/" 2>/dev/null || true
    done
    [ -f "$fonts/DroidSansFallbackFull.ttf" ] && links+='DroidSansFallbackFull.ttf,Droid Sans Fallback\0'
    [ -f "$fonts/DejaVuSans.ttf" ] && links+='DejaVuSans.ttf,DejaVu Sans\0'
    if [ -n "$links" ]; then
        local face
        for face in "System" "Tahoma" "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" \
                    "Courier New" "DejaVu Sans Mono" "Lucida Console" "Fixedsys" "Terminal" \
                    "MS Gothic" "MS PGothic" "MS UI Gothic"; do
            timeout 60 "$LCX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
                /v "$face" /t REG_MULTI_SZ /d "${links%\\0}" /f >/dev/null 2>&1
        done
    fi
    timeout 60 "$LCX_WINESERVER" -w || true
    touch "$WINEPREFIX/$LCX_FONTLINK_MARKER"
}

# What the end-to-end scripts share: the probe that finds and drives the program's windows,
# and screenshots of the virtual desktop into build/screenshots.
lcx_probe() { timeout 60 "$LCX_WINE" "$LCX_TOP/build/mingw/lcxprobe.exe" "$@" | tr -d '\r'; }
lcx_shot() {
    mkdir -p "$LCX_TOP/build/screenshots"
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/$1" || true
}

# What the end-to-end scripts share: the probe, a screenshot, and a failure that asks the
# program to exit (a script with more to say on a failure defines its own after this).
probe() { lcx_probe "$@"; }
shot() { lcx_shot "$1"; }
fail() { echo "FAIL: $*"; probe command 233 >/dev/null 2>&1 || true; exit 1; }

winepath_w() { echo "Z:${1//\//\\}"; }

# The real File Manager, from the shared tools folder (beside the clone in CI, one folder
# further up from a worktree, or LCX_SHARED), and its driver fmdrive.exe, built into the
# build folder because the shared folder is read-only. Sets LCX_FM_DIR; fails without one.
lcx_filemanager() {
    local shared=${LCX_SHARED:-} d
    if [ -z "$shared" ]; then
        for d in "$LCX_TOP/../shared" "$LCX_TOP/../../shared"; do
            [ -f "$d/tools/filemanager/winfile.exe" ] && { shared=$d; break; }
        done
    fi
    LCX_FM_DIR="$shared/tools/filemanager"
    [ -f "$LCX_FM_DIR/winfile.exe" ] || return 1
    local drv="$LCX_TOP/build/mingw/fmdrive.exe"
    if [ ! -x "$drv" ] || [ "$LCX_FM_DIR/fmdrive.cpp" -nt "$drv" ]; then
        x86_64-w64-mingw32-g++ -O2 -static "$LCX_FM_DIR/fmdrive.cpp" -o "$drv" -lcomctl32
    fi
}

# Puts section $1 with the lines after it into the program's settings file in the
# prefix, in the file's own encoding: the program makes a new one in UTF-16, where
# appended ANSI bytes would spoil every later section. Other sections stay as they are.
lcx_ini_section() {
    local dir="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Lectorix"
    mkdir -p "$dir"
    python3 - "$dir/LECTORIX.INI" "$@" <<'PY'
import os, re, sys
path, name, lines = sys.argv[1], sys.argv[2], sys.argv[3:]
raw = open(path, 'rb').read() if os.path.exists(path) else b''
encoding = 'utf-16' if raw.startswith(b'\xff\xfe') else 'cp1252'
text = raw.decode(encoding)
text = re.sub(r'(?ms)^\[' + re.escape(name) + r'\]\r?\n.*?(?=^\[|\Z)', '', text)
if text and not text.endswith('\n'):
    text += '\r\n'
text += '[' + name + ']\r\n' + ''.join(l + '\r\n' for l in lines)
open(path, 'wb').write(text.encode(encoding))
PY
}

# Adds the PostScript printer once the set-up tool is built, and maps its port LPT1: to
# drive_c/lcxprint/spool.ps. Wine's spooler writes a mapped port only when the target is
# a Unix path (a DOS path is taken for a port name and the job fails at EndDoc), so the
# mapping is written here, where the prefix's Unix path is known.
LCX_SPOOL="$WINEPREFIX/drive_c/lcxprint/spool.ps"
lcx_wine_printer() {
    local marker="$WINEPREFIX/.lcx-printer"
    [ -f "$marker" ] && [ "$(cat "$marker")" = "$LCX_SPOOL" ] && return 0
    local tool="$LCX_TOP/build/mingw/addprinter.exe"
    [ -x "$tool" ] || return 0
    mkdir -p "$(dirname "$LCX_SPOOL")"
    local reg="$WINEPREFIX/lcx-spooler.reg"
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Printing\\Spooler]\n"LPT1:"="%s"\n' \
        "$LCX_SPOOL" > "$reg"
    if timeout 60 "$LCX_WINE" regedit /S "$(winepath_w "$reg")" >/dev/null 2>&1 &&
       timeout 60 "$LCX_WINE" "$tool" >/dev/null 2>&1; then
        echo "$LCX_SPOOL" > "$marker"
    else
        echo "wine: printer set-up failed (printing tests will say so)" >&2
    fi
}

# Starts Xvfb on a free display unless one is given.
lcx_start_xvfb() {
    if [ -n "${DISPLAY:-}" ] && [ "${LCX_OWN_DISPLAY:-0}" != 1 ]; then return 0; fi
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    LCX_PIDS+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
}

# A persistent wineserver makes every later Wine start much faster.
lcx_start_wineserver() {
    "$LCX_WINESERVER" -p >/dev/null 2>&1 &
    LCX_PIDS+=($!)
    sleep 0.5
    # Wine's own services start with the first program and keep its output open; start
    # them now, on /dev/null, so no test runner waits on them for its pipes to close.
    timeout 60 "$LCX_WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}

lcx_cleanup() {
    "$LCX_WINESERVER" -k >/dev/null 2>&1 || true
    local p
    for p in "${LCX_PIDS[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
    for p in "${LCX_PIDS[@]}"; do wait "$p" >/dev/null 2>&1 || true; done
    LCX_PIDS=()
}
