#!/usr/bin/env bash
# Playback cost of tunvera-mci against mpg123, both playing into the same PulseAudio sink.
#   1. CPU time and peak memory for 60 s of a 128 kbit/s MP3: tunvera-mci playing it while
#      the position is polled every 100 ms (as the main window does) vs mpg123 -o pulse,
#      both running at the same time.
#   2. Latency on a 5 MB file: from the start of tunvera-mci until its open command answers
#      (the device is ready; also shown: the same for a command that opens nothing, i.e. the
#      cost of starting the process) vs from the start of mpg123 until the server has its stream
#      (its first output). Median of several runs.
# Usage: bench/player/playback.sh [path/to/tunvera-mci]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mci=${1:-$root/build/bin/tunvera-mci}
runs=${TUNVERA_BENCH_RUNS:-5}
[ -x "$mci" ] || { echo "playback.sh: no tunvera-mci at $mci (build it first)" >&2; exit 1; }

. "$root/scripts/lib/session.sh"
session_start_sound

work=$(mktemp -d /tmp/tunvera-bench.XXXXXX)
session_dirs+=("$work")
export TUNVERA_DRIVES="C=$work"

make_mp3() {  # seconds, output
    sox -n -r 44100 -c 2 -b 16 "$work/source.wav" synth "$1" sine 440 vol 0.3
    lame --silent --cbr -b 128 "$work/source.wav" "$work/$2"
    rm "$work/source.wav"
}
make_mp3 60 sixty.mp3
make_mp3 328 big.mp3  # 5 MB at 128 kbit/s

# --- 1. CPU and memory -------------------------------------------------------------------
polls() {
    echo 'open "C:\sixty.mp3" alias med'
    echo 'play med'
    for ((i = 0; i < 620; i++)); do
        sleep 0.1
        echo 'status med position'
    done
    echo 'status med mode'
}
# Both at once, so that both meet the same load on the machine.
/usr/bin/time -f "%U %S %M" -o "$work/mpg123.time" mpg123 -q -o pulse "$work/sixty.mp3" &
reference=$!
polls | /usr/bin/time -f "%U %S %M" -o "$work/mci.time" "$mci" >"$work/mci.out"
wait "$reference"

read -r mu ms mm <"$work/mci.time"
read -r pu ps pm <"$work/mpg123.time"
last=$(tail -2 "$work/mci.out" | head -1 | cut -f2)
[ "$(tail -1 "$work/mci.out")" = "0	stopped" ] || echo "warning: tunvera-mci had not reached the end" >&2

# --- 2. Latency --------------------------------------------------------------------------
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_us() { echo $((${EPOCHREALTIME/./})); }

mci_answer() {  # microseconds from start to the answer of the command $1
    local start line
    start=$(now_us)
    "$mci" "$1" | {
        read -r line
        echo $(($(now_us) - start))
        cat >/dev/null
    }
}

mpg123_first_output() {  # microseconds from start until the server has its stream
    local start line events
    events="$work/events"
    rm -f "$events"
    mkfifo "$events"
    stdbuf -oL pactl subscribe >"$events" 2>/dev/null &
    local watcher=$!
    exec 4<"$events"
    sleep 0.3
    start=$(now_us)
    mpg123 -q -o pulse -n 40 "$work/big.mp3" &
    local player=$!
    while read -r -t 10 line <&4; do
        case $line in *"'new' on sink-input"*) break ;; esac
    done
    echo $(($(now_us) - start))
    wait "$player"
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    exec 4<&-
}

for ((i = 0; i < runs; i++)); do mci_answer 'open "C:\big.mp3" alias med'; done >"$work/mci.lat"
for ((i = 0; i < runs; i++)); do mci_answer 'close all'; done >"$work/mci.base"
for ((i = 0; i < runs; i++)); do mpg123_first_output; done >"$work/mpg123.lat"
ml=$(median <"$work/mci.lat")
pl=$(median <"$work/mpg123.lat")
mb=$(median <"$work/mci.base")

awk -v mu="$mu" -v ms="$ms" -v mm="$mm" -v pu="$pu" -v ps="$ps" -v pm="$pm" \
    -v ml="$ml" -v pl="$pl" -v mb="$mb" -v last="$last" 'BEGIN {
    printf "60 s of playback (last position %s ms), position polled every 100 ms by tunvera-mci\n", last
    printf "  CPU  tunvera-mci %.2f s, mpg123 %.2f s, ratio %.2f (goal at most 1.5)\n", mu + ms, pu + ps, (mu + ms) / (pu + ps)
    printf "  peak memory  tunvera-mci %d KiB, mpg123 %d KiB, ratio %.2f\n", mm, pm, mm / pm
    printf "5 MB file, median of runs\n"
    printf "  tunvera-mci start to open ready %.0f ms, mpg123 start to first output %.0f ms, ratio %.2f\n", ml / 1000, pl / 1000, ml / pl
    printf "  (tunvera-mci start to the answer of a command that opens nothing: %.0f ms)\n", mb / 1000
}'
