#!/usr/bin/env bash
# Configures and builds both trees: build/native (core, tests, benchmarks) and
# build/mingw (LECTORIX.EXE, LCXFMX.DLL, LCXZIP.EXE, Windows-side tests, and the
# installer LectorixSetup-<version>.exe with its portable ZIP).
# With --fuzz also build/fuzz (libFuzzer targets, clang).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${LCX_JOBS:-$(nproc)}
# A compiler cache, where there is one, shares objects between checkouts of the tree.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
fi

cmake -S "$top" -B "$top/build/native" -G Ninja >/dev/null
cmake --build "$top/build/native" -j "$jobs"

cmake -S "$top" -B "$top/build/mingw" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$top/build/mingw" -j "$jobs"
if [ -d "$top/src/resources/help" ]; then
    "$top/scripts/build-help.sh" "$top/build/mingw" >/dev/null
fi
# The installer and the portable ZIP of the four deliverables.
"$top/scripts/build-installer.sh" "$top/build/mingw" >/dev/null

if [ "${1:-}" = "--fuzz" ] && ls "$top"/fuzz/*.cpp >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DLCX_FUZZ=ON >/dev/null
    cmake --build "$top/build/fuzz" -j "$jobs"
fi
