"""The media controls as a desktop client sees them: playerctl and gdbus drive the built program
over a private session bus, `gdbus monitor` records every PropertiesChanged and Seeked it sends,
and the window (through the accessibility tree, with real pointer clicks) and the sound server's
streams show what really happened.

One program start plays a two-file playlist and runs the cases of CASES in order; a failed case
is reported and the next one starts from playback again. Then each case of ENDINGS, which ends
the program, runs on a start of its own. Runs under run_e2e.sh (a display of its own, an
accessibility bus, a private session bus).

Usage: media_controls_test.py TUNVERA OUTPUT_FOLDER NAME
"""

import os
import pathlib
import re
import subprocess
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))

import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402
from tunvera_e2e import Failure, Session, bus_call, run, sink_inputs, tone  # noqa: E402

SERVICE = "org.mpris.MediaPlayer2.tunvera"
OBJECT = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
# Two files told apart by every field a client shows: (title, artist, seconds).
FIRST = ("First Song", "Ann", 8)
SECOND = ("Second Song", "Bob", 40)
TRACKS = {title: (artist, seconds) for title, artist, seconds in (FIRST, SECOND)}
# How long a refused verb is watched for an effect that must not come.
SETTLE = 1.5
MISSING_FILE = "ERROR: can not locate source file"
CORRUPT = "ERROR opening media"


def playerctl(*arguments):
    return run("playerctl", "--player=tunvera", *arguments, check=False).strip()


def call(interface_method, *arguments):
    run("gdbus", "call", "--session", "--dest", SERVICE, "--object-path", OBJECT, "--method",
        interface_method, *arguments)


def properties():
    """Every property of the player interface, as a client reads them."""
    reply = run("gdbus", "call", "--session", "--dest", SERVICE, "--object-path", OBJECT,
                "--method", "org.freedesktop.DBus.Properties.GetAll", PLAYER)
    return GLib.Variant.parse(None, reply.strip(), None, None).unpack()[0]


class Monitor:
    """`gdbus monitor` on the program's object: the signals in the order they came, and the
    player's properties as a client that follows the signals knows them."""

    LINE = re.compile(r"^/org/mpris/MediaPlayer2: ([\w.]+) (\(.*\))$")

    def __init__(self):
        self.signals = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["gdbus", "monitor", "--session", "--dest", SERVICE, "--object-path", OBJECT],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            found = self.LINE.match(line.strip())
            if found:
                body = GLib.Variant.parse(None, found.group(2), None, None).unpack()
                with self.lock:
                    self.signals.append((found.group(1), body))

    def stop(self):
        self.process.kill()
        self.process.wait()

    def changes(self):
        """The player properties of each PropertiesChanged, in order."""
        with self.lock:
            return [body[1] for member, body in self.signals
                    if member.endswith("PropertiesChanged") and body[0] == PLAYER]

    def seeks(self):
        with self.lock:
            return [body[0] for member, body in self.signals if member == PLAYER + ".Seeked"]

    def known(self, start, index):
        """What a client knows that read `start` when `index` changes had come, and followed
        every change after."""
        view = dict(start)
        for changed in self.changes()[index:]:
            view.update(changed)
        return view


def shown_text(accessible):
    """A label's text: its text interface, or its name where it has none."""
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return accessible.name or ""


def describe(metadata):
    return (metadata.get("xesam:title"), (metadata.get("xesam:artist") or [None])[0],
            round(metadata.get("mpris:length", 0) / 1e6))


class MediaControls:
    def __init__(self, session):
        self.s = session
        self.start = {}
        self.start_index = 0
        self.monitor = None
        # The failures of checks after which a case goes on.
        self.failed = []

    def button(self, caption):
        """The main window's button that reads `caption`; "Pause" also finds it reading
        "Resume", as its caption changes with the state."""
        if caption != "Pause":
            return self.s.find(caption, self.s.main, role="push button")
        return self.s.wait("the Pause button", lambda: pyatspi.findDescendant(
            self.s.main, lambda a: a.getRoleName() == "push button" and
            a.name in ("Pause", "Resume")))

    def enabled(self, name):
        return self.button(name).getState().contains(pyatspi.STATE_SENSITIVE)

    def status(self):
        return playerctl("status")

    def stream_corked(self):
        streams = sink_inputs(self.s.process.pid)
        return streams[0]["corked"] if len(streams) == 1 else None

    def wait_status(self, status):
        self.s.wait(f"the status {status} (is {self.status()}, title '{self.s.title()}')",
                    lambda: self.status() == status, deadline=10)

    def soft(self, check, *arguments):
        """Runs a check whose failure is reported while the case goes on."""
        try:
            check(*arguments)
        except Failure as error:
            self.failed.append(str(error))

    def stays(self, what, condition):
        """`condition` holds now and for SETTLE seconds."""
        try:
            self.s.never(f"'{what}' broken", lambda: not condition(), SETTLE)
        except Failure as error:
            raise Failure(f"{error}: status {self.status()}, title '{self.s.title()}', "
                          f"streams {self.s.streams()}")

    def playing(self):
        """Back to playback from whatever a case left: by the window's own buttons."""
        if self.s.title().endswith("STATUS: Paused"):
            self.s.click("Resume", self.s.main, "push button")
        elif not self.s.title().endswith("STATUS: Playing"):
            self.s.click("Play", self.s.main, "push button")
        self.s.wait_title("Tunvera  --  STATUS: Playing")
        self.s.wait_stream("playing", lambda st: not st["corked"])

    def expected_abilities(self):
        """The verbs the window's buttons allow now. Play also resumes, as Resume does."""
        resume = self.enabled("Pause") and self.s.title().endswith("STATUS: Paused")
        return {"CanPlay": self.enabled("Play") or resume,
                "CanPause": self.enabled("Pause"),
                "CanGoNext": self.enabled("Skip to Next Selection"),
                "CanGoPrevious": self.enabled("Skip to Prev. Selection")}

    def abilities_follow_buttons(self, where):
        """Read and signalled, CanPlay, CanPause, CanGoNext and CanGoPrevious are the buttons'."""
        def same():
            expected = self.expected_abilities()
            read = {k: v for k, v in properties().items() if k in expected}
            told = {k: v for k, v in self.monitor.known(self.start, self.start_index).items()
                    if k in expected}
            self.last = (expected, read, told)
            return read == expected and told == expected
        self.last = ({}, {}, {})
        try:
            self.s.wait(f"the abilities {where}", same, deadline=5)
        except Failure:
            expected, read, told = self.last
            raise Failure(f"{where}: the buttons allow {expected}, the bus reads {read}, "
                          f"its signals told {told}")


# The cases, in the order they run on one program start.

def case_metadata_after_next(m):
    """After Next every signalled title, artist and length is the playing track's own, and the
    last one told is the new track's."""
    first_told = len(m.monitor.changes())
    m.soft(m.abilities_follow_buttons, "playing the first of two files")
    playerctl("next")
    m.s.wait_playing(SECOND[0])
    expected = (SECOND[0], SECOND[1], SECOND[2])

    def told():
        told = [c["Metadata"] for c in m.monitor.changes()[first_told:] if "Metadata" in c]
        return told and describe(told[-1]) == expected
    try:
        m.s.wait("the second file's tag told", told, deadline=5)
    finally:
        told = [c["Metadata"] for c in m.monitor.changes() if "Metadata" in c]
        wrong = []
        by_track = {}
        for metadata in told:
            title, artist, seconds = describe(metadata)
            track = metadata.get("mpris:trackid")
            if track.endswith("/NoTrack"):
                continue
            if title not in TRACKS or TRACKS[title] != (artist, seconds):
                wrong.append(f"a signal told {track} as '{title}' by {artist}, {seconds} s")
            elif by_track.setdefault(track, title) != title:
                wrong.append(f"{track} was told as '{by_track[track]}' and as '{title}'")
        if not told or describe(told[-1]) != expected:
            wrong.append(f"the last metadata told is {told and describe(told[-1])} while "
                         f"'{SECOND[0]}' plays")
        if wrong:
            sequence = [(t.get("mpris:trackid"), describe(t)) for t in told]
            raise Failure("; ".join(wrong) + f" (told in turn: {sequence})")
    m.soft(m.abilities_follow_buttons, "playing the second of two files")


def case_volume(m):
    """Volume reads the MP3 Volume slider; set, it moves the slider, its label and the program's
    stream volume; the slider moved by the user is read back."""
    slider = m.s.find("MP3 Volume", m.s.main, "slider")
    label = m.s.wait("the MP3 Volume label", lambda: pyatspi.findDescendant(
        m.s.main, lambda a: a.getRoleName() == "label" and
        (a.name or "").startswith("MP3 Volume:")))
    share = slider.queryValue().currentValue / 65535
    read = playerctl("volume")
    if not re.fullmatch(r"[0-9.]+", read) or abs(float(read) - share) > 0.01:
        raise Failure(f"Volume reads '{read}' with the slider at {share:.2f}")
    playerctl("volume", "0.25")
    m.s.wait(f"the slider at 25% (is {slider.queryValue().currentValue})",
             lambda: abs(slider.queryValue().currentValue - 16384) <= 1)
    if "%" in shown_text(label):
        m.s.wait(f"the label at 25% (reads '{shown_text(label)}')",
                 lambda: shown_text(label) == "MP3 Volume: 25%")
    else:
        print("the MP3 Volume label tells no value to the accessibility tree: the slider and "
              "the stream stand for it", flush=True)
    m.s.wait_stream("at 25%", lambda st: st["volume"] == 25)
    m.s.input.slide(slider, 0.75)
    m.s.wait("the slider near 75%",
             lambda: abs(slider.queryValue().currentValue / 65535 - 0.75) < 0.05)
    m.s.wait(f"Volume near 0.75 (reads {playerctl('volume')})",
             lambda: abs(float(playerctl("volume") or -1) - 0.75) < 0.05)


def set_volume(value):
    bus_call(SERVICE, OBJECT, "org.freedesktop.DBus.Properties", "Set", "(ssv)",
             (PLAYER, "Volume", GLib.Variant("d", value)))


def case_volume_out_of_range(m):
    """A Volume that is no number changes nothing; a negative one is 0, as the interface says."""
    slider = m.s.find("MP3 Volume", m.s.main, "slider")
    set_volume(0.5)
    m.s.wait(f"the slider at 50% (is {slider.queryValue().currentValue})",
             lambda: abs(slider.queryValue().currentValue - 32768) <= 1)
    for value in (float("nan"), float("inf"), float("-inf")):
        set_volume(value)
    m.stays("the slider at 50%", lambda: abs(slider.queryValue().currentValue - 32768) <= 1)
    set_volume(-0.5)
    m.s.wait(f"the slider at 0 (is {slider.queryValue().currentValue})",
             lambda: slider.queryValue().currentValue == 0)
    set_volume(0.75)
    m.s.wait("the slider at 75%", lambda: abs(slider.queryValue().currentValue - 49151) <= 1)


def open_uri(path):
    bus_call(SERVICE, OBJECT, PLAYER, "OpenUri", "(s)", (pathlib.Path(path).as_uri(),))


def case_open_uri_under_message_box(m):
    """Files opened from outside while a message box is up wait for it; of those, only the
    latest is opened then: a burst of them brings no burst of boxes."""
    open_uri(os.path.join(m.s.music, "gone.mp3"))
    m.s.pop_up(MISSING_FILE)
    for n in range(20):
        open_uri(os.path.join(m.s.music, f"gone {n}.mp3"))
    open_uri(os.path.join(m.s.music, f"{SECOND[0]}.mp3"))
    m.s.answer(MISSING_FILE, "OK")
    m.s.wait_playing(SECOND[0])
    m.s.never("a further box", lambda: any(
        (w.name or "").startswith(MISSING_FILE) and m.s.shown(w) for w in m.s.windows()),
        SETTLE)


def case_pause_refused_while_editing(m):
    """During a tag edit the Pause button is disabled: Pause from outside is refused too, and
    works again once the edit is saved."""
    m.s.click("Edit MP3 Info Tag", m.s.main, "push button")
    m.s.wait("the edit open", lambda: m.enabled("Save MP3 Info Tag"))
    try:
        m.soft(m.abilities_follow_buttons, "while a tag is edited")
        # playerctl asks CanPause first; a client may also call the verb unasked.
        playerctl("pause")
        call(PLAYER + ".Pause")
        m.stays("Playing during the edit",
                lambda: m.status() == "Playing" and m.stream_corked() is False)
    finally:
        m.s.click("Save MP3 Info Tag", m.s.main, "push button")
        m.s.wait("the edit closed", lambda: not m.enabled("Save MP3 Info Tag"))
    # Refused only while the edit lasts.
    playerctl("pause")
    m.wait_status("Paused")
    m.playing()


def case_raise(m):
    """Raise leaves the main window hidden while the playlist manager is open (the tray's
    Restore is disabled then); otherwise it shows the window, as Restore does."""
    m.s.click("mp3 Playlist Manager", m.s.main, "push button")
    manager = m.s.window("Tunvera - mp3 Playlist Manager - v1.0")
    m.s.wait("the main window hidden", lambda: not m.s.shown(m.s.main))
    call("org.mpris.MediaPlayer2.Raise")
    try:
        m.stays("the main window hidden under the manager",
                lambda: not m.s.shown(m.s.main) and m.s.shown(manager))
    finally:
        if m.s.shown(manager):
            m.s.click("Exit (Return to Player)", manager, "push button")
        m.s.wait("the main window back", lambda: m.s.shown(m.s.main))
    m.s.click("Send to Tray", m.s.main, "push button")
    m.s.wait("the main window in the tray", lambda: not m.s.shown(m.s.main))
    call("org.mpris.MediaPlayer2.Raise")
    m.s.wait("the main window raised", lambda: m.s.shown(m.s.main))


def case_seeked_on_slider(m):
    """The user drags the position slider's thumb: Seeked tells the new position, which the
    Position property then reads too."""
    sld = m.s.find("Position", m.s.main, "slider")
    length = sld.queryValue().maximumValue
    before = len(m.monitor.seeks())
    was = properties()["Position"] / 1000
    box = sld.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The thumb's centre lies about half its length in from the ends.
    inner = box.width - 16
    start = box.x + 8 + int(inner * was / length)
    target = box.x + 8 + int(inner * (0.25 if was > length / 2 else 0.75))
    y = box.y + box.height // 2
    run("xdotool", "mousemove", str(start), str(y), "mousedown", "1",
        "mousemove", str((start + target) // 2), str(y), "mousemove", str(target), str(y),
        "mouseup", "1")
    m.s.wait(f"a Seeked signal (the position was {was:.0f} ms)",
             lambda: len(m.monitor.seeks()) > before, deadline=5)
    told = m.monitor.seeks()[before] / 1000
    at = properties()["Position"] / 1000
    # The drag covers a quarter of the file at least: ten seconds.
    if abs(told - at) > 2000 or abs(told - was) < 5000:
        raise Failure(f"Seeked told {told:.0f} ms; the position was {was:.0f} ms, is {at:.0f} ms")


def case_stop_while_paused_then_play_then_pause(m):
    """Pause, Stop while paused, Play: Pause pauses again, and the sound stops."""
    playerctl("pause")
    m.wait_status("Paused")
    m.soft(m.abilities_follow_buttons, "paused")
    playerctl("stop")
    m.wait_status("Stopped")
    m.soft(m.abilities_follow_buttons, "stopped")
    playerctl("play")
    m.wait_status("Playing")
    m.s.wait_stream("playing", lambda st: not st["corked"])
    playerctl("pause")
    m.wait_status("Paused")
    m.s.wait_stream("corked", lambda st: st["corked"])


# The cases that end the program, each on a start of its own after the cases above.

def ending_quit_under_message_box(m, playlist):
    """Quit from the media controls under a message box, with a playlist opened from outside
    waiting for the box: the program ends cleanly and nothing of the playlist plays."""
    bad = os.path.join(m.s.music, "bad.mp3")
    with open(bad, "wb") as junk:
        junk.write(b"Z" * 5000)
    m.s.start(bad)
    box = m.s.pop_up(CORRUPT)
    pid = m.s.process.pid
    before = len(sink_inputs(pid))
    open_uri(playlist)
    call("org.mpris.MediaPlayer2.Quit")
    streams = []

    def ended():
        streams.append(sink_inputs(pid))
        return m.s.process.poll() is not None
    try:
        m.s.wait("the program to end after Quit", ended)
    except Failure:
        if not m.s.shown(box):
            raise
        m.s.answer(CORRUPT, "OK")
        m.s.wait("the program to end after Quit and OK", ended)
    code = m.s.process.returncode
    if code != 0:
        raise Failure(f"the program ended with {code}" +
                      (f" (signal {-code})" if code < 0 else ""))
    new = [found for found in streams if len(found) > before or
           any(not stream["corked"] for stream in found)]
    if new:
        raise Failure(f"the playlist was opened as the program ended: streams {new[0]}")


CASES = [case_metadata_after_next, case_volume, case_volume_out_of_range,
         case_pause_refused_while_editing, case_raise, case_seeked_on_slider,
         case_stop_while_paused_then_play_then_pause, case_open_uri_under_message_box]
ENDINGS = [ending_quit_under_message_box]


def main():
    tunvera, output, name = sys.argv[1:4]
    s = Session(tunvera, os.path.join(output, name))
    m = MediaControls(s)
    failures = []
    try:
        os.makedirs(s.playlists)
        for title, artist, seconds in (FIRST, SECOND):
            tone(os.path.join(s.music, f"{title}.mp3"), title, artist, seconds)
        playlist = os.path.join(s.playlists, "two.m3u")
        with open(playlist, "w", newline="") as lines:
            lines.write(f"C:\\Music\\{FIRST[0]}.mp3\r\nC:\\Music\\{SECOND[0]}.mp3\r\n")
        s.start_tray()
        m.monitor = Monitor()
        s.start(playlist)
        s.wait_playing(FIRST[0])
        m.start_index = len(m.monitor.changes())
        m.start = properties()
        for case in CASES:
            began = time.monotonic()
            m.failed = []
            try:
                case(m)
            except Failure as error:
                m.failed.append(str(error))
            if not m.failed:
                print(f"ok {case.__name__} ({time.monotonic() - began:.1f} s)", flush=True)
                continue
            for error in m.failed:
                failures.append(f"{case.__name__}: {error}")
                print(f"FAIL: {case.__name__}: {error}", file=sys.stderr, flush=True)
            s.step(f"failed {case.__name__}")
            m.playing()
        s.exit()
        for ending in ENDINGS:
            began = time.monotonic()
            try:
                ending(m, playlist)
                print(f"ok {ending.__name__} ({time.monotonic() - began:.1f} s)", flush=True)
            except Failure as error:
                failures.append(f"{ending.__name__}: {error}")
                print(f"FAIL: {ending.__name__}: {error}", file=sys.stderr, flush=True)
                s.step(f"failed {ending.__name__}")
                if s.process.poll() is None:
                    s.process.kill()
                    s.process.wait()
    except Exception as error:
        failures.append(f"{type(error).__name__}: {error}")
        traceback.print_exc()
        try:
            s.step("failed")
        except Exception:
            pass
    finally:
        if m.monitor:
            m.monitor.stop()
        s.close()
    if failures:
        print(f"{len(failures)} of the media-control cases failed; screenshots: {s.shots}",
              file=sys.stderr)
        sys.exit(1)
    print("media controls passed")


if __name__ == "__main__":
    main()
