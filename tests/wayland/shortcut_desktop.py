"""The desktop's side of global shortcuts for the Wayland tests: the backend that Debian's real
xdg-desktop-portal hands the GlobalShortcuts portal to (org.freedesktop.impl.portal.GlobalShortcuts),
as a desktop's shortcut service does. It accepts every shortcut with its preferred trigger, as a
user confirming the desktop's dialog would, and presses a bound shortcut when a test asks through
org.quilltest.Desktop.Press. Needs Debian's python3-gi (run it with /usr/bin/python3).

usage: shortcut_desktop.py BUS_NAME
"""

import json
import sys

from gi.repository import Gio, GLib

BACKEND_XML = """
<node>
  <interface name="org.freedesktop.impl.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/>
      <arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.quilltest.Desktop">
    <method name="Press">
      <arg type="s" name="shortcut_id" direction="in"/>
      <arg type="b" name="pressed" direction="out"/>
    </method>
    <method name="Bound">
      <arg type="s" name="json" direction="out"/>
    </method>
  </interface>
</node>
"""

SESSION_XML = """
<node>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

PATH = "/org/freedesktop/portal/desktop"


class ShortcutDesktop:
    def __init__(self, connection):
        self.connection = connection
        self.sessions = {}  # session path -> {"registration": id, "shortcuts": {id: trigger}}
        self.closed = []
        backend = Gio.DBusNodeInfo.new_for_xml(BACKEND_XML)
        for interface in backend.interfaces:
            connection.register_object(PATH, interface, self.on_call, self.on_property, None)
        self.session_interface = Gio.DBusNodeInfo.new_for_xml(SESSION_XML).interfaces[0]

    def on_property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        arguments = parameters.unpack()
        if method == "CreateSession":
            session = arguments[1]
            registration = connection.register_object(session, self.session_interface, self.on_session_call,
                                                      self.on_property, None)
            self.sessions[session] = {"registration": registration, "shortcuts": {}}
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif method == "BindShortcuts":
            session, shortcuts = arguments[1], arguments[2]
            if session not in self.sessions:
                invocation.return_value(GLib.Variant("(ua{sv})", (2, {})))
                return
            bound = []
            for shortcut_id, properties in shortcuts:
                trigger = properties.get("preferred_trigger", "")
                self.sessions[session]["shortcuts"][shortcut_id] = trigger
                bound.append((shortcut_id, {"description": GLib.Variant("s", properties.get("description", "")),
                                            "trigger_description": GLib.Variant("s", trigger)}))
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})))
        elif method == "ListShortcuts":
            session = arguments[1]
            listed = [(i, {"trigger_description": GLib.Variant("s", t)})
                      for i, t in self.sessions.get(session, {"shortcuts": {}})["shortcuts"].items()]
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", listed)})))
        elif method == "Press":
            pressed = False
            for session, state in self.sessions.items():
                if arguments[0] in state["shortcuts"]:
                    for signal in ("Activated", "Deactivated"):
                        connection.emit_signal(None, PATH, "org.freedesktop.impl.portal.GlobalShortcuts", signal,
                                               GLib.Variant("(osta{sv})", (session, arguments[0], 0, {})))
                    pressed = True
            invocation.return_value(GLib.Variant("(b)", (pressed,)))
        elif method == "Bound":
            summary = {"sessions": {s: state["shortcuts"] for s, state in self.sessions.items()},
                       "closed": self.closed}
            invocation.return_value(GLib.Variant("(s)", (json.dumps(summary),)))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_session_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Close" and path in self.sessions:
            connection.unregister_object(self.sessions.pop(path)["registration"])
            self.closed.append(path)
        invocation.return_value(None)


def main():
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    desktop = ShortcutDesktop(connection)
    Gio.bus_own_name_on_connection(connection, sys.argv[1], Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()
    return desktop


if __name__ == "__main__":
    main()
