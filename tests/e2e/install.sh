#!/usr/bin/env bash
# The installer as an administrator and a user meet it: each silent install (per user by
# default, into a folder given with /D=, and for all users) puts every file, shortcut and
# key in place, listed from the folder and the registry; "View with Lectorix" started as
# Explorer starts it opens a file with a non-ASCII name; the Start-menu shortcut starts
# the program; the silent uninstall leaves no file and no key behind, and keeps the
# user's settings unless /RemoveSettings asks for them to go; with Lectorix running it
# asks for it to be closed, and changes nothing unless it has been. Run in place
# (_?=folder), as a caller that waits for it runs it, the uninstaller removes everything
# but itself and ends with exit code 0; while the real File Manager has LCXFMX.DLL loaded
# it removes nothing at all. Run by test.sh inside its Wine environment.
set -euo pipefail
source "$(dirname "$0")/../../scripts/wine-env.sh"
version=$(head -n 1 "$LCX_TOP/VERSION" | tr -d ' \r')
setup="$LCX_TOP/build/mingw/LectorixSetup-$version.exe"
drive() { timeout 60 "$LCX_WINE" "$LCX_TOP/build/mingw/fmdrive.exe" "$@" | tr -d '\r'; }
# The started program keeps whatever output it inherits open, so the answer goes to a file.
shellrun() {
    timeout 60 "$LCX_WINE" "$LCX_TOP/build/mingw/shellrun.exe" "$@" > "$work/shellrun.out" || return 1
    tr -d '\r' < "$work/shellrun.out"
}
wine_q() { timeout 60 "$LCX_WINE" "$@" 2>/dev/null | tr -d '\r'; }
# A Wine tool's answer, asked up to three times: a tool started just as the program of the
# step before is going can fail at once. Nothing answered ends the script with a message
# (an assignment from a failed command would end it without a word).
ask_wine() {
    local out rc
    for _ in 1 2 3; do
        rc=0
        out=$(wine_q "$@") || rc=$?
        [ $rc -eq 0 ] && [ -n "$out" ] && { printf '%s\n' "$out"; return 0; }
        sleep 1
    done
    echo "FAIL: '$*' answered '$out' (exit code $rc)" >&2
    return 1
}
unix_path() { ask_wine winepath -u "$1"; }
expand() { ask_wine cmd /c echo "$1"; }

[ -f "$setup" ] || { echo "FAIL: $setup was not built"; exit 1; }
work="$LCX_TOP/build/e2e-install"
rm -rf "$work"; mkdir -p "$work"
appdata=$(unix_path "$(expand '%APPDATA%')")
ini="$appdata/Lectorix/LECTORIX.INI"
[ -f "$ini" ] && cp "$ini" "$work/saved.ini"
# File Manager's own settings, which name the extensions it loads.
fmini="$appdata/Microsoft/Winfile/WINFILE.INI"
[ -f "$fmini" ] && cp "$fmini" "$work/saved-winfile.ini"
fm=""

files=(LCXFMX.DLL LCXZIP.EXE LECTORIX.CHM LECTORIX.EXE Uninstall.exe)
keys=('Software\Classes\*\shell\Lectorix'
      'Software\Classes\Applications\LECTORIX.EXE'
      'Software\Microsoft\Windows\CurrentVersion\App Paths\LECTORIX.EXE'
      'Software\Microsoft\Windows\CurrentVersion\Uninstall\Lectorix')

current_dir=""
finish() {
    [ -n "$fm" ] && { kill "$fm" 2>/dev/null || true; wait "$fm" 2>/dev/null || true; }
    if [ -f "$work/saved-winfile.ini" ]; then cp "$work/saved-winfile.ini" "$fmini"; else rm -f "$fmini"; fi
    # A failed run must not leave an installation behind for the other tests.
    if [ -n "$current_dir" ] && [ -f "$current_dir/Uninstall.exe" ]; then
        timeout 60 "$LCX_WINE" "$current_dir/Uninstall.exe" /S >/dev/null 2>&1 || true
        sleep 3
    fi
    if [ -f "$work/saved.ini" ]; then
        mkdir -p "$(dirname "$ini")"; cp "$work/saved.ini" "$ini"
    else
        rm -f "$ini"; rmdir "$(dirname "$ini")" 2>/dev/null || true
    fi
    [ -n "${given_dir:-}" ] && rmdir "$(dirname "$(unix_path "$given_dir")")" 2>/dev/null || true
}
trap finish EXIT

# reg_value ROOT KEY NAME: the value's data ("" for the default value), or nothing.
reg_value() {
    local sel=(/v "$3"); [ -z "$3" ] && sel=(/ve)
    wine_q reg query "$1\\$2" "${sel[@]}" | sed -n 's/^ *\(([^)]*)\|[^ ]*\) *REG_[A-Z_]* *//p' | head -n 1
}
expect_value() {
    local got; got=$(reg_value "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$1\\$2 [$3] is '$got', not '$4'"
}
key_exists() { wine_q reg query "$1\\$2" >/dev/null; }

wait_gone() {
    for _ in $(seq 100); do [ -e "$1" ] || return 0; sleep 0.2; done
    return 1
}

close_program() {
    probe command 233 >/dev/null || true
    for _ in $(seq 50); do probe wait 0 >/dev/null 2>&1 || return 0; sleep 0.2; done
    fail "the program did not close"
}

# check_installed ROOT WINDIR STARTMENU (Windows paths)
check_installed() {
    local root=$1 windir=$2 dir; dir=$(unix_path "$windir")
    local menu; menu=$(unix_path "$3")
    local listed; listed=$(cd "$dir" && ls | sort | tr '\n' ' ')
    [ "$listed" = "${files[*]} " ] || fail "$windir holds '$listed'"
    cmp -s "$dir/LECTORIX.EXE" "$LCX_TOP/build/mingw/package/Lectorix/LECTORIX.EXE" || fail "LECTORIX.EXE differs from the package"
    [ -f "$menu/Lectorix.lnk" ] || fail "no Start-menu shortcut in $3"
    local exe="$windir\\LECTORIX.EXE"
    expect_value "$root" "${keys[0]}" "" "View with Lectorix"
    expect_value "$root" "${keys[0]}\\command" "" "\"$exe\" \"%1\""
    expect_value "$root" "${keys[1]}\\shell\\open\\command" "" "\"$exe\" \"%1\""
    expect_value "$root" "${keys[1]}" "FriendlyAppName" "Lectorix"
    key_exists "$root" "${keys[1]}\\SupportedTypes" && fail "Open with is limited by SupportedTypes"
    expect_value "$root" "${keys[2]}" "" "$exe"
    expect_value "$root" "${keys[2]}" "Path" "$windir"
    local u=${keys[3]}
    expect_value "$root" "$u" "DisplayName" "Lectorix"
    expect_value "$root" "$u" "DisplayVersion" "$version"
    expect_value "$root" "$u" "Publisher" "Lectorix"
    expect_value "$root" "$u" "DisplayIcon" "\"$exe\",0"
    expect_value "$root" "$u" "UninstallString" "\"$windir\\Uninstall.exe\""
    local size; size=$(reg_value "$root" "$u" "EstimatedSize")
    [ $((size)) -gt 100 ] || fail "EstimatedSize is '$size'"
}

check_removed() {
    local windir=$1 dir; dir=$(unix_path "$windir")
    [ ! -e "$dir" ] || fail "$windir is still there: $(ls "$dir")"
    [ ! -e "$(unix_path "$2")/Lectorix.lnk" ] || fail "the Start-menu shortcut is still there"
    local root k
    for root in HKCU HKLM; do
        for k in "${keys[@]}"; do key_exists "$root" "$k" && fail "$root\\$k is still there"; done
    done
    return 0
}

# The context-menu command and the shortcut start the installed program.
check_launches() {
    local windir=$1 startmenu=$2
    printf 'caf\xc3\xa9 au lait\r\n' > "$work/café.txt"
    local cmdline; cmdline=$(shellrun verb Lectorix "$(winepath_w "$work/café.txt")") || fail "no context-menu command"
    [ "$cmdline" = "\"$windir\\LECTORIX.EXE\" \"$(winepath_w "$work/café.txt")\"" ] || fail "command line '$cmdline'"
    probe wait 30000 >/dev/null || fail "View with Lectorix opened no window"
    local title; title=$(probe title)   # the probe prints UTF-8
    [ "$title" = "Lectorix-café.txt" ] || fail "View with Lectorix shows '$title'"
    close_program

    local target; target=$(shellrun link "$startmenu\\Lectorix.lnk") || fail "the shortcut did not start"
    [ "$target" = "$windir\\LECTORIX.EXE" ] || fail "the shortcut points at '$target'"
    probe wait 30000 >/dev/null || fail "the shortcut opened no window"
    close_program
    echo "launch: context menu opened café.txt, shortcut started $target"
}

# Chooses Retry in the uninstaller's question, and waits for its first page, which it
# shows once nothing is in use; leaves what it saw in $page. What held the files may let
# go of them a moment after its window has gone: a question asked again is answered
# with Retry again, for up to twenty seconds.
retry_to_uninstall_page() {
    probe msgbox "Lectorix Uninstall" 4 >/dev/null || fail "the question had gone before Retry: $(probe windows)"
    page=""
    for _ in $(seq 100); do
        page=$(probe dialog "Lectorix Uninstall" 2>/dev/null) || true
        grep -q "Remove settings" <<<"$page" && return 0
        grep -q "Retry" <<<"$page" && { probe msgbox "Lectorix Uninstall" 4 >/dev/null || true; }
        sleep 0.2
    done
    return 1
}

# A running Lectorix holds its program: the uninstaller asks for it to be closed. Silently
# it fails and changes nothing; asked, Cancel changes nothing, and Retry once the program
# has gone goes on to the uninstaller's page. Run plainly, an uninstaller hands over to a
# copy of itself in TEMP and returns 0 at once; its exit code is seen when it runs in
# place (_?=folder), as a caller that waits for it runs it.
check_running_blocks() {
    local root=$1 windir=$2 menu=$3 dir; dir=$(unix_path "$windir")
    timeout 120 "$LCX_WINE" "$dir/LECTORIX.EXE" &
    local prog=$!
    probe wait 30000 >/dev/null || fail "the installed program opened no window"
    local rc=0
    timeout 60 "$LCX_WINE" "$dir/Uninstall.exe" /S "_?=$windir" >/dev/null 2>&1 || rc=$?
    [ $rc -eq 2 ] || fail "the silent uninstall ended with exit code $rc with Lectorix running"
    timeout 60 "$LCX_WINE" "$dir/Uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller did not start"
    sleep 4
    check_installed "$root" "$windir" "$menu"
    echo "running: silent uninstall failed with exit code $rc, everything still installed"

    timeout 120 "$LCX_WINE" "$dir/Uninstall.exe" "_?=$windir" >/dev/null 2>&1 &
    local un=$!
    local box; box=$(probe msgbox "Lectorix Uninstall") || fail "no question about the running Lectorix"
    grep -q "Lectorix is running" <<<"$box" || fail "the uninstaller asked '$box'"
    grep -q "Retry" <<<"$box" && grep -q "Cancel" <<<"$box" || fail "the question has no Retry and Cancel: $box"
    mkdir -p "$LCX_TOP/build/screenshots"
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$LCX_TOP/build/screenshots/e2e-uninstall-running.png" || true
    probe msgbox "Lectorix Uninstall" 2 >/dev/null || fail "the question had gone before Cancel"   # Cancel
    rc=0; wait $un || rc=$?
    [ $rc -ne 0 ] || fail "Cancel ended the uninstaller with exit code 0"
    check_installed "$root" "$windir" "$menu"
    echo "running: Cancel ended the uninstaller with exit code $rc, everything still installed"

    timeout 120 "$LCX_WINE" "$dir/Uninstall.exe" "_?=$windir" >/dev/null 2>&1 &
    un=$!
    probe msgbox "Lectorix Uninstall" >/dev/null || fail "no question the second time"
    close_program
    wait $prog 2>/dev/null || true
    retry_to_uninstall_page || fail "Retry after closing Lectorix did not go on: $page"
    probe dlgclick "Lectorix Uninstall" 2 >/dev/null || fail "no page to cancel: $(probe windows)"   # Cancel the wizard
    wait $un 2>/dev/null || true
    check_installed "$root" "$windir" "$menu"
    echo "running: Retry after closing Lectorix went on to the uninstaller's page"
}

# uninstall_in_place WINDIR [EXE]: the form a caller that waits for the result runs,
# starting EXE (by default WINDIR's Uninstall.exe); prints the exit code.
uninstall_in_place() {
    local rc=0 exe=${2:-$(unix_path "$1")/Uninstall.exe}
    timeout 60 "$LCX_WINE" "$exe" /S "_?=$1" >/dev/null 2>&1 || rc=$?
    echo $rc
}

# After a run in place only the running uninstaller itself may stay; removing it and the
# folder as the README says leaves nothing.
check_removed_in_place() {
    local windir=$1 menu=$2 dir; dir=$(unix_path "$1")
    local listed; listed=$(cd "$dir" && ls | tr '\n' ' ')
    [ "$listed" = "Uninstall.exe " ] || fail "in place, the uninstaller left '$listed'"
    wine_q cmd /c del "$windir\\Uninstall.exe" "&&" rmdir "$windir" >/dev/null
    check_removed "$windir" "$menu"
}

# A fresh installation, never started, uninstalled in place: exit code 0, and no file but
# Uninstall.exe, no shortcut and no key left. The uninstaller is started through another
# path to the same folder (Z:, as through a substituted or network drive), and still
# knows that the Uninstall.exe it cannot delete is itself.
check_in_place() {
    local windir=$1 root=$2 menu=$3
    current_dir=$(unix_path "$windir")
    timeout 120 "$LCX_WINE" "$setup" /S >/dev/null 2>&1 || fail "setup failed"
    check_installed "$root" "$windir" "$menu"
    local other; other="$(winepath_w "$WINEPREFIX/drive_c")\\${windir#C:\\}\\Uninstall.exe"
    local rc; rc=$(uninstall_in_place "$windir" "$other")
    [ "$rc" = 0 ] || fail "the silent uninstall in place ended with exit code $rc"
    check_removed_in_place "$windir" "$menu"
    echo "in place (started as $other): exit code 0, everything removed but Uninstall.exe, which del and rmdir remove"
}

# Installs, and starts the real File Manager with LCXFMX.DLL from the installation listed
# as its extension.
start_filemanager_with_dll() {
    local windir=$1 root=$2 menu=$3
    lcx_filemanager || fail "no File Manager in the shared tools folder (set LCX_SHARED)"
    current_dir=$(unix_path "$windir")
    timeout 120 "$LCX_WINE" "$setup" /S >/dev/null 2>&1 || fail "setup failed"
    check_installed "$root" "$windir" "$menu"
    mkdir -p "$(dirname "$fmini")"
    printf '[AddOns]\r\nLectorix=%s\\LCXFMX.DLL\r\n' "$windir" > "$fmini"
    timeout 240 "$LCX_WINE" "$LCX_FM_DIR/winfile.exe" 'C:\users' >/dev/null 2>&1 &
    fm=$!
    for _ in $(seq 100); do drive lb 2>/dev/null | grep -q '^count=' && break; sleep 0.2; done
    # Its About box, chosen from File Manager's menu, shows that File Manager has loaded it.
    drive cmd 702 >/dev/null || fail "no File Manager window"
    local about; about=$(probe dialog "About Browse Extension") || fail "File Manager did not load LCXFMX.DLL"
    grep -q "Lectorix File Manager Extension" <<<"$about" || fail "the About box shows '$about'"
    probe dlgclick "About Browse Extension" 1 >/dev/null || fail "the About box had gone"
}

# While File Manager has LCXFMX.DLL loaded, every form of uninstall removes nothing (the
# DLL cannot be deleted, so no other file may go first); asked, the uninstaller names the
# DLL alone, and Cancel changes nothing.
check_dll_held() {
    local windir=$1 root=$2 menu=$3 dir; dir=$(unix_path "$windir")
    local rc; rc=$(uninstall_in_place "$windir")
    [ "$rc" = 2 ] || fail "with LCXFMX.DLL loaded the silent uninstall in place ended with exit code $rc"
    check_installed "$root" "$windir" "$menu"
    timeout 60 "$LCX_WINE" "$dir/Uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller did not start"
    sleep 4
    check_installed "$root" "$windir" "$menu"
    echo "dll held: silent uninstall ended with exit code $rc, plain /S too removed nothing"

    timeout 120 "$LCX_WINE" "$dir/Uninstall.exe" "_?=$windir" >/dev/null 2>&1 &
    local un=$!
    local box; box=$(probe msgbox "Lectorix Uninstall") || fail "no question about the file in use"
    # The files in use are listed one to a line, indented.
    local listed; listed=$(grep -E '^ +[A-Za-z]+\.[A-Za-z]+$' <<<"$box" | tr -d ' ' | tr '\n' ' ') || true
    [ "$listed" = "LCXFMX.DLL " ] || fail "the question lists '$listed' as in use: $box"
    grep -q "Retry" <<<"$box" && grep -q "Cancel" <<<"$box" || fail "the question has no Retry and Cancel: $box"
    lcx_shot e2e-uninstall-dll-held.png
    probe msgbox "Lectorix Uninstall" 2 >/dev/null || fail "the question had gone before Cancel"   # Cancel
    rc=0; wait $un || rc=$?
    [ $rc -ne 0 ] || fail "Cancel ended the uninstaller with exit code 0"
    check_installed "$root" "$windir" "$menu"
    echo "dll held: the uninstaller named LCXFMX.DLL; Cancel (exit code $rc) removed nothing"
}

# Asked again, the user closes File Manager and chooses Retry: the uninstaller goes on to
# its page, and with "Remove settings" ticked removes everything, the settings too.
check_dll_freed() {
    local windir=$1 menu=$2 dir; dir=$(unix_path "$windir")
    mkdir -p "$(dirname "$ini")"; printf '[Lectorix]\nFontSize=-13\n' > "$ini"
    timeout 120 "$LCX_WINE" "$dir/Uninstall.exe" "_?=$windir" >/dev/null 2>&1 &
    local un=$!
    probe msgbox "Lectorix Uninstall" >/dev/null || fail "no question the second time"
    drive cmd 115 >/dev/null   # File Manager's File > Exit
    wait "$fm" 2>/dev/null || fail "File Manager did not exit"
    fm=""
    retry_to_uninstall_page || fail "Retry after File Manager had gone did not go on: $page"
    local x y h
    IFS=', ' read -r x y _ h < <(awk -F'\t' '$5 == "&Remove settings" { print $4 }' <<<"$page")
    [ -n "$h" ] || fail "no Remove settings box: $page"
    xdotool mousemove $((x + 8)) $((y + h / 2)) click 1
    sleep 0.5
    probe dlgclick "Lectorix Uninstall" 1 >/dev/null || fail "no page to go on from: $(probe windows)"   # Uninstall
    # The last page's caption has a blank subcaption after the name.
    local caption="Lectorix Uninstall " shown=""
    for _ in $(seq 50); do
        shown=$(probe windows | awk -F'\t' -v c="$caption" '$3 == c') || true
        [ -n "$shown" ] && grep -q "Completed" <<<"$(probe dialog "$caption")" && break
        shown=""
        sleep 0.2
    done
    lcx_shot e2e-uninstall-interactive.png
    [ -n "$shown" ] || fail "the uninstall did not complete: $(probe windows)"
    probe dlgclick "$caption" 1 >/dev/null || fail "the last page had gone"   # Close
    local rc=0; wait $un || rc=$?
    [ $rc -eq 0 ] || fail "once File Manager had gone, the uninstall ended with exit code $rc"
    check_removed_in_place "$windir" "$menu"
    [ ! -e "$(dirname "$ini")" ] || fail "Remove settings left $(ls "$(dirname "$ini")")"
    echo "dll freed: Retry went on, and the uninstall removed everything and the settings"
}

user_menu="$(expand '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs"
all_menu="$(expand '%ProgramData%')\\Microsoft\\Windows\\Start Menu\\Programs"
user_dir="$(expand '%LOCALAPPDATA%')\\Programs\\Lectorix"
given_dir="C:\\Lcx Test\\Viewer"
all_dir="$(expand '%ProgramW6432%')\\Lectorix"

#    install options   folder        root  start menu    uninstall options   settings after
rounds=("|$user_dir|HKCU|$user_menu||kept"
        "/D=$given_dir|$given_dir|HKCU|$user_menu|/RemoveSettings|removed"
        "/AllUsers|$all_dir|HKLM|$all_menu||kept")
check_in_place "$user_dir" HKCU "$user_menu"
start_filemanager_with_dll "$user_dir" HKCU "$user_menu"
check_dll_held "$user_dir" HKCU "$user_menu"
check_dll_freed "$user_dir" "$user_menu"
first=1
for round in "${rounds[@]}"; do
    IFS='|' read -r opts windir root menu unopts settings <<<"$round"
    echo "round: install ${opts:-(defaults)} into $windir"
    current_dir=$(unix_path "$windir")
    # shellcheck disable=SC2086
    timeout 120 "$LCX_WINE" "$setup" /S $opts >/dev/null 2>&1 || fail "setup ${opts} failed"
    check_installed "$root" "$windir" "$menu"
    if [ $first = 1 ]; then
        check_launches "$windir" "$menu"
        check_running_blocks "$root" "$windir" "$menu"
        first=0
    fi

    mkdir -p "$(dirname "$ini")"; printf '[Lectorix]\nFontSize=-13\n' > "$ini"
    # shellcheck disable=SC2086
    timeout 60 "$LCX_WINE" "$current_dir/Uninstall.exe" /S $unopts >/dev/null 2>&1 || fail "uninstaller failed"
    wait_gone "$current_dir/Uninstall.exe" || fail "the uninstaller left itself behind"
    sleep 1
    check_removed "$windir" "$menu"
    case $settings in
        kept) [ -f "$ini" ] || fail "the uninstaller removed the settings unasked" ;;
        removed) [ ! -e "$(dirname "$ini")" ] || fail "/RemoveSettings left $(ls "$(dirname "$ini")")" ;;
    esac
    echo "round: uninstall ${unopts:-(defaults)} removed everything; settings $settings"
done
current_dir=""
echo "install: ok"
