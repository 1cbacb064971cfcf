#!/usr/bin/env bash
# Runs one end-to-end flow on a display of its own (so that the pointer and the keyboard focus
# are the test's alone) with an accessibility bus; ctest runs this under dbus-run-session.
# Uses the sound server of scripts/test, or starts a private one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tunvera=$1 output=$2 flow=$3
. "$here/../../scripts/lib/session.sh"
session_start_sound
# A display number far above the ones other sessions' Xvfb take first, so that no other X
# server comes and goes on it while the flow runs.
started=
for attempt in 1 2 3 4 5; do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    session_pids+=("$!")
    for i in $(seq 1 100); do
        # The lock file names our server only when it, and not another one that holds the
        # number out of sight, answers.
        if xdpyinfo -display ":$number" >/dev/null 2>&1; then
            [ "$(tr -d ' ' <"/tmp/.X$number-lock" 2>/dev/null)" = "$!" ] && started=":$number"
            break
        fi
        kill -0 "$!" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$started" ] && break
done
[ -n "$started" ] || { echo "run_e2e: no display could be started" >&2; exit 1; }
export DISPLAY=$started
/usr/libexec/at-spi-bus-launcher --launch-immediately &
session_pids+=("$!")
# Debian's Python, which has the accessibility bindings.
/usr/bin/python3 "$here/tunvera_e2e.py" "$tunvera" "$output" "$flow"
