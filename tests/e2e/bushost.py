"""What the tests' own services on the session bus share: owning their name with their objects
in place, until SIGTERM or until the name is lost."""

import signal

from gi.repository import Gio, GLib


def serve(name, register):
    """Puts the objects `register(bus)` makes on the session bus, owns `name` and serves."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    register(bus)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, None,
                                   lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
