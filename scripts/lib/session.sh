# Sourced by scripts/test, scripts/run, the end-to-end runner and the benchmarks: gives the
# calling script a sound server and a display, and stops what it started when the script exits.
#
# They are private unless asked otherwise, so that tests never set a person's master volume,
# play tones through their speakers or move their pointer: a PulseAudio or PipeWire server whose
# only output is a null sink, an Xvfb display or a headless weston. A private sound server that
# a calling script started is taken over by the scripts it runs.
#
# TUNVERA_TEST_REUSE=sound, =display or =sound,display uses the sound server or the X display
# that already answers instead, wherever no other kind is asked for (the tests that are there to
# try Wayland or PipeWire always bring their own). A reused sound server is named in PULSE_SERVER (and its cookie in
# PULSE_COOKIE), and a reused X display's key in XAUTHORITY, so that programs started with
# another HOME or runtime folder still find them.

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

session_reuse() {
    [[ ",${TUNVERA_TEST_REUSE:-}," == *",$1,"* ]]
}

# Runs a command every tenth of a second until it succeeds, for at most ten seconds.
session_wait() {
    local i
    for i in $(seq 1 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    "$@" >/dev/null 2>&1
}

session_fail() { # message, log files
    echo "session: $1" >&2
    shift
    [ $# -eq 0 ] || tail -n 20 "$@" >&2 || true
    return 1
}

session_tempdir() { # prefix: a private folder that goes with the session, in $session_dir
    session_dir=$(mktemp -d "/tmp/tunvera-$1.XXXXXX")
    chmod 700 "$session_dir"
    session_dirs+=("$session_dir")
}

# session_start_sound [pulseaudio|pipewire]: a private server of that kind with a null sink as
# its default output. Without a kind, the one the tests use by default (PulseAudio), or the one
# that answers under TUNVERA_TEST_REUSE=sound.
session_start_sound() {
    local kind=${1:-}
    if [ -z "$kind" ] && session_reuse sound; then
        session_name_sound
        return
    fi
    kind=${kind:-pulseaudio}
    if [ "${TUNVERA_SESSION_SOUND:-}" = "$kind ${PULSE_SERVER:-}" ] && pactl info >/dev/null 2>&1; then
        return 0
    fi
    "session_start_$kind" || return 1
    session_wait session_default_sink_is tunvera_null ||
        session_fail "the null sink did not become the default output" || return 1
    export TUNVERA_SESSION_SOUND="$kind $PULSE_SERVER"
}

session_default_sink_is() {
    [ "$(pactl get-default-sink)" = "$1" ]
}

session_name_sound() {
    local server cookie
    server=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p')
    [ -n "$server" ] || session_fail "TUNVERA_TEST_REUSE=sound, but no sound server answers" ||
        return 1
    case $server in /*) server="unix:$server" ;; esac
    export PULSE_SERVER=$server
    cookie=${PULSE_COOKIE:-${XDG_CONFIG_HOME:-$HOME/.config}/pulse/cookie}
    if [ -r "$cookie" ]; then export PULSE_COOKIE=$cookie; fi
}

session_start_pulseaudio() {
    local dir
    session_tempdir pulse
    dir=$session_dir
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
    session_wait pactl info || session_fail "the private PulseAudio server did not start" \
        "$dir/pulse.log" || return 1
    pactl set-default-sink tunvera_null
}

# PipeWire with its session manager and its PulseAudio service, in a runtime folder and on a
# session bus of their own. WirePlumber is kept from the machine's sound cards, cameras and
# Bluetooth, which stay the desktop's.
session_start_pipewire() {
    local dir program
    session_tempdir pipewire
    dir=$session_dir
    mkdir -p "$dir/config/wireplumber/main.lua.d" "$dir/config/wireplumber/bluetooth.lua.d"
    echo 'alsa_monitor.enabled = false v4l2_monitor.enabled = false libcamera_monitor.enabled = false' \
        >"$dir/config/wireplumber/main.lua.d/51-tunvera.lua"
    echo 'bluez_monitor.enabled = false' >"$dir/config/wireplumber/bluetooth.lua.d/51-tunvera.lua"
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/bus" 4>"$dir/bus.pid" \
        >/dev/null || session_fail "no session bus for PipeWire" || return 1
    session_pids+=("$(cat "$dir/bus.pid")")
    # The settings of an earlier private PulseAudio server would put the service's socket in
    # that server's folder.
    unset PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_COOKIE PULSE_SERVER
    for program in pipewire wireplumber pipewire-pulse; do
        env DBUS_SESSION_BUS_ADDRESS="$(cat "$dir/bus")" XDG_RUNTIME_DIR="$dir" \
            PIPEWIRE_RUNTIME_DIR="$dir" XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config" \
            "$program" >"$dir/$program.log" 2>&1 &
        session_pids+=("$!")
        # The other two give up at once when PipeWire does not answer yet.
        [ "$program" != pipewire ] || session_wait test -S "$dir/pipewire-0" ||
            session_fail "PipeWire did not start" "$dir/pipewire.log" || return 1
    done
    export PULSE_SERVER="unix:$dir/pulse/native"
    session_wait pactl info || session_fail "PipeWire's PulseAudio service did not start" \
        "$dir"/*.log || return 1
    pactl load-module module-null-sink sink_name=tunvera_null \
        sink_properties=device.description=Tunvera_Null >/dev/null
    # The session manager may take a moment to see the new sink.
    session_wait pactl set-default-sink tunvera_null ||
        session_fail "WirePlumber did not make the null sink the default" "$dir"/*.log
}

# session_start_display [x11|wayland]: a private display of that kind. Without a kind, the one
# the tests use by default (X), or the X display that answers under TUNVERA_TEST_REUSE=display.
session_start_display() {
    local kind=${1:-}
    if [ -z "$kind" ] && session_reuse display; then
        session_name_x11
        return
    fi
    "session_start_${kind:-x11}"
}

session_name_x11() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 ||
        session_fail "TUNVERA_TEST_REUSE=display, but no X display answers" || return 1
    if [ -z "${XAUTHORITY:-}" ] && [ -r "$HOME/.Xauthority" ]; then
        export XAUTHORITY="$HOME/.Xauthority"
    fi
}

# A display number far above the ones that Xvfb takes first, so that no other session's X
# server comes and goes on it while ours runs.
session_start_x11() {
    local attempt number pid i started=
    for attempt in 1 2 3 4 5; do
        number=$((200 + RANDOM % 700))
        [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        pid=$!
        session_pids+=("$pid")
        for i in $(seq 1 100); do
            # The lock file names our server only when it, and not another one that holds the
            # number out of sight, answers.
            if xdpyinfo -display ":$number" >/dev/null 2>&1; then
                [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$pid" ] && started=":$number"
                break
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$started" ] && break
        kill "$pid" 2>/dev/null || true
    done
    [ -n "$started" ] || session_fail "no virtual X display could be started" || return 1
    export DISPLAY=$started
}

# Weston without a screen, the size of the X display. The socket's path is absolute, so that
# programs given another runtime folder find it, and no X display is left to fall back on.
session_start_wayland() {
    local dir
    session_tempdir wayland
    dir=$session_dir
    # --debug lets weston-screenshooter take pictures of this private compositor.
    XDG_RUNTIME_DIR="$dir" weston --backend=headless-backend.so --use-pixman --width=1280 \
        --height=1024 --socket=wayland-0 --idle-time=0 --debug --log="$dir/weston.log" \
        >/dev/null 2>&1 &
    session_pids+=("$!")
    export WAYLAND_DISPLAY="$dir/wayland-0"
    session_wait weston-info || session_fail "weston did not start" "$dir/weston.log" || return 1
    unset DISPLAY
    export XDG_SESSION_TYPE=wayland
}
