"""What the screen shows of the picture is, pixel for pixel, a full recomposition of the same
frame, on X11 and on Wayland (at 100 % and 200 %, and moved between outputs of the two on sway,
KWin and mutter), after the picture is maximised, restored, hidden and shown again:
a frame presents only what it changed, and every buffer it presents from has been repaired of
what it missed. The program writes the recomposition on request (src/app/recomposition_check.h)."""

import os
import time
import unittest

from harness import PANEL, Panel, Session, until

SHOTS = os.environ.get("KOLMIRA_E2E_SHOTS", "")  # a folder for screenshots to look at


def recomposed(folder):
    """The program's full recomposition of its last frame: (width, height, rgb bytes)."""
    want = os.path.join(folder, "want")
    frame = os.path.join(folder, "frame")
    if os.path.exists(frame):
        os.remove(frame)
    open(want, "w").close()
    if not until(lambda: os.path.exists(frame) and not os.path.exists(want), 5):
        raise AssertionError("no recomposition was written")
    with open(frame, "rb") as f:
        width, height = (int(v) for v in f.readline().split())
        bgra = f.read()
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = bgra[2::4], bgra[1::4], bgra[0::4]
    return width, height, bytes(rgb)


class PresentedTest(unittest.TestCase):
    def check(self, s, main, panel, folder, when):
        """The picture on the screen, less the panel's frame, against the recomposition."""
        px, py, pw, ph = s.geometry(panel)
        if s.weston or s.plain_mutter:
            # weston and mutter draw the pointer into their output: it goes over the panel, which is left out
            s.xdotool("mousemove", *s.device(px + 8, py + 8)[:2])
        time.sleep(0.5)  # frames after the last change have shown
        width, height, want = recomposed(folder)
        x, y, w, h = s.geometry(main)
        # Drawn at the scale of the output the picture is on: crisp at 200 %, and a picture
        # of another scale, stretched by the compositor, would differ.
        dx, dy, scale = s.device(x, y)
        w, h = w * scale, h * scale
        self.assertEqual((w, h), (width, height), f"{when}: the frame has the window's size in device pixels")
        shot = s.screenshot().crop(dx, dy, dx + w, dy + h)
        fl, ft, fr, fb = s.frame(panel)
        covered = (0, 0, 0, 0)
        if s.monitor(panel) == s.monitor(main):
            cx, cy, _ = s.device(px - fl, py - ft)
            covered = (cx - dx, cy - dy, cx - dx + (pw + fl + fr) * scale, cy - dy + (ph + ft + fb) * scale)
        # What the panel's place leaves out is not compared, whichever of the two is above.
        hidden = max(0, min(covered[2], w) - max(covered[0], 0)) * max(0, min(covered[3], h) - max(covered[1], 0))
        self.assertLessEqual(hidden, w * h * 3 // 4, f"{when}: the panel's place leaves a quarter of the picture to compare")
        wrong = 0
        first = None
        for row in range(h):
            a = shot.data[row * w * 3:(row + 1) * w * 3]
            b = want[row * w * 3:(row + 1) * w * 3]
            if a == b:
                continue
            for col in range(w):
                if a[col * 3:col * 3 + 3] != b[col * 3:col * 3 + 3] and not (
                        covered[0] <= col < covered[2] and covered[1] <= row < covered[3]):
                    wrong += 1
                    first = first or (col, row, tuple(a[col * 3:col * 3 + 3]), tuple(b[col * 3:col * 3 + 3]))
        self.assertEqual(wrong, 0, f"{s.desktop} {when}: {wrong} pixels differ, first at {first} (shown, recomposed)")
        # A frame with nothing on it would pass too: this one shows rectangles.
        self.assertGreater(sum(1 for i in range(0, len(want), 3 * 97) if want[i:i + 3] != b"\0\0\0"), 100)

    def stop(self, s, panel, folder):
        """Stops generation, so that the picture holds still (weston may take the first click
        on a window as the one that gives it the keyboard)."""
        for _ in range(3):
            Panel(s, panel).click("kStopStartId")
            time.sleep(0.3)
            if recomposed(folder) == (time.sleep(0.3) or recomposed(folder)):
                return
        raise AssertionError("the picture does not hold still")

    def begin(self, s):
        """Starts the program with its recompositions asked for in a folder of the session's; the
        picture stopped once shown. (main, panel, folder)."""
        folder = os.path.join(s.tmp, "check")
        os.mkdir(folder)
        os.chmod(folder, 0o777)  # where the program runs as another user (sway)
        s.program_env["KOLMIRA_TEST_DIR"] = folder
        main = s.start()
        panel = s.wait_window(PANEL)
        time.sleep(1.5)
        self.stop(s, panel, folder)
        return main, panel, folder

    def maximise_and_restore(self, s, main, panel, folder, where):
        Panel(s, panel).click("kMaxWinId")
        self.assertTrue(until(lambda: s.geometry(main) == s.work_area(main), 5), f"maximised {where}")
        self.check(s, main, panel, folder, f"maximised {where}")
        Panel(s, panel).click("kSmallWinId")
        self.assertTrue(until(lambda: s.geometry(main)[2:] == (480, 325), 5), f"restored {where}")
        self.check(s, main, panel, folder, f"restored {where}")

    def move_below(self, s, panel, main):
        """Drags the panel by its title bar to below the picture's row, on its output."""
        px, py, pw, _ = s.geometry(panel)
        ft = s.frame(panel)[1]
        _, my, _, mh = s.geometry(main)
        s.drag((px + pw // 2, py - ft // 2), (px + pw // 2, my + mh + 40 + ft // 2))
        self.assertTrue(until(lambda: s.geometry(panel)[1] - ft > my + mh, 5), f"the panel at {s.geometry(panel)}")

    def test_screen_shows_the_recomposed_frame(self):
        # weston's output at 200 % too, where the picture is drawn in device pixels (weston 10
        # sends no leave for an output a surface is dragged off, so Qt 6.4 keeps the scale of the
        # output the window was first shown on: a move between outputs is not tried here).
        for desktop, scales in (("x11-openbox", None), ("wayland", None), ("wayland", (2,))):
            with self.subTest(desktop=desktop, scales=scales), \
                    Session(desktop=desktop, screen="1280x800x24", scales=scales) as s:
                main, panel, folder = self.begin(s)
                self.check(s, main, panel, folder, "at the start")
                Panel(s, panel).click("kMaxWinId")
                self.assertTrue(until(lambda: s.geometry(main)[2:] == s.work_area()[2:], 5), "maximised")
                panel = s.wait_window(PANEL)
                self.check(s, main, panel, folder, "maximised")
                Panel(s, panel).click("kSmallWinId")
                self.assertTrue(until(lambda: s.geometry(main)[2:] != s.work_area()[2:], 5), "restored")
                self.check(s, main, panel, folder, "restored")
                Panel(s, panel).click("kStopStartId")  # the picture changes while hidden
                time.sleep(0.5)
                open(os.path.join(folder, "hide"), "w").close()
                time.sleep(0.5)
                self.stop(s, panel, folder)
                self.check(s, main, panel, folder, "hidden and shown again")
                s.key(main, "Escape")
                self.assertEqual(s.wait_exit(5), 0, s.output())

    def test_screen_shows_the_recomposed_frame_on_outputs_of_two_scales(self):
        # sway's and KWin's two outputs side by side, the second at 200 %: the picture dragged
        # onto it and back is drawn anew at each one's scale.
        if os.environ.get("KOLMIRA_SANITIZED"):
            self.skipTest("the nested compositors answer too slowly under the sanitizers "
                          "(tests/e2e/CMakeLists.txt)")
        for desktop in ("sway-two-outputs", "kwin-wayland-two-outputs"):
            with self.subTest(desktop=desktop), Session(desktop=desktop, screen="1280x800x24") as s:
                main, panel, folder = self.begin(s)
                for way, output, scale in ((0, 0, 1), (1, 1, 2), (-1, 0, 1)):
                    if way < 0:
                        # The drag back leaves the picture where the panel is; the panel goes
                        # below it first (KWin keeps it above the picture, sway raises the picture).
                        self.move_below(s, panel, main)
                    if way:
                        s.drag_to_next_output(main, way)
                    where = f"on output {output}, at {scale}"
                    self.assertEqual((s.monitor(main)[0], s.geometry(main)[2:]), (output * 1280, (480, 325)), where)
                    self.check(s, main, panel, folder, where)
                    self.assertEqual(recomposed(folder)[:2], (480 * scale, 325 * scale), where)
                    if SHOTS:
                        s.screenshot(os.path.join(SHOTS, f"presented-{desktop}-output{output}-{way}.png"))
                    if way >= 0:
                        # Back on the first output sway has raised the dragged picture above its
                        # panel, which a maximised picture would then hide.
                        self.maximise_and_restore(s, main, panel, folder, where)
                s.key(main, "Escape")
                self.assertEqual(s.wait_exit(5), 0, s.output())

    def test_a_drag_between_monitors_keeps_the_size_and_draws_in_the_monitors_pixels(self):
        # mutter alone, its first monitor at scale 1 and the second at scale 2, laid out in
        # their pixels: on the second the picture's 320 x 200 dialog units take twice the pixels,
        # drawn at that size (a frame of the window's size in device pixels, shown one for one),
        # not a frame of the first monitor's size blown up.
        if os.environ.get("KOLMIRA_SANITIZED"):
            self.skipTest("the nested compositors answer too slowly under the sanitizers "
                          "(tests/e2e/CMakeLists.txt)")
        with Session(desktop="mutter-wayland") as s:
            main, panel, folder = self.begin(s)
            size = tuple(int(v) for v in s.probe("main"))
            width, height = s.screen_size()
            # Held by its middle and let go at the middle of the other monitor: wholly on it at
            # either scale.
            for where, to_x, scale in (("at the start", None, 1), ("on the second monitor", width * 3 // 2, 2),
                                       ("back on the first", width // 2, 1)):
                with self.subTest(where=where):
                    if to_x is not None:
                        s.drag(s.free_point(main), (to_x, height // 2), steps=40)
                        time.sleep(0.5)
                    self.assertTrue(until(lambda: s.monitor(main)[0] == (0 if scale == 1 else width), 5),
                                    f"the picture at {s.geometry(main)}")
                    self.assertTrue(until(lambda: s.geometry(main)[2:] == (size[0] * scale, size[1] * scale), 5),
                                    f"{s.geometry(main)} at scale {scale} for {size}")
                    self.assertEqual(s._view(main)["scale"], scale)
                    # Told as its least and its greatest size, mutter offers no resize.
                    self.assertNotIn("resize", s._view(main)["offers"])
                    if SHOTS:
                        s.screenshot(os.path.join(SHOTS, f"mutter-wayland-{where.replace(' ', '-')}.png"))
                    self.check(s, main, panel, folder, where)
                    if scale == 2:
                        # Max Win fills this monitor, in its pixels, and Small Win gives the size back.
                        Panel(s, panel).click("kMaxWinId")
                        self.assertTrue(until(lambda: s.geometry(main) == s.work_area(main), 5),
                                        f"maximised to {s.geometry(main)}, not {s.work_area(main)}")
                        if SHOTS:
                            s.screenshot(os.path.join(SHOTS, "mutter-wayland-maximised-on-the-second.png"))
                        self.check(s, main, panel, folder, "maximised on the second monitor")
                        Panel(s, panel).click("kSmallWinId")
                        self.assertTrue(until(lambda: s.geometry(main)[2:] == (size[0] * 2, size[1] * 2), 5),
                                        f"restored to {s.geometry(main)}")
                        self.check(s, main, panel, folder, "restored on the second monitor")
            s.key(main, "Escape")
            self.assertEqual(s.wait_exit(5), 0, s.output())


if __name__ == "__main__":
    unittest.main()
