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

import hashlib
import json
import os
import pathlib
import re
import select
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import ctypes
import ctypes.util

import mutagen.id3
import pyatspi
from gi.repository import Gio, GLib

DEADLINE = 30.0
WAYLAND = os.environ.get("TUNVERA_E2E_DISPLAY") == "wayland"
HERE = os.path.dirname(os.path.abspath(__file__))
WATCHER = "org.kde.StatusNotifierWatcher"
PORTAL = "org.freedesktop.portal.Desktop"
NOTIFICATIONS = "org.freedesktop.Notifications"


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


def bus_call(service, path, interface, method, signature=None, arguments=None):
    """A call on the session bus; its reply's values."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = bus.call_sync(service, path, interface, method,
                          GLib.Variant(signature, arguments) if signature else None, None,
                          Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack() if reply else ()


def bus_property(service, path, interface, name):
    return bus_call(service, path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                    (interface, name))[0]


def dbusmenu_rows(service, menu):
    """A com.canonical.dbusmenu menu's rows as the pop-up menu's rows (caption, enabled,
    checked), a separator '-'; and each caption's item id."""
    _, (_, _, children) = bus_call(service, menu, "com.canonical.dbusmenu", "GetLayout",
                                   "(iias)", (0, -1, []))
    rows, ids = [], {}
    for item, properties, _ in children:
        if not properties.get("visible", True):
            continue
        if properties.get("type") == "separator":
            rows.append("-")
            continue
        # A mnemonic is marked with "_" and a real underscore doubled.
        label = properties.get("label", "").replace("__", "\0").replace("_", "").replace(
            "\0", "_")
        rows.append((label, properties.get("enabled", True),
                     properties.get("toggle-state", 0) == 1))
        ids[label] = item
    return rows, ids


def portal_calls():
    """The questions the program has asked the portal of portal_host.py."""
    return json.loads(bus_call(PORTAL, "/org/tunvera/Test/Portal", "org.tunvera.Test.Portal",
                               "Calls")[0])


def portal_answer(code, paths=()):
    """The portal's chooser closes: 0 with the files chosen, 1 cancelled."""
    uris = [pathlib.Path(path).as_uri() for path in paths]
    if not bus_call(PORTAL, "/org/tunvera/Test/Portal", "org.tunvera.Test.Portal", "Answer",
                    "(uas)", (code, uris))[0]:
        raise Failure("the portal had no chooser open to answer")


def notices():
    """The notifications the program has sent the server of notify_host.py."""
    return json.loads(bus_call(NOTIFICATIONS, "/org/tunvera/Test/Notifications",
                               "org.tunvera.Test.Notifications", "Calls")[0])


def picture(path, colour):
    """A small real picture, of the type its name says; its bytes."""
    run("convert", "-size", "8x8", f"xc:{colour}", path)
    with open(path, "rb") as made:
        return made.read()


def local_file(uri):
    if not uri.startswith("file://"):
        raise Failure(f"'{uri}' names no local file")
    return urllib.parse.unquote(uri[len("file://"):])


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
        # The desktop's services that a flow hosts itself on its session bus.
        self.hosts = []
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
        # Qt's own file dialog whatever desktop the tests are run from: no platform theme of a
        # desktop's brings that desktop's dialog (a portal is kept off by the private bus).
        for name in ("QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                     "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
            env.pop(name, None)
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
        self.known = {}
        self.main = self.window("Tunvera")
        self.step("started")

    def close(self):
        for process in (self.process, self.tray, *self.hosts):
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

    def setting(self, setting):
        """The main window's check box "<setting> = ON" or "= OFF"."""
        return self.wait(f"the check box '{setting}'", lambda: pyatspi.findDescendant(
            self.main, lambda a: (a.name or "").startswith(setting + " = ") and
            a.getRoleName() == "check box"))

    def check(self, setting, on):
        box = self.setting(setting)
        if box.getState().contains(pyatspi.STATE_CHECKED) != on:
            self.input.press(box)
        shown = f"{setting} = {'ON' if on else 'OFF'}"
        self.wait(f"'{shown}'", lambda: box.getState().contains(pyatspi.STATE_CHECKED) == on
                  and box.name == shown)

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

    def start_sni_host(self):
        """A StatusNotifierItem tray (a KDE Plasma or AppIndicator panel) on the session bus."""
        self.tray = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "sni_host.py")])
        self.wait("a StatusNotifierItem host", lambda: bus_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", "(s)", (WATCHER,))[0])

    def start_host(self, script, name, *arguments):
        """A desktop service of the test's own (a portal, a notification server) that owns
        `name` on the session bus."""
        self.hosts.append(subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, script), *arguments]))
        self.wait(f"{name} on the bus", lambda: bus_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", "(s)", (name,))[0])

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
            if event.source is not None and event.source.getRoleName() == "popup menu":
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

    def pop_up(self, title):
        """A shown window of the program known by its title, as the accessibility tree and
        the display server hold it."""
        window = self.window(title)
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
        self.click("Exit", self.main, "push button")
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
    s.click("Select Audio File to Play", s.main)
    s.choose_file("Open Audio File", "a.mp3")


def flow_open_file(s):
    """Pick a file in the real open dialog, hear it to its end, exit."""
    pick_file(s, 3)
    s.wait_title("Tunvera  --  STATUS: Playing")
    s.wait_stream("playing", lambda st: not st["corked"])
    s.step("playing")
    s.wait("the position to move", lambda: s.value("Position") > 0)
    length = s.find("Position").queryValue().maximumValue
    if not 2900 <= length <= 3100:
        raise Failure(f"the slider's length is {length} ms")
    s.wait_title("Tunvera  --  STATUS: Stopped")
    s.step("ended")
    if s.value("Position") != length:
        raise Failure(f"the position at the end is {s.value('sld')}, not {length}")
    if any(not st["corked"] for st in s.streams()):
        raise Failure(f"a stream still plays at the end: {s.streams()}")
    s.exit()


def flow_pause(s):
    """Pick a file, hear it, pause it: its stream corks; Exit leaves no stream."""
    pick_file(s, 20)
    s.wait_playing("Alpha")
    s.click("Pause", s.main, "push button")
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
    s.check("Repeat Play", True)
    s.click("Select Playlist to Play", s.main)
    s.choose_file("Open", "list.m3u")
    s.wait_playing("Alpha")
    s.click("Skip to Next Selection", s.main)
    s.wait_playing("Beta")
    s.click("Skip to Prev. Selection", s.main)
    s.wait_playing("Alpha")
    # Back from the first entry with repeat on wraps round to the last.
    s.click("Skip to Prev. Selection", s.main)
    s.wait_playing("Gamma")
    # Its end starts the list over.
    s.wait_playing("Alpha")
    s.check("Repeat Play", False)
    s.click("Skip to Next Selection", s.main)
    s.wait_playing("Beta")
    s.click("Skip to Next Selection", s.main)
    s.wait("'Gamma' playing", lambda: s.playing_title() == "Gamma")
    s.wait_title("Tunvera  --  STATUS: End of Playlist")
    s.step("end of playlist")

    # With shuffle, a round forward plays every file once, in some order.
    s.check("Shuffle Play", True)
    s.click("Select Playlist to Play", s.main)
    s.choose_file("Open", "list.m3u")
    heard = [s.wait("a title", s.playing_title)]
    s.wait_playing(heard[0])
    for _ in range(2):
        s.click("Skip to Next Selection", s.main)
        heard.append(s.wait("the next title", lambda: s.playing_title() not in heard and
                            s.playing_title()))
        s.wait_playing(heard[-1])
    if sorted(heard) != titles:
        raise Failure(f"a shuffled round played {heard}")
    s.click("Skip to Prev. Selection", s.main)
    s.wait("another title", lambda: s.playing_title() != heard[-1])
    s.wait_playing(s.playing_title())
    if len(s.streams()) != 1:
        raise Failure(f"the program has not one stream but {s.streams()}")
    s.exit()


def edit_title(s, shown, typed):
    """Edit MP3 Info Tag, then the Title box, which shows `shown`, given `typed`; the box."""
    s.click("Edit MP3 Info Tag", s.main)
    title = s.find("Title", s.main, "text")
    s.wait("the title in its edit box", lambda: title.getState().contains(
        pyatspi.STATE_SHOWING) and title.queryText().getText(0, -1) == shown)
    s.input.replace_text(title, typed)
    s.wait("the new title typed", lambda: title.queryText().getText(0, -1) == typed)
    s.step("edited")
    return title


def flow_tag_edit(s):
    """Edit and save the title while the file plays: the sound goes on from where it was and
    another tag reader finds the new title."""
    path = os.path.join(s.music, "a.mp3")
    pick_file(s, 12)
    s.wait_playing("Alpha")
    s.wait("the position to pass 1 s", lambda: s.value("Position") > 1000)
    edit_title(s, "Alpha", "Omega")
    before = s.value("Position")
    s.click("Save MP3 Info Tag", s.main)
    s.wait_playing("Omega")
    s.wait("the position to move on from the save", lambda: s.value("Position") > before + 500)
    if s.title() != "Tunvera  --  STATUS: Playing":
        raise Failure(f"after the save the caption is '{s.title()}'")
    tag = mutagen.id3.ID3(path)
    if str(tag["TIT2"]) != "Omega" or str(tag["TPE1"]) != "Ann":
        raise Failure(f"mutagen reads title '{tag.get('TIT2')}', artist '{tag.get('TPE1')}'")
    s.exit()


def flow_tag_edit_hand_over(s):
    """A file handed in by a second start during a tag edit (as a file manager does) waits for
    the edit's end: the edit goes into the file it was opened on, then the new file plays with
    its own tag."""
    a, b = (os.path.join(s.music, name) for name in ("a.mp3", "b.mp3"))
    tone(a, "Song A", "Ann", 30)
    tone(b, "Song B", "Bob", 30)
    s.start(a)
    s.wait_playing("Song A")
    # The window's File Location, which reads the drive form of the file's place.
    location = s.find("C:\\Music\\a.mp3", s.main, "label")
    title = edit_title(s, "Song A", "Edited A")
    done = subprocess.run([s.tunvera, b], env=s.environment(), capture_output=True, text=True,
                          timeout=DEADLINE)
    if done.returncode != 0:
        raise Failure(f"the second start ended with {done.returncode}: {done.stderr.strip()}")
    s.never("b.mp3 taking over the edit", lambda: location.name != "C:\\Music\\a.mp3" or
            s.playing_title() != "Song A")
    typed = title.queryText().getText(0, -1)
    if typed != "Edited A":
        raise Failure(f"after the hand-over the title's edit box reads '{typed}'")
    s.step("handed over")
    s.click("Save MP3 Info Tag", s.main)
    s.wait_playing("Song B")
    s.wait(f"b.mp3's place shown (reads '{location.name}')",
           lambda: location.name == "C:\\Music\\b.mp3")
    for path, expected in ((a, "Edited A"), (b, "Song B")):
        found = str(mutagen.id3.ID3(path)["TIT2"])
        if found != expected:
            raise Failure(f"mutagen reads the title '{found}' in {os.path.basename(path)}, "
                          f"not '{expected}'")
    s.exit()


def flow_volumes(s):
    """Both volume sliders, set with the pointer (the middle button puts the thumb where it
    is pressed): the sound server shows the output's volume and the program's stream volume."""
    pick_file(s, 20)
    s.wait_playing("Alpha")
    for name, share in (("System Volume", 0.25), ("MP3 Volume", 0.75)):
        slider = s.find(name, s.main, "slider")
        s.input.slide(slider, share)
        s.wait(f"{name} near {share:.0%}", lambda: abs(
            slider.queryValue().currentValue / 65535 - share) < 0.05)
        # Its label reads the value, and is called what it reads.
        shown = f"{name}: {volume_percent(slider.queryValue().currentValue)}%"
        s.find(shown, s.main, "label")
        s.step(f"{name} moved")
    s.wait(f"the output at about 25% (is {sink_volume()}%)", lambda: 20 <= sink_volume() <= 30)
    s.wait_stream("at about 75%", lambda st: 70 <= st["volume"] <= 80 and not st["corked"])
    s.exit()


def volume_percent(value):
    """A volume as its label shows it: in tenths of a per cent, cut, not rounded."""
    tenths = int(value) * 1000 // 65536
    return f"{tenths // 10}" + (f".{tenths % 10}" if tenths % 10 else "")


def library(s, folder, names):
    """A second drive, D:, holding one music folder of short tagged files."""
    d = os.path.join(s.root, "D")
    os.makedirs(os.path.join(d, folder))
    for name in names:
        tone(os.path.join(d, folder, f"{name}.mp3"), name.upper(), "Ann", 2)
    s.drives = f"C={s.c};D={d}"
    return d


# The manager's file list, known by the words over it.
FILES = ".mp3/ .m3u files in the folder"


def open_manager(s):
    s.start()
    s.click("mp3 Playlist Manager", s.main)
    manager = s.pop_up("Tunvera - mp3 Playlist Manager - v1.0")
    s.wait("the main window hidden", lambda: not s.main.getState().contains(
        pyatspi.STATE_SHOWING))
    s.step("manager")
    return manager


def flow_manager(s):
    """Scan, add three files from a library folder, reorder them, save the playlist, open it
    again and play it in the main window."""
    d = library(s, "Rock", "abc")
    manager = open_manager(s)
    s.click("Scan for .mp3/.m3u files", manager)
    s.answer("mp3 file search", "OK")
    s.wait("the scan's library folders", lambda: any(
        row.endswith("\\Rock") for row in s.rows("Library Folders", manager)))
    rock = next(row for row in s.rows("Library Folders", manager) if row.endswith("\\Rock"))
    s.pick_rows("Library Folders", manager, rock)
    s.wait("the folder's files", lambda: s.rows(FILES, manager) == ["a.mp3", "b.mp3", "c.mp3"])
    s.pick_rows(FILES, manager, "a.mp3", "b.mp3", "c.mp3")
    s.step("files selected")
    s.click("Add", manager, "push button")
    selections = s.pop_up("Tunvera - PlayList Selections")
    s.wait("three entries", lambda: len(s.rows("Playlist", selections)) == 3)
    # c moves up above b, then a moves down below c: c, a, b.
    s.pick_rows("Playlist", selections, "c.mp3")
    s.click("Move Up", selections, "push button")
    s.wait("c second", lambda: s.rows("Playlist", selections)[1].startswith("c.mp3"))
    s.pick_rows("Playlist", selections, "a.mp3")
    s.click("Move Down", selections, "push button")
    order = lambda: [row.split()[0] for row in s.rows("Playlist", selections)]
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
    if rock != "d:\\Rock":
        raise Failure(f"the library folder is '{rock}'")
    # Other players know no drive letters: the files are named by their host paths, and OPEN
    # shows them in their drive form again.
    expected = "".join(f"{d}/Rock/{name}.mp3\r\n" for name in "cab").encode()
    if content != expected:
        raise Failure(f"the saved playlist holds {content!r}, not {expected!r}")

    s.click("OPEN", manager, "push button")
    s.choose_file("Open a Playlist File", "mix.m3u")
    s.wait("the opened playlist's lines", lambda: s.rows("Playlist", selections) ==
           [f"D:\\Rock\\{name}.mp3" for name in "cab"])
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
    with open(os.path.join(s.playlists, collected[0]), "rb") as playlist:
        lines = "".join(f"{d}/Rock/{n}.mp3\r\n" for n in "ab").encode()
        if playlist.read() != lines:
            raise Failure("the collected playlist's lines are wrong")
    s.click("Exit (Return to Player)", manager, "push button")
    s.wait("the main window shown", lambda: s.main.getState().contains(pyatspi.STATE_SHOWING))
    s.exit()


# Other people's files: a stick, a shared folder, a downloaded archive.

IN_OPEN = 0x20


class OpenWatch:
    """Which of the watched files any process opened (inotify): named pipes and terminals,
    which an open would wait on or act on."""

    def __init__(self, paths):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise Failure("inotify_init1 failed")
        self.paths = {}
        self.opened = set()
        for path in paths:
            wd = self.libc.inotify_add_watch(self.fd, os.fsencode(path), IN_OPEN)
            if wd < 0:
                raise Failure(f"cannot watch {path!r}")
            self.paths[wd] = path

    def opens(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return sorted(self.opened)
            at = 0
            while at < len(data):
                wd, mask, _, length = struct.unpack_from("iIII", data, at)
                if mask & IN_OPEN and wd in self.paths:
                    self.opened.add(self.paths[wd])
                at += 16 + length

    def close(self):
        os.close(self.fd)


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


class WindowPing(threading.Thread):
    """Asks a window four times a second whether it answers, as a window manager does before it
    calls a window not responding (_NET_WM_PING, answered by the program's event loop), on an X
    connection of its own; keeps the longest wait for an answer."""

    CLIENT_MESSAGE = 33
    STRUCTURE_NOTIFY = 1 << 17

    def __init__(self, window):
        super().__init__(daemon=True)
        self.window = window
        self.longest = 0.0
        self.pings = 0
        self.stopping = threading.Event()

    def run(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        for name in ("XFlush", "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(x11, name).argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        display = x11.XOpenDisplay(None)
        root = x11.XDefaultRootWindow(display)
        # The answer goes to the root window, to those who listen for its changes.
        x11.XSelectInput(display, root, self.STRUCTURE_NOTIFY)
        protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
        connection = x11.XConnectionNumber(display)
        event = XEvent()
        try:
            while not self.stopping.is_set():
                self.pings += 1
                message = XEvent()
                message.xclient.type = self.CLIENT_MESSAGE
                message.xclient.window = self.window
                message.xclient.message_type = protocols
                message.xclient.format = 32
                message.xclient.data[0] = ping
                message.xclient.data[1] = self.pings  # the time stamp, which the answer carries
                message.xclient.data[2] = self.window
                sent = time.monotonic()
                x11.XSendEvent(display, self.window, 0, 0, ctypes.byref(message))
                x11.XFlush(display)
                answered = False
                while not answered and not self.stopping.is_set():
                    select.select([connection], [], [], 0.05)
                    while x11.XPending(display):
                        x11.XNextEvent(display, ctypes.byref(event))
                        answered = answered or (
                            event.type == self.CLIENT_MESSAGE and event.xclient.data[0] == ping
                            and event.xclient.data[1] == self.pings)
                self.longest = max(self.longest, time.monotonic() - sent)
                self.stopping.wait(0.25)
        finally:
            x11.XCloseDisplay(display)

    def stop(self):
        self.stopping.set()
        self.join()


def snapshot(top):
    """Every name under `top` (its bytes) with what it is: a file's size, times and checksum, a
    link's target, anything else's type (and times). Only regular files are opened."""
    found = {}
    for folder, folders, files in os.walk(os.fsencode(top)):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode):
                digest = hashlib.sha256()
                if info.st_size <= 32 << 20:
                    with open(path, "rb") as file:
                        digest.update(file.read())
                found[path] = ("file", info.st_size, info.st_mtime_ns, info.st_ctime_ns,
                               digest.hexdigest())
            elif stat.S_ISLNK(info.st_mode):
                found[path] = ("link", os.readlink(path))
            elif stat.S_ISDIR(info.st_mode):
                # A folder's times change with its names, which the walk compares.
                found[path] = ("folder", info.st_ino)
            else:
                found[path] = (stat.S_IFMT(info.st_mode), info.st_ino, info.st_mtime_ns)
    return found


HOSTILE_TITLE = "<b>Bold</b> & <i>x</i>"
LATIN = "caf\udce9.mp3"  # café in Latin-1: a name that is not UTF-8


def hostile_world(s):
    """C:'s music and playlists as other people's files leave them. The ends of the terminal
    made, if any, and what must never be opened."""
    os.makedirs(s.playlists)
    picture = os.path.join(s.music, "picture")
    os.mkfifo(picture)
    tags = os.path.join(s.music, "tags.mp3")
    tone(tags, HOSTILE_TITLE, f'<img src="{picture}">', 30)
    run("id3v2", "-A", "<img src=/dev/zero>", tags)
    tone(os.path.join(s.music, "latin.mp3"), "Latin", "Lee", 30)
    os.rename(os.path.join(s.music, "latin.mp3"), os.path.join(s.music, LATIN))
    # A tag whose size claims 256 MB in front of one frame, in a sparse file of 300 MB.
    lying = os.path.join(s.music, "lying.mp3")
    with open(lying, "wb") as file:
        file.write(b"ID3\x03\x00\x00\x7f\x7f\x7f\x7f" + b"TIT2" + struct.pack(">I", 6) +
                   b"\0\0\0Lying")
    os.truncate(lying, 300 << 20)
    with open(os.path.join(s.playlists, "many.m3u"), "w", newline="") as playlist:
        playlist.write("C:\\Music\\tags.mp3\r\n" +
                       "".join(f"gone {n}.mp3\r\n" for n in range(40000)))
    with open(os.path.join(s.playlists, "blank.m3u"), "wb") as playlist:
        playlist.write(b"\n" * (16 << 20))
    latin = os.path.join(s.music, "D\udcfcsseldorf")
    os.makedirs(latin)
    with open(os.path.join(latin, "b\udce4d.m3u"), "wb") as playlist:
        playlist.write(b"..\\caf\xe9.mp3\r\n")
    for folder, name in ((s.music, "pipe.mp3"), (s.playlists, "pipe.m3u")):
        os.mkfifo(os.path.join(folder, name))
    # A terminal of the test's own, whose opening would act on it; /dev/null where there is none.
    try:
        ends = os.openpty()
        tty = os.ttyname(ends[1])
    except OSError:
        ends, tty = (), "/dev/null"
    for target, link in (("/dev/zero", os.path.join(s.music, "zero.mp3")),
                         ("/dev/null", os.path.join(s.music, "null.mp3")),
                         (tty, os.path.join(s.playlists, "tty.m3u")),
                         ("loop.mp3", os.path.join(s.music, "loop.mp3")),
                         ("..", os.path.join(latin, "up"))):
        os.symlink(target, link)
    # Validation's own playlist name, taken by a link to a file of the user's.
    with open(os.path.join(s.music, "notes.txt"), "w") as notes:
        notes.write("mine\n")
    os.symlink("notes.txt", os.path.join(s.music, "aaa - c__Music.m3u"))
    untouchable = [picture, os.path.join(s.music, "pipe.mp3"),
                   os.path.join(s.playlists, "pipe.m3u")] + ([tty] if ends else [])
    return ends, untouchable


def answer_boxes(s, answers, last):
    """Answers the boxes as they come, by their titles, up to the box titled `last`; each box's
    title and the playlist it names, if any."""
    seen = []
    while True:
        box = s.wait("a box", lambda: next(
            (w for w in s.windows() if (w.name or "") in (*answers, last) and s.shown(w)),
            None), 60)
        title = box.name
        # A failing playlist's box names it after its text.
        text = pyatspi.findDescendant(box, lambda a: a.getRoleName() == "label" and
                                      "CONTENTS:" in (a.name or ""))
        seen.append((title, text.name.split("CONTENTS:")[1].strip().splitlines()[0] if text
                     else None))
        s.answer(title, answers.get(title, "OK"))
        if title == last:
            return seen


def flow_hostile(s):
    """Other people's files: tags of markup and of <img>s naming a named pipe and /dev/zero, a
    tag whose size lies, playlists of 16 MB of line ends and of 40,000 entries, named pipes and
    links to devices named as music and playlists, link loops, names that are not UTF-8. Played
    from the command line and the dialogs, scanned and validated: nothing crashes, the window
    answers within 2 s throughout, no pipe or terminal is opened and no file of the user's
    changes but validation's own playlists."""
    terminal, untouchable = hostile_world(s)
    watch = OpenWatch(untouchable)
    before = snapshot(s.music)
    s.start(os.path.join(s.music, "tags.mp3"))
    window = s.wait("the main window on the screen", lambda: run(
        "xdotool", "search", "--onlyvisible", "--pid", str(s.process.pid), "--name", "^Tunvera",
        check=False).split())[0]
    ping = WindowPing(int(window))
    ping.start()

    def hand_over(path):
        done = subprocess.run([s.tunvera, path], env=s.environment(), capture_output=True,
                              timeout=DEADLINE)
        if done.returncode != 0:
            raise Failure(f"the second start with {path!r} ended with {done.returncode}")

    try:
        s.wait_playing(HOSTILE_TITLE)
        # The tag's text as it is, in labels called what they show.
        for text in (HOSTILE_TITLE, f'<img src="{os.path.join(s.music, "picture")}">',
                     "<img src=/dev/zero>"):
            s.find(text, s.main, "label")
        s.click("Select Audio File to Play", s.main)
        s.choose_file("Open Audio File", "lying.mp3")
        s.answer("ERROR opening media", "OK")
        for name in ("zero.mp3", "pipe.mp3"):
            hand_over(os.path.join(s.music, name))
            s.answer("ERROR: can not locate source file", "OK")
        hand_over(os.path.join(s.playlists, "tty.m3u"))
        s.answer("ERROR: Playlist file", "OK")
        hand_over(os.path.join(s.playlists, "blank.m3u"))
        s.answer("ERROR: can not locate source file", "OK")
        s.click("Select Playlist to Play", s.main)
        s.choose_file("Open", "many.m3u")
        s.wait_playing(HOSTILE_TITLE)
        hand_over(os.path.join(os.fsencode(s.music), b"caf\xe9.mp3"))
        s.wait_playing("Latin")

        s.click("mp3 Playlist Manager", s.main)
        manager = s.pop_up("Tunvera - mp3 Playlist Manager - v1.0")
        s.click("Scan for .mp3/.m3u files", manager)
        s.answer("mp3 file search", "OK")
        s.wait("the scan's library folders", lambda: "c:\\Music" in s.rows(
            "Library Folders", manager))
        s.click("VALIDATE", manager, "push button")
        seen = answer_boxes(s, {"ERROR: m3u file fails validation": "No",
                                "ERROR: Playlist file": "OK"}, "VALIDATION Scan Complete")
        s.step(f"validated: {seen}")
        if ("ERROR: m3u file fails validation", "c:\\Music\\My Playlists\\many.m3u") not in seen:
            raise Failure(f"the playlist of 40,000 entries passed validation: {seen}")
        s.click("Exit (Return to Player)", manager, "push button")
        s.wait("the main window shown", lambda: s.shown(s.main))
    finally:
        ping.stop()
    with open(f"/proc/{s.process.pid}/status") as status:
        peak = int(re.search(r"VmHWM:\s*(\d+)", status.read()).group(1))
    print(f"the window answered {ping.pings} pings, the slowest in {ping.longest:.2f} s; "
          f"peak memory {peak // 1024} MB", flush=True)
    s.exit()
    for end in terminal:
        os.close(end)
    if ping.longest > 2.0:
        raise Failure(f"the window took {ping.longest:.1f} s to answer")
    opened = watch.opens()
    watch.close()
    if opened:
        raise Failure(f"opened what is no file: {opened}")
    after = snapshot(s.music)
    own = lambda path: os.path.basename(path).startswith(b"aaa - ")
    changed = sorted(path for path in set(before) | set(after) if not own(path) and
                     before.get(path) != after.get(path))
    if changed:
        raise Failure(f"files of the user's changed: {changed}")
    replaced = os.path.join(os.fsencode(s.music), b"aaa - c__Music.m3u")
    if not stat.S_ISREG(os.lstat(replaced).st_mode):
        raise Failure("validation left the link at its playlist's name")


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
    s.click("Send to Tray", s.main)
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
    repeat = s.setting("Repeat Play")
    s.wait("'Repeat Play = ON'", lambda: repeat.getState().contains(pyatspi.STATE_CHECKED)
           and repeat.name == "Repeat Play = ON")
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
    expect_controls(volumes, VOLUME_CONTROLS)
    s.step("volume controls")
    s.choose("Restore")
    s.wait("the main window shown", lambda: s.shown(s.main))
    s.wait("the volume window hidden", lambda: volumes not in s.windows() or
           not s.shown(volumes))
    s.step("restored")
    if len(s.streams()) != 1:
        raise Failure(f"the program has not one stream but {s.streams()}")
    s.exit()


# What every control of a window is called, as (role, name): a caption, a label's text, the
# label a slider, list or edit box stands under. A label shows its name and nothing else.
CONTROLS = ("push button", "check box", "label", "slider", "text", "combo box", "list",
            "list box", "table", "tree", "scroll bar", "progress bar", "panel", "page tab list")


def controls(window):
    """The shown controls of a window as (role, name), sorted; a label's text must be its
    name."""
    found = []

    def walk(accessible):
        for child in accessible:
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            role = child.getRoleName()
            if role in CONTROLS:
                found.append((role, child.name))
                if role == "label":
                    try:
                        text = child.queryText().getText(0, -1)
                    except NotImplementedError:
                        text = child.name
                    if text != child.name:
                        raise Failure(f"the label '{child.name}' shows '{text}'")
            if role not in ("list", "list box", "table", "tree"):
                walk(child)
    walk(window)
    return sorted(found)


def expect_controls(window, table):
    """The window's controls are the table's; a name in the table that ends in "..." stands
    for every name that starts with what comes before."""
    found = controls(window)
    missing = list(table)
    extra = []
    for role, name in found:
        match = next((row for row in missing if row[0] == role and (
            row[1] == name or row[1].endswith("...") and name.startswith(row[1][:-3]))), None)
        if match:
            missing.remove(match)
        else:
            extra.append((role, name))
    if missing or extra:
        raise Failure(f"'{window.name}': controls not found {missing}, unexpected {extra}")


def buttons(*captions):
    return [("push button", caption) for caption in captions]


def labels(*texts):
    return [("label", text) for text in texts]


VOLUME_SCALE = ("   0%         10%        20%         30%         40%        50%        60%  "
                "       70%         80%         90%      100%")
RULER = ("    0%            10%           20%         30%           40%           50%          "
         "60%           70%          80%           90%        100%")
TIME_LINE = ("    0    0:00:00|    0:00:00|    0:00:00|     0:00:00|    0:00:00|    0:00:00|     "
             "0:00:00|    0:00:00|     0:00:00|    0:00:00|")
MAIN_CONTROLS = (
    buttons("Select Audio File to Play", "Select Playlist to Play", "mp3 Playlist Manager",
            "Play", "Pause", "Stop", "Exit", "Help", "About", "Skip to Prev. Selection",
            "Skip to Next Selection", "Send to Tray", "Edit MP3 Info Tag", "Save MP3 Info Tag")
    + [("check box", caption) for caption in (
        "Repeat Play = OFF", "Shuffle Play = OFF", "Auto Capital Letters",
        "Allow pesistance of Artist, Album, Year, Genre")]
    + [("slider", name) for name in ("Position", "System Volume", "MP3 Volume")]
    + labels("File Location:", RULER, TIME_LINE, "0:00:00", "/", "0:00:00",
             "System Volume: 49.9%", "MP3 Volume: 49.9%", "Artist:", "Title:", "Album:", "Year:",
             "Track #:")
    # Five more of the tag's rows, beyond the window's right edge.
    + labels("Org. Artist:", "Composer:", "Copyright:", "Encoded By:", "Link to:")
    # No file yet: its place and the tag's twelve labels are empty.
    + labels(*[""] * 13))


ABOUT_CONTROLS = (
    buttons("License", "Contact", "OK")
    + labels("Tunvera", "Version: 1.00.00", "A no-frills MP3 player...", "BUILD: 2008.02.02"))
FEATURES_CONTROLS = buttons("O.K.") + labels(
    "Features List:", "1. Basic no frills player. ", "2. Very Low System Resource Demand.",
    "3. Edit the Mp3 information tag while the music is playing. (except on network drives and "
    "DVD/CD-Rom drives.)",
    "4. Use the MP3 & M3U playlist manager to create you own custom playlists.",
    "5. The program will hide in the System Applet tray where you can control all the basic "
    "functions from its pop-up menu.",
    "6. This program makes zero (0) registry entries in the System Registry.",
    "7. An internet connection is not required.                 (except to purchase the "
    "product)",
    "8. Pro-rated upgrade to next maojor version....",
    "9. This program will NEVER erase or delete any MP3 file.")
MANAGER_CONTROLS = (
    buttons("Scan for .mp3/.m3u files", "Add", "Clear Selected", "View Playlist", "VALIDATE",
            "NEW", "OPEN", "SAVE", "PLAY", "Exit (Return to Player)", "Stop", "Play", "Pause")
    + labels("Selected Drive:", "Selected Folder:", "Current Folder Path:", "Library Folders:",
             ".mp3/ .m3u files in the folder:   (Multi-item select is enabled)",
             "(Double left mouse click on item to select it for test play)")
    # Empty, they are known by the group they stand in, as Qt names a group's controls.
    + labels("Mp3 Preview Player", "Mp3 Preview Player")
    # On Linux Qt calls a drop-down list by its value (the drive shown); its label is in its
    # "labelled by" relation.
    + [("combo box", "c:"), ("list", "Selected Folder"),
       ("text", "Current Folder Path"), ("list", "Library Folders"), ("list", FILES),
       ("panel", "Playlist Management:"), ("panel", "Mp3 Preview Player")])
SELECTIONS_CONTROLS = (
    buttons("Clear Playlist", "Clear Selected", "Move Up", "Move Down", "Remove Selected",
            "Return")
    + labels("Playlist:", "")
    + [("list", "Playlist"), ("scroll bar", "Playlist"), ("panel", "Selected Items:")])
NAME_CONTROLS = (buttons("O.K.", "Cancel") + labels("")
                 + [("panel", "Playlist Name:"), ("text", "Playlist Name")])
VOLUME_CONTROLS = (
    buttons("Exit")
    # The labels' design captions give way to the volumes at once.
    + labels("System Volume: 49.9%", "MP3 Volume: 49.9%", VOLUME_SCALE, VOLUME_SCALE)
    + [("slider", "System Volume"), ("slider", "MP3 Volume")])


def labelled_by(accessible):
    return [target.name for relation in accessible.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]


def flow_names(s):
    """Every window a person opens from the main window and the manager, as a screen reader
    reads it."""
    library(s, "Rock", "a")
    s.start()
    expect_controls(s.main, MAIN_CONTROLS)
    s.step("main window")
    s.click("About", s.main, "push button")
    about = s.wait("the About window", lambda: next(
        w for w in s.windows() if w.name == "Tunvera" and w != s.main and s.shown(w)))
    expect_controls(about, ABOUT_CONTROLS)
    s.step("about")
    s.click("OK", about, "push button")
    s.wait("About closed", lambda: not s.shown(about))
    # A double click on the window's face opens the Features.
    if not WAYLAND:
        box = s.main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", str(box.x + 6), str(box.y + box.height - 6), "click",
            "--repeat", "2", "--delay", "80", "1")
        features = s.window("Tunvera - Features")
        expect_controls(features, FEATURES_CONTROLS)
        s.step("features")
        s.click("O.K.", features, "push button")
        s.wait("Features closed", lambda: not s.shown(features))

    s.click("mp3 Playlist Manager", s.main)
    manager = s.pop_up("Tunvera - mp3 Playlist Manager - v1.0")
    expect_controls(manager, MANAGER_CONTROLS)
    drives = labelled_by(s.find("c:", manager, "combo box"))
    if drives != ["Selected Drive:"]:
        raise Failure(f"the drive list is labelled by {drives}")
    s.step("manager")
    s.click("View Playlist", manager, "push button")
    selections = s.pop_up("Tunvera - PlayList Selections")
    expect_controls(selections, SELECTIONS_CONTROLS)
    s.click("Return", selections, "push button")
    s.click("NEW", manager, "push button")
    name = s.pop_up("New Playlist Name")
    expect_controls(name, NAME_CONTROLS)
    s.click("Cancel", name, "push button")
    s.wait("the name dialog closed", lambda: not s.shown(name))
    # One of the program's message boxes.
    s.click("Scan for .mp3/.m3u files", manager)
    box = s.window("mp3 file search")
    # Its buttons stand in a row of their own, which shows nothing to read.
    expect_controls(box, buttons("OK") + labels("The scan is completed") + [("panel", "")])
    s.answer("mp3 file search", "OK")
    s.click("Exit (Return to Player)", manager, "push button")
    s.wait("the main window shown", lambda: s.shown(s.main))
    s.exit()


def flow_tray_sni(s):
    """A StatusNotifierItem tray (KDE Plasma, GNOME's AppIndicator): the pop-up menu reaches the
    panel over D-Bus with its captions and states, its items act when the panel clicks them,
    and the window comes back when the tray goes away."""
    tone(os.path.join(s.music, "a.mp3"), "Alpha", "Ann", 30)
    s.start_sni_host()
    s.start(os.path.join(s.music, "a.mp3"))
    s.wait_playing("Alpha")
    s.click("Send to Tray", s.main)
    s.wait("the main window hidden", lambda: not s.shown(s.main))
    item = s.wait("the icon registered", lambda: bus_property(
        WATCHER, "/StatusNotifierWatcher", WATCHER, "RegisteredStatusNotifierItems"))[0]
    service, path = item.split("/", 1)
    menu = bus_property(service, "/" + path, "org.kde.StatusNotifierItem", "Menu")
    if menu == "/NO_DBUSMENU":
        raise Failure("the icon offers no menu")
    rows, ids = dbusmenu_rows(service, menu)
    if rows != tray_menu("STATUS: Playing"):
        raise Failure(f"the panel's menu is {rows}")

    def click(caption):
        bus_call(service, menu, "com.canonical.dbusmenu", "Event", "(isvu)",
                 (ids[caption], "clicked", GLib.Variant("s", ""), 0))
    click("Pause")
    s.wait_stream("corked", lambda st: st["corked"])
    s.wait("the panel's menu paused", lambda: dbusmenu_rows(service, menu)[0] == tray_menu(
        "STATUS: Paused", paused=True))
    if s.shown(s.main):
        raise Failure("Pause from the panel showed the main window")
    click("Restore")
    s.wait("the main window shown", lambda: s.shown(s.main))
    s.step("restored")

    # The panel ends while the window is in the tray: the window comes back.
    s.click("Send to Tray", s.main)
    s.wait("the main window hidden", lambda: not s.shown(s.main))
    s.tray.terminate()
    s.tray.wait()
    s.wait("the main window back without a tray", lambda: s.shown(s.main))
    s.step("tray gone")
    s.exit()


def flow_portal(s):
    """The desktop's own chooser through its portal (as GNOME and KDE run one): Select Audio File
    asks it with the dialog's title, filter and folder, over the main window, which takes no
    click while the chooser is up; the file it names plays. Select Playlist cancelled changes
    nothing. SAVE over a file that is there asks nothing more: the chooser has asked."""
    song = os.path.join(s.music, "Alpha & Omega #1.mp3")
    tone(song, "Alpha", "Ann", 30)
    os.makedirs(s.playlists)
    listed = os.path.join(s.playlists, "one.m3u")
    with open(listed, "w", newline="") as lines:
        lines.write("C:\\Music\\Alpha & Omega #1.mp3\r\n")
    mine = os.path.join(s.playlists, "mine.m3u")
    with open(mine, "w", newline="") as old:
        old.write("old\r\n")
    s.start_host("portal_host.py", PORTAL)
    s.start()
    main_id = run("xdotool", "search", "--onlyvisible", "--pid", str(s.process.pid), "--name",
                  "^Tunvera$").split()[0]
    s.click("Select Audio File to Play", s.main)
    asked = s.wait("the chooser asked", lambda: portal_calls())[-1]
    expected = {"method": "OpenFile", "title": "Open Audio File",
                "parent_window": f"x11:{int(main_id):x}"}
    options = {"modal": True, "current_folder": s.music + "\0",
               "filters": [["mp3 audio files (*.mp3)", [[0, "*.mp3"]]]]}
    if ({k: asked[k] for k in expected} != expected
            or {k: asked["options"].get(k) for k in options} != options):
        raise Failure(f"the chooser was asked {asked}")
    s.step("chooser open")
    # A real click on the window under the chooser reaches nothing.
    s.click("mp3 Playlist Manager", s.main)
    s.never("the manager opened under the chooser", lambda: any(
        (w.name or "").startswith("Tunvera - mp3 Playlist Manager") and s.shown(w)
        for w in s.windows()), 1.5)
    portal_answer(0, [song])
    s.wait_playing("Alpha")

    s.click("Select Playlist to Play", s.main)
    asked = s.wait("the chooser asked again", lambda: portal_calls()[1:])[-1]
    if (asked["options"].get("filters") != [["m3u playlist files (*.m3u;*.m3u8)",
                                             [[0, "*.m3u"], [0, "*.m3u8"]]]]
            or asked["options"].get("current_folder") != s.playlists + "\0"):
        raise Failure(f"Select Playlist asked {asked}")
    portal_answer(1)
    s.never("a change after the cancelled chooser",
            lambda: s.title() != "Tunvera  --  STATUS: Playing" or s.playing_title() != "Alpha")

    # The playlist chosen becomes the one being built, and SAVE writes it over mine.m3u.
    s.click("Select Playlist to Play", s.main)
    s.wait("the chooser asked a third time", lambda: portal_calls()[2:])
    portal_answer(0, [listed])
    s.wait_playing("Alpha")
    s.click("mp3 Playlist Manager", s.main)
    manager = s.pop_up("Tunvera - mp3 Playlist Manager - v1.0")
    s.click("SAVE", manager, "push button")
    asked = s.wait("the save chooser asked", lambda: portal_calls()[3:])[-1]
    if asked["method"] != "SaveFile" or asked["title"] != " Save a Playlist ...":
        raise Failure(f"SAVE asked {asked}")
    portal_answer(0, [mine])
    box = s.wait("a box after the save chooser", lambda: next(
        (w.name for w in s.windows() if s.shown(w) and w.name in (
            "File Save Completed", "ERROR: File already exists")), None))
    if box != "File Save Completed":
        raise Failure(f"the save chooser's answer brought '{box}'")
    s.answer("File Save Completed", "OK")
    with open(mine, "rb") as saved:
        written = saved.read()
    if written != (song + "\r\n").encode():
        raise Failure(f"mine.m3u holds {written!r}")
    s.click("Exit (Return to Player)", manager, "push button")
    s.wait("the main window shown", lambda: s.shown(s.main))
    s.exit()


def flow_notifications(s):
    """While the main window is in the tray each new track is told in a notification that
    replaces the one before, with its title and artist (escaped for a server that reads markup)
    and its cover; none while the window is shown, none for a pause, a resume or a stop. The
    media controls' mpris:artUrl names the front cover, written only once a client asks."""
    other = os.path.join(s.music, "Other")
    os.makedirs(other)
    a, b, c = (os.path.join(s.music, "a.mp3"), os.path.join(other, "b.mp3"),
               os.path.join(s.music, "c.mp3"))
    tone(a, "Alpha", "Ann", 30)
    tone(b, "Beta", "Bob", 3)
    tone(c, "<b>Fish & Chips</b>", "<i>Cy</i>", 30)
    back = picture(os.path.join(s.root, "back.png"), "red")
    front = picture(os.path.join(s.root, "front.jpg"), "blue")
    tag = mutagen.id3.ID3(a)
    tag.add(mutagen.id3.APIC(encoding=0, mime="image/png", type=0, desc="back", data=back))
    tag.add(mutagen.id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="front", data=front))
    tag.save(a)
    folder_cover = picture(os.path.join(other, "Folder.JPG"), "green")
    listed = os.path.join(s.music, "list.m3u")
    with open(listed, "w", newline="") as lines:
        lines.write("a.mp3\r\nOther\\b.mp3\r\nc.mp3\r\n")
    covers = os.path.join(s.c, ".cache", "tunvera", "covers")
    s.start_host("notify_host.py", NOTIFICATIONS)
    s.start_tray()
    s.start(listed)
    s.wait_title("Tunvera  --  STATUS: Playing")
    s.never("a cover written before a client asks", lambda: os.path.exists(covers), 1.0)
    art = run("playerctl", "--player=tunvera", "metadata", "mpris:artUrl").strip()
    with open(local_file(art), "rb") as cached:
        if cached.read() != front:
            raise Failure(f"mpris:artUrl {art} is not the front cover")
    if local_file(art) != os.path.join(covers, hashlib.sha256(front).hexdigest() + ".jpg"):
        raise Failure(f"the cover is kept as {art}")
    s.wait_playing("Alpha")
    s.never("a notification while the window is shown", notices, 1.0)
    s.click("Send to Tray", s.main)
    s.wait("the main window in the tray", lambda: not s.shown(s.main))
    s.never("a notification for the track that goes on", notices, 1.0)

    def told(n):
        return s.wait(f"notification {n} (came: {notices()})", lambda: notices()[n - 1:])[0]

    # A skip from the media keys, then the queue moving on by itself.
    run("playerctl", "--player=tunvera", "next")
    first = told(1)
    expected = {"app_name": "Tunvera", "replaces_id": 0, "summary": "Beta", "body": "Bob"}
    if {k: first[k] for k in expected} != expected:
        raise Failure(f"the first notification is {first}")
    with open(local_file(first["hints"].get("image-path", "")), "rb") as image:
        if image.read() != folder_cover:
            raise Failure(f"the first notification's image is not Folder.JPG: {first}")
    second = told(2)
    expected = {"replaces_id": first["id"], "summary": "<b>Fish & Chips</b>",
                "body": "&lt;i&gt;Cy&lt;/i&gt;"}
    if {k: second[k] for k in expected} != expected or "image-path" in second["hints"]:
        raise Failure(f"the second notification is {second}")

    for verb, status in (("pause", "Paused"), ("play", "Playing"), ("stop", "Stopped"),
                         ("play", "Playing")):
        run("playerctl", "--player=tunvera", verb)
        s.wait(f"{status} after {verb}", lambda: run(
            "playerctl", "--player=tunvera", "status", check=False).strip() == status)
    s.never("a notification for a pause, a resume or a stop", lambda: notices()[2:], 1.5)
    bus_call("org.mpris.MediaPlayer2.tunvera", "/org/mpris/MediaPlayer2",
             "org.mpris.MediaPlayer2", "Raise")
    s.wait("the main window shown", lambda: s.shown(s.main))
    run("playerctl", "--player=tunvera", "previous")
    s.wait_playing("Beta")
    s.never("a notification while the window is shown", lambda: notices()[2:], 1.5)
    s.exit()


def flow_command_line(s):
    """--help and --version answer on the terminal without a display; a missing file gives
    its message; two files play one after the other."""
    env = s.environment()
    # No display at all: a window or a message box could not open.
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env["QT_QPA_PLATFORM"] = "xcb"
    for option, expected in (("--help", ("Usage: ", "--version", "[file or playlist...]")),
                             ("-h", ("Usage: ",)), ("--version", ("tunvera ",)),
                             ("-v", ("tunvera ",)), ("a.mp3 --version", ("tunvera ",))):
        done = subprocess.run([s.tunvera, *option.split()], env=env, capture_output=True,
                              text=True, timeout=DEADLINE)
        if (done.returncode != 0 or not done.stdout.startswith(expected[0]) or done.stderr
                or not all(part in done.stdout for part in expected)):
            raise Failure(f"'tunvera {option}' ended with {done.returncode}, printed "
                          f"{done.stdout!r}, {done.stderr!r}")

    s.start(os.path.join(s.music, "lost.mp3"))
    s.answer("ERROR: can not locate source file", "OK")
    s.exit()

    for name, title in zip("ab", ("Alpha", "Beta")):
        tone(os.path.join(s.music, f"{name}.mp3"), title, "Ann", 3)
    s.start(os.path.join(s.music, "a.mp3"), os.path.join(s.music, "b.mp3"))
    s.wait_playing("Alpha")
    s.wait_playing("Beta")
    s.wait_title("Tunvera  --  STATUS: End of Playlist")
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
