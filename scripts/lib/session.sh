# Sourced by scripts/test and scripts/run: gives the process a sound server and a display,
# starting private ones (a PulseAudio server with a null sink, an Xvfb display) only where
# none answers, and stopping what it started when the calling script exits.

session_pids=()
session_dirs=()

session_cleanup() {
    local pid
    for pid in "${session_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ ${#session_dirs[@]} -eq 0 ] || rm -rf "${session_dirs[@]}"
}
trap session_cleanup EXIT

session_start_sound() {
    if [ "${TUNVERA_PRIVATE_SOUND:-}" != 1 ] && pactl info >/dev/null 2>&1; then
        return 0
    fi
    local dir
    dir=$(mktemp -d /tmp/tunvera-pulse.XXXXXX)
    session_dirs+=("$dir")
    export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
    export PULSE_SERVER="unix:$dir/native"
    export PULSE_COOKIE="$dir/cookie"
    mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    # -n: no default.pa; the null sink is the one and only (default) output.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --log-target=file:"$dir/pulse.log" \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        -L "module-null-sink sink_name=tunvera_null sink_properties=device.description=Tunvera_Null" \
        -L "module-always-sink" >/dev/null 2>&1 &
    session_pids+=("$!")
    local i
    for i in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "session: the private PulseAudio server did not start" >&2
        cat "$dir/pulse.log" >&2 || true
        return 1
    fi
    pactl set-default-sink tunvera_null
}

session_start_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    local attempt dir fifo display pid
    # Another X server on this machine (another session's) may already answer on the number
    # Xvfb picks; then that Xvfb is no use to us and we start one more.
    for attempt in 1 2 3 4 5; do
        dir=$(mktemp -d /tmp/tunvera-x.XXXXXX)
        session_dirs+=("$dir")
        fifo="$dir/displayfd"
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
        pid=$!
        session_pids+=("$pid")
        if read -r -t 20 display <"$fifo"; then
            export DISPLAY=":$display"
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        kill "$pid" 2>/dev/null || true
    done
    echo "session: no virtual display could be started" >&2
    return 1
}
