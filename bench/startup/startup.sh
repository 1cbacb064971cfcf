#!/usr/bin/env bash
# Time from the start of `tunvera FILE` until its main window is on the screen and until its
# first stream that is not corked (first sound), on X with PulseAudio, on Wayland (a headless
# weston) with PulseAudio and on X with PipeWire, all on private servers. The three take turns,
# start after start, so that a change in the machine's other load falls on all alike.
# Usage: bench/startup/startup.sh [folder holding tunvera]   (TUNVERA_BENCH_RUNS, default 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
runs=${TUNVERA_BENCH_RUNS:-9}
[ -x "$bin/tunvera" ] || { echo "startup.sh: no tunvera in $bin (build it first)" >&2; exit 1; }

. "$root/scripts/lib/session.sh"
work=$(mktemp -d /tmp/tunvera-startup.XXXXXX)
session_dirs+=("$work")
sox -n -r 44100 -c 2 -t wav - synth 30 sine 440 vol 0.3 2>/dev/null |
    lame --quiet --cbr -b 128 - "$work/song.mp3"

# The three desktops' servers, all up at once.
session_start_sound pulseaudio
pulse=$PULSE_SERVER
session_start_sound pipewire
pipewire=$PULSE_SERVER
session_start_display x11
x11=$DISPLAY
session_start_display wayland
wayland=$WAYLAND_DISPLAY
# Weston's log of the protocol: when the window's first picture reaches the compositor.
weston-debug proto >"$work/proto.log" 2>&1 &
session_pids+=("$!")

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
sounding() { # pid: a stream of the process that is not corked
    pactl list sink-inputs 2>/dev/null | awk -v pid="application.process.id = \"$1\"" '
        /^Sink Input/ { open = 0 } /Corked: no/ { open = 1 }
        index($0, pid) && open { found = 1 } END { exit !found }'
}
# X: the window is viewable (its title may already tell the status). Wayland: weston has the
# first picture of the window that took the title Tunvera (the log's times are the wall clock's).
shown_x11() { xdotool search --onlyvisible --name '^Tunvera' >/dev/null 2>&1; }
shown_wayland() { # the wall clock's milliseconds of that picture, once there is one
    awk -v after="$1" '
        NR > after && /xdg_toplevel@[0-9]+\.set_title\("Tunvera"\)/ { client = $4 }
        client && $4 == client && /rq wl_surface@[0-9]+\.attach\(wl_buffer/ {
            print substr($1 " " $2, 2, 23); exit }
    ' "$work/proto.log" | { read -r day time && date -d "$day $time" +%s%3N; }
}

# One start on a desktop (x11, wayland) and sound server: prints "window-ms first-sound-ms".
measure() {
    local display=$1 server=$2 start pid now window=- sound=- at lines
    mkdir -p "$work/home/runtime" && chmod 700 "$work/home/runtime"
    lines=$(wc -l <"$work/proto.log")
    export PULSE_SERVER=$server
    if [ "$display" = x11 ]; then
        export DISPLAY=$x11 XDG_SESSION_TYPE=x11
        unset WAYLAND_DISPLAY
    else
        export WAYLAND_DISPLAY=$wayland XDG_SESSION_TYPE=wayland
        unset DISPLAY
    fi
    start=$(now_ms)
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" TUNVERA_DRIVES="C=$work" \
        "$bin/tunvera" "$work/song.mp3" >/dev/null 2>&1 &
    pid=$!
    while [ "$window" = - ] || [ "$sound" = - ]; do
        now=$(now_ms)
        if [ "$window" = - ]; then
            if [ "$display" = x11 ]; then
                ! DISPLAY=$x11 shown_x11 || window=$((now - start))
            elif at=$(shown_wayland "$lines" 2>/dev/null) && [ -n "$at" ]; then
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

configurations=("x11 $pulse" "wayland $pulse" "x11 $pipewire")
names=("X + PulseAudio" "Wayland + PulseAudio" "X + PipeWire")
# A first start of each warms the caches.
for c in 0 1 2; do measure ${configurations[c]} >/dev/null; done
for ((r = 0; r < runs; r++)); do
    for c in 0 1 2; do measure ${configurations[c]} >>"$work/runs.$c"; done
done
printf 'medians of %d starts of tunvera FILE each, taken in turns\n' "$runs"
printf '%-22s %10s %16s\n' "" "window ms" "first sound ms"
for c in 0 1 2; do
    printf '%-22s %10s %16s\n' "${names[c]}" "$(awk '{ print $1 }' "$work/runs.$c" | median)" \
        "$(awk '{ print $2 }' "$work/runs.$c" | median)"
done
