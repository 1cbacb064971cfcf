"""An XDG desktop portal with a file chooser, as GNOME and KDE run one on the session bus: it
owns org.freedesktop.portal.Desktop and answers OpenFile and SaveFile with a Request object.
It shows nothing: the test reads each question and gives the chooser's answer through a control
object of its own, org.tunvera.Test.Portal at /org/tunvera/Test/Portal:
  Calls() -> s        every question so far, as JSON (options unpacked; bytes as text)
  Pending() -> i      the requests still waiting for their answer
  Answer(u, as) -> b  the oldest waiting request answers (0 chosen, 1 cancelled) with these URIs
With --no-chooser it owns the name but has no file chooser, as a portal without a backend for
one. Ends on SIGTERM.

Usage: portal_host.py [--no-chooser] (on the session bus of the test)"""

import json
import sys

from gi.repository import Gio, GLib

from bushost import serve

OBJECT = "/org/freedesktop/portal/desktop"
CHOOSER_XML = """<node><interface name="org.freedesktop.portal.FileChooser">
<method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
<method name="SaveFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
<property name="version" type="u" access="read"/>
</interface></node>"""
REQUEST_XML = """<node><interface name="org.freedesktop.portal.Request">
<method name="Close"/>
<signal name="Response"><arg type="u"/><arg type="a{sv}"/></signal>
</interface></node>"""
CONTROL_XML = """<node><interface name="org.tunvera.Test.Portal">
<method name="Calls"><arg type="s" direction="out"/></method>
<method name="Pending"><arg type="i" direction="out"/></method>
<method name="Answer"><arg type="u" direction="in"/><arg type="as" direction="in"/>
<arg type="b" direction="out"/></method>
</interface></node>"""

calls = []
pending = []  # [(path, registration id, call record)]


def plain(value):
    """An option's value as JSON holds it: a path's bytes as text, NUL included."""
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).decode("utf-8", "backslashreplace")
    if isinstance(value, (list, tuple)):
        if value and all(isinstance(v, int) for v in value) and not isinstance(value, tuple):
            return bytes(value).decode("utf-8", "backslashreplace")
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return value


def on_chooser(connection, sender, path, interface, method, parameters, invocation):
    parent, title, options = parameters.unpack()
    token = options.get("handle_token", f"t{len(calls)}")
    request = f"{OBJECT}/request/{sender[1:].replace('.', '_')}/{token}"
    record = {"method": method, "parent_window": parent, "title": title,
              "options": {k: plain(v) for k, v in options.items()}, "closed": False}
    calls.append(record)

    def on_request(connection, sender, path, interface, method, parameters, invocation):
        record["closed"] = True
        finish(path)
        invocation.return_value(None)
    registration = connection.register_object(
        request, Gio.DBusNodeInfo.new_for_xml(REQUEST_XML).interfaces[0], on_request, None, None)
    pending.append((request, registration, record))
    invocation.return_value(GLib.Variant("(o)", (request,)))


def finish(path):
    for entry in list(pending):
        if entry[0] == path:
            bus.unregister_object(entry[1])
            pending.remove(entry)


def on_control(connection, sender, path, interface, method, parameters, invocation):
    if method == "Calls":
        invocation.return_value(GLib.Variant("(s)", (json.dumps(calls),)))
    elif method == "Pending":
        invocation.return_value(GLib.Variant("(i)", (len(pending),)))
    elif method == "Answer":
        code, uris = parameters.unpack()
        if not pending:
            invocation.return_value(GLib.Variant("(b)", (False,)))
            return
        request = pending[0][0]
        connection.emit_signal(None, request, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (code, {"uris": GLib.Variant("as", uris)})))
        finish(request)
        invocation.return_value(GLib.Variant("(b)", (True,)))


def register(connection):
    global bus
    bus = connection
    if "--no-chooser" not in sys.argv:
        bus.register_object(OBJECT, Gio.DBusNodeInfo.new_for_xml(CHOOSER_XML).interfaces[0],
                            on_chooser, lambda *_: GLib.Variant("u", 3), None)
    bus.register_object("/org/tunvera/Test/Portal",
                        Gio.DBusNodeInfo.new_for_xml(CONTROL_XML).interfaces[0], on_control,
                        None, None)


def main():
    serve("org.freedesktop.portal.Desktop", register)


if __name__ == "__main__":
    main()
