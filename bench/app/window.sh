#!/usr/bin/env bash
# Cost of the main window against the bare player, both playing the same file into the same
# PulseAudio sink with the same position polling:
#   1. Time from the start of tunvera until its main window is on the screen (median of runs).
#   2. CPU time and peak memory for 60 s of a 128 kbit/s MP3: the real window on a display
#      (tunvera-bench-window: Select Audio File, then its timers and repaints) vs tunvera-mci
#      sent what the window's 100 ms poll sends (position and length, twice). Besides the whole
#      runs, the CPU time of the steady playback from 5 s to 5 s before the end, without the
#      cost of starting Qt or GStreamer.
# Usage: bench/app/window.sh [folder holding tunvera, tunvera-bench-window and tunvera-mci]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
runs=${TUNVERA_BENCH_RUNS:-5}
seconds=${TUNVERA_BENCH_SECONDS:-60}
for program in tunvera tunvera-bench-window tunvera-mci; do
    [ -x "$bin/$program" ] || { echo "window.sh: no $program in $bin (build it first)" >&2; exit 1; }
done

. "$root/scripts/lib/session.sh"
session_start_sound
session_start_display

work=$(mktemp -d /tmp/tunvera-bench.XXXXXX)
session_dirs+=("$work")
export TUNVERA_DRIVES="C=$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

sox -n -r 44100 -c 2 -b 16 "$work/source.wav" synth $((seconds + 60)) sine 440 vol 0.3
lame --silent --cbr -b 128 "$work/source.wav" "$work/long.mp3"
rm "$work/source.wav"

# --- 1. Start to the main window shown (first, as it is quick) ------------------------------
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_us() { echo $((${EPOCHREALTIME/./})); }
shown_after() {  # microseconds from the start of tunvera until its window is viewable
    local start pid
    start=$(now_us)
    "$bin/tunvera" &
    pid=$!
    until xwininfo -name Tunvera 2>/dev/null | grep -q 'Map State: IsViewable'; do
        kill -0 "$pid" 2>/dev/null || { echo "window.sh: tunvera ended at start-up" >&2; exit 1; }
        sleep 0.005
    done
    echo $(($(now_us) - start))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
startup=$(for ((r = 0; r < runs; r++)); do shown_after; done | median)

# --- 2. CPU and memory, one after the other so that neither slows the other ------------------
polls() {
    echo 'close all'
    echo 'open "C:\long.mp3" alias med'
    echo 'set med time format milliseconds'
    echo 'status med length'
    echo 'play med'
    for ((i = 0; i < seconds * 10; i++)); do
        sleep 0.1
        printf '%s\n' 'status med position' 'status med length' 'status med position' 'status med length'
    done
    echo 'status med mode'
}
# The CPU time of a process's threads in nanoseconds (the scheduler's own count: /proc's clock
# ticks, a hundredth of a second, are a tenth of what the steady playback takes).
thread_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }'
}
steady() {  # CPU seconds the child of process $1 uses from 5 s after its start to 5 s before its end
    local child from to
    sleep 5
    child=$(pgrep -P "$1")
    from=$(thread_ns "$child")
    sleep $((seconds - 10))
    to=$(thread_ns "$child")
    awk -v a="$from" -v b="$to" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
# This machine's CPU time varies by a fifth between runs of the same program: the pairs run
# in turns, and each figure is the median of its runs.
pairs=${TUNVERA_BENCH_PAIRS:-3}
record() {  # TIME-FILE STEADY: a line "CPU-seconds peak-KiB steady-CPU-seconds"
    awk -v steady="$2" '{ print $1 + $2, $3, steady }' "$1"
}
for ((r = 0; r < pairs; r++)); do
    polls | /usr/bin/time -f "%U %S %M" -o "$work/mci.time" "$bin/tunvera-mci" >"$work/mci.out" &
    msteady=$(steady $!)
    wait $!
    [ "$(tail -1 "$work/mci.out")" = "0	playing" ] || echo "warning: tunvera-mci was not playing at the end" >&2
    record "$work/mci.time" "$msteady" >>"$work/mci.runs"
    /usr/bin/time -f "%U %S %M" -o "$work/window.time" "$bin/tunvera-bench-window" 'C:\long.mp3' "$seconds" &
    wsteady=$(steady $!)
    wait $! || echo "warning: the window was not playing at the end" >&2
    record "$work/window.time" "$wsteady" >>"$work/window.runs"
    echo "$msteady $wsteady" >>"$work/pairs"
done
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
mc=$(column_median "$work/mci.runs" 1); mm=$(column_median "$work/mci.runs" 2)
mt=$(column_median "$work/mci.runs" 3)
wc=$(column_median "$work/window.runs" 1); wm=$(column_median "$work/window.runs" 2)
wt=$(column_median "$work/window.runs" 3)

awk -v mc="$mc" -v mm="$mm" -v wc="$wc" -v wm="$wm" -v mt="$mt" -v wt="$wt" \
    -v s="$seconds" -v up="$startup" -v pairs="$pairs" 'BEGIN {
    printf "medians of %d runs each, taken in turns\n", pairs
    printf "%-34s %10s %12s %10s\n", s " s of playback", "CPU s", "steady CPU s", "peak MiB"
    printf "%-34s %10.2f %12.3f %10.1f\n", "tunvera-mci, 100 ms poll", mc, mt, mm / 1024
    printf "%-34s %10.2f %12.3f %10.1f\n", "main window (tunvera-bench-window)", wc, wt, wm / 1024
    printf "%-34s %9.2fx %11.2fx %9.2fx\n", "window / mci", (mc > 0 ? wc / mc : 0),
        (mt > 0 ? wt / mt : 0), wm / mm
    printf "\nstart of tunvera to its main window shown: %.0f ms (median of runs)\n", up / 1000
}'
awk '{ printf "pair %d: steady CPU s, tunvera-mci %.3f, window %.3f (%.2fx)\n", NR, $1, $2,
    ($1 > 0 ? $2 / $1 : 0) }' "$work/pairs"
