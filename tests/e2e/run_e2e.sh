#!/usr/bin/env bash
# Runs one end-to-end flow on a display of its own (so that the pointer and the keyboard focus
# are the test's alone) with an accessibility bus; ctest runs this under dbus-run-session.
# Usage: run_e2e.sh TUNVERA OUTPUT FLOW [x11|wayland] [SOUND]
# FLOW names a flow of tunvera_e2e.py, or a script of cases of its own (a .py file) that takes
# the same arguments.
# The display is a private Xvfb (or the desktop's under TUNVERA_TEST_REUSE=display) or a private
# headless weston. Without SOUND the flow uses the sound server of scripts/test (or starts a
# private PulseAudio server, or names the desktop's under TUNVERA_TEST_REUSE=sound); SOUND
# (pulseaudio, pipewire) gives it a private server of that kind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tunvera=$1 output=$2 flow=$3 display=${4:-x11} sound=${5:-}
. "$here/../../scripts/lib/session.sh"
session_start_sound $sound
if [ "$display" = x11 ]; then session_start_display; else session_start_display "$display"; fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
session_pids+=("$!")
# Debian's Python, which has the accessibility bindings.
script=$here/tunvera_e2e.py
if [[ $flow == *.py ]]; then
    script=$flow
    flow=$(basename "$flow" .py)
fi
TUNVERA_E2E_DISPLAY=$display /usr/bin/python3 "$script" "$tunvera" "$output" "$flow"
