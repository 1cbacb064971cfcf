#!/usr/bin/env bash
# The silence between chained files, Tunvera's device table against mpg123, both playing into
# the same PulseAudio sink (the running server, or a private one with a null sink).
# Usage: bench/gapless/gapless.sh [path/to/tunvera-bench-gapless]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-$root/build/bin/tunvera-bench-gapless}
[ -x "$bench" ] || { echo "gapless.sh: no benchmark at $bench (build it first)" >&2; exit 1; }

. "$root/scripts/lib/session.sh"
session_start_sound
"$bench"
