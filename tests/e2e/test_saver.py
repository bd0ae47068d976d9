"""The program without its panel, in a window it is handed: the settings it takes on the command
line, a window the test makes, the root window, and the real XScreenSaver daemon."""

import contextlib
import ctypes
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from harness import KOLMIRA

BLACK = bytes(3)  # Image.colours() gives each colour as its three bytes


def run_for(args, env, seconds):
    """Starts the program, lets it run `seconds` unless it ends first; (ended, code, stderr)."""
    p = subprocess.Popen([KOLMIRA] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = p.communicate(timeout=seconds * harness.SLOWDOWN)
        return True, p.returncode, err
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return False, None, err


class XWindow:
    """A plain window of the test's own on an X server, through Xlib: what another program
    hands Kolmira to draw in."""

    _x = None

    def __init__(self, display, x, y, width, height, background):
        if XWindow._x is None:
            lib = ctypes.CDLL("libX11.so.6")
            lib.XOpenDisplay.restype = ctypes.c_void_p
            lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
            lib.XDefaultRootWindow.restype = ctypes.c_ulong
            lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            lib.XCreateSimpleWindow.restype = ctypes.c_ulong
            lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                ctypes.c_ulong]
            for name in ("XMapWindow", "XDestroyWindow"):
                getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            lib.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
            lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
            XWindow._x = lib
        lib = XWindow._x
        self.dpy = lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open " + display)
        self.id = lib.XCreateSimpleWindow(self.dpy, lib.XDefaultRootWindow(self.dpy), x, y, width, height, 0, 0,
                                          background)
        lib.XMapWindow(self.dpy, self.id)
        lib.XSync(self.dpy, 0)

    def resize(self, width, height):
        XWindow._x.XResizeWindow(self.dpy, self.id, width, height)
        XWindow._x.XSync(self.dpy, 0)

    def destroy(self):
        XWindow._x.XDestroyWindow(self.dpy, self.id)
        XWindow._x.XSync(self.dpy, 0)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        XWindow._x.XCloseDisplay(self.dpy)
        return False


@contextlib.contextmanager
def running(args, env):
    """The program running with these arguments; killed at the end if it still runs."""
    p = subprocess.Popen([KOLMIRA] + args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        yield p
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        p.stderr.close()


def drawn(img):
    """Whether the picture is there: opaque black with rectangles of several colours on it."""
    colours = img.colours()
    return BLACK in colours and len(colours) > 20


def ours():
    """Every process of the program's binary that is still running, by pid."""
    found = []
    target = os.path.realpath(KOLMIRA)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0")[0].decode(errors="replace")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if argv0 and os.path.realpath(argv0) == target and state != "Z":
            found.append(int(pid))
    return found


def end_by(p, sig):
    """Sends the signal and waits for the end: (exit code, seconds it took)."""
    start = time.monotonic()
    p.send_signal(sig)
    code = p.wait(5 * harness.SLOWDOWN)
    return code, time.monotonic() - start


class Options(unittest.TestCase):
    """Checked against each slider's range before any display is touched."""

    def env(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "offscreen"
        return env

    def test_a_value_outside_its_range_is_refused_in_one_line_with_code_2(self):
        cases = [
            (["--count", "0"], "--count takes a whole number from 1 to 1000, not '0'."),
            (["--count", "1001"], "--count takes a whole number from 1 to 1000, not '1001'."),
            (["--count", "12x"], "not '12x'"),
            (["--count", "+5"], "not '+5'"),
            (["--count", ""], "not ''"),
            (["--delay", "0"], "--delay takes a whole number from 1 to 200, not '0'."),
            (["--delay", "201"], "from 1 to 200"),
            (["--cycle", "0"], "--cycle takes a whole number from 1 to 400, not '0'."),
            (["--cycle", "401"], "from 1 to 400"),
            (["--red", "256:5"], "--red takes CENTRE:WIDTH, a centre from 0 to 255 and a width from 1 to 255"),
            (["--red", "5:0"], "not '5:0'"),
            (["--green", "x"], "--green takes CENTRE:WIDTH"),
            (["--blue", ":"], "--blue takes CENTRE:WIDTH"),
            (["--blue", "1:2:3"], "not '1:2:3'"),
            (["--alpha", ":256"], "--alpha takes CENTRE:WIDTH, a centre from 0 to 255 and a width from 0 to 255"),
            (["--alpha-width", "256"], "--alpha-width takes a whole number from 0 to 255"),
            (["--red-width", "0"], "--red-width takes a whole number from 1 to 255"),
            (["--window-id", "0x"], "--window-id takes a window's id, decimal or 0x hex, not '0x'."),
            (["--window-id", "12ab"], "not '12ab'"),
            (["--window-id", "0"], "not '0'"),
            (["--window-id", "0x100000000"], "not '0x100000000'"),
            # A later value is checked as the first is.
            (["--count", "5", "--count", "5000"], "not '5000'"),
            # Qt's parser: an option without its value.
            (["--delay"], "delay"),
        ]
        for args, says in cases:
            with self.subTest(args=args):
                ended, code, err = run_for(args, self.env(), 10)
                self.assertTrue(ended)
                self.assertEqual(code, 2, err)
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertIn(says, lines[0])
                self.assertTrue(lines[0].startswith("kolmira: "), lines[0])
                self.assertTrue(lines[0].endswith("Try 'kolmira --help'."), lines[0])

    def test_values_at_the_ends_of_their_ranges_are_taken(self):
        cases = [
            ["--count", "1", "--delay", "1", "--cycle", "1", "--red", "0:1", "--green", "0:1", "--blue", "0:1",
             "--alpha", "0:0"],
            ["--count", "1000", "--delay", "200", "--cycle", "400", "--red", "255:255", "--green", "255",
             "--blue", ":255", "--alpha", "255:255", "--alpha-width", "0", "--grid"],
        ]
        for args in cases:
            with self.subTest(args=args):
                ended, code, err = run_for(args, self.env(), 1.5)
                self.assertFalse(ended, f"ended with {code}: {err}")
                self.assertNotIn("kolmira:", err)

    def test_help_lists_every_option_with_its_range(self):
        out = subprocess.run([KOLMIRA, "--help"], env=self.env(), capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0)
        text = re.sub(r"\s+", " ", out.stdout)
        for option, says in [("--count <N>", "1 to 1000 (300)"), ("--delay <MS>", "1 to 200 (1)"),
                             ("--cycle <MS>", "1 to 400 (1)"), ("--red <CENTRE:WIDTH>", "width 1 to 255 (255)"),
                             ("--green <CENTRE:WIDTH>", "centre 0 to 255 (127)"), ("--blue <CENTRE:WIDTH>", ""),
                             ("--alpha <CENTRE:WIDTH>", "width 0 to 255 (255)"), ("--grid", ""),
                             ("--window-id <ID>", ""), ("--root", "XSCREENSAVER_WINDOW")]:
            with self.subTest(option=option):
                self.assertIn(option, text)
                self.assertIn(says, text[text.index(option):])


class HandedWindow(unittest.TestCase):
    """--window-id: a window the test makes, on an X server with no window manager."""

    PLACE = (200, 150, 480, 320)  # x, y, width, height
    BACKGROUND = 0x3366CC

    def test_draws_in_the_window_alone_follows_its_size_and_ends_with_it(self):
        x, y, w, h = self.PLACE
        with harness.Session(screen="1024x768x24") as s, XWindow(s.display, x, y, w, h, self.BACKGROUND) as win:
            before = s.screenshot()
            with running(["--window-id", hex(win.id)], s.program_env) as p:
                self.assertTrue(harness.until(lambda: drawn(s.screenshot().crop(x, y, x + w, y + h)), 10),
                                "no picture in the window")
                shot = s.screenshot(save=os.environ.get("KOLMIRA_SHOT_HANDED"))
                # The whole window is the picture's: none of its background is left.
                background = self.BACKGROUND.to_bytes(3, "big")
                self.assertNotIn(background, shot.crop(x, y, x + w, y + h).colours())
                # Nothing outside it changed, and the program mapped no window of its own.
                for box in [(0, 0, shot.width, y), (0, y + h, shot.width, shot.height), (0, y, x, y + h),
                            (x + w, y, shot.width, y + h)]:
                    self.assertEqual(shot.crop(*box).data, before.crop(*box).data, box)
                self.assertEqual(s.run(["xdotool", "search", "--onlyvisible", "--class", "kolmira"],
                                       check=False).strip(), "")

                # A bigger window is filled again whole.
                win.resize(640, 400)
                self.assertTrue(harness.until(
                    lambda: background not in s.screenshot().crop(x, y, x + 640, y + 400).colours(), 5),
                    "the grown window was not filled")

                # The window goes: so does the program, with status 0.
                win.destroy()
                self.assertEqual(p.wait(5 * harness.SLOWDOWN), 0)
                self.assertEqual(p.stderr.read(), "")

    def test_a_window_that_does_not_exist_ends_it_with_one_line(self):
        with harness.Session(screen="640x480x24") as s:
            ended, code, err = run_for(["--window-id", "0x7654321"], s.program_env, 10)
        self.assertTrue(ended)
        self.assertEqual(code, 1)
        self.assertEqual(err, "kolmira: cannot draw in window 0x7654321: no window 0x7654321.\n")

    def test_sigterm_and_sigint_end_it_at_once_with_status_0(self):
        with harness.Session(screen="640x480x24") as s, XWindow(s.display, 10, 10, 300, 200, self.BACKGROUND) as win:
            for sig in (signal.SIGTERM, signal.SIGINT):
                with self.subTest(signal=sig.name), running(["--window-id", str(win.id)], s.program_env) as p:
                    harness.until(lambda: drawn(s.screenshot().crop(10, 10, 310, 210)), 10)
                    code, took = end_by(p, sig)
                    print(f"\n{sig.name} in a handed window: ended with {code} in {took:.3f} s")
                    self.assertEqual(code, 0)


class Root(unittest.TestCase):
    """--root: the desktop's background, with and without a window manager."""

    def check_root(self, wm, shot_var):
        with harness.Session(wm=wm, screen="1024x768x24") as s, \
                running(["--root", "--grid", "--count", "120"], s.program_env) as p:
            self.assertTrue(harness.until(lambda: drawn(s.screenshot()), 10), "no picture on the root")
            s.screenshot(save=os.environ.get(shot_var))
            # No window of ours, managed or not.
            self.assertEqual(s.run(["xdotool", "search", "--class", "kolmira"], check=False).strip(), "")
            if wm:
                self.assertNotIn("kolmira", s.run(["wmctrl", "-lx"], check=False).lower())
            code, took = end_by(p, signal.SIGTERM)
            print(f"\nSIGTERM on the root ({wm or 'no window manager'}): ended with {code} in {took:.3f} s")
            self.assertEqual(code, 0)
            self.assertEqual(p.stderr.read(), "")

    def test_draws_on_the_root_without_a_window_manager(self):
        self.check_root(None, "KOLMIRA_SHOT_ROOT")

    def test_draws_on_the_root_under_a_window_manager(self):
        self.check_root("openbox", "KOLMIRA_SHOT_ROOT_WM")

    def test_the_screen_savers_window_is_taken_in_place_of_the_root(self):
        with harness.Session(screen="800x600x24") as s, XWindow(s.display, 100, 100, 200, 150, 0x3366CC) as win:
            before = s.screenshot()
            with running(["--root"], dict(s.program_env, XSCREENSAVER_WINDOW=hex(win.id))) as p:
                self.assertTrue(harness.until(lambda: drawn(s.screenshot().crop(100, 100, 300, 250)), 10))
                after = s.screenshot()
                self.assertEqual(after.crop(0, 0, 800, 100).data, before.crop(0, 0, 800, 100).data)
                code, took = end_by(p, signal.SIGTERM)
                print(f"\nSIGTERM in the screen saver's window: ended with {code} in {took:.3f} s")
                self.assertEqual(code, 0)

    def test_the_count_cycles_without_the_panel(self):
        """Opaque rectangles, one colour each: the colours on the screen count them. Cycling from
        its start climbs one a tick (every 400 ms) where without it the store fills a frame at a
        time."""
        def colours_after(args, seconds):
            with harness.Session(screen="640x480x24") as s, running(["--root", "--alpha", "255:0"] + args,
                                                                    s.program_env):
                time.sleep(seconds)
                return len(s.screenshot().colours())
        cycled = colours_after(["--cycle", "400"], 2.0)
        self.assertLessEqual(cycled, 8)  # black and at most 2 s / 400 ms + 1 rectangles, less the newest
        self.assertGreater(colours_after([], 2.0), 30)

    def test_a_display_that_goes_away_ends_it_with_one_line_and_status_1(self):
        with harness.Session(screen="640x480x24") as s, running(["--root"], s.program_env) as p:
            self.assertTrue(harness.until(lambda: drawn(s.screenshot()), 10))
            s.procs[0].kill()  # the X server
            self.assertEqual(p.wait(5 * harness.SLOWDOWN), 1)
            self.assertEqual(p.stderr.read(), "kolmira: the display was lost\n")

    def test_under_wayland_it_says_there_is_no_root_and_ends_with_1(self):
        noroot = ("kolmira: --root draws on the root window of an X11 desktop; "
                  "under Wayland the desktop shows none.\n")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XSCREENSAVER_WINDOW")}
        ended, code, err = run_for(["--root"], dict(env, WAYLAND_DISPLAY="wayland-0"), 10)
        self.assertEqual((ended, code, err), (True, 1, noroot))
        # On XWayland's X server, whose root the compositor never shows.
        with harness.Session(desktop="xwayland", screen="800x600x24") as s:
            env = {k: v for k, v in s.x_env.items() if k != "WAYLAND_DISPLAY"}
            ended, code, err = run_for(["--root"], env, 10)
        self.assertEqual((ended, code, err), (True, 1, noroot))


class Daemon(unittest.TestCase):
    """The real XScreenSaver runs the program as its hack, in its own window."""

    def setUp(self):
        if not shutil.which("xscreensaver"):
            self.skipTest("xscreensaver is not installed")

    def test_xscreensaver_runs_it_in_its_window_and_ends_it(self):
        # XScreenSaver runs no hack as root: the daemon is another user's, as on a desktop.
        user = pwd.getpwnam("nobody")
        home = tempfile.mkdtemp(prefix="kolmira-xss-")
        try:
            with open(os.path.join(home, ".xscreensaver"), "w") as f:
                # The line the README gives, with the program of this build.
                f.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
                        "timeout: 0:30:00\n"
                        f"programs: {os.path.realpath(KOLMIRA)} --root \\n\\\n\n")
            for path in (home, os.path.join(home, ".xscreensaver")):
                os.chown(path, user.pw_uid, user.pw_gid)
            as_user = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
            with harness.Session(screen="1024x768x24") as s:
                env = {k: v for k, v in s.env.items() if k != "XDG_RUNTIME_DIR"}
                env["HOME"] = home
                log = open(os.path.join(home, "xscreensaver.log"), "w+")
                daemon = subprocess.Popen(as_user + ["xscreensaver", "-no-splash", "-verbose"], env=env,
                                          stdout=log, stderr=subprocess.STDOUT, cwd=home)
                try:
                    command = as_user + ["xscreensaver-command"]
                    self.assertTrue(harness.until(
                        lambda: subprocess.run(command + ["-time"], env=env, capture_output=True).returncode == 0,
                        10), "the daemon did not start")
                    subprocess.run(command + ["-activate"], env=env, check=True, capture_output=True, timeout=10)
                    self.assertTrue(harness.until(lambda: ours(), 10), "xscreensaver started no Kolmira")

                    def saver_window():
                        log.seek(0)
                        found = re.findall(r'forked ".*kolmira --root" in pid \d+ on window (0x[0-9a-f]+)', log.read())
                        return found[-1] if found else None
                    self.assertTrue(harness.until(saver_window, 10), "no hack window in the daemon's log")
                    window = saver_window()

                    def shot():
                        path = os.path.join(s.tmp, "saver.png")
                        s.run(["import", "-window", window, path])
                        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                             check=True).stdout
                        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                                              text=True, check=True).stdout.split()
                        if os.environ.get("KOLMIRA_SHOT_XSCREENSAVER"):
                            shutil.copy(path, os.environ["KOLMIRA_SHOT_XSCREENSAVER"])
                        return harness.Image(int(size[0]), int(size[1]), raw)
                    self.assertTrue(harness.until(lambda: drawn(shot()), 10), "no picture in the saver's window")
                    self.assertEqual((shot().width, shot().height), (1024, 768))

                    subprocess.run(command + ["-deactivate"], env=env, check=True, capture_output=True, timeout=10)
                    self.assertTrue(harness.until(lambda: not ours(), 5 * harness.SLOWDOWN),
                                    f"Kolmira is still running: {ours()}")
                finally:
                    daemon.terminate()
                    try:
                        daemon.wait(5)
                    except subprocess.TimeoutExpired:
                        daemon.kill()
                        daemon.wait()
                    log.close()
                    for pid in ours():
                        os.kill(pid, signal.SIGKILL)
        finally:
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
