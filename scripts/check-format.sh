#!/usr/bin/env bash
# check-format.sh: every C++ source of the tree is laid out as .clang-format says; names
# the files that are not (scripts/check-format.sh --fix lays them out).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sort)
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${bad[@]}"
    echo "format: ${#bad[@]} of ${#files[@]} files differ from .clang-format (scripts/check-format.sh --fix)"
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format lays them out"
