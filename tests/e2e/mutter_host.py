"""Runs mutter from its own library, as the mutter command does (the same options, its default
plugin), and answers on the session bus where its windows are: plain mutter tells no one, and
the tests have to know. Run by harness.py with the system's Python, which has the
introspection bindings; GI_TYPELIB_PATH names mutter's folder of them."""

import json
import signal
import sys

import gi

gi.require_version("Meta", "11")
from gi.repository import Gio, GLib, Meta  # noqa: E402

BUS_NAME = "org.kolmira.MutterHost"
_INTERFACE = """<node><interface name="org.kolmira.MutterHost">
  <method name="Query"><arg type="s" direction="out"/></method>
</interface></node>"""


def _rect(r):
    return [r.x, r.y, r.width, r.height]


def query(context):
    """The work area of the primary monitor, the monitors, and the windows shown, topmost first."""
    display = context.get_display()
    workspace = display.get_workspace_manager().get_active_workspace()
    monitors = [{"rect": _rect(display.get_monitor_geometry(i)), "scale": display.get_monitor_scale(i),
                 "area": _rect(workspace.get_work_area_for_monitor(i))} for i in range(display.get_n_monitors())]
    # A window is shown once its actor is, wholly: mutter makes the actor with the window, at
    # the screen's corner, and places it and fades it in only once it has a picture.
    def shown(w):
        actor = w.get_compositor_private()
        return actor is not None and actor.is_visible() and actor.get_opacity() == 255

    windows = [w for w in display.sort_windows_by_stacking(display.list_all_windows()) if shown(w)]
    views = [{"pid": w.get_pid(), "title": w.get_title() or "", "minimized": w.props.minimized,
              "type": int(w.get_window_type()), "rect": _rect(w.get_frame_rect()), "monitor": w.get_monitor(),
              "scale": monitors[w.get_monitor()]["scale"] if w.get_monitor() >= 0 else 1,
              "offers": [w.allows_resize() and "resize", w.can_maximize() and "maximize",
                         w.can_minimize() and "minimize"]} for w in reversed(windows)]
    return {"area": monitors[display.get_primary_monitor()]["area"], "monitors": monitors, "views": views}


def main():
    context = Meta.create_context("Mutter")
    ok, _ = context.configure(sys.argv)
    if not ok:
        return 1
    context.set_plugin_name("libdefault")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: context.terminate() or False)
    context.setup()
    context.start()
    context.notify_ready()

    def call(connection, sender, path, interface, method, args, invocation):
        try:
            invocation.return_value(GLib.Variant("(s)", (json.dumps(query(context)),)))
        except Exception as e:  # told to the caller, not left unanswered
            invocation.return_dbus_error("org.kolmira.MutterHost.Error", repr(e))

    def on_bus(connection, name):
        info = Gio.DBusNodeInfo.new_for_xml(_INTERFACE).interfaces[0]
        connection.register_object("/org/kolmira/MutterHost", info, call, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, BUS_NAME, Gio.BusNameOwnerFlags.NONE, on_bus, None, None)
    context.run_main_loop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
