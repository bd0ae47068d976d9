"""A bounded soak: a seeded stretch of random clicks, drags, wheel turns and keys on both
windows, leaving out every input that ends the program. Afterwards the program still answers,
and Escape ends it cleanly."""

import os
import random
import time
import unittest

from harness import PANEL, Panel, Session, until

SEED = int(os.environ.get("KOLMIRA_SOAK_SEED", "20261230"))
# Keys that do nothing final. Left out: Escape and Enter (they end the program), Space (it
# presses the focused button, which Tab may have made Exit), Alt+F4, and the keys that open the
# window menu (Shift+F10, Menu, Alt+Space), whose items include Close.
KEYS = ["Left", "Right", "Up", "Down", "Tab", "shift+Tab", "Home", "End", "Prior", "Next",
        "BackSpace", "Delete", "a", "x", "1", "F2", "F5"]
WHEEL_UP, WHEEL_DOWN = 4, 5


class Soak:
    def __init__(self, s, main, panel, rng):
        self.s, self.main, self.panel, self.rng = s, main, panel, rng
        self.exit = panel.rect("kExitId")
        self.screen = [int(v) for v in s.run(["xdotool", "getdisplaygeometry"]).split()]
        self.done = []

    def panel_geometry(self):
        """The panel's client area on the screen, or None while it is hidden. Looked up afresh
        each time: the desktop window behind the panel may be made anew when it is shown."""
        for wid in self.s.windows(PANEL):
            try:
                return self.s.geometry(wid)
            except RuntimeError:  # gone between the search and the look
                continue
        return None

    def panel_box(self):
        """Where the panel stands on the screen, its window manager's frame around it included;
        None while it is hidden."""
        g = self.panel_geometry()
        if not g:
            return None
        x, y, w, h = g
        return x - 8, y - 32, x + w + 8, y + h + 8

    def on_main(self):
        """A point on the main window that the panel does not cover."""
        x, y, w, h = self.s.geometry(self.main)
        box = self.panel_box()
        left, top = max(x, 0), max(y, 0)
        right, bottom = min(x + w, self.screen[0]), min(y + h, self.screen[1])
        if right <= left or bottom <= top:
            return None
        for _ in range(50):
            px, py = self.rng.randrange(left, right), self.rng.randrange(top, bottom)
            if not box or not (box[0] <= px < box[2] and box[1] <= py < box[3]):
                return px, py
        return None

    def on_panel(self):
        """A point inside the panel's client area, away from Exit; None while it is hidden."""
        g = self.panel_geometry()
        if not g:
            return None
        x, y, w, h = g
        el, et, er, eb = self.exit
        for _ in range(50):
            cx, cy = self.rng.randrange(0, w), self.rng.randrange(0, h)
            if not (el - 4 <= cx < er + 4 and et - 4 <= cy < eb + 4):
                return x + cx, y + cy
        return None

    def step(self):
        rng = self.rng
        where = self.on_panel() if rng.random() < 0.6 else self.on_main()
        if where is None:
            where = self.on_main()
        if where is None:
            return
        x, y = where
        box = self.panel_box()
        on_main = not box or not (box[0] <= x < box[2] and box[1] <= y < box[3])
        kind = rng.choice(["click", "click", "double", "drag", "wheel", "keys"])
        if kind == "click":
            button = rng.choice([1, 1, 2, 3])
            self.s.xdotool("mousemove", x, y, "click", button)
        elif kind == "double":
            self.s.xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 60, 1)
        elif kind == "drag":
            button = rng.choice([1, 1, 1, 2, 3])
            dx, dy = rng.randint(-120, 120), rng.randint(-120, 120)
            if on_main:
                # A drag moves the main window: lean towards the screen's middle, so that a
                # minute of them keeps it in view.
                mx, my, mw, mh = self.s.geometry(self.main)
                dx -= (mx + mw // 2 - self.screen[0] // 2) // 6
                dy -= (my + mh // 2 - self.screen[1] // 2) // 6
            tx = min(max(x + dx, 0), self.screen[0] - 1)
            ty = min(max(y + dy, 0), self.screen[1] - 1)
            steps = [a for i in range(1, 6)
                     for a in ("mousemove", x + (tx - x) * i // 5, y + (ty - y) * i // 5, "sleep", "0.02")]
            self.s.xdotool("mousemove", x, y, "mousedown", button, *steps, "mouseup", button)
        elif kind == "wheel":
            self.s.xdotool("mousemove", x, y, "click", "--repeat", rng.randint(1, 5), "--delay", 20,
                           rng.choice([WHEEL_UP, WHEEL_DOWN]))
        else:
            keys = [rng.choice(KEYS) for _ in range(rng.randint(1, 4))]
            self.s.xdotool("mousemove", x, y, "key", "--delay", 20, *keys)
        self.done.append(kind)


class SoakTest(unittest.TestCase):
    def soak(self, wm, seconds):
        rng = random.Random(SEED)
        with Session(wm=wm) as s:
            main = s.start()
            wid = s.wait_window(PANEL)
            self.assertIsNotNone(wid, "the panel appears")
            time.sleep(0.5)
            soak = Soak(s, main, Panel(s, wid), rng)
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                soak.step()
                self.assertIsNone(s.program.poll(),
                                  f"seed {SEED}: the program ended after {soak.done[-20:]}: {s.output()}")
            time.sleep(0.5)
            counts = {k: soak.done.count(k) for k in sorted(set(soak.done))}
            print(f"seed {SEED}, {'openbox' if wm else 'no window manager'}: {counts}")

            # Still answering: a right click on the canvas toggles the panel, twice.
            for _ in range(2):
                shown = bool(s.windows(PANEL))
                point = soak.on_main()
                self.assertIsNotNone(point, "some of the canvas is in view")
                s.xdotool("mousemove", *point, "click", 3)
                self.assertTrue(until(lambda: bool(s.windows(PANEL)) != shown, 5),
                                f"seed {SEED}: a right click no longer toggles the panel")
            s.key(main, "Escape")
            self.assertEqual(s.wait_exit(5), 0, f"seed {SEED}: {s.output()}")

    def test_a_minute_of_random_input_with_openbox(self):
        self.soak("openbox", 60)

    def test_random_input_without_a_window_manager(self):
        self.soak(None, 20)


if __name__ == "__main__":
    unittest.main()
