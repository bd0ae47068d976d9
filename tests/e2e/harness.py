"""Drives the real program under Xvfb: start it, find its windows, send real input, look at
screenshots."""

import os
import re
import select
import shutil
import subprocess
import tempfile
import time

KOLMIRA = os.environ.get("KOLMIRA_BIN", "kolmira")
PROBE = os.environ.get("KOLMIRA_PROBE", "")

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


class Session:
    """An X server of its own (optionally with openbox) and the program on it."""

    def __init__(self, wm=None, screen="1920x1080x24"):
        self.wm = wm
        self.screen = screen
        self.procs = []
        self.program = None
        self.tmp = tempfile.mkdtemp(prefix="kolmira-e2e-")

    # -- set-up
    def __enter__(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            # Xvfb writes its display number once it listens; a server that never does fails
            # the test instead of hanging it.
            ready, _, _ = select.select([r], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(r, 16) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.tmp)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.wm == "openbox":
            ob = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(ob)
            ok = _wait(lambda: "_NET_SUPPORTING_WM_CHECK" in self.run(["xprop", "-root"], check=False), 10)
            if not ok:
                raise RuntimeError("openbox did not start")
        return self

    def __exit__(self, *exc):
        if self.program:
            if self.program.poll() is None:
                self.program.kill()
                self.program.wait(10)
            self.program.stdout.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def run(self, args, check=True):
        out = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and out.returncode != 0:
            raise RuntimeError(f"{args} failed: {out.stderr}")
        return out.stdout

    # -- the program
    def start(self):
        self.program = subprocess.Popen([KOLMIRA], env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        main = _wait(self.main_window, 10)
        if not main:
            raise RuntimeError("the main window did not appear")
        return main

    def main_window(self):
        """The program's captionless window: the desktop names an untitled window after the program."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--class", "^kolmira$"], check=False)
        for wid in (int(w) for w in out.split()):
            if self.run(["xdotool", "getwindowname", str(wid)], check=False).strip() == "kolmira":
                return wid
        return None

    def wait_exit(self, timeout):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        if self.program.poll() is None:
            return ""
        return self.program.stdout.read().decode(errors="replace")

    # -- windows
    def windows(self, name, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
        out = self.run(args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, visible=True, timeout=10):
        found = _wait(lambda: self.windows(name, visible), timeout)
        return found[0] if found else None

    def geometry(self, wid):
        """(x, y, width, height) of the window's client area on the screen."""
        out = self.run(["xwininfo", "-id", str(wid)])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        w = int(re.search(r"Width:\s+(\d+)", out).group(1))
        h = int(re.search(r"Height:\s+(\d+)", out).group(1))
        return x, y, w, h

    def is_viewable(self, wid):
        out = self.run(["xwininfo", "-id", str(wid)], check=False)
        return "IsViewable" in out

    def xdotool(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args])

    def focus(self, wid):
        # Without a window manager only the input focus can be set; with one, activate.
        if self.wm:
            self.run(["xdotool", "windowactivate", "--sync", str(wid)], check=False)
        self.run(["xdotool", "windowfocus", "--sync", str(wid)], check=False)
        time.sleep(0.1)

    def key(self, wid, keys):
        self.focus(wid)
        self.xdotool("key", "--clearmodifiers", keys)

    def screenshot(self, save=None):
        path = os.path.join(self.tmp, "shot.png")
        self.run(["import", "-window", "root", path])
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
        self.s.xdotool("mousemove", self.x + (left + right) // 2, self.y + (top + bottom) // 2, "click", "1")

    def thumb(self, slider):
        """Centre of a slider's thumb, found in a screenshot: the longest run of the lightest
        pixels down the slider's middle (the arrows' light runs are short)."""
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
        return self.x + x, self.y + (best_span[0] + best_span[1]) // 2

    def drag_to_bottom(self, slider):
        """Presses the thumb and drags it past the end of its track, in steps, as a hand does."""
        x, y = self.thumb(slider)
        _, _, _, bottom = self.rect(slider)
        self.s.xdotool("mousemove", x, y)
        self.s.xdotool("mousedown", "1")
        end = self.y + bottom + 40
        for step in range(1, 11):
            self.s.xdotool("mousemove", x, y + (end - y) * step // 10)
            time.sleep(0.03)
        self.s.xdotool("mouseup", "1")

    def crop(self, img, control, width, height):
        """Pixels of the control's top-left width x height."""
        left, top, _, _ = self.rect(control)
        return img.crop(left, top, left + width, top + height).data
