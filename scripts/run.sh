#!/usr/bin/env bash
# run.sh [ARGS...]: installs what is missing, builds, and starts LECTORIX.EXE under Wine
# with ARGS, or with the bundled samples when none are given. It uses your X display
# when DISPLAY is set; otherwise it starts its own Xvfb and saves a screenshot.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" || exit 1
"$top/scripts/build.sh" || exit 1

source "$top/scripts/wine-env.sh"
trap lcx_cleanup EXIT INT TERM
own_display=0
if [ -z "${DISPLAY:-}" ]; then
    own_display=1
    export LCX_OWN_DISPLAY=1
    lcx_start_xvfb
fi
lcx_wine_prefix
lcx_start_wineserver
lcx_wine_printer

# Unix paths become Windows paths (drive Z: is the root); switches pass unchanged.
args=()
if [ $# -eq 0 ]; then
    args+=("$(winepath_w "$top/samples")\\*.*")
else
    for a in "$@"; do
        case "$a" in
            -*) args+=("$a") ;;
            /*) args+=("$(winepath_w "$a")") ;;
            *)  if [ -e "$a" ] || [[ "$a" == */* ]]; then args+=("$(winepath_w "$(pwd)/$a")"); else args+=("$a"); fi ;;
        esac
    done
fi

exe="$top/build/mingw/LECTORIX.EXE"
echo "run: $exe ${args[*]}"
"$LCX_WINE" "$exe" "${args[@]}" &
prog=$!

if [ $own_display -eq 1 ]; then
    probe="$top/build/mingw/lcxprobe.exe"
    timeout 60 "$LCX_WINE" "$probe" wait 30000 >/dev/null 2>&1
    sleep 2
    mkdir -p "$top/build/screenshots"
    shot="$top/build/screenshots/run-$(date +%Y%m%d-%H%M%S).png"
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$shot" && echo "run: screenshot saved to $shot"
    echo "run: Lectorix is running on the private display $DISPLAY; press Ctrl+C to stop it."
fi
wait $prog
