"""The built program as a person uses it: real windows on a display, found through the
accessibility tree, driven as a person drives them, and judged by window titles, widget states,
the sound server's streams and the files on disk.

On an X display the flows use real pointer clicks and key presses (xdotool). Under Wayland no
program may drive another's pointer or keyboard, and a headless compositor has no seat at all:
there they act as assistive technology does, through the controls' own actions, editable text
and values over AT-SPI (TUNVERA_E2E_DISPLAY=wayland).

Usage: tunvera_e2e.py TUNVERA OUTPUT_FOLDER FLOW
Runs under run_e2e.sh (a display of its own, an accessibility bus, a private session bus).
Each step leaves a screenshot in OUTPUT_FOLDER/FLOW; they are kept only when the flow fails.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import ctypes
import ctypes.util

import mutagen.id3
import pyatspi
from gi.repository import GLib

DEADLINE = 30.0
WAYLAND = os.environ.get("TUNVERA_E2E_DISPLAY") == "wayland"


class Failure(Exception):
    pass


def run(*command, check=True):
    done = subprocess.run(command, capture_output=True, text=True)
    if check and done.returncode != 0:
        raise Failure(f"{command[0]} failed: {done.stderr.strip()}")
    return done.stdout


def tone(path, title, artist, seconds=3):
    """An MP3 file with an ID3v2 tag, made the way the other tests make theirs."""
    wav = path + ".wav"
    run("sox", "-n", "-r", "44100", "-c", "2", wav, "synth", str(seconds), "sine", "440",
        "vol", "0.3")
    run("lame", "--silent", "--noreplaygain", "--cbr", "-b", "128", wav, path)
    os.remove(wav)
    run("id3v2", "-t", title, "-a", artist, path)


def sink_inputs(pid):
    """The sound server's streams of one process: [{'corked': bool, 'volume': percent}]."""
    streams = []
    for block in run("pactl", "list", "sink-inputs").split("\n\n"):
        if f'application.process.id = "{pid}"' not in block:
            continue
        corked = re.search(r"Corked: (\w+)", block)
        volume = re.search(r"Volume: .*?(\d+)%", block)
        streams.append({"corked": corked and corked.group(1) == "yes",
                        "volume": int(volume.group(1)) if volume else None})
    return streams


def sink_volume():
    return int(re.search(r"(\d+)%", run("pactl", "get-sink-volume", "@DEFAULT_SINK@")).group(1))

def tray_owned():
    """Whether a system tray holds the display's tray selection (where Qt looks for one)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("the display does not answer")
    try:
        return x11.XGetSelectionOwner(
            display, x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) != 0
    finally:
        x11.XCloseDisplay(display)


def geometry(window):
    """(x, y, width, height) of an X window on the screen."""
    shell = dict(line.split("=", 1) for line in run(
        "xdotool", "getwindowgeometry", "--shell", window).split())
    return tuple(int(shell[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure(f"'{accessible.name}' is not on the screen")
    return box.x + box.width // 2, box.y + box.height // 2


class PointerAndKeys:
    """A person's pointer and keyboard on the X display."""

    def press(self, target):
        """A click on a button, a check box or a menu item."""
        x, y = centre(target)
        run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def replace_text(self, edit, text):
        """A click into the box, all of its text selected and the new text typed over it."""
        self.press(edit)
        run("xdotool", "key", "--delay", "50", "ctrl+a")
        run("xdotool", "type", "--delay", "20", text)

    def slide(self, slider, share):
        """The middle button puts a slider's thumb where it is pressed."""
        box = slider.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x = box.x + int(box.width * share)
        run("xdotool", "mousemove", str(x), str(box.y + box.height // 2), "click", "2")

    def screenshot(self, path):
        run("import", "-window", "root", path, check=False)


class AssistiveTechnology:
    """The controls' own actions, editable text and values, as a screen reader or a switch
    device uses them."""

    def act(self, target, *names):
        action = target.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in names:
                action.doAction(i)
                return
        raise Failure(f"'{target.name}' has none of the actions {names}")

    def press(self, target):
        if target.getRoleName() == "check box":
            self.act(target, "Toggle", "Press")
        else:
            self.act(target, "Press", "Click")

    def replace_text(self, edit, text):
        edit.queryEditableText().setTextContents(text)

    def slide(self, slider, share):
        value = slider.queryValue()
        value.currentValue = value.minimumValue + share * (value.maximumValue - value.minimumValue)

    def screenshot(self, path):
        # The private weston lets its clients take pictures (--debug); the picture is written to
        # the working folder under a name of its own.
        folder = tempfile.mkdtemp(prefix="tunvera-shot.")
        try:
            subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True, timeout=10)
            for name in os.listdir(folder):
                shutil.move(os.path.join(folder, name), path)
        except (OSError, subprocess.TimeoutExpired):
            pass
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class Session:
    """One run of the program in a world of temporary drives."""

    def __init__(self, tunvera, shots):
        self.tunvera = tunvera
        self.shots = shots
        self.step_number = 0
        self.root = tempfile.mkdtemp(prefix="tunvera-e2e.")
        self.c = os.path.join(self.root, "C")
        self.music = os.path.join(self.c, "Music")
        self.playlists = os.path.join(self.music, "My Playlists")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.music)
        os.makedirs(self.runtime, mode=0o700)
        self.process = None
        self.tray = None
        self.menus = []
        self.presses = 0
        self.known = {}
        self.drives = f"C={self.c}"
        self.began = time.monotonic()
        self.input = AssistiveTechnology() if WAYLAND else PointerAndKeys()

    def environment(self):
        env = dict(os.environ)
        env.update({
            "TUNVERA_DRIVES": self.drives,
            "HOME": self.c,
            "XDG_CONFIG_HOME": os.path.join(self.c, ".config"),
            "XDG_MUSIC_DIR": self.music,
            "XDG_DOCUMENTS_DIR": os.path.join(self.c, "Documents"),
            "XDG_RUNTIME_DIR": self.runtime,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        if WAYLAND:
            # As in a Wayland session: Qt picks its platform itself, and no X display is there.
            env.pop("QT_QPA_PLATFORM", None)
            # Qt 6.4's Wayland text input dies on the first focused edit box when the compositor
            # has no seat, as a headless one has not; the compose input context, which many
            # desktops choose, has no such fault.
            env["QT_IM_MODULE"] = "compose"
        else:
            env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def start(self, *arguments):
        self.process = subprocess.Popen([self.tunvera, *arguments], env=self.environment())
        self.main = self.window("Tunvera")
        self.step("started")

    def close(self):
        for process in (self.process, self.tray):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    # Waiting and looking.

    def wait(self, what, condition, deadline=DEADLINE):
        end = time.monotonic() + deadline
        while True:
            try:
                value = condition()
            except (Failure, LookupError, RuntimeError):
                value = None
            if value:
                return value
            if self.process and self.process.poll() is not None:
                raise Failure(f"the program ended ({self.process.returncode}) waiting for {what}")
            if time.monotonic() > end:
                raise Failure(f"never saw {what}")
            time.sleep(0.1)

    def application(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        raise LookupError("no application")

    def windows(self):
        return [w for w in self.application() if w is not None]

    def window(self, title, deadline=DEADLINE):
        """A shown top-level window whose title starts with `title`."""
        def find():
            for w in self.windows():
                if (w.name or "").startswith(title) and w.getState().contains(
                        pyatspi.STATE_SHOWING):
                    return w
        return self.wait(f"the window '{title}'", find, deadline)

    def title(self):
        return self.main.name

    def find(self, name, within=None, role=None, deadline=DEADLINE):
        """A control by its accessible name; the main window's controls are looked up once (each
        look at the tree costs a bus call per control)."""
        key = (name, role)
        if within is None and key in self.known:
            return self.known[key]

        def look():
            for w in ([within] if within else self.windows()):
                found = pyatspi.findDescendant(
                    w, lambda a: a.name == name and (role is None or a.getRoleName() == role))
                if found:
                    return found
        found = self.wait(f"the control '{name}'", look, deadline)
        if within is None and found.getApplication() and self.main in self.windows():
            if pyatspi.findAncestor(found, lambda a: a == self.main):
                self.known[key] = found
        return found

    def value(self, name):
        return self.find(name).queryValue().currentValue

    def never(self, what, condition, seconds=2.0):
        """`condition` stays false for `seconds`: long enough for what it looks for to have come
        had the program done it."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition():
                raise Failure(f"saw {what}")
            time.sleep(0.1)

    def wait_title(self, text):
        self.wait(f"the title '{text}' (is '{self.title()}')", lambda: self.title() == text)

    def streams(self):
        return sink_inputs(self.process.pid)

    def playing_title(self):
        """The title of the file that plays, as the program tells the desktop's media controls."""
        reply = run("gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.tunvera",
                    "--object-path", "/org/mpris/MediaPlayer2", "--method",
                    "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player",
                    "Metadata")
        found = re.search(r"'xesam:title': <'([^']*)'>", reply)
        return found.group(1) if found else None

    def wait_playing(self, title):
        """`title` plays: its tag reached the desktop, the caption says so, a stream sounds."""
        self.wait(f"'{title}' playing (plays '{self.playing_title()}')",
                  lambda: self.playing_title() == title)
        self.wait_title("Tunvera  --  STATUS: Playing")
        self.wait_stream("playing", lambda st: not st["corked"])
        self.step(f"playing {title}")

    def check(self, name, on):
        box = self.find(name, role="check box")
        if box.getState().contains(pyatspi.STATE_CHECKED) != on:
            self.click(name, role="check box")
        self.wait(f"'{name}' {'on' if on else 'off'}",
                  lambda: box.getState().contains(pyatspi.STATE_CHECKED) == on)

    def wait_stream(self, what, test):
        return self.wait(f"a stream {what} (streams: {self.streams()})",
                         lambda: any(test(s) for s in self.streams()))


    # The system tray.

    def start_tray(self):
        """A system tray in a panel along the screen's top left edge."""
        self.tray = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width",
             "200", "--height", "30"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait("a system tray", lambda: self.tray.poll() is None and tray_owned())

    def tray_icon(self):
        """The box of the program's icon: the program's window inside the tray's panel."""
        panels = run("xdotool", "search", "--onlyvisible", "--class", "trayer",
                     check=False).split()
        mine = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                   check=False).split()
        for panel in panels:
            px, py, pw, ph = geometry(panel)
            for window in mine:
                x, y, w, h = geometry(window)
                if (w > 0 and h > 0 and px <= x and x + w <= px + pw and py <= y
                        and y + h <= py + ph):
                    return x, y, w, h
        return None

    def watch_menus(self):
        """Pop-up menus are no children of the application in the accessibility tree: they are
        known by the events of their showing."""
        def shown(event):
            if event.source is not None and event.source.name == "POP_UP":
                self.menus.append(event.source)
        self.menu_listener = shown
        pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")

    def menu(self):
        """The pop-up menu when it is shown."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        for menu in self.menus:
            if menu.getState().contains(pyatspi.STATE_SHOWING):
                return menu
        return None

    def menu_items(self, menu):
        """The menu's rows as (caption, enabled, checked); a separator line is '-'."""
        items = []
        for item in menu:
            if item is None:
                continue
            if item.getRoleName() == "separator":
                items.append("-")
                continue
            state = item.getState()
            items.append((item.name, state.contains(pyatspi.STATE_SENSITIVE),
                          state.contains(pyatspi.STATE_CHECKED)))
        return items

    def open_menu(self):
        """Presses the right button on the tray icon: the menu opens there. Two presses in a
        row land apart, or the second would be a double click."""
        x, y, w, h = self.wait("the icon in the tray", self.tray_icon)
        self.presses += 1
        px, py = x + w // 4, y + (h // 4 if self.presses % 2 else h * 3 // 4)
        run("xdotool", "mousemove", str(px), str(py), "click", "3")
        menu = self.wait("the pop-up menu", self.menu)
        box = menu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if abs(box.x - px) > 2 or abs(box.y - py) > 2:
            raise Failure(f"the menu opened at {box.x},{box.y}, not at the press {px},{py}")
        return menu

    def choose(self, caption):
        """Opens the pop-up menu and clicks its item `caption`; the menu closes."""
        menu = self.open_menu()
        self.step(f"menu for {caption}")
        item = self.wait(f"the menu item '{caption}'", lambda: pyatspi.findDescendant(
            menu, lambda a: a.name == caption and a.getRoleName() != "separator"))
        if not item.getState().contains(pyatspi.STATE_SENSITIVE):
            raise Failure(f"the menu item '{caption}' is disabled")
        x, y = self.centre(item)
        run("xdotool", "mousemove", str(x), str(y), "click", "1")
        self.wait("the menu to close", lambda: not self.menu())

    def shown(self, window):
        return window.getState().contains(pyatspi.STATE_SHOWING)

    # Acting as a person does.

    def centre(self, accessible):
        return centre(accessible)

    def click(self, name, within=None, role=None):
        target = self.find(name, within, role)
        self.wait(f"'{name}' enabled",
                  lambda: target.getState().contains(pyatspi.STATE_SENSITIVE))
        self.input.press(target)

    def keys(self, *keys):
        run("xdotool", "key", "--delay", "50", *keys)

    def step(self, name):
        self.step_number += 1
        os.makedirs(self.shots, exist_ok=True)
        self.input.screenshot(os.path.join(self.shots, f"{self.step_number:02d}-{name}.png"))
        print(f"step {self.step_number}: {name} ({time.monotonic() - self.began:.1f} s)", flush=True)

    def choose_file(self, dialog_title, name, button_name="Open"):
        """Writes a file name into the file dialog's "File name:" box and presses its Open (or
        Save) button; a press that only closed the name completer's pop-up is made again."""
        dialog = self.window(dialog_title)
        edit = self.find("File name:", dialog, "text")
        self.input.replace_text(edit, name)
        self.wait(f"'{name}' typed", lambda: edit.queryText().getText(0, -1) == name)
        self.step(f"dialog {dialog_title}")
        button = self.find(button_name, dialog, "push button")

        def open_pressed():
            if dialog in self.windows() and dialog.getState().contains(pyatspi.STATE_SHOWING):
                self.input.press(button)
                time.sleep(0.5)
                return False
            return True
        self.wait("the dialog to close", open_pressed)

    def pop_up(self, name, title):
        """A shown window of the program known by its object name (its accessible name) whose
        title, as the display server holds it, is `title`."""
        window = self.window(name)
        if WAYLAND:
            # Only the compositor holds a Wayland window's title, and weston tells no one.
            return window
        pattern = "^" + re.escape(title) + "$"
        self.wait(f"the title '{title}' on the screen", lambda: run(
            "xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
            pattern, check=False).strip())
        return window

    def answer(self, title, button):
        """Answers the message box titled `title` with `button` and waits for it to go."""
        box = self.window(title)
        self.step(f"box {title}")
        self.click(button, box, "push button")
        self.wait(f"the box '{title}' to close", lambda: box not in self.windows() or
                  not box.getState().contains(pyatspi.STATE_SHOWING))

    def pick_rows(self, list_name, within, *texts):
        """Selects the rows of a list whose texts start with `texts`: the first with a click,
        the others with Ctrl held."""
        view = self.find(list_name, within)
        for number, text in enumerate(texts):
            row = self.wait(f"the row '{text}' in {list_name}", lambda: pyatspi.findDescendant(
                view, lambda a: (a.name or "").startswith(text) and
                a.getRoleName() == "list item"))
            # Near the row's left end: widened entries reach far beyond the list's right edge.
            x, y = self.centre(row)
            x = min(x, row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x + 15)
            modifier = ["keydown", "ctrl"] if number else []
            release = ["keyup", "ctrl"] if number else []
            run("xdotool", *modifier, "mousemove", str(x), str(y), "click", "1", *release)
            self.wait(f"the row '{text}' selected",
                      lambda: row.getState().contains(pyatspi.STATE_SELECTED))

    def rows(self, list_name, within):
        view = self.find(list_name, within)
        return [row.name for row in view if row is not None and row.getRoleName() == "list item"]

    def exit(self):
        """Exit: the program ends and leaves no stream, no lock file and no process."""
        pid = self.process.pid
        self.click("cmd_Exit")
        try:
            code = self.process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("Exit did not end the program")
        if code != 0:
            raise Failure(f"the program ended with {code}")
        if sink_inputs(pid):
            raise Failure("a stream outlived the program")
        if os.path.exists(os.path.join(self.runtime, "tunvera.lock")):
            raise Failure("the lock file outlived the program")
        if os.path.exists(f"/proc/{pid}"):
            raise Failure("the process is still there")
        if self.processes():
            raise Failure(f"processes of the program are left: {self.processes()}")

    def processes(self):
        """Every process that runs in this session's world of drives."""
        mark = f"TUNVERA_DRIVES={self.drives}".encode()
        found = []
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if mark in environ.read().split(b"\0"):
                        found.append(int(entry))
            except (OSError, ValueError):
                pass
        return found


# The flows.

def pick_file(s, seconds):
    """Starts the program and picks a.mp3 ("Alpha" by Ann) in the real open dialog."""
    tone(os.path.join(s.music, "a.mp3"), "Alpha", "Ann", seconds)
    s.start()
    s.wait_title("Tunvera")
    s.click("cmdPick")
    s.choose_file("Open Audio File", "a.mp3")


def flow_open_file(s):
    """Pick a file in the real open dialog, hear it to its end, exit."""
    pick_file(s, 3)
    s.wait_title("Tunvera  --  STATUS: Playing")
    s.wait_stream("playing", lambda st: not st["corked"])
    s.step("playing")
    s.wait("the position to move", lambda: s.value("sld") > 0)
    length = s.find("sld").queryValue().maximumValue
    if not 2900 <= length <= 3100:
        raise Failure(f"the slider's length is {length} ms")
    s.wait_title("Tunvera  --  STATUS: Stopped")
    s.step("ended")
    if s.value("sld") != length:
        raise Failure(f"the position at the end is {s.value('sld')}, not {length}")
    if any(not st["corked"] for st in s.streams()):
        raise Failure(f"a stream still plays at the end: {s.streams()}")
    s.exit()


def flow_pause(s):
    """Pick a file, hear it, pause it: its stream corks; Exit leaves no stream."""
    pick_file(s, 20)
    s.wait_playing("Alpha")
    s.click("cmdPause")
    s.wait_title("Tunvera  --  STATUS: Paused")
    s.wait_stream("corked", lambda st: st["corked"])
    s.step("paused")
    if any(not st["corked"] for st in s.streams()):
        raise Failure(f"a stream still plays while paused: {s.streams()}")
    s.exit()


def flow_playlist(s):
    """A three-file playlist with repeat, then with shuffle, skipping both ways."""
    titles = ["Alpha", "Beta", "Gamma"]
    for name, title in zip("abc", titles):
        tone(os.path.join(s.music, f"{name}.mp3"), title, "Ann", 6)
    os.makedirs(s.playlists)
    with open(os.path.join(s.playlists, "list.m3u"), "w", newline="") as playlist:
        playlist.write("C:\\Music\\a.mp3\r\n..\\b.mp3\r\nC:\\Music\\c.mp3\r\n")
    s.start()
    s.check("chk_Repeat", True)
    s.click("cmd_Select_Playlist")
    s.choose_file("Open", "list.m3u")
    s.wait_playing("Alpha")
    s.click("cmd_Skip2NextSel")
    s.wait_playing("Beta")
    s.click("cmd_Skip2PrevSel")
    s.wait_playing("Alpha")
    # Back from the first entry with repeat on wraps round to the last.
    s.click("cmd_Skip2PrevSel")
    s.wait_playing("Gamma")
    # Its end starts the list over.
    s.wait_playing("Alpha")
    s.check("chk_Repeat", False)
    s.click("cmd_Skip2NextSel")
    s.wait_playing("Beta")
    s.click("cmd_Skip2NextSel")
    s.wait("'Gamma' playing", lambda: s.playing_title() == "Gamma")
    s.wait_title("Tunvera  --  STATUS: End of Playlist")
    s.step("end of playlist")

    # With shuffle, a round forward plays every file once, in some order.
    s.check("chk_Shuffle", True)
    s.click("cmd_Select_Playlist")
    s.choose_file("Open", "list.m3u")
    heard = [s.wait("a title", s.playing_title)]
    s.wait_playing(heard[0])
    for _ in range(2):
        s.click("cmd_Skip2NextSel")
        heard.append(s.wait("the next title", lambda: s.playing_title() not in heard and
                            s.playing_title()))
        s.wait_playing(heard[-1])
    if sorted(heard) != titles:
        raise Failure(f"a shuffled round played {heard}")
    s.click("cmd_Skip2PrevSel")
    s.wait("another title", lambda: s.playing_title() != heard[-1])
    s.wait_playing(s.playing_title())
    if len(s.streams()) != 1:
        raise Failure(f"the program has not one stream but {s.streams()}")
    s.exit()


def flow_tag_edit(s):
    """Edit and save the title while the file plays: the sound goes on from where it was and
    another tag reader finds the new title."""
    path = os.path.join(s.music, "a.mp3")
    pick_file(s, 12)
    s.wait_playing("Alpha")
    s.wait("the position to pass 1 s", lambda: s.value("sld") > 1000)
    s.click("cmd_Edit_MP3_Tag")
    title = s.find("text_Title")
    s.wait("the title in its edit box", lambda: title.getState().contains(
        pyatspi.STATE_SHOWING) and title.queryText().getText(0, -1) == "Alpha")
    s.input.replace_text(title, "Omega")
    s.wait("the new title typed", lambda: title.queryText().getText(0, -1) == "Omega")
    s.step("edited")
    before = s.value("sld")
    s.click("cmd_Save_MP3_Data")
    s.wait_playing("Omega")
    s.wait("the position to move on from the save", lambda: s.value("sld") > before + 500)
    if s.title() != "Tunvera  --  STATUS: Playing":
        raise Failure(f"after the save the caption is '{s.title()}'")
    tag = mutagen.id3.ID3(path)
    if str(tag["TIT2"]) != "Omega" or str(tag["TPE1"]) != "Ann":
        raise Failure(f"mutagen reads title '{tag.get('TIT2')}', artist '{tag.get('TPE1')}'")
    s.exit()


def flow_volumes(s):
    """Both volume sliders, set with the pointer (the middle button puts the thumb where it
    is pressed): the sound server shows the output's volume and the program's stream volume."""
    pick_file(s, 20)
    s.wait_playing("Alpha")
    for name, share in (("Slider2", 0.25), ("Slider1", 0.75)):
        slider = s.find(name)
        s.input.slide(slider, share)
        s.wait(f"{name} near {share:.0%}", lambda: abs(
            slider.queryValue().currentValue / 65535 - share) < 0.05)
        s.step(f"{name} moved")
    s.wait(f"the output at about 25% (is {sink_volume()}%)", lambda: 20 <= sink_volume() <= 30)
    s.wait_stream("at about 75%", lambda st: 70 <= st["volume"] <= 80 and not st["corked"])
    s.exit()


def library(s, folder, names):
    """A second drive, D:, holding one music folder of short tagged files."""
    d = os.path.join(s.root, "D")
    os.makedirs(os.path.join(d, folder))
    for name in names:
        tone(os.path.join(d, folder, f"{name}.mp3"), name.upper(), "Ann", 2)
    s.drives = f"C={s.c};D={d}"
    return d


def open_manager(s):
    s.start()
    s.click("Command1")
    manager = s.pop_up("form_Playlist", "Tunvera - mp3 Playlist Manager - v1.0")
    s.wait("the main window hidden", lambda: not s.main.getState().contains(
        pyatspi.STATE_SHOWING))
    s.step("manager")
    return manager


def flow_manager(s):
    """Scan, add three files from a library folder, reorder them, save the playlist, open it
    again and play it in the main window."""
    library(s, "Rock", "abc")
    manager = open_manager(s)
    s.click("Scan for .mp3/.m3u files", manager)
    s.answer("mp3 file search", "OK")
    s.wait("the scan's library folders", lambda: any(
        row.endswith("\\Rock") for row in s.rows("list_Library_Folders", manager)))
    rock = next(row for row in s.rows("list_Library_Folders", manager) if row.endswith("\\Rock"))
    s.pick_rows("list_Library_Folders", manager, rock)
    s.wait("the folder's files", lambda: s.rows("File1", manager) == ["a.mp3", "b.mp3", "c.mp3"])
    s.pick_rows("File1", manager, "a.mp3", "b.mp3", "c.mp3")
    s.step("files selected")
    s.click("Add", manager, "push button")
    selections = s.pop_up("form_Playlist_Selected", "Tunvera - PlayList Selections")
    s.wait("three entries", lambda: len(s.rows("list_Playlist", selections)) == 3)
    # c moves up above b, then a moves down below c: c, a, b.
    s.pick_rows("list_Playlist", selections, "c.mp3")
    s.click("Move Up", selections, "push button")
    s.wait("c second", lambda: s.rows("list_Playlist", selections)[1].startswith("c.mp3"))
    s.pick_rows("list_Playlist", selections, "a.mp3")
    s.click("Move Down", selections, "push button")
    order = lambda: [row.split()[0] for row in s.rows("list_Playlist", selections)]
    s.wait("the order c, a, b", lambda: order() == ["c.mp3", "a.mp3", "b.mp3"])
    s.step("reordered")
    s.click("Return", selections, "push button")
    s.click("SAVE", manager, "push button")
    s.choose_file(" Save a Playlist ...", "mix.m3u", "Save")
    s.answer("File Save Completed", "OK")
    saved = os.path.join(s.playlists, "mix.m3u")
    with open(saved, "rb") as playlist:
        content = playlist.read()
    # The walk names a drive by the drive list's lower-case letter.
    root = "d:"
    if rock != "d:\\Rock":
        raise Failure(f"the library folder is '{rock}'")
    expected = "".join(f"{root}\\Rock\\{name}.mp3\r\n" for name in "cab").encode()
    if content != expected:
        raise Failure(f"the saved playlist holds {content!r}, not {expected!r}")

    s.click("OPEN", manager, "push button")
    s.choose_file("Open a Playlist File", "mix.m3u")
    s.wait("the opened playlist's lines", lambda: s.rows("list_Playlist", selections) ==
           [f"{root}\\Rock\\{name}.mp3" for name in "cab"])
    s.step("opened")
    s.click("Return", selections, "push button")
    s.click("PLAY", manager, "push button")
    s.wait("the main window shown", lambda: s.main.getState().contains(pyatspi.STATE_SHOWING))
    s.wait_playing("C")
    s.wait_playing("A")
    s.exit()


def flow_validate(s):
    """Two stored playlists each name a missing file: Yes deletes the first, No keeps the
    second as it was; each music folder gets its rebuilt playlists."""
    d = library(s, "Rock", "ab")
    os.makedirs(s.playlists)
    gone = os.path.join(s.playlists, "bad1.m3u")
    kept = os.path.join(s.playlists, "bad2.m3u")
    with open(gone, "wb") as playlist:
        playlist.write(b"D:\\Rock\\a.mp3\r\nD:\\Rock\\lost.mp3\r\n")
    kept_bytes = b"D:\\Rock\\missing.mp3\r\nD:\\Rock\\b.mp3\r\n"
    with open(kept, "wb") as playlist:
        playlist.write(kept_bytes)
    manager = open_manager(s)
    s.click("VALIDATE", manager, "push button")
    # Step 2 checks a folder's playlists in name order.
    s.answer("ERROR: m3u file fails validation", "Yes")
    s.answer("ERROR: m3u file fails validation", "No")
    s.answer("VALIDATION Scan Complete", "OK")
    if os.path.exists(gone):
        raise Failure("the playlist answered Yes is still there")
    with open(kept, "rb") as playlist:
        if playlist.read() != kept_bytes:
            raise Failure("the playlist answered No was changed")
    folder = [n for n in os.listdir(os.path.join(d, "Rock")) if n.startswith("aaa - ")]
    collected = [n for n in os.listdir(s.playlists) if n.startswith("aaa - ")]
    if folder != ["aaa - d__Rock.m3u"] or collected != folder:
        raise Failure(f"rebuilt playlists: {folder} in the folder, {collected} collected")
    with open(os.path.join(d, "Rock", folder[0]), "rb") as playlist:
        if playlist.read() != b"a.mp3\r\nb.mp3\r\n":
            raise Failure("the folder playlist's lines are wrong")
    root = "d:"
    with open(os.path.join(s.playlists, collected[0]), "rb") as playlist:
        lines = "".join(f"{root}\\Rock\\{n}.mp3\r\n" for n in "ab").encode()
        if playlist.read() != lines:
            raise Failure("the collected playlist's lines are wrong")
    s.click("Exit (Return to Player)", manager, "push button")
    s.wait("the main window shown", lambda: s.main.getState().contains(pyatspi.STATE_SHOWING))
    s.exit()

def tray_menu(status, paused=False, shuffle="OFF", repeat="OFF"):
    """The pop-up menu's rows as they should be."""
    return [("Tunvera", True, False), "-", (status, True, False), "-",
            ("Select Playlist ", True, False), ("Select Audio File", True, False), "-",
            (f"Shuffle Play = {shuffle}", True, shuffle == "ON"),
            (f"Repeat Play = {repeat}", True, repeat == "ON"), "-",
            ("Stop", True, False), ("Play", True, False), ("Pause", not paused, False),
            ("Resume", paused, False), ("Skip to Prev Sel.", True, False),
            ("Skip to Next Sel.", True, False), "-", ("Restore", True, False),
            ("Exit", True, False), "-", ("Continue", True, False), ("Adjust Volume", True, False)]


def flow_tray(s):
    """Send to Tray, then real clicks on the icon in a system tray: left and double clicks do
    nothing, a right-button press opens the pop-up menu, whose items drive the program."""
    for name, title in zip("ab", ("Alpha", "Beta")):
        tone(os.path.join(s.music, f"{name}.mp3"), title, "Ann", 30)
    os.makedirs(s.playlists)
    playlist = os.path.join(s.playlists, "list.m3u")
    with open(playlist, "w", newline="") as lines:
        lines.write("C:\\Music\\a.mp3\r\nC:\\Music\\b.mp3\r\n")
    s.start_tray()
    s.watch_menus()
    s.start(playlist)
    s.wait_playing("Alpha")
    s.click("cmd_Send_to_Tray")
    s.wait("the main window hidden", lambda: not s.shown(s.main))
    x, y, w, h = s.wait("the icon in the tray", s.tray_icon)
    s.step("in the tray")

    # Left clicks near the icon's right edge, away from where the menu opens.
    run("xdotool", "mousemove", str(x + w * 3 // 4), str(y + h // 2), "click", "1")
    run("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
    s.step("left clicks")
    s.never("a menu or the main window after left clicks on the icon",
            lambda: s.menu() or s.menus or s.shown(s.main))
    menu = s.open_menu()
    s.step("menu")
    if s.shown(s.main):
        raise Failure("a left click or a double click on the icon showed the main window")
    items = s.menu_items(menu)
    if items != tray_menu("STATUS: Playing"):
        raise Failure(f"the menu's items are {items}")
    s.keys("Escape")
    s.wait("the menu to close", lambda: not s.menu())

    s.choose("Continue")
    if s.shown(s.main) or not s.wait_stream("playing", lambda st: not st["corked"]):
        raise Failure("Continue did more than close the menu")
    s.choose("Repeat Play = OFF")
    repeat = s.find("chk_Repeat", role="check box")
    s.wait("'chk_Repeat' on", lambda: repeat.getState().contains(pyatspi.STATE_CHECKED))
    s.choose("Pause")
    s.wait_stream("corked", lambda st: st["corked"])
    s.wait_title("Tunvera  --  STATUS: Paused")
    items = s.menu_items(s.open_menu())
    if items != tray_menu("STATUS: Paused", paused=True, repeat="ON"):
        raise Failure(f"the menu's items when paused are {items}")
    s.keys("Escape")
    s.wait("the menu to close", lambda: not s.menu())
    s.choose("Resume")
    s.wait_stream("playing again", lambda st: not st["corked"])
    s.wait_title("Tunvera  --  STATUS: Playing")

    # A skip from the menu leaves the main window in the tray.
    s.choose("Skip to Next Sel.")
    s.wait_playing("Beta")
    if s.shown(s.main):
        raise Failure("a skip from the menu showed the main window")

    s.choose("Adjust Volume")
    volumes = s.window("Tunvera - Volume Controls")
    shown = s.wait("the volume window on the screen", lambda: run(
        "xdotool", "search", "--onlyvisible", "--pid", str(s.process.pid), "--name",
        "^Tunvera - Volume Controls$", check=False).split())
    # With no window manager to place it, it covers the tray: it is moved aside.
    run("xdotool", "windowmove", shown[0], "300", "300")
    s.wait("the volume window moved", lambda: geometry(shown[0])[1] >= 300)
    s.step("volume controls")
    s.choose("Restore")
    s.wait("the main window shown", lambda: s.shown(s.main))
    s.wait("the volume window hidden", lambda: volumes not in s.windows() or
           not s.shown(volumes))
    s.step("restored")
    if len(s.streams()) != 1:
        raise Failure(f"the program has not one stream but {s.streams()}")
    s.exit()


FLOWS = {name[5:]: f for name, f in globals().items() if name.startswith("flow_")}


def main():
    tunvera, output, flow = sys.argv[1:4]
    shots = os.path.join(output, flow)
    shutil.rmtree(shots, ignore_errors=True)
    session = Session(tunvera, shots)
    try:
        FLOWS[flow](session)
    except Exception as error:
        try:
            session.step("failed")
        finally:
            print(f"FAIL: {flow}: {error}\nscreenshots: {shots}", file=sys.stderr)
        session.close()
        raise
    session.close()
    shutil.rmtree(shots, ignore_errors=True)
    print(f"{flow} passed")


if __name__ == "__main__":
    main()
