#!/usr/bin/env bash
# The built program from outside, as a desktop drives it: files on the command line, a second
# start handing its file over, and the media controls over a private session bus (ctest runs
# this under dbus-run-session), with gdbus as the client. Needs the sound server of scripts/test.
set -euo pipefail
# grep reads every line (-c, not -q): a reader that stops early would fail the pipe under pipefail.
tunvera=$1
tmp=$(mktemp -d /tmp/tunvera-desktop.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

music="$tmp/C/Music"
mkdir -p "$music" "$tmp/runtime" "$tmp/outside"
chmod 700 "$tmp/runtime"
tone() { # file title artist album
    sox -n -r 44100 -c 2 -t wav - synth 30 sine 440 2>/dev/null | lame --quiet -b 128 - "$1"
    id3v2 -t "$2" -a "$3" -A "$4" "$1"
}
tone "$music/a.mp3" Alpha Ann First
tone "$music/b.mp3" Beta Bob Second
tone "$music/c.mp3" Gamma Cy Third
printf 'b.mp3\r\nc.mp3\r\n' >"$music/list.m3u"
cp "$music/a.mp3" "$tmp/outside/x.mp3"
# A name that is not UTF-8 (é in Latin-1) comes in with its own bytes every way.
latin=$'caf\xe9.mp3'
tone "$music/$latin" Latin Lee Fourth

printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96}]}' >"$tmp/screens.json"
export QT_QPA_PLATFORM="offscreen:configfile=$tmp/screens.json"
export TUNVERA_DRIVES="C=$tmp/C"
export XDG_RUNTIME_DIR="$tmp/runtime"

player=(--session --dest org.mpris.MediaPlayer2.tunvera --object-path /org/mpris/MediaPlayer2)
prop() { gdbus call "${player[@]}" --method org.freedesktop.DBus.Properties.Get "$1" "$2" 2>&1; }
call() { gdbus call "${player[@]}" --method "$@" >/dev/null; }
# Waits until a property matches an extended regular expression; fails after a long while.
wait_prop() { # interface property regex
    local i
    for i in $(seq 1 300); do
        prop "$1" "$2" | grep -Eq "$3" && return 0
        sleep 0.1
    done
    fail "$2 never matched '$3': $(prop "$1" "$2")"
}
# Checks that a property matches and goes on matching for a second and a half: long enough for a
# verb that should have done nothing to have shown an effect.
stays_prop() { # interface property regex
    local i
    for i in $(seq 1 15); do
        prop "$1" "$2" | grep -Ec "$3" >/dev/null || fail "$2 left '$3': $(prop "$1" "$2")"
        sleep 0.1
    done
}
P=org.mpris.MediaPlayer2.Player
R=org.mpris.MediaPlayer2

# A file named at start plays, and the bus tells its tag and length (30 s, in microseconds:
# long enough to outlast a slow machine).
"$tunvera" "$music/a.mp3" &
pids+=($!)
first=$!
wait_prop $P PlaybackStatus "'Playing'"
wait_prop $P Metadata "'xesam:title': <'Alpha'>"
prop $P Metadata | grep -c "'xesam:artist': <\['Ann'\]>" >/dev/null || fail "artist: $(prop $P Metadata)"
prop $P Metadata | grep -c "'xesam:album': <'First'>" >/dev/null || fail "album: $(prop $P Metadata)"
prop $P Metadata | grep -Eq "'mpris:length': <int64 (29|30|31)[0-9]{6}>" || fail "length: $(prop $P Metadata)"
prop $R Identity | grep -c "'Tunvera'" >/dev/null || fail "identity"
prop $R DesktopEntry | grep -c "'tunvera'" >/dev/null || fail "desktop entry"
prop $P CanGoNext | grep -c false >/dev/null || fail "next with one file"

# Pause and Play press the Pause button only when its caption does what they ask.
call $P.Pause
wait_prop $P PlaybackStatus "'Paused'"
call $P.Pause
stays_prop $P PlaybackStatus "'Paused'"
call $P.Play
wait_prop $P PlaybackStatus "'Playing'"
call $P.PlayPause
wait_prop $P PlaybackStatus "'Paused'"
call $P.PlayPause
wait_prop $P PlaybackStatus "'Playing'"

# A second start with a playlist hands it over and ends; the running copy plays it.
"$tunvera" "$music/list.m3u" || fail "the second start did not hand over"
kill -0 "$first" || fail "the first copy has gone"
wait_prop $P Metadata "'xesam:title': <'Beta'>"
wait_prop $P CanGoNext true
call $P.Next
wait_prop $P Metadata "'xesam:title': <'Gamma'>"
wait_prop $P PlaybackStatus "'Playing'"
call $P.Previous
wait_prop $P Metadata "'xesam:title': <'Beta'>"
"$tunvera" "$music/$latin" || fail "the second start did not hand over a Latin-1 name"
wait_prop $P Metadata "'xesam:title': <'Latin'>"
wait_prop $P PlaybackStatus "'Playing'"
call $P.Stop
wait_prop $P PlaybackStatus "'Stopped'"
call $P.OpenUri "file://$music/caf%E9.mp3"
wait_prop $P Metadata "'xesam:title': <'Latin'>"
wait_prop $P PlaybackStatus "'Playing'"
call $P.Stop
wait_prop $P PlaybackStatus "'Stopped'"

# OpenUri plays a file: URI; a file on no drive gets the missing-file message (which stays up
# here, on a display nobody looks at) and nothing plays.
call $P.OpenUri "file://$music/a.mp3"
wait_prop $P Metadata "'xesam:title': <'Alpha'>"
wait_prop $P PlaybackStatus "'Playing'"
if gdbus call "${player[@]}" --method $P.OpenUri "http://example.org/a.mp3" >/dev/null 2>&1; then
    fail "an http URI was taken"
fi
call $P.OpenUri "file://$tmp/outside/x.mp3"
wait_prop $P PlaybackStatus "'Stopped'"
wait_prop $P Metadata "TrackList/NoTrack"

call $R.Raise
call $R.Quit
wait "$first" || fail "Quit did not end the program cleanly"

# Starts the program with a name, sees the title it plays, and quits it.
plays_at_start() {
    "$tunvera" "$1" &
    pids+=($!)
    local started=$!
    wait_prop $P Metadata "'xesam:title': <'$2'>"
    wait_prop $P PlaybackStatus "'Playing'"
    call $R.Quit
    wait "$started" || fail "Quit did not end the program cleanly"
}

# A playlist named at start plays from its first entry; a file named by its bytes plays.
plays_at_start "$music/list.m3u" Beta
plays_at_start "$music/$latin" Latin

# Without a session bus the program plays all the same: its stream reaches the sound server
# and runs. Opening a file to learn its length makes a corked stream that goes away again.
playing_stream() { # pid
    pactl list sink-inputs | awk -v id="application.process.id = \"$1\"" '
        /^Sink Input/ { corked = "" }
        /Corked:/ { corked = $2 }
        index($0, id) && corked == "no" { found = 1 }
        END { exit !found }'
}
DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" "$tunvera" "$music/a.mp3" &
pids+=($!)
third=$!
for i in $(seq 1 300); do
    playing_stream "$third" && break
    kill -0 "$third" || fail "the program ended without a bus"
    sleep 0.1
done
playing_stream "$third" || fail "no playing stream without a bus"
echo "desktop test passed"
