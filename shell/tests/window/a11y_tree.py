"""Reads the game's window the way a screen reader does, over the
accessibility bus, and plays the first steps through it: prints what it
found as one JSON line.

The window's own tree (GTK) is read with pyatspi. The page's tree lives in
the web view's process, under a bus name of its own; GTK 4.14 and later
hang it under the window, older GTK (Debian 12 has 4.8) does not, so it is
found on the bus directly and read through the same AT-SPI calls.

Run with Debian's /usr/bin/python3, which has pyatspi."""
import json
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
WEB_ROOTS = "/org/a11y/webkit/accessible"


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), 0, -1)
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags)


BUS = a11y_bus()


def call(node, interface, method, args=None):
    name, path = node
    return BUS.call_sync(name, path, interface, method, args, None, 0, 5000).unpack()


def prop(node, name):
    return call(node, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, name)))[0]


def role_of(node):
    return Atspi.role_get_name(Atspi.Role(call(node, ACCESSIBLE, "GetRole")[0]))


def children(node):
    return [tuple(child) for child in call(node, ACCESSIBLE, "GetChildren")[0]]


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def window_frames():
    """The frames of the game's application, read by pyatspi."""
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [app for app in desktop if app is not None and app.name == "net.ambrintesk.AmbrinTesk"]
    return [(frame.getRoleName(), frame.name) for app in apps for frame in app if frame is not None]


def web_root():
    """The page's root: the one object a web process offers under its own path."""
    names = call(("org.freedesktop.DBus", "/org/freedesktop/DBus"), "org.freedesktop.DBus", "ListNames")[0]
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            xml = call((name, WEB_ROOTS), "org.freedesktop.DBus.Introspectable", "Introspect")[0]
        except GLib.Error:
            continue
        for child in re.findall(r'<node name="([^"]+)"', xml):
            return (name, f"{WEB_ROOTS}/{child}")
    return None


def wait_for(what, find, seconds=30):
    until = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > until:
            raise SystemExit(f"not found: {what}")
        time.sleep(0.3)


def named(root, role, name):
    for node in walk(root):
        try:
            if prop(node, "Name") == name and role_of(node) == role:
                return node
        except GLib.Error:
            continue  # gone while the page changed
    return None


def radio_groups(root):
    """Each radio button under the nearest named object around it: the group
    a screen reader announces with it."""
    groups = {}

    def visit(node, group):
        role, name = role_of(node), prop(node, "Name")
        if role == "radio button":
            groups.setdefault(group, []).append(name)
            return
        for child in children(node):
            visit(child, (role, name) if name else group)

    visit(root, None)
    return [[role, name, choices] for (role, name), choices in groups.items()]


def press(node):
    """The button's first action, as a screen reader's activation does."""
    return call(node, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)))[0]


def main():
    found = {"frames": window_frames()}
    root = wait_for("the page's accessible tree", web_root)
    heading = wait_for('the heading "Who tends her?"', lambda: named(root, "heading", "Who tends her?"))
    found["heading"] = prop(heading, "Name")
    found["groups"] = radio_groups(root)
    done = wait_for('the button "This is me"', lambda: named(root, "push button", "This is me"))
    found["done"] = prop(done, "Name")
    press(done)

    care = wait_for('the button "Care for her"', lambda: named(root, "push button", "Care for her"))
    found["care"] = prop(care, "Name")
    press(care)
    found["opened"] = "action"
    try:
        ring = wait_for("the care ring", lambda: ring_of(root), 5)
    except SystemExit:
        # Opened from the keyboard, as a screen reader user can.
        call(care, "org.a11y.atspi.Component", "GrabFocus")
        subprocess.run(["xdotool", "key", "Return"], check=True)
        found["opened"] = "keyboard"
        ring = wait_for("the care ring", lambda: ring_of(root), 10)
    found["ring"] = [prop(ring, "Name"), [prop(kid, "Name") for kid in children(ring)
                                          if role_of(kid) == "push button"]]
    print(json.dumps(found))


def ring_of(root):
    for node in walk(root):
        try:
            if prop(node, "Name") == "What she needs":
                return node
        except GLib.Error:
            continue
    return None


if __name__ == "__main__":
    sys.exit(main())
