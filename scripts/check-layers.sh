#!/usr/bin/env bash
# Prints the graph of src/ folders that the #include lines make, and fails when
#  - two folders include each other, directly or round a longer cycle;
#  - a portable file (no _win in its name) includes a folder of a higher layer, or a
#    Win32 header (<windows.h> or a *_win.h);
#  - a Win32 file outside shell/ includes a shell/ header (the subsystems reach the
#    running program through app/appcontext_win.h and the app/ services only).
# Usage: check-layers.sh [source root]; exit status 0 when the layers hold.
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# Layers, bottom up. A folder may include its own layer or any below it; the portable
# files are held to that, and the folder graph must stay free of cycles.
declare -A layer=(
    [base]=0 [document]=1 [app]=2
    [viewer]=3 [search]=3 [print]=3 [zip]=3 [statusline]=3 [buttonbar]=3
    [shell]=4 [fmext]=4 [unzip]=4
)
# The deliverables other than the main program are Win32 by nature.
declare -A win32_folder=([fmext]=1 [unzip]=1 [app]=1)

errors=0
fail() { echo "check-layers: $*"; errors=$((errors + 1)); }

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
    rel=${file#"$src"/}
    from=${rel%%/*}
    base=$(basename "$file")
    portable=1
    [[ $base == *_win.* || -n ${win32_folder[$from]:-} ]] && portable=0
    while IFS= read -r inc; do
        case $inc in
        '<windows.h>'|'<windowsx.h>'|'<shellapi.h>'|'<commdlg.h>')
            [ $portable -eq 1 ] && fail "$rel: a portable file includes $inc";;
        \"*/*\")
            target=${inc//\"/}
            to=${target%%/*}
            [ -n "${layer[$to]:-}" ] || continue
            [ "$to" != "$from" ] && echo "$from $to" >> "$edges"
            if [ $portable -eq 1 ]; then
                [ "${layer[$to]}" -gt "${layer[$from]:-99}" ] && fail "$rel: a portable file includes $target, of a higher layer"
                [[ $target == *_win.h ]] && fail "$rel: a portable file includes the Win32 header $target"
            elif [ "$to" = shell ] && [ "$from" != shell ]; then
                fail "$rel: includes $target; outside shell/ use app/appcontext_win.h"
            fi;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$file")
done < <(find "$src" -mindepth 2 \( -name '*.cpp' -o -name '*.h' \) | sort)

echo "folder graph (folder -> folders it includes):"
sort -u "$edges" | awk '{d[$1] = d[$1] " " $2} END {for (f in d) print "  " f " ->" d[f]}' | sort

# tsort names the folders of a cycle on its standard error.
if ! cycle=$(sort -u "$edges" | tsort 2>&1 >/dev/null) || [ -n "$cycle" ]; then
    fail "include cycle between folders:"
    echo "$cycle" | sed 's/^tsort: /  /'
fi

if [ $errors -ne 0 ]; then
    echo "check-layers: $errors problem(s)"
    exit 1
fi
echo "check-layers: layers hold"
