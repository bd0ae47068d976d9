"""The main window in a user's hands, with a window manager and without one."""

import time
import unittest

from harness import PANEL, Panel, Session, until


class MainWindowBehaviour(unittest.TestCase):
    wm = None

    def session(self):
        return Session(wm=self.wm)

    def start(self, s):
        main = s.start()
        panel = s.wait_window(PANEL)
        self.assertIsNotNone(panel, "the panel appears")
        time.sleep(0.5)
        return main, panel

    def test_mouse_toggles_the_panel(self):
        with self.session() as s:
            main, panel = self.start(s)
            x, y, w, h = s.geometry(main)
            s.xdotool("mousemove", x + w // 2, y + h // 2)
            for action in (["click", "3"], ["click", "--repeat", "2", "--delay", "80", "1"]):
                s.xdotool(*action)
                self.assertTrue(until(lambda: not s.is_viewable(panel)), f"{action} hides the panel")
                s.xdotool(*action)
                self.assertTrue(until(lambda: s.is_viewable(panel)), f"{action} shows it again")
            s.key(main, "Escape")
            self.assertEqual(s.wait_exit(5), 0)

    def test_drag_moves_the_window_by_the_offset(self):
        with self.session() as s:
            main, _ = self.start(s)
            x, y, w, h = s.geometry(main)
            sx, sy = x + w // 3, y + h // 3
            s.xdotool("mousemove", sx, sy)
            s.xdotool("mousedown", "1")
            steps = 50  # a hand's drag: many small motions
            for step in range(1, steps + 1):
                s.xdotool("mousemove", sx + round(150 * step / steps), sy + round(80 * step / steps))
                time.sleep(0.01)
            s.xdotool("mouseup", "1")
            # Without a window manager the window follows every motion exactly. A window
            # manager's move takes over from a motion or so later, which it does not make up.
            slack = 6 if self.wm else 0
            self.assertTrue(until(lambda: _near(s.geometry(main)[:2], (x + 150, y + 80), slack)),
                            f"moved to {s.geometry(main)[:2]}, from {(x, y)}")
            s.key(main, "Escape")
            self.assertEqual(s.wait_exit(5), 0)

    def test_about_box_from_the_system_menu_while_frames_go_on(self):
        with self.session() as s:
            main, panel = self.start(s)
            s.key(main, "shift+F10")
            time.sleep(0.3)
            s.xdotool("key", "a")  # the "&About Kolmira..." item
            about = s.wait_window("^About Kolmira$")
            self.assertIsNotNone(about, "the About box opens")
            ax, ay, aw, ah = s.geometry(about)
            x, y, w, h = s.geometry(main)
            # Below the box the canvas is in view: it keeps changing.
            below = max(ay + ah + 40, y + h // 2)
            first = s.screenshot().crop(x, below, x + w, y + h)
            time.sleep(0.3)
            second = s.screenshot().crop(x, below, x + w, y + h)
            self.assertNotEqual(first.data, second.data, "frames go on while the box is open")
            s.key(about, "Return")
            self.assertTrue(until(lambda: not s.windows("^About Kolmira$")), "Enter ends the box")
            self.assertIsNone(s.program.poll(), "the program goes on")
            s.key(main, "Escape")
            self.assertEqual(s.wait_exit(5), 0)

    def test_every_way_of_ending_is_clean_and_quick(self):
        ways = {
            "Escape": lambda s, main, panel: s.key(main, "Escape"),
            "Enter": lambda s, main, panel: s.key(main, "Return"),
            "Alt+F4": lambda s, main, panel: s.key(main, "alt+F4"),
            "menu Close": lambda s, main, panel: (s.key(main, "shift+F10"), time.sleep(0.3),
                                                  s.xdotool("key", "c")),
            "panel Exit": lambda s, main, panel: Panel(s, panel).click("kExitId"),
            "Enter in the panel": lambda s, main, panel: s.key(panel, "Return"),
        }
        if self.wm:
            ways["close request"] = lambda s, main, panel: s.run(["wmctrl", "-i", "-c", hex(main)])
        for name, end in ways.items():
            with self.subTest(way=name), self.session() as s:
                main, panel = self.start(s)
                end(s, main, panel)
                started = time.monotonic()
                code = s.wait_exit(5)
                took = time.monotonic() - started
                self.assertEqual(code, 0, s.output())
                # The keys reach the program through the X server first; allow for that.
                self.assertLess(took, 0.5 + 0.2, f"{name} took {took:.2f} s")


class WithOpenbox(MainWindowBehaviour):
    wm = "openbox"


def _near(p, q, slack):
    return abs(p[0] - q[0]) <= slack and abs(p[1] - q[1]) <= slack


if __name__ == "__main__":
    unittest.main()
