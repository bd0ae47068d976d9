"""Drives the real program under Xvfb: start it, find its windows, send real input, look at
screenshots."""

import ctypes
import glob
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

KOLMIRA = os.environ.get("KOLMIRA_BIN", "kolmira")
PROBE = os.environ.get("KOLMIRA_PROBE", "")
# The Wayland sockets' names begin so (KOLMIRA_E2E_SOCKET_PREFIX, e.g. to tell runs apart).
SOCKET_PREFIX = os.environ.get("KOLMIRA_E2E_SOCKET_PREFIX", "kolmira-")
# How much longer than a plain build the sanitized program may take to end (tests/e2e/CMakeLists.txt).
SLOWDOWN = 4.0 if os.environ.get("KOLMIRA_SANITIZED") else 1.0

PANEL = "^Kolmira Control Dialog"
CAPTION = ("Kolmira Control Dialog - Left Mouse button to move graphics. "
           "Right Mouse click to toggle Dialog.")


def _wait(predicate, timeout=10.0, step=0.05):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return value
        time.sleep(step)


class Image:
    """An RGB screenshot."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, right, bottom):
        rows = []
        for y in range(top, bottom):
            i = (y * self.width + left) * 3
            rows.append(self.data[i:i + (right - left) * 3])
        return Image(right - left, bottom - top, b"".join(rows))

    def count(self, predicate):
        n = 0
        d = self.data
        for i in range(0, len(d), 3):
            if predicate(d[i], d[i + 1], d[i + 2]):
                n += 1
        return n

    def colours(self):
        return {self.data[i:i + 3] for i in range(0, len(self.data), 3)}


# The desktops the program is tried on, and what manages the windows on each: X11 with openbox,
# X11 with none, Wayland (weston nested in Xvfb with its X11 backend, so that xdotool's input
# reaches it), the same Wayland session with the program on its X server (XWayland, weston's
# window manager); the window managers of the desktops people run, on X11: i3 (a tiler),
# Xfce's xfwm4 with its compositor off and on, KDE's KWin, GNOME's mutter alone and as
# gnome-shell, xfwm4 and i3 also on two monitors side by side; and on Wayland the compositors
# of KDE Plasma (KWin) and GNOME (GNOME Shell), and sway, KWin and sway also on two outputs side
# by side, the second at 200 %, as weston is; and mutter alone on two monitors, the second at
# scale 2.
WINDOW_MANAGERS = {"x11-openbox": "openbox", "x11": None, "wayland": "weston", "xwayland": "weston",
                   "wayland-two-outputs": "weston",
                   "i3": "i3", "i3-two-monitors": "i3", "xfwm4": "xfwm4", "xfwm4-compositor": "xfwm4",
                   "xfwm4-two-monitors": "xfwm4", "kwin-x11": "kwin", "mutter-x11": "mutter",
                   "gnome-shell-x11": "gnome-shell",
                   "kwin-wayland": "kwin", "gnome-wayland": "gnome-shell", "sway": "sway",
                   "sway-two-outputs": "sway", "mutter-wayland": "mutter", "kwin-wayland-two-outputs": "kwin"}
DESKTOPS = tuple(WINDOW_MANAGERS)
# The kinds of display, directly and nested, and the Wayland compositors beside weston: where
# the display going away is tried (another X11 window manager changes nothing of how the X
# server goes). The sanitized program is tried on the first four (tests/e2e/CMakeLists.txt
# says why not the rest).
DISPLAY_KINDS = ("x11-openbox", "x11", "wayland", "xwayland", "kwin-wayland", "gnome-wayland", "sway")
SANITIZED_DESKTOPS = DISPLAY_KINDS[:4]
# The Wayland compositors other than weston, on which the program is a Wayland client. (mutter
# alone is not tried for the display going away: it is GNOME Shell's compositor.)
NESTED_WAYLAND = ("kwin-wayland", "gnome-wayland", "sway", "sway-two-outputs", "mutter-wayland",
                  "kwin-wayland-two-outputs")
DESKTOP = os.environ.get("KOLMIRA_DESKTOP", "x11")
# What the desktop's session tells its programs it is (XDG_CURRENT_DESKTOP).
_CURRENT_DESKTOP = {"i3": "i3", "xfwm4": "XFCE", "kwin": "KDE", "mutter": "GNOME", "gnome-shell": "GNOME"}
# i3's configuration: none of its first-run wizard, no bar.
_I3_CONFIG = "# i3 config file (v4)\nfont pango:DejaVu Sans 8\nfloating_modifier Mod1\n"

_STRIP = 16  # pixels of X screen below weston's window
_SHADOW = 32  # weston's margin for the shadow round the frame it draws for an X client

_VIEW = re.compile(
    r"View \d+ \(role (?P<role>[^,]+), PID (?P<pid>\d+), surface ID (?P<sid>\d+), (?P<what>.*?), 0x[0-9a-f]+\):\n"
    r"\s+position: \((?P<x1>-?\d+), (?P<y1>-?\d+)\) -> \((?P<x2>-?\d+), (?P<y2>-?\d+)\)\n"
    r"(?:\s+\[opaque: \((?P<ox1>-?\d+), (?P<oy1>-?\d+)\) -> \((?P<ox2>-?\d+), (?P<oy2>-?\d+)\)\])?")


class Covered(RuntimeError):
    """No click can reach the window."""


class Session:
    """An X server of its own with the program on it: with openbox, with no window manager, or
    with weston on it and the program on weston, natively or through weston's X server.
    Windows are X window ids, or on Wayland the titles of the program's surfaces (a window's
    surface is made anew each time it is shown). Input and screenshots always go through the
    outer X server, whose window weston draws into."""

    def __init__(self, wm=None, screen="1920x1080x24", desktop=None, scales=None):
        self.desktop = desktop or {"openbox": "x11-openbox", None: "x11"}[wm]
        # Whether something manages the windows, and what; the tests ask it as `s.wm`.
        self.wm = WINDOW_MANAGERS[self.desktop]
        # Two monitors side by side, each half of the screen; mutter alone has two of the
        # screen's size in pixels, the second at scale 2 (see _start_mutter).
        self.monitors = 2 if self.desktop.endswith("-two-monitors") or self.desktop == "mutter-wayland" else 1
        self.wayland = self.desktop in ("wayland", "wayland-two-outputs") or self.desktop in NESTED_WAYLAND  # the program a Wayland client
        self.xwayland = self.desktop == "xwayland"  # the program an X client of weston's X server
        self.weston = self.wm == "weston"
        # The Wayland compositors nested in the X server beside weston (KWin, GNOME Shell and
        # the X11 window managers of the same names are not these).
        self.kwin = self.desktop in ("kwin-wayland", "kwin-wayland-two-outputs")
        # mutter on Wayland, under GNOME Shell or alone (plain_mutter): it places and stacks the
        # windows the same way under both.
        self.gnome = self.desktop in ("gnome-wayland", "mutter-wayland")
        self.plain_mutter = self.desktop == "mutter-wayland"
        self.sway = self.wm == "sway"
        # A compositor nested in the X server holds the windows: only it gives the keyboard.
        self.nested = self.weston or self.kwin or self.gnome or self.sway
        # How the program is started: sway and its clients refuse to run as root.
        self.as_user = []
        self.screen = screen
        # weston, sway and KWin: one output of the screen's size for each scale, side by side,
        # each in a window of its own on the X server, of its size in device pixels.
        two = ("wayland-two-outputs", "sway-two-outputs", "kwin-wayland-two-outputs")
        self.scales = tuple(scales or ((1, 2) if self.desktop in two else ()))
        self.procs = []
        self.program = None
        self.program_log = None
        self.tmp = tempfile.mkdtemp(prefix="kolmira-e2e-")

    # -- set-up
    def __enter__(self):
        try:
            return self._set_up()
        except BaseException:
            # What did start ends with the session that did not (a with-block's exit never runs).
            self.__exit__(None, None, None)
            raise

    def _set_up(self):
        screen = self.screen
        if self.weston or self.scales:
            width, height, depth = self.screen.split("x")
            across = sum(self.scales) if self.scales else 1
            tallest = max(self.scales) if self.scales else 1
            # A strip below weston's window, where the pointer can leave it and come back.
            strip = _STRIP if self.weston else 0
            screen = f"{int(width) * across}x{int(height) * tallest + strip}x{depth}"
        if self.plain_mutter:
            width, height, depth = self.screen.split("x")
            screen = f"{int(width) * 2}x{height}x{depth}"
        self.display = self._start_xvfb(screen)
        # Tools (xdotool, import, xprop) talk to the X server; the program to its desktop.
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.tmp)
        for v in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"):
            self.env.pop(v, None)
        self.program_env = dict(self.env, XDG_SESSION_TYPE="x11")
        self.x_env = self.env  # where the program's X windows are
        if self.monitors == 2 and not self.plain_mutter:
            width, height = self.screen_size()
            half = width // 2
            for i in range(2):
                self.run(["xrandr", "--setmonitor", f"kolmira-{i}", f"{half}/{half}x{height}/{height}+{i * half}+0",
                          "screen" if i == 0 else "none"])
        if self.wm and not self.nested:
            self._start_x11_window_manager()
        if self.weston:
            self._start_weston()
        if self.kwin:
            self._start_kwin()
        if self.plain_mutter:
            self._start_mutter()
        elif self.gnome:
            self._start_gnome_shell()
        if self.sway:
            self._start_sway()
        return self

    def _start_xvfb(self, screen):
        """An X server on the first free display (of KOLMIRA_E2E_DISPLAYS, "first-last", where
        runs side by side keep to ranges of their own); its name."""
        span = os.environ.get("KOLMIRA_E2E_DISPLAYS")
        first, last = (int(n) for n in span.split("-")) if span else (None, None)
        for number in [None] if span is None else range(first, last + 1):
            r, w = os.pipe()
            xvfb = subprocess.Popen(
                ["Xvfb"] + ([] if number is None else [f":{number}"]) +
                ["-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            self.procs.append(xvfb)
            name = b""
            deadline = time.monotonic() + 30
            while not name.endswith(b"\n"):
                # Xvfb writes its display number once it listens; a server that never does fails
                # the test instead of hanging it (one whose display is taken ends at once).
                ready, _, _ = select.select([r], [], [], max(deadline - time.monotonic(), 0))
                if not ready:
                    raise RuntimeError("Xvfb did not start")
                chunk = os.read(r, 16)
                if not chunk:
                    break
                name += chunk
            os.close(r)
            if name.endswith(b"\n"):
                return ":" + name.decode().strip()
            xvfb.wait(5)
            self.procs.remove(xvfb)
        raise RuntimeError("Xvfb did not start")

    def _bus(self, name, env):
        """A D-Bus daemon of the session's own; its address. The services it starts (dconf,
        KDE's shortcut daemon) get its environment, and with it the session's folders."""
        r, w = os.pipe()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={w}"], pass_fds=(w,),
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(bus)
        address = b""
        while not address.endswith(b"\n"):
            ready, _, _ = select.select([r], [], [], 10)
            chunk = os.read(r, 256) if ready else b""
            if not chunk:
                raise RuntimeError(f"the {name} bus did not start")
            address += chunk
        os.close(r)
        return address.decode().strip()

    def _start_x11_window_manager(self):
        """The window manager on the X server, in a session of its own as a desktop starts it:
        its own configuration folders, a session bus where it needs one (KWin, mutter, and xfwm4,
        which ends without its settings daemon that the bus starts), and for
        gnome-shell a system bus too (a private one: it only asks it for services that are then
        missing)."""
        env = dict(self.env)
        for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            env[var] = os.path.join(self.tmp, var.lower())
            os.makedirs(env[var], exist_ok=True)
        if self.wm in ("kwin", "mutter", "gnome-shell", "xfwm4"):
            env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("session", env)
        if self.wm in ("mutter", "gnome-shell"):
            # Animations off, as a user may have them: a window is in its place, maximised or
            # shown, as soon as the X server says so, and a click lands on what a screenshot shows.
            self.run(["gsettings", "set", "org.gnome.desktop.interface", "enable-animations", "false"], env=env)
        if self.wm == "gnome-shell":
            env["DBUS_SYSTEM_BUS_ADDRESS"] = self._bus("system", env)
            # No notification banners over the windows (gnome-shell greets root with one).
            self.run(["gsettings", "set", "org.gnome.desktop.notifications", "show-banners", "false"], env=env)
        if self.wm == "i3":
            config = os.path.join(self.tmp, "i3.config")
            with open(config, "w") as f:
                f.write(_I3_CONFIG)
        args = {"openbox": ["openbox", "--sm-disable"],
                "i3": ["i3", "-c", os.path.join(self.tmp, "i3.config")],
                "xfwm4": ["xfwm4", "--compositor=" + ("on" if self.desktop == "xfwm4-compositor" else "off")],
                "kwin": ["kwin_x11", "--replace"],
                "mutter": ["mutter", "--x11", "--replace"],
                "gnome-shell": ["gnome-shell", "--x11", "--replace"]}[self.wm]
        self.wm_log = os.path.join(self.tmp, "wm.log")
        with open(self.wm_log, "wb") as log:
            self.procs.append(subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT))
        ok = _wait(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False), 30)
        if not ok:
            raise RuntimeError(f"{self.wm} did not start:\n{_read(self.wm_log)[-2000:]}")
        if self.desktop == "xfwm4-compositor" and not _wait(lambda: self._composited(), 10):
            raise RuntimeError("xfwm4's compositor is off")
        if self.wm == "gnome-shell":
            # It starts in its overview: out of it, as a user goes to the desktop.
            shell = ["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell"]
            leave = shell + ["--method", "org.freedesktop.DBus.Properties.Set", "org.gnome.Shell", "OverviewActive",
                             "<false>"]
            ask = shell + ["--method", "org.freedesktop.DBus.Properties.Get", "org.gnome.Shell", "OverviewActive"]
            if not _wait(lambda: "true" in self.run(ask, check=False, env=env), 30):
                raise RuntimeError("gnome-shell does not show its overview")
            if not _wait(lambda: self.run(leave, check=False, env=env) is not None
                         and "false" in self.run(ask, check=False, env=env), 20):
                raise RuntimeError("gnome-shell stays in its overview")
            time.sleep(1)  # the overview's closing animation
        # The program runs in the same session.
        self.program_env = dict(self.program_env, XDG_CURRENT_DESKTOP=_CURRENT_DESKTOP.get(self.wm, ""))
        if "DBUS_SESSION_BUS_ADDRESS" in env:
            self.program_env["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        if self.wm == "openbox":
            del self.program_env["XDG_CURRENT_DESKTOP"]

    def _composited(self):
        """Whether a compositing manager holds the screen's compositing selection."""
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = ctypes.c_void_p, [ctypes.c_char_p]
        x.XInternAtom.restype, x.XInternAtom.argtypes = ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetSelectionOwner.restype = ctypes.c_ulong
        x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x.XOpenDisplay(self.display.encode())
        if not display:
            return False
        try:
            return x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_WM_CM_S0", 0)) != 0
        finally:
            x.XCloseDisplay(display)

    _NOBODY = 65534

    def _start_sway(self):
        # sway and the program run as an unprivileged user, with a home and a runtime folder of
        # its own, sway drawing into a window on the X server.
        os.chmod(self.tmp, 0o711)
        home = os.path.join(self.tmp, "user")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        for d in (home, runtime):
            os.chown(d, self._NOBODY, self._NOBODY)
        width, height = (int(v) for v in self.screen.split("x")[:2])
        config = os.path.join(home, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
            if not self.scales:
                f.write(f"output * mode {width}x{height} bg #203040 solid_color\n")
            # Outputs of the screen's logical size side by side: the X window of each is its
            # size in device pixels.
            for i, scale in enumerate(self.scales):
                f.write(f"output X11-{i + 1} mode {width * scale}x{height * scale} position {width * i} 0 "
                        f"scale {scale} bg #203040 solid_color\n")
        self.as_user = ["setpriv", f"--reuid={self._NOBODY}", f"--regid={self._NOBODY}", "--clear-groups"]
        user_env = {k: v for k, v in self.env.items() if k not in ("XDG_RUNTIME_DIR", "HOME")}
        user_env.update(HOME=home, XDG_RUNTIME_DIR=runtime)
        sway = subprocess.Popen(self.as_user + ["sway", "-c", config],
                                env=dict(user_env, WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                                         WLR_X11_OUTPUTS=str(max(len(self.scales), 1))),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(sway)
        found = _wait(lambda: [n for n in os.listdir(runtime) if n.startswith("sway-ipc.")], 20)
        if not found:
            raise RuntimeError("sway did not start")
        self.env["SWAYSOCK"] = os.path.join(runtime, found[0])
        socket = next(n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock"))
        if not _wait(lambda: self._sway_tree() is not None, 10):
            raise RuntimeError("sway does not answer")
        if len(self.scales) > 1:
            self._place_sway_outputs(width, height)
        self.wayland_env = dict(self.env, WAYLAND_DISPLAY=socket)
        self.program_env = dict(user_env, WAYLAND_DISPLAY=socket, SWAYSOCK=self.env["SWAYSOCK"],
                                XDG_SESSION_TYPE="wayland")
        del self.program_env["DISPLAY"]

    def _place_sway_outputs(self, width, height):
        """Puts the X windows of sway's outputs side by side, as the outputs are: wlroots opens
        each at the X screen's corner, and names none. They are told apart by their size in
        device pixels, in the order they were made."""
        def windows():
            out = self.run(["xwininfo", "-root", "-children"], check=False)
            found = [(int(m[1], 16), int(m[2]), int(m[3]))
                     for m in re.finditer(r"(0x[0-9a-f]+) \(has no name\): \(\)\s+(\d+)x(\d+)", out)]
            return sorted(found)

        def placed():
            shown = windows()
            ids = []
            for scale in self.scales:
                wid = next((w for w, ww, wh in shown if (ww, wh) == (width * scale, height * scale)
                            and w not in ids), None)
                if wid is None:
                    return None
                ids.append(wid)
            return ids

        ids = _wait(placed, 10)
        if not ids:
            raise RuntimeError(f"sway's outputs are not of their sizes: {windows()}")
        left = 0
        for wid, scale in zip(ids, self.scales):
            self.xdotool("windowmove", wid, left, 0)
            left += width * scale

    def _sway_tree(self):
        out = subprocess.run(["swaymsg", "-t", "get_tree", "--raw"], env=self.env, capture_output=True, text=True,
                             timeout=10)
        return json.loads(out.stdout) if out.returncode == 0 and out.stdout else None

    def _sway_query(self):
        """The work areas of the outputs (each one's workspace in view), and the windows,
        topmost first (floating ones above the tiled, each lot in sway's order: the focused
        last). sway tells of no menus."""
        tree = self._sway_tree()
        if tree is None:
            raise RuntimeError("sway does not answer")
        areas, tiled, floating = [], [], []
        current = {n.get("current_workspace") for n in tree.get("nodes", []) if n.get("name") != "__i3"}

        def walk(node, into):
            if node.get("type") == "workspace" and node.get("name") in current:
                r = node["rect"]
                areas.append((r["x"], r["y"], r["width"], r["height"]))
            if node.get("pid") and node.get("visible"):
                r, w = node["rect"], node["window_rect"]
                client = (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
                deco = node["deco_rect"]["height"]
                into.append({"role": "xdg_toplevel", "pid": node["pid"], "sid": node["id"], "toplevel": True,
                             "title": node.get("name") or "", "rect": client,
                             "frame": (w["x"], w["y"] + deco, r["width"] - w["x"] - w["width"],
                                       r["height"] - w["y"] - w["height"]),
                             "focused": node.get("focused")})
            for child in node.get("nodes", []):
                walk(child, into)
            for child in node.get("floating_nodes", []):
                walk(child, floating)

        walk(tree, tiled)
        return areas, list(reversed(floating)) + list(reversed(tiled))

    _GNOME_PROBE = """const Main = imports.ui.main;
function init() {}
function enable() {
  global.context.unsafe_mode = true;  // lets Eval answer views()
  Main.messageTray.bannerBlocked = true;  // no notice over the windows
  if (Main.layoutManager._startingUp)
    Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
  else
    Main.overview.hide();
}
function disable() {}
"""

    def _start_gnome_shell(self):
        # GNOME Shell on a session bus and a system bus of its own (it gives up without one),
        # its settings in a file under the session's folder, with one extension of the test's:
        # it lets Eval answer, keeps notices away and leaves the overview a desktop starts in.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("session", self.env)
        system_bus = self._bus("system", self.env)
        uuid = "kolmira-probe@kolmira.test"
        extension = os.path.join(self.tmp, "data", "gnome-shell", "extensions", uuid)
        os.makedirs(extension)
        with open(os.path.join(extension, "metadata.json"), "w") as f:
            f.write(f'{{"uuid": "{uuid}", "name": "probe", "description": "probe", "shell-version": ["43"]}}')
        with open(os.path.join(extension, "extension.js"), "w") as f:
            f.write(self._GNOME_PROBE)
        settings = os.path.join(self.tmp, "config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(f"[org/gnome/shell]\nenabled-extensions=['{uuid}']\nwelcome-dialog-last-shown-version='999'\n")
        width, height = self.screen.split("x")[:2]
        socket = SOCKET_PREFIX + "gnome"
        self.env.update(XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), XDG_DATA_HOME=os.path.join(self.tmp, "data"),
                        GSETTINGS_BACKEND="keyfile")
        env = dict(self.env, DBUS_SYSTEM_BUS_ADDRESS=system_bus, MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}")
        shell = subprocess.Popen(["gnome-shell", "--wayland", "--nested", "--no-x11", "--wayland-display", socket],
                                 env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(shell)
        self.wayland_env = dict(self.env, WAYLAND_DISPLAY=socket)
        ready = "Main.layoutManager._startingUp === false && !Main.overview.visible && !Main.overview.animationInProgress"
        if not _wait(lambda: self._gnome_eval(ready) is True, 60):
            raise RuntimeError("GNOME Shell did not start")
        self.program_env = dict(self.wayland_env, XDG_SESSION_TYPE="wayland")
        del self.program_env["DISPLAY"]

    def _gnome_eval(self, script):
        """What GNOME Shell makes of a script, as JSON (None: it did not answer)."""
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                              "/org/gnome/Shell", "--method", "org.gnome.Shell.Eval", script],
                             env=self.env, capture_output=True, text=True, timeout=30).stdout
        m = re.match(r"\((true|false), '(.*)'\)\s*$", out, re.S)
        if not m or m[1] != "true":
            return None
        return json.loads(m[2].encode().decode("unicode_escape")) if m[2] else None

    # Qt draws the frames on GNOME (its "bradient" decorations): 3 px at the sides and the
    # bottom, a title bar of 30, round every window but the captionless picture. A window is
    # shown once its actor is, wholly: mutter makes the actor with the window, at the screen's
    # corner, and places it and fades it in only once it has a picture.
    _QT_FRAME = (3, 30, 3, 3)
    _GNOME_SCRIPT = """({
  area: (r => [r.x, r.y, r.width, r.height])(
    global.workspace_manager.get_active_workspace().get_work_area_for_monitor(global.display.get_primary_monitor())),
  views: global.get_window_actors().reverse().filter(a => a.visible && a.opacity === 255)
    .map(a => a.meta_window).map(w => ({
    pid: w.get_pid(), title: w.get_title(), minimized: w.minimized, type: w.get_window_type(),
    rect: (r => [r.x, r.y, r.width, r.height])(w.get_frame_rect()),
    offers: [w.allows_resize() && 'resize', w.can_maximize() && 'maximize', w.can_minimize() && 'minimize'],
  }))})"""
    _GNOME_MENUS = (9, 10)  # Meta.WindowType's DROPDOWN_MENU, POPUP_MENU

    def _gnome_query(self):
        answer = self._mutter_host_query() if self.plain_mutter else self._gnome_eval(self._GNOME_SCRIPT)
        if answer is None:
            raise RuntimeError(f"{'mutter' if self.plain_mutter else 'GNOME Shell'} does not answer")
        views = []
        for v in answer["views"]:
            if v["minimized"]:
                continue
            popup = v["type"] in self._GNOME_MENUS
            # mutter lays out its monitors in their pixels: on one at scale 2 Qt's frame is twice as wide.
            scale = int(v.get("scale", 1))
            fl, ft, fr, fb = (0, 0, 0, 0) if popup or v["title"] == "kolmira" else \
                tuple(f * scale for f in self._QT_FRAME)
            x, y, w, h = v["rect"]
            views.append({"role": "xdg_popup" if popup else "xdg_toplevel", "pid": v["pid"], "sid": 0,
                          "toplevel": not popup, "title": v["title"] or "", "rect": (x + fl, y + ft, w - fl - fr, h - ft - fb),
                          "frame": (fl, ft, fr, fb), "offers": {o for o in v["offers"] if o},
                          "monitor": v.get("monitor", 0), "scale": scale})
        return tuple(answer["area"]), views

    # mutter run from its library by a script of the tests' (mutter_host.py), with the system's
    # Python and its introspection bindings of mutter.
    _MUTTER_HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutter_host.py")

    def _start_mutter(self):
        # mutter alone, as a compositor nested in the X server, on a session bus of its own, with
        # two dummy monitors side by side of the screen's size in pixels: the first at scale 1,
        # the second at scale 2 (960 x 540 of a 1920 x 1080 screen). mutter's default layout puts
        # them side by side in their pixels, so that the X screen shows them one for one. Its
        # default plugin reads no setting for animations, only mutter's debug switch: off, so that
        # a window is where mutter says as soon as it says so.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("session", self.env)
        width, height = self.screen.split("x")[:2]
        socket = "kolmira-mutter"
        typelibs = next(iter(glob.glob("/usr/lib/*/mutter-11")), "")
        env = dict(self.env, GI_TYPELIB_PATH=typelibs, MUTTER_DEBUG_NUM_DUMMY_MONITORS="2",
                   MUTTER_DEBUG_DUMMY_MONITOR_SCALES="1,2", MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
                   MUTTER_DEBUG_DISABLE_ANIMATIONS="1")
        self.wm_log = os.path.join(self.tmp, "mutter.log")
        with open(self.wm_log, "wb") as log:
            mutter = subprocess.Popen(["/usr/bin/python3", self._MUTTER_HOST, "--wayland", "--nested", "--no-x11",
                                       "--wayland-display", socket], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(mutter)
        self.wayland_env = dict(self.env, WAYLAND_DISPLAY=socket)
        if not _wait(lambda: self._mutter_host_query() is not None, 30):
            raise RuntimeError(f"mutter did not start:\n{_read(self.wm_log)[-2000:]}")
        # mutter opens a window on the monitor the pointer is on: the first, as on a desktop
        # whose pointer starts on its primary monitor.
        self.xdotool("mousemove", int(width) // 2, int(height) // 2)
        self.program_env = dict(self.wayland_env, XDG_SESSION_TYPE="wayland")
        del self.program_env["DISPLAY"]

    def mutter_monitors(self):
        """The rects (x, y, width, height) of mutter's monitors, in its order: the first at scale 1."""
        answer = self._mutter_host_query()
        if answer is None:
            raise RuntimeError("mutter does not answer")
        return [tuple(m["rect"]) for m in answer["monitors"]]

    def _mutter_monitor(self, wid=None):
        """mutter's monitor of the window (the primary without one): its rect, scale and work area."""
        answer = self._mutter_host_query()
        if answer is None:
            raise RuntimeError("mutter does not answer")
        index = self._view(wid)["monitor"] if wid is not None else 0
        return answer["monitors"][max(index, 0)]

    def _mutter_host_query(self):
        """mutter's monitors and windows, topmost first, as mutter_host.py tells them (None: it
        did not answer)."""
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.kolmira.MutterHost", "--object-path",
                              "/org/kolmira/MutterHost", "--method", "org.kolmira.MutterHost.Query"],
                             env=self.env, capture_output=True, text=True, timeout=30).stdout
        m = re.match(r"\('(.*)',\)\s*$", out, re.S)
        return json.loads(m[1].encode().decode("unicode_escape")) if m else None

    def _start_kwin(self):
        # KWin talks to its own session bus, reads and writes its settings under the session's
        # folder, and prints what a script asks it to (views()). The installed binary carries a
        # file capability that a root sandbox refuses: a copy runs, under the same name, which
        # KWin's platform plugin asks for.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("session", self.env)
        os.makedirs(os.path.join(self.tmp, "bin"))
        binary = shutil.copy("/usr/bin/kwin_wayland", os.path.join(self.tmp, "bin", "kwin_wayland"))
        width, height = self.screen.split("x")[:2]
        socket = SOCKET_PREFIX + "kwin"
        self.kwin_log = os.path.join(self.tmp, "kwin.log")
        env = dict(self.env, XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   QT_LOGGING_RULES="kwin_scripting.debug=true")
        outputs = ["--output-count", str(len(self.scales))] if self.scales else []
        with open(self.kwin_log, "w") as log:
            kwin = subprocess.Popen([binary, "--x11-display", self.display, "--width", width, "--height", height,
                                     "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities",
                                     "--socket", socket] + outputs, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(kwin)
        self.wayland_env = dict(self.env, WAYLAND_DISPLAY=socket)
        if not _wait(lambda: os.path.exists(os.path.join(self.tmp, socket)) and self._kwin_query() is not None, 20):
            raise RuntimeError("KWin did not start")
        if len(self.scales) > 1:
            self._scale_kwin_outputs(socket, int(width), int(height))
        self.program_env = dict(self.wayland_env, XDG_SESSION_TYPE="wayland")
        del self.program_env["DISPLAY"]

    def _scale_kwin_outputs(self, socket, width, height):
        """Gives each of KWin's outputs a window on the X server of the screen's size at its scale,
        side by side (KWin opens them all of one size at the X screen's corner, and takes the
        size of its window as its output's mode), then their scales and places, as a user does in
        the display settings (kscreen-doctor, through KDE's output management protocol)."""
        title = re.escape(f'"KDE Wayland Compositor ({socket})')
        windows = sorted(int(m[1], 16) for m in re.finditer(rf"(0x[0-9a-f]+) {title}",
                                                             self.run(["xwininfo", "-root", "-children"])))
        if len(windows) != len(self.scales):
            raise RuntimeError(f"KWin opened {len(windows)} outputs, not {len(self.scales)}")
        left = 0
        for i, (wid, scale) in enumerate(zip(windows, self.scales)):  # in the order KWin made the outputs
            self.xdotool("windowsize", wid, width * scale, height * scale)
            # Works round KWin 5.27's nested backend, which takes a point of an output's window
            # at (the point on the X screen - the window's place in its parent + the output's
            # place) / the output's scale: right at scale 1, and elsewhere only for an output at
            # the origin. The window of an output at another scale goes into a parent of its own,
            # placed so that this is the output's point. (Can go once KWin takes the point at
            # its offset in the window / the scale + the output's place.)
            shift = width * i * (scale - 1)
            if shift:
                parent = _x_window(self.display, shift, 0, left - shift + width * scale, height * scale)
                self.xdotool("windowreparent", wid, parent)
                self.xdotool("windowmove", wid, left - shift, 0)
            else:
                self.xdotool("windowmove", wid, left, 0)
            left += width * scale

        def outputs():
            answer = self._kwin_query()
            return answer and (answer[2], answer[0])

        modes = [(width * scale, height * scale) for scale in self.scales]
        if not _wait(lambda: [o[2:] for o in (outputs() or [[]])[0]] == modes, 10):
            raise RuntimeError(f"KWin's outputs are at {outputs()}, not of the sizes {modes}")
        # kscreen-doctor's backend runs in its launcher, as in a Plasma session: libkscreen 5.27's
        # Wayland backend run inside kscreen-doctor (its default here) crashes as it applies a
        # change. The launcher runs here first: the bus would start it without the compositor's
        # socket. (Can go once that backend applies a change in process.)
        env = dict(self.wayland_env, QT_QPA_PLATFORM="wayland", KSCREEN_BACKEND="KWayland",
                   KSCREEN_BACKEND_INPROCESS="0")
        del env["DISPLAY"]
        launcher = glob.glob("/usr/lib/*/libexec/kf5/kscreen_backend_launcher")[0]
        self.procs.append(subprocess.Popen([launcher], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.run(["gdbus", "wait", "--session", "--timeout", "10", "org.kde.KScreen"])
        self.run(["kscreen-doctor"] + [f"output.X11-{i}.scale.{s}" for i, s in enumerate(self.scales)] +
                 [f"output.X11-{i}.position.{width * i},0" for i in range(len(self.scales))], env=env)
        want = [(width * i, 0, width, height) for i in range(len(self.scales))]
        if not _wait(lambda: outputs() == (want, want), 10):
            raise RuntimeError(f"KWin's outputs and their work areas are at {outputs()}, not {want}")

    _KWIN_SCRIPT = """
print("KOLMIRA-BEGIN");
for (var i = 0; i < workspace.numScreens; i++) {
  var area = workspace.clientArea(KWin.MaximizeArea, i, workspace.currentDesktop);
  var screen = workspace.clientArea(KWin.ScreenArea, i, workspace.currentDesktop);
  print("KOLMIRA-AREA " + [area.x, area.y, area.width, area.height, screen.x, screen.y, screen.width,
                           screen.height].join(" "));
}
var cs = workspace.clientList();
for (var i = 0; i < cs.length; i++) {
  var c = cs[i];
  var b = c.bufferGeometry;
  print("KOLMIRA-VIEW\t" + [c.stackingOrder, c.pid, c.minimized, c.x, c.y, c.width, c.height, b.x, b.y, b.width,
                             b.height, c.resizeable, c.maximizable, c.minimizable, c.popupWindow, c.caption].join("\t"));
}
"""

    def kwin_script(self, script):
        """Runs a script in KWin; what it printed (None: KWin did not answer)."""
        self._kwin_queries = getattr(self, "_kwin_queries", 0) + 1
        tag = f"q{self._kwin_queries}"
        path = os.path.join(self.tmp, f"{tag}.js")
        with open(path, "w") as f:
            f.write(f'{script}\nprint("KOLMIRA-END {tag}");\n')
        call = ["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin"]
        out = self.run(call + ["/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{path}", f"string:{tag}"],
                       check=False)
        m = re.search(r"int32 (-?\d+)", out)
        if not m or int(m[1]) < 0:
            return None
        self.run(call + [f"/{m[1]}", "org.kde.kwin.Script.run"], check=False)
        done = _wait(lambda: f"KOLMIRA-END {tag}\n" in _read(self.kwin_log), 5, 0.02)
        self.run(call + ["/Scripting", "org.kde.kwin.Scripting.unloadScript", f"string:{tag}"], check=False)
        if not done:
            return None
        text = _read(self.kwin_log)
        start = text.rfind(f"KOLMIRA-END q{self._kwin_queries - 1}\n") if self._kwin_queries > 1 else 0
        return text[max(start, 0):text.index(f"KOLMIRA-END {tag}\n")]

    def _kwin_query(self):
        """KWin's work areas of its outputs, its windows, and its outputs (None: it did not answer)."""
        text = self.kwin_script(self._KWIN_SCRIPT)
        if text is None:
            return None
        text = text[text.rindex("KOLMIRA-BEGIN"):]
        found = [tuple(int(float(v)) for v in line.split()) for line in re.findall(r"KOLMIRA-AREA (.*)", text)]
        areas, screens = [a[:4] for a in found], [a[4:] for a in found]
        views = []
        for line in re.findall(r"KOLMIRA-VIEW\t(.*)", text):
            f = line.split("\t")
            if f[2] == "true":
                continue  # a minimised window is not shown
            x, y, w, h, bx, by, bw, bh = (round(float(v)) for v in f[3:11])
            # The client area, and how far KWin's frame reaches past it.
            popup = f[14] == "true"
            views.append((int(f[0]), {"role": "xdg_popup" if popup else "xdg_toplevel", "pid": int(f[1]), "sid": 0,
                                      "toplevel": not popup, "title": f[15], "rect": (bx, by, bw, bh),
                                      "frame": (bx - x, by - y, x + w - bx - bw, y + h - by - bh),
                                      "offers": {a for a, v in zip(("resize", "maximize", "minimize"), f[11:14])
                                                 if v == "true"}}))
        return areas, [v for _, v in sorted(views, key=lambda v: -v[0])], screens

    def _start_weston(self):
        width, height = self.screen.split("x")[:2]
        socket = SOCKET_PREFIX + "wayland"
        log = os.path.join(self.tmp, "weston.log")
        config = ["--no-config"]
        if self.scales:
            ini = os.path.join(self.tmp, "weston.ini")
            with open(ini, "w") as f:
                for i, scale in enumerate(self.scales):
                    f.write(f"[output]\nname=screen{i}\nscale={scale}\n")
            config = [f"--config={ini}", f"--output-count={len(self.scales)}"]
        weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0"] + config +
            ["--debug", f"--socket={socket}", f"--width={width}", f"--height={height}", f"--log={log}"]
            + (["--xwayland"] if self.xwayland else []),
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(weston)
        self.weston_pid = weston.pid
        self.wayland_env = dict(self.env, WAYLAND_DISPLAY=socket)
        # The outputs' windows side by side, as the outputs are.
        left = 0
        for i, scale in enumerate(self.scales):
            found = _wait(lambda: re.search(rf'(0x[0-9a-f]+) "Weston Compositor - screen{i}"',
                                            self.run(["xwininfo", "-root", "-children"], check=False)), 10)
            if not found:
                raise RuntimeError(f"weston's output screen{i} did not appear")
            self.xdotool("windowmove", found[1], left, 0)
            left += int(width) * scale
        # The shell's panel is up and its fade-in, a surface over everything, is over.
        if not _wait(lambda: "panel for output" in self._scene_graph()
                     and not any(v["title"] == "[no description available]" for v in self.views()), 20):
            raise RuntimeError("weston did not start")
        # weston follows the pointer only once it has entered its window.
        w, h = int(width), int(height)
        first = self.scales[0] if self.scales else 1
        self.xdotool("mousemove", w // 2 * first, h * max(self.scales or (1,)) + _STRIP // 2)
        time.sleep(0.1)
        self.xdotool("mousemove", w // 2 * first, h // 2 * first)
        if not _wait(lambda: any(v["role"] == "wl_pointer-cursor" and abs(v["rect"][0] - w // 2) < 32
                                 for v in self.views()), 5):
            raise RuntimeError("weston does not follow the pointer")
        # A Wayland session as a desktop sets it up: the program finds its compositor itself.
        self.program_env = dict(self.wayland_env, XDG_SESSION_TYPE="wayland")
        del self.program_env["DISPLAY"]
        if self.xwayland:
            # weston's X server, started when its first client connects; the program is told
            # to use it, as where Qt's Wayland plugin is missing or the user chose X.
            display = _wait(lambda: re.search(r"xserver listening on display (:\d+)", _read(log)), 10)
            if not display:
                raise RuntimeError("weston's X server did not start")
            self.x_env = dict(self.env, DISPLAY=display[1])
            self.program_env.update(DISPLAY=display[1], QT_QPA_PLATFORM="xcb")

    def __exit__(self, kind, failure, trace):
        if self.program:
            code = self.program.poll()
            if failure is not None and code not in (None, 0):
                # A test that fails after the program ended badly by itself shows why it ended:
                # a sanitizer's report, a toolkit's fatal message.
                how = f"by {signal.Signals(-code).name}" if code < 0 else f"with status {code}"
                failure.add_note(f"The program ended {how}; it wrote:\n{self.output() or '(nothing)'}")
            if code is None:
                self.program.kill()
                self.program.wait(10)
                if failure is not None and self.output():
                    failure.add_note(f"The program was still running; it wrote:\n{self.output()}")
            for f in (self.program.stdout, self.program_log):
                if f:
                    f.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def run(self, args, check=True, env=None):
        out = subprocess.run(args, env=env or self.env, capture_output=True, text=True, timeout=30)
        if check and out.returncode != 0:
            raise RuntimeError(f"{args} failed: {out.stderr}")
        return out.stdout

    def _x(self, args, check=True):
        """Asks the X server that holds the program's windows."""
        return self.run(args, check, self.x_env)

    # -- weston's view of its surfaces
    def _scene_graph(self):
        try:
            return subprocess.run(["weston-debug", "scene-graph"], env=self.wayland_env, capture_output=True,
                                  text=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return ""

    def views(self):
        """The mapped surfaces, topmost first: dicts of role, pid, sid, title, and the client
        area (x, y, width, height): the opaque part, which leaves out client-side decorations."""
        if self.kwin:
            answer = self._kwin_query()
            if answer is None:
                raise RuntimeError("KWin does not answer")
            return answer[1]
        if self.gnome:
            return self._gnome_query()[1]
        if self.sway:
            return self._sway_query()[1]
        found = []
        for m in _VIEW.finditer(self._scene_graph()):
            title = re.match(r"top-level window '(.*)'(?: of |$)", m["what"])
            outer = tuple(int(m[k]) for k in ("x1", "y1", "x2", "y2"))
            if m["ox1"] is not None:
                x1, y1, x2, y2 = (int(m[k]) for k in ("ox1", "oy1", "ox2", "oy2"))
            elif title and title[1] != "kolmira":
                # Qt 6.4 tells a window's opaque part only when it changes, not again to the new
                # surface of a window shown again: there the client area is within Qt's frame.
                fl, ft, fr, fb = self._QT_FRAME
                x1, y1, x2, y2 = outer[0] + fl, outer[1] + ft, outer[2] - fr, outer[3] - fb
            else:
                x1, y1, x2, y2 = outer
            found.append({"role": m["role"], "pid": int(m["pid"]), "sid": int(m["sid"]), "toplevel": bool(title),
                          "title": title[1] if title else m["what"], "rect": (x1, y1, x2 - x1, y2 - y1),
                          "frame": (x1 - outer[0], y1 - outer[1], outer[2] - x2, outer[3] - y2)})
        return found

    def _is(self, wid):
        """Tells a view of the window from others."""
        # weston's X server shows the windows of every X client as weston's own surfaces.
        title, pid = (wid, self.program.pid) if self.wayland else (self.title(wid), self.weston_pid)
        return lambda v: v["title"] == title and v["pid"] == pid

    def _view(self, wid):
        return next(filter(self._is(wid), self.views()), None)

    def popups(self):
        """The program's open popup surfaces (its menus), on Wayland."""
        if self.sway:
            # sway tells of no menus. The system menu opens at the picture's top-left corner, and
            # is white where the picture, translucent colours over black, is not.
            x, y, _, _ = self.geometry("kolmira")
            w, h = 160, 100  # inside the menu, whatever the font
            time.sleep(0.15)  # sway draws what its tree says a frame or two later
            white = self.screenshot().crop(x, y, x + w, y + h).count(lambda r, g, b: r == g == b == 255)
            return [{"role": "xdg_popup", "rect": (x, y, w, h)}] if white > w * h // 2 else []
        return [v for v in self.views() if v["role"] == "xdg_popup" and v["pid"] == self.program.pid]

    # -- the program
    def start(self, monitor=0):
        """Starts the program; on mutter alone, on its monitor of that index (see mutter_monitors)."""
        if monitor:
            # mutter opens a new window on the monitor the pointer is on.
            x, y, w, h = self.mutter_monitors()[monitor]
            self.xdotool("mousemove", x + w // 2, y + h // 2)
        # What the program writes to the terminal, both streams in the order written, goes to a
        # file: a pipe nobody reads while it runs would stall a long sanitizer report.
        self.program_log = open(os.path.join(self.tmp, "program.out"), "w+b")
        self.program = subprocess.Popen(self.as_user + [KOLMIRA], env=self.program_env, stdout=self.program_log,
                                        stderr=subprocess.STDOUT)
        main = _wait(self.main_window, 10)
        if not main:
            raise RuntimeError("the main window did not appear")
        return main

    def main_window(self):
        """The program's captionless window: the desktop names an untitled window after the program."""
        if self.wayland:
            return "kolmira" if self._view("kolmira") else None
        return next((wid for wid, name in self._shown().items() if name == "kolmira"), None)

    def _shown(self):
        """The program's mapped X windows, with their names."""
        out = self._x(["xdotool", "search", "--onlyvisible", "--class", "^kolmira$"], check=False)
        return {int(w): self._x(["xdotool", "getwindowname", w], check=False).strip() for w in out.split()}

    def wait_exit(self, timeout):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        """What the program wrote to the terminal, once it has ended."""
        if self.program.poll() is None:
            return ""
        if not self.program_log:  # a program started by the test, on a pipe
            return self.program.stdout.read().decode(errors="replace")
        self.program_log.seek(0)
        return self.program_log.read().decode(errors="replace")

    # -- windows
    def windows(self, name, visible=True):
        if self.wayland:
            # weston shows only mapped surfaces.
            return [v["title"] for v in self.views() if v["role"] == "xdg_toplevel" and v["pid"] == self.program.pid
                    and re.search(name, v["title"])]
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
        out = self._x(args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, visible=True, timeout=10):
        found = _wait(lambda: self.windows(name, visible), timeout)
        return found[0] if found else None

    def title(self, wid):
        if self.wayland:
            return wid
        return self._x(["xdotool", "getwindowname", str(wid)]).strip()

    def geometry(self, wid):
        """(x, y, width, height) of the window's client area on the screen."""
        if self.wayland:
            view = self._view(wid)
            if view is None:
                raise RuntimeError(f"surface {wid} is not mapped")
            return view["rect"]
        out = self._x(["xwininfo", "-id", str(wid)])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        w = int(re.search(r"Width:\s+(\d+)", out).group(1))
        h = int(re.search(r"Height:\s+(\d+)", out).group(1))
        return x, y, w, h

    def frame(self, wid):
        """How far the window's frame reaches past its client: left, top, right, bottom."""
        if self.wayland:
            return self._view(wid)["frame"]
        if self.xwayland:
            # The surface of an X client's frame window: weston's frame, and round it a margin
            # for its shadow.
            (vx, vy, vw, vh), (fl, ft, fr, fb) = (v := self._view(wid))["rect"], v["frame"]
            x, y, w, h = self.geometry(wid)
            return (x - (vx - fl) - _SHADOW, y - (vy - ft) - _SHADOW, vx + vw + fr - (x + w) - _SHADOW,
                    vy + vh + fb - (y + h) - _SHADOW)
        out = self.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        if not m:
            # A window manager that tells no frame (i3) has the window in its frame window.
            tree = self._x(["xwininfo", "-children", "-id", str(wid)]) if self.wm else ""
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)( \(the root window\))?", tree)
            if not parent or parent[2]:
                return 0, 0, 0, 0
            (x, y, w, h), (fx, fy, fw, fh) = self.geometry(wid), self.geometry(int(parent[1], 16))
            return x - fx, y - fy, fx + fw - (x + w), fy + fh - (y + h)
        left, right, top, bottom = (int(v) for v in m.groups())
        return left, top, right, bottom

    def is_viewable(self, wid):
        if self.wayland:
            return self._view(wid) is not None
        out = self._x(["xwininfo", "-id", str(wid)], check=False)
        return "IsViewable" in out

    def screen_size(self):
        width, height = self.screen.split("x")[:2]
        return int(width), int(height)

    def monitor(self, wid=None):
        """(x, y, width, height) of the monitor that holds the middle of the window (the first
        without one): of two side by side, one half of the screen; of outputs of several
        scales, each of the screen's logical size; on mutter, as it tells."""
        if self.plain_mutter:
            return tuple(self._mutter_monitor(wid)["rect"])
        width, height = self.screen_size()
        count = max(len(self.scales), 1) if self.wayland else self.monitors
        size = width if self.wayland else width // count
        index = 0
        if wid is not None and count > 1:
            x, _, w, _ = self.geometry(wid)
            index = min(max((x + w // 2) // size, 0), count - 1)
        return index * size, 0, size, height

    def work_area(self, wid=None):
        """(x, y, width, height) of the monitor of the window (see monitor), less the desktop's
        panels."""
        width, height = self.screen_size()
        if self.plain_mutter:
            return tuple(self._mutter_monitor(wid)["area"])
        if self.gnome:
            return self._gnome_query()[0]
        if self.sway or self.kwin:
            mx, my, _, _ = self.monitor(wid)
            areas = (self._kwin_query() if self.kwin else self._sway_query())[0]
            return next((a for a in areas if a[0] <= mx < a[0] + a[2] and a[1] <= my < a[1] + a[3]), areas[0])
        if self.weston:
            # weston's desktop shell puts a panel at the top of each output.
            mx, my, mw, mh = self.monitor(wid)
            panel = next((v for v in self.views() if v["title"].startswith("panel for output")
                          and mx <= v["rect"][0] < mx + mw), None)
            top = panel["rect"][3] if panel else 0
            return mx, my + top, mw, mh - top
        out = self.run(["xprop", "-root", "_NET_WORKAREA"], check=False)
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        x, y, w, h = (int(v) for v in m.groups()) if m else (0, 0, width, height)
        mx, my, mw, mh = self.monitor(wid)
        left, top = max(x, mx), max(y, my)
        return left, top, min(x + w, mx + mw) - left, min(y + h, my + mh) - top

    def xdotool(self, *args):
        args = [str(a) for a in args]
        if self.gnome:
            args = _as_motion(args)
        return self.run(["xdotool"] + args)

    def free_point(self, wid):
        """A point of the window's client that no other window of the program's covers, frames
        included: where a click lands on it. (weston's X server gives a click to the X window under it, and the
        window weston frames an X client in takes in the margin for the frame's shadow: a click
        there on a window below is lost.)"""
        x, y, w, h = self.geometry(wid)
        above = []
        if not self.nested:
            # The program's other windows, which stay above the picture (a window manager may
            # put the panel over it: i3 shows a panel again on the monitor in use).
            for other in self._shown():
                if other != wid:
                    (ox, oy, ow, oh), (fl, ft, fr, fb) = self.geometry(other), self.frame(other)
                    above.append((ox - fl, oy - ft, ow + fl + fr, oh + ft + fb))
        else:
            views = [v for v in self.views() if v["role"] != "wl_pointer-cursor"]
            index = next(i for i, v in enumerate(views) if self._is(wid)(v))
            for v in views[:index]:
                (vx, vy, vw, vh), (fl, ft, fr, fb) = v["rect"], v["frame"]
                above.append((vx - fl, vy - ft, vw + fl + fr, vh + ft + fb))
        for px, py in ((x + w // 2, y + h // 2), (x + 4, y + 4), (x + w - 5, y + h - 5), (x + 4, y + h - 5),
                       (x + w - 5, y + 4)):
            if not any(ax <= px < ax + aw and ay <= py < ay + ah for ax, ay, aw, ah in above):
                return px, py
        raise Covered(f"{wid} is covered all over")

    def _fading(self):
        """The surfaces weston still shows of X windows that are gone: it fades a closed window
        out for about two seconds, and until it is through the keyboard goes to no window, and
        a click on the closed window's owner gives it to none either."""
        live = set(self._shown().values())
        return [v for v in self.views() if v["pid"] == self.weston_pid and v["role"] == "(null)" and
                (v["title"] == "[no description available]" or v["toplevel"] and v["title"] not in live)]

    def focus(self, wid):
        if self.nested:
            # Only the compositor gives the keyboard, to the window a click lands on. Then a
            # pause, so that the next click does not make a double-click.
            if self.xwayland and not _wait(lambda: not self._fading(), 5):
                raise RuntimeError("weston keeps a closed window")
            self.xdotool("mousemove", *self.device(*self.free_point(wid))[:2], "click", "1")
            time.sleep(0.6)
            return
        # Without a window manager only the input focus can be set; with one, activate.
        if self.wm:
            self.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
        self.run(["xdotool", "windowfocus", "--sync", str(wid)], check=False)
        time.sleep(0.1)

    def key(self, wid, keys):
        self.focus(wid)
        if self.nested:
            # Held a moment, as a hand holds a key: weston takes a menu's request for the
            # keyboard only until the key that opened it is let go. (It loses keys that come
            # with xdotool's modifier clearing; no modifiers are held here.)
            self.xdotool("keydown", keys, "sleep", "0.15", "keyup", keys)
            return
        self.xdotool("key", "--clearmodifiers", keys)

    def device(self, x, y):
        """Where a point of the compositor's space shows on the X screen, and the scale of the
        output it is on: (x, y, scale). The same point and 1 with one output."""
        if not self.scales:
            return x, y, 1
        width, _ = self.screen_size()
        i = min(max(x // width, 0), len(self.scales) - 1)
        left = sum(width * scale for scale in self.scales[:i])
        return left + (x - i * width) * self.scales[i], y * self.scales[i], self.scales[i]

    def drag(self, start, end, steps=50):
        """Presses the first button at start and moves, in steps as a hand does, to end
        (compositor points, each sent where it shows on the X screen). A nested compositor's
        output takes motions only inside its own X window while the button is held (the X
        server's grab), so a drag stays on the output it starts on."""
        (sx, sy), (ex, ey) = start, end
        self.xdotool("mousemove", *self.device(sx, sy)[:2])
        self.xdotool("mousedown", "1")
        for step in range(1, steps + 1):
            x, y = sx + round((ex - sx) * step / steps), sy + round((ey - sy) * step / steps)
            self.xdotool("mousemove", *self.device(x, y)[:2])
            time.sleep(0.01)
        self.xdotool("mouseup", "1")

    def drag_to_next_output(self, wid, way=1):
        """Drags the window from its output onto the next one to the right (way 1) or to the
        left (-1), as a hand does where the pointer cannot take it across in one drag (see
        drag): to the edge, so that part of it is on the next output, then from that part on."""
        x, y, w, h = self.geometry(wid)
        mx, _, mw, _ = self.monitor(wid)
        edge = mx + mw if way > 0 else mx
        self.drag((x + w // 2, y + h // 2), (edge - 8 * way, y + h // 2))
        time.sleep(0.5)
        x, y, w, h = self.geometry(wid)
        past = x + w - edge if way > 0 else edge - x  # how far it reaches onto the next output
        if past < 24:
            raise RuntimeError(f"the window at {(x, y, w, h)} does not reach past {edge}")
        start = edge + 16 * way
        self.drag((start, y + h // 2), (start + way * (w - past + 64), y + h // 2))
        time.sleep(0.5)

    def screenshot(self, save=None):
        path = os.path.join(self.tmp, "shot.png")
        self.run(["import", "-window", "root", path])
        if self.weston:
            width, height = self.screen_size()
            if self.scales:
                width, height = width * sum(self.scales), height * max(self.scales)
            subprocess.run(["convert", path, "-crop", f"{width}x{height}+0+0", "+repage", path], check=True)
        if save:
            shutil.copy(path, save)
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        ident = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                               check=True).stdout.split()
        return Image(int(ident[0]), int(ident[1]), raw)

    def shot_of(self, wid, save=None):
        x, y, w, h = self.geometry(wid)
        return self.screenshot(save).crop(max(x, 0), max(y, 0), x + w, y + h)

    def probe(self, *args):
        """Where the program lays out its dialogs on this display, through its own fonts and
        conversion (see tests/e2e/dialog_units_probe.cpp): a template's size, its base units or
        a control's rectangle by id name (res/resources.h)."""
        return self.run([PROBE] + list(args)).split()


def _x_window(display, x, y, width, height):
    """A plain window on the X server, shown, that stays until the server ends; its id."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype, x11.XOpenDisplay.argtypes = ctypes.c_void_p, [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype, x11.XDefaultRootWindow.argtypes = ctypes.c_ulong, [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    for f in ("XMapWindow", "XSetCloseDownMode"):
        getattr(x11, f).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"no X server at {display}")
    wid = x11.XCreateSimpleWindow(connection, x11.XDefaultRootWindow(connection), x, y, width, height, 0, 0, 0)
    x11.XMapWindow(connection, wid)
    x11.XSetCloseDownMode(connection, 1)  # RetainPermanent: the window outlives the connection
    x11.XCloseDisplay(connection)
    return wid


def _as_motion(args):
    """xdotool's arguments with each move to a point made a move to beside it and a step of the
    pointer onto it. Works round mutter 43 nested in an X server, which passes xdotool's move to
    a point on to no Wayland client as motion, only its move by an offset (as a mouse moves): the
    client takes a click where the last motion left the pointer. Can go once mutter passes the
    first on too."""
    out, i = [], 0
    while i < len(args):
        point = args[i + 1:i + 3] if args[i] == "mousemove" else []
        if len(point) == 2 and all(re.fullmatch(r"-?\d+", v) for v in point):
            out += ["mousemove", str(int(point[0]) - 1), point[1], "mousemove_relative", "1", "0"]
            i += 3
        else:
            out.append(args[i])
            i += 1
    return out


def _read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def translucent_rectangles(img):
    """How many pixels are lit, and how many colours show. Fills land on whole pixels, so
    opaque fills alone could show at most one colour a stored rectangle (and black); blending
    translucent fills over each other gives a new colour for every overlap."""
    lit = img.count(lambda r, g, b: (r, g, b) != (0, 0, 0))
    return lit, len(img.colours())


def until(predicate, timeout=3.0):
    return bool(_wait(predicate, timeout))


class Panel:
    """The panel window; its controls are named by their ids in res/resources.h (kGridId)."""

    def __init__(self, s, wid):
        self.s, self.wid = s, wid
        self.x, self.y, _, _ = s.geometry(wid)
        self.rects = {}

    def rect(self, control):
        """The control's rectangle in client pixels, as the program lays it out: left, top,
        right, bottom."""
        if control not in self.rects:
            self.rects[control] = tuple(int(v) for v in self.s.probe("control", control))
        return self.rects[control]

    def shot(self):
        return self.s.shot_of(self.wid)

    def click(self, button):
        left, top, right, bottom = self.rect(button)
        x, y, _ = self.s.device(self.x + (left + right) // 2, self.y + (top + bottom) // 2)
        self.s.xdotool("mousemove", x, y, "click", "1")

    def thumb_span(self, slider):
        """Top and bottom of a slider's thumb in client pixels, found in a screenshot: the
        longest run of the lightest pixels down the slider's middle (the arrows' light runs are
        short)."""
        left, top, right, bottom = self.rect(slider)
        img = self.shot()
        x = (left + right) // 2
        best, run_start, best_span = 0, None, None
        for y in range(top, bottom + 1):
            light = y < bottom and min(img.pixel(x, y)) >= 244
            if light and run_start is None:
                run_start = y
            elif not light and run_start is not None:
                if y - run_start > best:
                    best, best_span = y - run_start, (run_start, y)
                run_start = None
        if best_span is None:
            raise AssertionError("no thumb found in the slider")
        return best_span

    def thumb_at_end(self, slider, top):
        """Whether a slider's thumb lies at the top (or the bottom) of its track: its gap to
        that end (the end's arrow) a quarter of its gap to the other end or less."""
        _, track_top, _, track_bottom = self.rect(slider)
        try:
            thumb_top, thumb_bottom = self.thumb_span(slider)
        except AssertionError:
            return False
        above, below = thumb_top - track_top, track_bottom - thumb_bottom
        return 4 * (above if top else below) <= (below if top else above)

    def thumb(self, slider):
        """Centre of a slider's thumb, on the screen."""
        left, _, right, _ = self.rect(slider)
        top, bottom = self.thumb_span(slider)
        return self.x + (left + right) // 2, self.y + (top + bottom) // 2

    def drag_to_bottom(self, slider):
        """Presses the thumb and drags it past the end of its track, in steps, as a hand does."""
        self._drag_thumb(slider, self.y + self.rect(slider)[3] + 40)

    def drag_to_top(self, slider):
        """Presses the thumb and drags it past the top of its track."""
        self._drag_thumb(slider, self.y + self.rect(slider)[1] - 40)

    def _drag_thumb(self, slider, end):
        x, y = self.thumb(slider)
        self.s.xdotool("mousemove", x, y)
        self.s.xdotool("mousedown", "1")
        for step in range(1, 11):
            self.s.xdotool("mousemove", x, y + (end - y) * step // 10)
            time.sleep(0.03)
        self.s.xdotool("mouseup", "1")

    def crop(self, img, control, width, height):
        """Pixels of the control's top-left width x height."""
        left, top, _, _ = self.rect(control)
        return img.crop(left, top, left + width, top + height).data
