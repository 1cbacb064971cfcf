#!/usr/bin/env bash
# Time from the start of `tunvera FILE` until its main window is on the screen and until its
# first stream that is not corked (first sound), on X with PulseAudio, on Wayland (a headless
# weston) with PulseAudio and on X with PipeWire, each on private servers of its own.
# Usage: bench/startup/startup.sh [folder holding tunvera]   (TUNVERA_BENCH_RUNS, default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
runs=${TUNVERA_BENCH_RUNS:-7}
[ -x "$bin/tunvera" ] || { echo "startup.sh: no tunvera in $bin (build it first)" >&2; exit 1; }

work=$(mktemp -d /tmp/tunvera-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -t wav - synth 30 sine 440 vol 0.3 2>/dev/null |
    lame --quiet --cbr -b 128 - "$work/song.mp3"

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sounding() { # pid: a stream of the process that is not corked
    pactl list sink-inputs 2>/dev/null | awk -v pid="application.process.id = \"$1\"" '
        /^Sink Input/ { open = 0 } /Corked: no/ { open = 1 }
        index($0, pid) && open { found = 1 } END { exit !found }'
}
# X: the window is viewable (its title may already tell the status). Wayland: the compositor has the first picture of the window that
# took the title Tunvera (weston's protocol log, whose times are the wall clock's).
shown_x11() { xdotool search --onlyvisible --name '^Tunvera' >/dev/null 2>&1; }
shown_wayland() { # prints the milliseconds of the first picture, once there is one
    awk '
        /xdg_toplevel@[0-9]+\.set_title\("Tunvera"\)/ { client = $4 }
        client && $4 == client && /rq wl_surface@[0-9]+\.attach\(wl_buffer/ { print substr($1 " " $2, 2, 23); exit }
    ' "$work/proto.log" | { read -r day time && date -d "$day $time" +%s%3N; }
}

# One start: prints "window-ms first-sound-ms".
measure() {
    local display=$1 start pid now window=- sound=- at
    mkdir -p "$work/home/runtime" && chmod 700 "$work/home/runtime"
    [ "$display" = wayland ] && : >"$work/proto.log"
    start=$(now_ms)
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" TUNVERA_DRIVES="C=$work" \
        "$bin/tunvera" "$work/song.mp3" >/dev/null 2>&1 &
    pid=$!
    while [ "$window" = - ] || [ "$sound" = - ]; do
        now=$(now_ms)
        if [ "$window" = - ]; then
            if [ "$display" = x11 ]; then
                shown_x11 && window=$((now - start))
            elif at=$(shown_wayland 2>/dev/null) && [ -n "$at" ]; then
                window=$((at - start))
            fi
        fi
        [ "$sound" != - ] || ! sounding "$pid" || sound=$((now - start))
        kill -0 "$pid" 2>/dev/null || { echo "startup.sh: tunvera ended early" >&2; return 1; }
        [ $((now - start)) -lt 30000 ] || { echo "startup.sh: nothing in 30 s" >&2; break; }
        sleep 0.005
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$window $sound"
}

configuration() { # display sound: medians of the runs, after a first start that warms caches
    local display=$1 sound=$2
    (
        . "$root/scripts/lib/session.sh"
        session_start_sound "$sound"
        session_start_display "$display"
        if [ "$display" = wayland ]; then
            weston-debug proto >"$work/proto.log" 2>&1 &
            session_pids+=("$!")
        fi
        measure "$display" >/dev/null
        for ((r = 0; r < runs; r++)); do measure "$display"; done >"$work/runs"
        printf '%-22s %10s %16s\n' "$display + $sound" \
            "$(awk '{ print $1 }' "$work/runs" | median)" "$(awk '{ print $2 }' "$work/runs" | median)"
    )
}

printf 'medians of %d starts of tunvera FILE\n' "$runs"
printf '%-22s %10s %16s\n' "display + sound" "window ms" "first sound ms"
configuration x11 pulseaudio
configuration wayland pulseaudio
configuration x11 pipewire
