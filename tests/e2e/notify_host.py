"""A notification server, as every desktop runs one on the session bus: it owns
org.freedesktop.Notifications and takes Notify calls. It shows nothing: the test reads what
came through a control object of its own, org.tunvera.Test.Notifications at
/org/tunvera/Test/Notifications:
  Calls() -> s   every Notify so far, as JSON, with the id each was given
An id given before is kept by a notification that replaces it. Its capabilities are "body" and
"body-markup", as most servers': the body is read as markup. Ends on SIGTERM.

Usage: notify_host.py (on the session bus of the test)"""

import json

from gi.repository import Gio, GLib

from bushost import serve

XML = """<node><interface name="org.freedesktop.Notifications">
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
<arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
<signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>"""
CONTROL_XML = """<node><interface name="org.tunvera.Test.Notifications">
<method name="Calls"><arg type="s" direction="out"/></method>
</interface></node>"""

calls = []
shown = set()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body", "body-markup"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("test", "tunvera", "1", "1.2")))
    elif method == "CloseNotification":
        shown.discard(parameters.unpack()[0])
        invocation.return_value(None)
    elif method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
        given = replaces if replaces in shown else len(calls) + 100
        shown.add(given)
        calls.append({"app_name": app, "replaces_id": replaces, "app_icon": icon,
                      "summary": summary, "body": body, "actions": actions, "hints": hints,
                      "expire_timeout": timeout, "id": given})
        invocation.return_value(GLib.Variant("(u)", (given,)))


def on_control(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_value(GLib.Variant("(s)", (json.dumps(calls),)))


def register(bus):
    bus.register_object("/org/freedesktop/Notifications",
                        Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], on_call, None, None)
    bus.register_object("/org/tunvera/Test/Notifications",
                        Gio.DBusNodeInfo.new_for_xml(CONTROL_XML).interfaces[0], on_control,
                        None, None)


def main():
    serve("org.freedesktop.Notifications", register)


if __name__ == "__main__":
    main()
