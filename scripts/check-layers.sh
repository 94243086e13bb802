#!/usr/bin/env bash
# Prints the graph of src/ folders that the #include lines make, and fails when
#  - two folders include each other, directly or round a longer cycle;
#  - a portable file (no _win in its name) includes a folder of a higher layer, or a
#    Win32 header (<windows.h> or a *_win.h);
#  - a Win32 file outside shell/ includes a shell/ header (the subsystems reach the
#    running program through app/appcontext_win.h and the app/ services only);
#  - an object file of the program calls (or reads) a function or variable defined in a
#    higher layer, as the linker sees it: the MinGW objects' undefined symbols, each
#    matched with the object that defines it. A header can declare a function anywhere;
#    the call is where a layer really reaches up;
#  - files call one another round a circle, other than one window's own files;
#  - a structure of the program's state is assigned outside its owner's files;
#  - a global of the program's data holds a document's or a view's state;
#  - the MinGW build does not hold the object of every source (a partial build).
# Usage: check-layers.sh [source root [MinGW build folder]]; exit status 0 when the
# layers hold. Without MinGW objects the calls are reported as not checked.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$top/src}
mingw=${2:-$top/build/mingw}

# Layers, bottom up. A folder may include its own layer or any below it; the portable
# files are held to that, and the folder graph must stay free of cycles.
declare -A layer=(
    [base]=0 [document]=1 [app]=2
    [viewer]=3 [search]=3 [print]=3 [zip]=3 [tar]=3 [statusline]=3 [buttonbar]=3
    [shell]=4 [fmext]=4 [unzip]=4
)
# Besides the folders below it, a layer-3 folder may use viewer/ (never the other way).
declare -A uses_viewer=([print]=1 [statusline]=1 [buttonbar]=1 [search]=1)
# The files of one window, which may call one another round a circle.
declare -A window_files=(
    # The tabs close their documents and bring the menus up to the tab shown, so the menu
    # state and Preferences, which read the active tab, are in the frame's circle too; so is
    # the hand-over of a later start's files, which opens them in tabs as a drop does.
    [frame]='shell/app_win.cpp shell/commands_win.cpp shell/dispatch_win.cpp shell/document_win.cpp
             shell/filedialogs_win.cpp shell/follow_win.cpp shell/incoming_win.cpp shell/instance_win.cpp
             shell/launch_win.cpp shell/mainwnd_win.cpp shell/preferences_win.cpp shell/services_win.cpp
             shell/tabs_win.cpp'
    [view]='viewer/encoding_win.cpp viewer/lock_win.cpp viewer/palette_win.cpp viewer/ruler_win.cpp
            viewer/selection_win.cpp viewer/view_win.cpp viewer/match_win.cpp viewer/margin_win.cpp viewer/drawplan_win.cpp
            viewer/wrap_win.cpp'
    [match list]='search/matchlist_win.cpp search/matchlist_kept_win.cpp search/matchrows_win.cpp search/matchlist_fill_win.cpp search/filters_win.cpp
                  search/matchfind_win.cpp'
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

# Calls. CMake keeps the object of src/F/x.cpp as CMakeFiles/<target>.dir/src/F/x.cpp.obj;
# the program's targets are the core, the Win32 layer, the three deliverables. An object
# whose source is gone (a file moved) is left over from an older build and skipped.
nm=x86_64-w64-mingw32-nm
objects=$(mktemp)
trap 'rm -f "$edges" "$objects"' EXIT
if command -v "$nm" >/dev/null 2>&1; then
    for target in lcxcore_w lcxwin lectorix lcxfmx lcxzip; do
        dir=$mingw/CMakeFiles/$target.dir/src
        [ -d "$dir" ] || continue
        find "$dir" -name '*.obj' | sort | while IFS= read -r obj; do
            rel=${obj#"$dir"/}
            rel=${rel%.obj}
            [ -f "$src/$rel" ] && echo "$rel $obj"
        done
    done > "$objects"
fi
# Every source of the program must have its object: a partial build would check a part.
sources=$(find "$src" -mindepth 2 -name '*.cpp' | wc -l)
with_objects=$(cut -d' ' -f1 "$objects" | sort -u | wc -l)
if [ "$with_objects" -lt "$sources" ]; then
    fail "MinGW objects under $mingw cover $with_objects of the $sources sources: build first"
    find "$src" -mindepth 2 -name '*.cpp' | sed "s#^$src/##" | sort |
        comm -23 - <(cut -d' ' -f1 "$objects" | sort -u) | head -n 10 | sed 's/^/  no object: /'
fi
if [ ! -s "$objects" ]; then
    :
else
    layers=$(for f in "${!layer[@]}"; do echo "$f=${layer[$f]}"; done | paste -sd' ')
    viewer_users=$(paste -sd' ' <(printf '%s\n' "${!uses_viewer[@]}"))
    # One line per symbol: D <source> <name> for a definition (text, data, bss, read-only;
    # an inline function or template instance is defined in every object that uses it),
    # U <source> <name> for a use.
    while read -r rel obj; do
        "$nm" "$obj" | awk -v f="$rel" 'NF >= 2 {
            t = $(NF - 1)
            if (t == "U") print "U", f, $NF
            else if (t ~ /^[TDBR]$/) print "D", f, $NF
        }'
    done < "$objects" > "$edges.symbols"
    awk -v layers="$layers" -v viewerUsers="$viewer_users" '
        BEGIN {
            n = split(layers, a, " "); for (i = 1; i <= n; i++) { split(a[i], kv, "="); L[kv[1]] = kv[2] }
            n = split(viewerUsers, a, " "); for (i = 1; i <= n; i++) V[a[i]] = 1
        }
        function folder(path) { return substr(path, 1, index(path, "/") - 1) }
        function allowed(from, to) {
            if (from == to || !(to in L) || !(from in L)) return 1
            if (L[to] < L[from]) return 1
            return L[to] == L[from] && to == "viewer" && (from in V)
        }
        $1 == "D" { def[$3] = def[$3] " " $2; next }
        { use[++uses] = $2 " " $3 }
        END {
            for (i = 1; i <= uses; i++) {
                split(use[i], u, " ")
                if (!(u[2] in def)) continue   # the C++ runtime, Windows, zlib, ...
                n = split(def[u[2]], d, " "); ok = 0; to = ""
                for (k = 1; k <= n; k++) {
                    if (allowed(folder(u[1]), folder(d[k]))) ok = 1
                    else to = d[k]
                }
                if (!ok) print u[1], to, u[2]
            }
        }' "$edges.symbols" | sort -u > "$edges.calls"
    while read -r from to sym; do
        fail "$from uses $(echo "$sym" | "${nm%nm}c++filt"), defined in $to, a layer it may not use"
    done < "$edges.calls"
    rm -f "$edges.calls"
    echo "calls checked: $(wc -l < "$objects") objects of the program"
    # Circles between files: files that reach one another through calls, round and round.
    # Only a window's own files, named here, may do that; every other file calls only
    # files that never call it back.
    while read -r circle; do
        [ -n "$circle" ] || continue
        window=
        for w in "${!window_files[@]}"; do
            [ -z "$(comm -23 <(echo "$circle" | tr ' ' '\n' | sort) <(echo "${window_files[$w]}" | tr ' ' '\n' | sort))" ] &&
                window=$w
        done
        if [ -n "$window" ]; then echo "circle among the $window's files: $circle"; continue; fi
        fail "files calling one another round a circle: $circle"
    done < <(python3 - "$edges.symbols" <<'PY'
import collections, sys
defs, uses = collections.defaultdict(set), collections.defaultdict(set)
for line in open(sys.argv[1]):
    kind, rel, name = line.split()
    (defs[name].add(rel) if kind == "D" else uses[rel].add(name))
calls = collections.defaultdict(set)
for rel, names in uses.items():
    for name in names:
        owner = defs.get(name, ())
        if len(owner) == 1 and rel not in owner: calls[rel] |= owner   # inline copies are no call
index, low, stack, on, circles = {}, {}, [], set(), []
def visit(v):   # Tarjan's strongly connected components
    index[v] = low[v] = len(index); stack.append(v); on.add(v)
    for w in sorted(calls[v]):
        if w not in index: visit(w); low[v] = min(low[v], low[w])
        elif w in on: low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        part = []
        while not part or part[-1] != v: part.append(stack.pop()); on.discard(part[-1])
        if len(part) > 1: circles.append(" ".join(sorted(part)))
sys.setrecursionlimit(100000)
for v in sorted(set(calls) | set(uses)):
    if v not in index: visit(v)
print("\n".join(sorted(circles)))
PY
)
    # The documents and views are objects: no global of the program holds one.
    while read -r name rel; do
        fail "$rel defines the global $name: a document's or a view's state belongs to its object"
    done < <(awk '$1 == "D" && $3 ~ /^(View|Sel|Session|LastMatch|Walk|Files|Commands|FollowOn|FollowWaiting)$/ { print $3, $2 }' \
                 "$edges.symbols")
    rm -f "$edges.symbols"
fi

# Owners. Each structure of the program's state is assigned only in its owner's files
# (paths under src/, as a regular expression); the others read it or ask the owner's verbs.
# app/appcontext_win.cpp defines most of them. (Documents, views and tabs are objects, each
# changed through its own functions; no global holds one: see the calls above.)
declare -A writers=(
    [App]='shell/(app|mainwnd)_win\.cpp'
    [Frame]='shell/|app/help_win\.cpp'
    [Find]='search/'
    [PrintOptions]='print/'
    [Buttons]='buttonbar/'
    [Palette]='viewer/palette_win\.cpp'
    [Startup]='shell/app_win\.cpp'
    [EbcdicToAscii]='viewer/encoding_win\.cpp|shell/preferences_win\.cpp'
    [StatusLineFont]='statusline/'
)
assigned=0
for state in "${!writers[@]}"; do
    while IFS=: read -r file line _; do
        rel=${file#"$src"/}
        owner=${writers[$state]}
        [[ $rel == app/appcontext_win.cpp || ( $owner != - && $rel =~ ^($owner) ) ]] && continue
        if [ "$owner" = - ]; then
            fail "$rel:$line assigns a field of $state, which changes only through its functions"
        else
            fail "$rel:$line assigns $state, which only $owner may change"
        fi
    done < <(grep -rnE "(^|[^A-Za-z0-9_.>])$state(\.[A-Za-z_]+(\[[^]]*\])?)* *([-+*/|&]?=([^=]|$)|\+\+|--)|(\+\+|--)$state\." \
                 "$src" --include='*.cpp' --include='*.h')
    assigned=$((assigned + 1))
done
echo "owners checked: $assigned structures"

if [ $errors -ne 0 ]; then
    echo "check-layers: $errors problem(s)"
    exit 1
fi
echo "check-layers: layers hold"
