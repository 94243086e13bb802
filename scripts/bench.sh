#!/usr/bin/env bash
# bench.sh [NAME...]: builds and runs the benchmarks (all, or the named ones). Each
# prints its figure beside a reference tool run on the same generated file in the same
# run; files are made in a temporary folder and removed afterwards. The count at open
# runs twice: with the machine as it is, and with its last core kept busy.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" || exit 1
cmake -S "$top" -B "$top/build/native" -G Ninja >/dev/null || exit 1
cmake --build "$top/build/native" || exit 1
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for b in "$top"/build/native/bench_*; do names+=("${b##*/bench_}"); done
fi
rc=0
for n in "${names[@]}"; do
    echo "== bench $n"
    "$top/build/native/bench_$n" || rc=1
    # The count at open, again with the last core kept busy.
    if [ "$n" = doc_open ]; then
        echo "== bench $n (busy)"
        "$top/build/native/bench_$n" 100 5 busy || rc=1
    fi
done
exit $rc
