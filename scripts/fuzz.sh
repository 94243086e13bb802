#!/usr/bin/env bash
# fuzz.sh [SECONDS]: runs every fuzz target for SECONDS each (default 60) from its seed
# corpus (fuzz/corpus/<name>/ when present). Exits non-zero when a target finds a fault.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
if ! compgen -G "$top/build/fuzz/fuzz_*" >/dev/null; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DLCX_FUZZ=ON >/dev/null
    cmake --build "$top/build/fuzz" || exit 1
fi
rc=0
for f in "$top"/build/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=${f##*/fuzz_}
    work=$(mktemp -d)
    seeds=()
    [ -d "$top/fuzz/corpus/$name" ] && seeds+=("$top/fuzz/corpus/$name")
    if (cd "$work" && "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 "$work" "${seeds[@]}" >"$work/log" 2>&1); then
        echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$work/log" | tail -1), no fault"
    else
        echo "fuzz $name: FAULT"; tail -n 40 "$work/log"; rc=1
    fi
    rm -rf "$work"
done
exit $rc
