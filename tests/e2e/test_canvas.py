"""The live canvas: the window, its frames, and Escape."""

import time
import unittest

from harness import SLOWDOWN, Session, translucent_rectangles


class CanvasTest(unittest.TestCase):
    def test_window_animates_and_escape_ends_it(self):
        with Session() as s:
            main = s.start()
            x, y, w, h = s.geometry(main)
            ew, eh = (int(v) for v in s.probe("main"))
            self.assertEqual((x, y), (0, 0), "the window stands at the top-left corner")
            self.assertEqual((w, h), (ew, eh), "the window has the template's size")

            # The panel bounds the store at 300 from the start, so it holds at most 301 entries:
            # opaque fills alone could show at most 302 colours (those entries and black), while
            # translucent ones blending over each other make a new colour at every overlap.
            opaque_most = 302
            deadline = time.monotonic() + 20
            while translucent_rectangles(s.shot_of(main))[1] <= opaque_most and time.monotonic() < deadline:
                time.sleep(0.5)
            first = s.shot_of(main)
            time.sleep(0.3)
            second = s.shot_of(main)
            for shot in (first, second):
                lit, colours = translucent_rectangles(shot)
                black = shot.count(lambda r, g, b: (r, g, b) == (0, 0, 0))
                self.assertGreater(lit, w * h // 10, "rectangles cover part of the canvas")
                self.assertGreater(black, 0, "the canvas is black where nothing is drawn")
                self.assertGreater(colours, opaque_most, "translucent rectangles blend over each other")
            self.assertNotEqual(first.data, second.data, "frames go on")

            s.key(main, "Escape")
            started = time.monotonic()
            code = s.wait_exit(5)
            self.assertEqual(code, 0, s.output())
            self.assertLess(time.monotonic() - started, (1.0 + 0.2) * SLOWDOWN)


if __name__ == "__main__":
    unittest.main()
