#!/usr/bin/env bash
# Tunvera beside other players on this machine, each playing the same 128 kbit/s MP3 for the
# same time into the same PulseAudio sink, on the same X display, with one home folder.
#
# Handed the file: tunvera FILE, Audacious and Qmmp (their Debian packages, with their windows)
# and mpg123. A person's flow: the player started bare, the file picked in its own open dialog
# (driven with the keyboard and pointer, as a person would), played, then the player ended:
# tunvera and Audacious; tunvera also with the desktop portal's chooser (a portal of the tests'
# own on the bus, which answers with the file), which runs outside its process. The floor of the
# parts Tunvera is made of: a bare Qt 6 window (tunvera-bench-barewindow) and the leanest GStreamer pipeline that plays the file, less the
# libraries the two share; the window opens and closes Qt's own open dialog on the file's folder
# first, as Tunvera's flow does. GStreamer's own player (gst-launch-1.0 playbin) beside them.
#
# For each: CPU seconds and peak resident memory of its process (VmHWM, or the largest resident
# size sampled every 20 ms where that is larger), the time from its start until
# its first stream that is not corked (first sound) and until its window is shown, best of two
# runs.
# Usage: bench/peers/peers.sh [folder holding tunvera and tunvera-bench-barewindow]
#        (TUNVERA_BENCH_SECONDS of play, default 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
seconds=${TUNVERA_BENCH_SECONDS:-30}
for program in tunvera tunvera-bench-barewindow; do
    [ -x "$bin/$program" ] || { echo "peers.sh: no $program in $bin (build it first)" >&2; exit 1; }
done

missing=()
for package in audacious qmmp mpg123 gstreamer1.0-tools gstreamer1.0-plugins-good \
    gstreamer1.0-plugins-ugly xdotool dbus-daemon libglib2.0-bin python3-gi; do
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
# Every player on one session bus of its own, on which no service of the machine's starts: no
# portal but the one the portal's flow brings.
{ read -r bus_address; read -r bus_pid; } < <(dbus-daemon --fork --print-address=1 \
    --print-pid=1 --config-file="$root/tests/support/private-bus.conf")
session_pids+=("$bus_pid")
export DBUS_SESSION_BUS_ADDRESS=$bus_address

work=$(mktemp -d /tmp/tunvera-peers.XXXXXX)
session_dirs+=("$work")
sox -n -r 44100 -c 2 -b 16 "$work/source.wav" synth $((seconds + 30)) sine 440 vol 0.3
lame --silent --cbr -b 128 "$work/source.wav" "$work/song.mp3"
rm "$work/source.wav"
home=$work/home

now_us() { echo $((${EPOCHREALTIME/./})); }
# A stream of the process that is not corked: opening a file for its length may leave a corked
# one for a moment, which is not sound.
sounding() {
    pactl list sink-inputs 2>/dev/null | awk -v pid="application.process.id = \"$1\"" '
        /^Sink Input/ { open = 0 } /Corked: no/ { open = 1 }
        index($0, pid) && open { found = 1 } END { exit !found }'
}
# window PID TITLE-PATTERN: its shown window of that title.
window() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1; }
has_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }
has_titled() { [ -n "$(window "$1" "$2")" ]; }
# until SECONDS COMMAND...: runs the command every 20 ms until it succeeds.
until_true() {
    local end=$(($(now_us) + $1 * 1000000))
    shift
    until "$@"; do
        [ "$(now_us)" -lt "$end" ] || return 1
        sleep 0.02
    done
}
typed() { # window, text: the keyboard's focus on the window, the text typed, then Return
    xdotool windowfocus --sync "$1"
    xdotool type --delay 10 "$2"
    sleep 0.3
    xdotool key Return
}

# How a person picks the file in each player's open dialog (PID of the started player).
pick_tunvera() { # the main window's Select Audio File to Play, then the file's path typed
    local main dialog X Y WIDTH HEIGHT SCREEN
    until_true 20 has_titled "$1" '^Tunvera' || return 1
    main=$(window "$1" '^Tunvera')
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 108)) $((Y + 24)) click 1
    until_true 20 has_titled "$1" '^Open Audio File$' || return 1
    dialog=$(window "$1" '^Open Audio File$')
    typed "$dialog" "$work/song.mp3"
}
portal=(--session --dest org.freedesktop.portal.Desktop --object-path /org/tunvera/Test/Portal)
portal_asked() { gdbus call "${portal[@]}" --method org.tunvera.Test.Portal.Pending 2>/dev/null |
    grep -q '^([1-9]'; }
pick_tunvera_portal() { # Select Audio File to Play, and the portal's chooser answers the file
    local main X Y WIDTH HEIGHT SCREEN
    until_true 20 has_titled "$1" '^Tunvera' || return 1
    main=$(window "$1" '^Tunvera')
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 108)) $((Y + 24)) click 1
    until_true 20 portal_asked || return 1
    gdbus call "${portal[@]}" --method org.tunvera.Test.Portal.Answer 0 "['file://$work/song.mp3']" \
        >/dev/null
}
portal_up() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.portal.Desktop | grep -q true; }
with_portal() { # COMMAND...: run with the tests' portal on the bus
    /usr/bin/python3 "$root/tests/e2e/portal_host.py" &
    local host=$!
    until_true 10 portal_up || { echo "peers.sh: the portal did not start" >&2; return 1; }
    "$@"
    kill "$host"
    wait "$host" 2>/dev/null || true
}
pick_audacious() { # Open Files (Ctrl+O), in the folder it used last; a "/" opens its location
    local dialog
    until_true 20 has_titled "$1" 'Audacious$' || return 1
    xdotool windowfocus --sync "$(window "$1" 'Audacious$')"
    xdotool key ctrl+o
    until_true 20 has_titled "$1" '^Open Files$' || return 1
    dialog=$(window "$1" '^Open Files$')
    xdotool windowfocus --sync "$dialog"
    xdotool type /
    sleep 0.5
    typed "$dialog" "${work#/}/song.mp3"
}

# largest_rss PID: the process's resident size every 20 ms, the largest written out when it
# ends or the sampler is stopped. The kernel brings VmHWM up to date only when pages are
# unmapped, not when a heap gives its free pages back (madvise), so that a peak before such a
# return is missing from it.
largest_rss() {
    local largest=0 key value rest pause
    trap 'echo "$largest"; exit 0' TERM
    # A read that times out waits without starting a process every 20 ms.
    exec {pause}<> <(:)
    while [ -r "/proc/$1/status" ]; do
        while read -r key value rest; do
            [ "$key" = VmRSS: ] || continue
            [ "$value" -le "$largest" ] || largest=$value
            break
        done <"/proc/$1/status" 2>/dev/null || break
        read -r -t 0.02 -u "$pause" || true
    done
    echo "$largest"
}

# run NAME WINDOWED SOUNDING PICK COMMAND...: one run, "NAME cpu-seconds peak-KiB first-sound-ms
# window-ms". PICK is a pick_ function for a person's flow (first sound then counts from the
# pick), or -. The process's file-backed resident memory by file goes to $work/NAME.maps.
run() {
    local name=$1 windowed=$2 sounding=$3 pick=$4 start pid sound=- shown=- now played
    shift 4
    mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
    rm -f "$home/runtime/tunvera.lock"
    # Audacious takes up its last playlist and resumes it; each run starts without one, and
    # its open dialog in the folder of the file, as after a first pick there.
    rm -rf "$home/.config/audacious/playlists" "$home/.config/audacious/playlist-state"
    mkdir -p "$home/.config/audacious"
    touch "$home/.config/audacious/config"
    sed -i '/^filesel_path=/d; /^\[audgui\]$/d' "$home/.config/audacious/config"
    printf '[audgui]\nfilesel_path=%s\n' "$work" >>"$home/.config/audacious/config"
    start=$(now_us)
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" \
        "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    largest_rss "$pid" >"$work/$name.rss" &
    local sampler=$!
    if [ "$pick" != - ]; then
        "$pick" "$pid" || { echo "peers.sh: $name: the file could not be picked" >&2; return 1; }
        start=$(now_us)
    fi
    while :; do
        now=$(now_us)
        [ "$sounding" = no ] || [ "$sound" != - ] || ! sounding "$pid" || sound=$(((now - start) / 1000))
        [ "$windowed" = no ] || [ "$shown" != - ] || ! has_window "$pid" || shown=$(((now - start) / 1000))
        if { [ "$sounding" = no ] || [ "$sound" != - ]; } &&
            { [ "$windowed" = no ] || [ "$shown" != - ]; }; then break; fi
        kill -0 "$pid" 2>/dev/null || { echo "peers.sh: $name ended early (see $work/$name.log)" >&2; return 1; }
        [ $((now - start)) -lt 30000000 ] || { echo "peers.sh: $name made no sound in 30 s" >&2; break; }
        sleep 0.02
    done
    [ "$pick" = - ] || shown=-
    played=$(($(now_us) - start))
    [ "$played" -ge $((seconds * 1000000)) ] ||
        sleep "$(awk -v us=$((seconds * 1000000 - played)) 'BEGIN { print us / 1e6 }')"
    local hz cpu peak
    hz=$(getconf CLK_TCK)
    # Its own and its waited-for children's CPU time, and the high-water mark of its memory.
    cpu=$(awk -v hz="$hz" '{ printf "%.2f", ($14 + $15 + $16 + $17) / hz }' "/proc/$pid/stat")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    local sampled
    sampled=$(cat "$work/$name.rss")
    [ -z "$sampled" ] || [ "$sampled" -le "$peak" ] || peak=$sampled
    awk '/^[0-9a-f]+-[0-9a-f]+ / { file = $6 } /^Rss:/ && file ~ /^\// { kib[file] += $2 }
        END { for (f in kib) print f, kib[f] }' "/proc/$pid/smaps" >"$work/$name.maps"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$name $cpu $peak $sound $shown"
}

# measure: as run, twice; the lesser of each figure (the run less disturbed by the machine's
# other work).
measure() {
    { run "$@" && run "$@"; } | awk '
        { for (i = 2; i <= 5; i++) if (NR == 1 || ($i != "-" && $i + 0 < v[i] + 0)) v[i] = $i }
        END { if (NR == 2) print $1, v[2], v[3], v[4], v[5] }'
}

lean_pipeline=(gst-launch-1.0 -q filesrc "location=$work/song.mp3" ! mpegaudioparse !
    mpg123audiodec ! audioconvert ! audioresample ! pulsesink)
results=$work/results
all() {
    measure tunvera yes yes - env TUNVERA_DRIVES="C=$work" "$bin/tunvera" "$work/song.mp3"
    measure audacious yes yes - audacious "$work/song.mp3"
    measure qmmp yes yes - qmmp "$work/song.mp3"
    measure mpg123 no yes - mpg123 -q -o pulse "$work/song.mp3"
    measure tunvera-flow yes yes pick_tunvera env TUNVERA_DRIVES="C=$work" "$bin/tunvera"
    with_portal measure tunvera-portal yes yes pick_tunvera_portal env TUNVERA_DRIVES="C=$work" \
        "$bin/tunvera"
    measure audacious-flow yes yes pick_audacious audacious
    measure gst-playbin no yes - gst-launch-1.0 -q playbin "uri=file://$work/song.mp3"
    measure gst-lean no yes - "${lean_pipeline[@]}"
    measure qt-window yes no - "$bin/tunvera-bench-barewindow" "$work"
}
# A first, short run of each fills the caches a player keeps in its home folder (GStreamer's
# plugin registry, fonts, settings), as any start after the first finds them.
( seconds=3; all ) >/dev/null
all >"$results"

# The libraries the two parts share are counted once: what both hold of a file, the lesser.
shared=$(awk 'NR == FNR { a[$1] = $2; next } $1 in a { s += ($2 < a[$1] ? $2 : a[$1]) }
    END { print s + 0 }' "$work/gst-lean.maps" "$work/qt-window.maps")

awk -v s="$seconds" -v shared="$shared" '
    { name[NR] = $1; cpu[NR] = $2; peak[NR] = $3; sound[NR] = $4; shown[NR] = $5; row[$1] = NR }
    # Three places: a goal'"'"'s edge may lie within a hundredth.
    function r(a, b) { return (b > 0) ? sprintf("%.3fx", a / b) : "-" }
    END {
        printf "%s s of play, best of two runs each\n", s
        printf "%-15s %8s %9s %14s %10s\n", "", "CPU s", "peak MiB", "first sound ms", "window ms"
        for (i = 1; i <= NR; i++)
            printf "%-15s %8.2f %9.1f %14s %10s\n", name[i], cpu[i], peak[i] / 1024, sound[i], shown[i]
        g = row["gst-lean"]; q = row["qt-window"]
        floor = peak[g] + peak[q] - shared
        printf "%-15s %8.2f %9.1f   (a bare Qt window + gst-lean, less %.1f MiB of libraries both hold)\n",
            "floor", cpu[g] + cpu[q], floor / 1024, shared / 1024
        t = row["tunvera"]; a = row["audacious"]; m = row["mpg123"]
        f = row["tunvera-flow"]; af = row["audacious-flow"]
        printf "\ntunvera FILE / audacious FILE: first sound %s, window %s, peak memory %s\n",
            r(sound[t], sound[a]), r(shown[t], shown[a]), r(peak[t], peak[a])
        printf "tunvera FILE / mpg123: CPU %s, first sound %s\n", r(cpu[t], cpu[m]), r(sound[t], sound[m])
        printf "a person'"'"'s flow, tunvera / audacious: CPU %s, peak memory %s\n",
            r(cpu[f], cpu[af]), r(peak[f], peak[af])
        printf "a person'"'"'s flow, tunvera / the floor: peak memory %s\n", r(peak[f], floor)
        printf "a person'"'"'s flow, first sound after the pick: tunvera %s ms, audacious %s ms\n",
            sound[f], sound[af]
        p = row["tunvera-portal"]
        printf "the portal'"'"'s flow, tunvera / audacious: CPU %s, peak memory %s\n",
            r(cpu[p], cpu[af]), r(peak[p], peak[af])
        printf "tunvera'"'"'s flow, Qt'"'"'s dialog / the portal'"'"'s chooser: peak memory %.1f / %.1f MiB (%.1f MiB less)\n",
            peak[f] / 1024, peak[p] / 1024, (peak[f] - peak[p]) / 1024
    }' "$results"
