#!/usr/bin/env bash
# wine-run.sh SECONDS PROGRAM [ARGS...]: runs one Windows program under the project's
# Wine environment with a time limit; its exit code is the program's.
set -u
source "$(dirname "$0")/wine-env.sh"
limit=$1; shift
exec timeout --kill-after=10 "$limit" "$LCX_WINE" "$@"
