#!/usr/bin/env bash
# Runs a test program on a private sound server of the kind named, which ends with it:
#   with_sound.sh pulseaudio|pipewire PROGRAM [ARGUMENTS...]
set -euo pipefail
kind=$1
shift
. "$(dirname "$0")/../../scripts/lib/session.sh"
session_start_sound "$kind"
"$@"
