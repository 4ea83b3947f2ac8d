#!/usr/bin/python3
"""A small screen-reader client for the real-window tests: it talks AT-SPI
over the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS.

  atspi.py windows APP TIMEOUT_MS        names of APP's shown windows, one a line,
                                         once APP has at least one
  atspi.py press APP NAME                a button's press action, as a screen
                                         reader's "activate" does
  atspi.py registry-pid                  process id of the accessibility registry

Exit status: 0 on success, 1 when a check failed or timed out, 2 on bad
usage or when no accessibility bus can be reached.
"""
import sys
import time

from gi.repository import Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"
STATE_SHOWING = 25
CALL_TIMEOUT_MS = 5000


def fail(message, status=1):
    print("atspi: " + message, file=sys.stderr)
    sys.exit(status)


def connect():
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        (address,) = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                       GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS,
                                       None).unpack()
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    except GLib.Error as error:
        fail("no accessibility bus: " + error.message, 2)


bus = connect()


def call(ref, interface, method, args=None, reply="()"):
    return bus.call_sync(ref[0], ref[1], interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None).unpack()


def children(ref):
    return call(ref, ACCESSIBLE, "GetChildren", reply="(a(so))")[0]


def name(ref):
    return call(ref, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")),
                "(v)")[0]


def showing(ref):
    states = call(ref, ACCESSIBLE, "GetState", reply="(au)")[0]
    return bool(states[STATE_SHOWING // 32] & (1 << (STATE_SHOWING % 32)))


def application(app):
    registry = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for ref in children(registry):
        try:
            if name(ref) == app:
                return ref
        except GLib.Error:
            pass  # an application that left meanwhile
    return None


def shown_windows(app):
    ref = application(app)
    if ref is None:
        return []
    return [name(window) for window in children(ref) if showing(window)]


def find_button(ref, wanted, depth=0):
    for child in children(ref):
        interfaces = call(child, ACCESSIBLE, "GetInterfaces", reply="(as)")[0]
        if ACTION in interfaces and name(child) == wanted:
            return child
        if depth < 4:
            found = find_button(child, wanted, depth + 1)
            if found:
                return found
    return None


def main(argv):
    if len(argv) == 4 and argv[1] == "windows":
        deadline = time.monotonic() + int(argv[3]) / 1000
        while True:
            try:
                windows = shown_windows(argv[2])
            except GLib.Error:
                windows = []
            if windows:
                print("\n".join(windows))
                return 0
            if time.monotonic() >= deadline:
                fail("no shown window of %s" % argv[2])
            time.sleep(0.05)
    if len(argv) == 4 and argv[1] == "press":
        ref = application(argv[2])
        if ref is None:
            fail("no application %s" % argv[2])
        button = find_button(ref, argv[3])
        if button is None:
            fail("no button %r" % argv[3])
        actions = call(button, ACTION, "GetActions", reply="(a(sss))")[0]
        names = [action[0] for action in actions]
        index = names.index("Press") if "Press" in names else 0
        if not call(button, ACTION, "DoAction", GLib.Variant("(i)", (index,)), "(b)")[0]:
            fail("the press action of %r was refused" % argv[3])
        return 0
    if len(argv) == 2 and argv[1] == "registry-pid":
        # Asks the bus only: this starts no registry that is not running.
        (pid,) = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                               GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None).unpack()
        print(pid)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
