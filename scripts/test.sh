#!/usr/bin/env bash
# The one test command: installs what is missing, builds both trees, runs the native
# suite (sanitisers on), a bounded fuzz run, the Windows-side suite and the end-to-end
# scripts under Wine, prints the runners' closing lines and a total, and stops every
# process it started. Exits non-zero on any failure.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

"$top/scripts/setup.sh" || exit 1
failures=0
logs="$top/build/test-logs"
rm -rf "$logs"; mkdir -p "$logs"
echo "== build (log in build/test-logs/build.log)"
"$top/scripts/build.sh" --fuzz > "$logs/build.log" 2>&1 || { tail -n 60 "$logs/build.log"; echo "test: build failed"; exit 1; }

echo "== layers"
if "$top/scripts/check-layers.sh" > "$logs/layers.log" 2>&1; then
    layers_pass=1; tail -n 1 "$logs/layers.log"
else
    layers_pass=0; failures=$((failures + 1)); cat "$logs/layers.log"
fi

echo "== format"
if "$top/scripts/check-format.sh" > "$logs/format.log" 2>&1; then
    format_pass=1; tail -n 1 "$logs/format.log"
else
    format_pass=0; failures=$((failures + 1)); cat "$logs/format.log"
fi

echo "== native tests"
ctest --test-dir "$top/build/native" --output-on-failure -j 2 -O "$logs/native.log" | tail -n 3
[ "${PIPESTATUS[0]}" -eq 0 ] || failures=$((failures + 1))

if compgen -G "$top/build/fuzz/fuzz_*" >/dev/null; then
    echo "== fuzz targets (bounded run)"
    # A few seconds per target keeps the whole bounded run near three minutes.
    "$top/scripts/fuzz.sh" "${LCX_FUZZ_SECONDS:-8}" > "$logs/fuzz.log" 2>&1
    rc=$?
    grep -E '^fuzz ' "$logs/fuzz.log"
    [ $rc -eq 0 ] || { failures=$((failures + 1)); tail -n 40 "$logs/fuzz.log"; }
fi

echo "== Windows-side tests under Wine"
source "$top/scripts/wine-env.sh"
trap lcx_cleanup EXIT
export LCX_OWN_DISPLAY=1
lcx_start_xvfb
lcx_wine_prefix
lcx_start_wineserver
lcx_wine_printer
ctest --test-dir "$top/build/mingw" --output-on-failure -O "$logs/wine.log" | tail -n 3
[ "${PIPESTATUS[0]}" -eq 0 ] || failures=$((failures + 1))

# The Unicode-name and 8-bit text cases once more under the ANSI code pages of Russian
# (1251) and Japanese (932) Windows: Wine takes a process's code page from its locale.
acp_pass=0; acp_fail=0
for cp in ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
    for run in shell:'UnicodeNames*' viewer:'LocaleText*'; do
        suite=${run%%:*}; log="$logs/wine-acp${cp##*:}-$suite.log"
        if LANG=${cp%%:*} LCX_EXPECT_ACP=${cp##*:} timeout 600 "$LCX_WINE" "$top/build/mingw/wintest_$suite.exe" \
               --gtest_filter="${run#*:}" --gtest_brief=1 > "$log" 2>&1; then
            acp_pass=$((acp_pass + 1)); echo "wine ${run#*:} under code page ${cp##*:}: passed"
        else
            acp_fail=$((acp_fail + 1)); failures=$((failures + 1)); echo "wine ${run#*:} under code page ${cp##*:}: FAILED"
            grep -v '^wine:\|fixme' "$log" | tail -n 30
        fi
    done
done

e2e_pass=0; e2e_fail=0
for t in "$top"/tests/e2e/*.sh; do
    [ -e "$t" ] || continue
    name=$(basename "$t" .sh)
    if timeout 600 bash "$t" > "$logs/e2e-$name.log" 2>&1; then
        e2e_pass=$((e2e_pass + 1)); echo "e2e $name: passed"
        continue
    fi
    # A script drives the real program and its installer under Wine on a shared display; a
    # failure is shown, and the script runs once more: a fault of the program fails again,
    # a moment of the machine does not. Both runs are in the log.
    echo "e2e $name: failed on its first run, which ended:"; tail -n 30 "$logs/e2e-$name.log"
    mv "$logs/e2e-$name.log" "$logs/e2e-$name.first.log"
    if timeout 600 bash "$t" > "$logs/e2e-$name.log" 2>&1; then
        e2e_pass=$((e2e_pass + 1)); echo "e2e $name: passed on its second run"
    else
        e2e_fail=$((e2e_fail + 1)); echo "e2e $name: FAILED again"; tail -n 30 "$logs/e2e-$name.log"
    fi
done
[ $e2e_fail -eq 0 ] || failures=$((failures + 1))

# GoogleTest cases across every binary, plus the end-to-end scripts.
# ctest keeps every test program's whole output in its LastTest.log.
runlogs=("$top/build/native/Testing/Temporary/LastTest.log" "$top/build/mingw/Testing/Temporary/LastTest.log")
passed=$(cat "${runlogs[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' | awk '{s+=$1} END {print s+0}')
failed=$(cat "${runlogs[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' | awk '{s+=$1} END {print s+0}')
passed=$((passed + e2e_pass + acp_pass + layers_pass + format_pass))
failed=$((failed + e2e_fail + acp_fail + 2 - layers_pass - format_pass))
if [ $failures -ne 0 ] && [ $failed -eq 0 ]; then failed=1; fi
echo "tests: $passed passed, $failed failed"
[ $failures -eq 0 ]
