#!/usr/bin/env bash
# The soak run of the test suite (300 short files through the real main window, with skips,
# pauses, seeks and tag saves) under a heap profiler: peak heap over the whole run, and the heap
# in use after 50 and after 300 files as the run itself reports it.
# Usage: bench/soak/soak.sh [path/to/tunvera_main_soak_test]
#   TUNVERA_SOAK_TOOL=heaptrack (default) or massif (valgrind; many times slower)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
soak=${1:-$root/build/bin/tunvera_main_soak_test}
tool=${TUNVERA_SOAK_TOOL:-heaptrack}
[ -x "$soak" ] || { echo "soak.sh: no soak test at $soak (build it first)" >&2; exit 1; }

. "$root/scripts/lib/session.sh"
session_start_sound
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d /tmp/tunvera-bench-soak.XXXXXX)
session_dirs+=("$work")

case $tool in
heaptrack)
    heaptrack -o "$work/soak" "$soak" >"$work/run.log" 2>&1 || status=$?
    profile=$(ls "$work"/soak.*)
    heaptrack_print -f "$profile" >"$work/summary.txt" 2>&1
    peak=$(grep -m1 'peak heap memory consumption' "$work/summary.txt" | sed 's/.*: *//')
    peak_rss=$(grep -m1 'peak RSS' "$work/summary.txt" | sed 's/.*: *//')
    leaked=$(grep -m1 'total memory leaked' "$work/summary.txt" | sed 's/.*: *//')
    ;;
massif)
    valgrind --tool=massif --massif-out-file="$work/massif.out" "$soak" >"$work/run.log" 2>&1 ||
        status=$?
    peak_bytes=$(grep -o 'mem_heap_B=[0-9]*' "$work/massif.out" | cut -d= -f2 | sort -n | tail -1)
    peak="$((peak_bytes / 1024)) KiB"
    peak_rss="(not measured by massif)"
    leaked="(not measured by massif)"
    ;;
*)
    echo "soak.sh: TUNVERA_SOAK_TOOL is heaptrack or massif" >&2
    exit 1
    ;;
esac

echo "soak under $tool: test $([ "${status:-0}" = 0 ] && echo passed || echo "FAILED (see below)")"
echo "  peak heap:           $peak"
echo "  peak RSS:            $peak_rss"
echo "  still allocated at exit (process-lifetime caches included): $leaked"
grep '^soak:' "$work/run.log" | sed 's/^/  /'
if [ "${status:-0}" != 0 ]; then
    grep -v 'does not support raise' "$work/run.log" | tail -30
    exit 1
fi
