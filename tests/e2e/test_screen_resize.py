"""The screen changes size under the running program, with no window manager to keep the
windows on it: an X server that follows the size of its own window (Xephyr -resizeable, in
Xvfb), resized as a user resizes a nested desktop's window."""

import os
import subprocess
import unittest

from harness import PANEL, SLOWDOWN, Panel, Session, _wait, translucent_rectangles

START = (1280, 1024)


class ScreenResize(unittest.TestCase):
    def nested(self, s):
        """Xephyr on the session's X server; the session's tools and program then use it."""
        r, w = os.pipe()
        xephyr = subprocess.Popen(
            ["Xephyr", "-displayfd", str(w), "-resizeable", "-screen", "x".join(map(str, START)), "-nolisten", "tcp",
             "-noreset"], env=s.env, pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        s.procs.append(xephyr)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xephyr did not start")
        host = s.env
        self.outer = _wait(lambda: s.run(["xdotool", "search", "--class", "Xephyr"], check=False).split(), 10)[0]
        self.host_env = host
        s.env = s.x_env = dict(host, DISPLAY=":" + number)
        s.program_env = dict(s.program_env, DISPLAY=":" + number)
        s.screen = "x".join(map(str, START)) + "x24"

    def resize(self, s, width, height):
        """Resizes Xephyr's window; it takes the size as its screen's."""
        s.run(["xdotool", "windowsize", self.outer, str(width), str(height)], env=self.host_env)
        if not _wait(lambda: f"current {width} x {height}" in s.run(["xrandr"], check=False), 10):
            raise RuntimeError(f"the screen did not become {width}x{height}")
        s.screen = f"{width}x{height}x24"

    def settled(self, s, wid, want):
        """The window's geometry once it is `want`, or after a while."""
        _wait(lambda: s.geometry(wid) == want, 5 * SLOWDOWN)
        return s.geometry(wid)

    def test_windows_follow_a_screen_that_changes_size(self):
        with Session() as s:
            self.nested(s)
            main = s.start()
            panel = Panel(s, s.wait_window(PANEL))
            restored = s.geometry(main)
            panel_at = s.geometry(panel.wid)

            panel.click("kMaxWinId")
            self.assertEqual(self.settled(s, main, (0, 0) + START), (0, 0) + START)
            # Maximised, it takes each new size of the screen, and draws all of it.
            for size in ((1920, 1200), (800, 600), (1600, 1200)):
                self.resize(s, *size)
                self.assertEqual(self.settled(s, main, (0, 0) + size), (0, 0) + size, size)
            # Where the window does not reach, Xephyr's black root shows: one colour.
            corner = lambda: s.screenshot().crop(1280, 1024, 1600, 1200)
            self.assertTrue(_wait(lambda: translucent_rectangles(corner())[1] > 4, 5 * SLOWDOWN),
                            "rectangles in the part of the screen that was added")

            panel = Panel(s, panel.wid)
            panel.click("kSmallWinId")
            self.assertEqual(self.settled(s, main, restored), restored)
            # Moved where a smaller screen will not reach, it comes back wholly onto it, as
            # near as it fits; the panel, still partly on the screen, stays where it is.
            w, h = restored[2:]
            s.xdotool("windowmove", main, 1500, 800)
            self.assertEqual(self.settled(s, main, (1500, 800, w, h)), (1500, 800, w, h))
            self.resize(s, 800, 600)
            self.assertEqual(self.settled(s, main, (800 - w, 600 - h, w, h)), (800 - w, 600 - h, w, h))
            self.assertEqual(s.geometry(panel.wid), panel_at)
            self.assertTrue(_wait(lambda: translucent_rectangles(
                s.screenshot().crop(800 - w, 600 - h, 800, 600))[1] > 4,
                5 * SLOWDOWN), "the picture is drawn there")


if __name__ == "__main__":
    unittest.main()
