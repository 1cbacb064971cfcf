#!/usr/bin/env bash
# Tunvera beside other players on this machine. Each in turn plays the same 128 kbit/s MP3 for
# the same time into the same PulseAudio sink, on the same X display, with one home folder:
# tunvera, Audacious and Qmmp (their Debian packages, with their windows) and mpg123. For each:
# the CPU seconds and the peak resident memory of its process, the time from its start until
# its stream appears in the sound server (first sound) and until its window is shown. Then the
# floor of the parts Tunvera is made of, measured the same way: GStreamer's own player
# (gst-launch-1.0 playbin) and a bare Qt 6 window (tunvera-bench-barewindow).
# Usage: bench/peers/peers.sh [folder holding tunvera and tunvera-bench-barewindow]
#        (TUNVERA_BENCH_SECONDS, default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
seconds=${TUNVERA_BENCH_SECONDS:-60}
for program in tunvera tunvera-bench-barewindow; do
    [ -x "$bin/$program" ] || { echo "peers.sh: no $program in $bin (build it first)" >&2; exit 1; }
done

missing=()
for package in audacious qmmp mpg123 gstreamer1.0-tools xdotool; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
fi

. "$root/scripts/lib/session.sh"
session_start_sound
session_start_display

work=$(mktemp -d /tmp/tunvera-peers.XXXXXX)
session_dirs+=("$work")
sox -n -r 44100 -c 2 -b 16 "$work/source.wav" synth $((seconds + 30)) sine 440 vol 0.3
lame --silent --cbr -b 128 "$work/source.wav" "$work/song.mp3"
rm "$work/source.wav"

now_us() { echo $((${EPOCHREALTIME/./})); }
has_stream() { pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$1\""; }
has_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }

# measure NAME WINDOWED SOUNDING COMMAND...:
#   prints "NAME cpu-seconds peak-KiB first-sound-ms window-ms"
measure() {
    local name=$1 windowed=$2 sounding=$3 start pid sound=- shown=- hz now
    shift 3
    mkdir -p "$work/home/runtime" && chmod 700 "$work/home/runtime"
    rm -f "$work/home/runtime/tunvera.lock"
    start=$(now_us)
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" XDG_CONFIG_HOME="$work/home/.config" \
        "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    while :; do
        now=$(now_us)
        [ "$sounding" = no ] || [ "$sound" != - ] || ! has_stream "$pid" || sound=$(((now - start) / 1000))
        [ "$windowed" = no ] || [ "$shown" != - ] || ! has_window "$pid" || shown=$(((now - start) / 1000))
        if { [ "$sounding" = no ] || [ "$sound" != - ]; } &&
            { [ "$windowed" = no ] || [ "$shown" != - ]; }; then break; fi
        kill -0 "$pid" 2>/dev/null || { echo "peers.sh: $name ended early (see $work/$name.log)" >&2; return 1; }
        [ $((now - start)) -lt 30000000 ] || { echo "peers.sh: $name made no sound in 30 s" >&2; break; }
        sleep 0.01
    done
    sleep $((seconds - (($(now_us) - start) / 1000000)))
    hz=$(getconf CLK_TCK)
    # Its own and its waited-for children's CPU time, and the high-water mark of its memory.
    local cpu peak
    cpu=$(awk -v hz="$hz" '{ printf "%.2f", ($14 + $15 + $16 + $17) / hz }' "/proc/$pid/stat")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$name $cpu $peak $sound $shown"
}

# A first, short run of each fills the caches a player keeps in its home folder (GStreamer's
# plugin registry, fonts, settings), as any start after the first finds them.
results=$work/results
all() {
    measure tunvera yes yes env TUNVERA_DRIVES="C=$work" "$bin/tunvera" "$work/song.mp3"
    measure audacious yes yes audacious "$work/song.mp3"
    measure qmmp yes yes qmmp "$work/song.mp3"
    measure mpg123 no yes mpg123 -q -o pulse "$work/song.mp3"
    measure gst-playbin no yes gst-launch-1.0 -q playbin "uri=file://$work/song.mp3"
    measure qt-window yes no "$bin/tunvera-bench-barewindow"
}
( seconds=3; all ) >/dev/null
all >"$results"

awk -v s="$seconds" '
    { name[NR] = $1; cpu[NR] = $2; peak[NR] = $3; sound[NR] = $4; shown[NR] = $5; row[$1] = NR }
    END {
        printf "%-12s %8s %9s %14s %12s\n", s " s", "CPU s", "peak MiB", "first sound ms", "window ms"
        for (i = 1; i <= NR; i++)
            printf "%-12s %8.2f %9.1f %14s %12s\n", name[i], cpu[i], peak[i] / 1024, sound[i], shown[i]
        t = row["tunvera"]; m = row["mpg123"]
        printf "\ntunvera / mpg123: CPU %.2fx, first sound %.2fx\n", cpu[t] / cpu[m], sound[t] / sound[m]
        for (i = 1; i <= NR; i++) if (name[i] == "audacious" || name[i] == "qmmp")
            printf "tunvera / %s: CPU %.2fx, peak memory %.2fx\n", name[i], cpu[t] / cpu[i], peak[t] / peak[i]
        g = row["gst-playbin"]; q = row["qt-window"]
        printf "\nthe parts alone, GStreamer'"'"'s player + a bare Qt window: CPU %.2f s, %.2fx mpg123\n",
            cpu[g] + cpu[q], (cpu[g] + cpu[q]) / cpu[m]
        printf "GStreamer'"'"'s player alone: CPU %.2fx mpg123, first sound %.2fx mpg123\n",
            cpu[g] / cpu[m], sound[g] / sound[m]
    }' "$results"
