#!/usr/bin/python3
"""A desktop portal with global shortcuts, as a test's session bus needs it.

It owns org.freedesktop.portal.Desktop and answers org.freedesktop.portal.GlobalShortcuts'
CreateSession and BindShortcuts as the real portal does (a Request object at the path the
caller's handle_token names, its Response signal after the call's reply), writing each call as
a JSON line to LOG. The test presses the shortcut through the method Press of the interface
test.FakePortal, which emits Activated.

Usage: fake_portal.py LOG [--no-shortcuts | --refuse | --plasma-5-27]
  --no-shortcuts  a portal without the interface, as GNOME's before 48
  --refuse        the session is refused (Response 2)
  --plasma-5-27   as Plasma 5.27's: CreateSession binds the shortcuts its options name, and
                  BindShortcuts binds nothing (it opens System Settings there)
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"

log_path = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 else ""


def log(**entry):
    with open(log_path, "a") as f:
        f.write(json.dumps(entry) + "\n")


def shortcuts_of(value):
    return [[str(i), {k: str(v) for k, v in p.items()}] for i, p in value]


def bound(shortcuts):
    return dbus.Array([dbus.Struct((i, dbus.Dictionary(
        {"description": p.get("description", ""), "trigger_description": "Ctrl+Alt+W"},
        signature="sv"))) for i, p in shortcuts], signature="(sa{sv})")


def path_element(sender):
    return sender.lstrip(":").replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.requests = []
        self.sessions = {}  # session path -> the caller's bus name

    def answer_later(self, sender, token, response, results):
        request = Request(self.bus, f"{PATH}/request/{path_element(sender)}/{token}")
        self.requests.append(request)

        def respond():
            request.Response(dbus.UInt32(response), results)
            return False

        GLib.idle_add(respond)
        return dbus.ObjectPath(request._object_path)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        log(call="Get", interface=interface, name=name)
        if interface != SHORTCUTS or mode == "--no-shortcuts":
            raise dbus.exceptions.DBusException("No such interface",
                                                name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(1, variant_level=1)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        token = str(options["handle_token"])
        session = f"{PATH}/session/{path_element(sender)}/{options['session_handle_token']}"
        log(call="CreateSession", handle_token=token,
            session_handle_token=str(options["session_handle_token"]),
            shortcuts=shortcuts_of(options.get("shortcuts", [])))
        if mode == "--refuse":
            return self.answer_later(sender, token, 2, dbus.Dictionary({}, signature="sv"))
        self.sessions[session] = sender
        results = {"session_handle": dbus.String(session)}
        if mode == "--plasma-5-27":
            results["shortcuts"] = bound(options.get("shortcuts", []))
        return self.answer_later(sender, token, 0, dbus.Dictionary(results, signature="sv"))

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        log(call="BindShortcuts", session=str(session), known=str(session) in self.sessions,
            shortcuts=shortcuts_of(shortcuts))
        given = bound([] if mode == "--plasma-5-27" else shortcuts)
        return self.answer_later(sender, str(options["handle_token"]), 0,
                                 dbus.Dictionary({"shortcuts": given}, signature="sv"))

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method("test.FakePortal", in_signature="sss")
    def Press(self, session, shortcut_id, token):
        """Presses `shortcut_id` of `session` ("" for the last one made)."""
        if not session:
            session = list(self.sessions)[-1]
        options = dbus.Dictionary({"activation_token": token} if token else {}, signature="sv")
        self.Activated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(1000), options)


DBusGMainLoop(set_as_default=True)
session_bus = dbus.SessionBus()
portal = Portal(session_bus)
name = dbus.service.BusName("org.freedesktop.portal.Desktop", session_bus)
log(call="ready")
GLib.MainLoop().run()
