"""The control panel on a real X server: its look, a real slider drag, and its buttons."""

import time
import unittest

from harness import CAPTION, PANEL, Panel, Session, translucent_rectangles, until

# The panel's controls, by their ids' names in res/resources.h.
MAX_COUNT_SLIDER = "kMaxCountSliderId"
VALUE_LABELS = ("kMaxCountTextId", "kCyclePointTextId", "kDelayTextId")
SAMPLE = "kSampleId"
FRAMES = {"red": "kRedFrameId", "green": "kGreenFrameId", "blue": "kBlueFrameId", "alpha": "kAlphaFrameId"}

GRID = (0x77, 0x88, 0x99)


def grid_pixels(img):
    """Pixels in the grid's grey-blue at any strength: thin lines cover pixels only in part."""
    def grey_blue(r, g, b):
        if b < 8:
            return False
        k = b / GRID[2]
        return abs(r - GRID[0] * k) <= 3 and abs(g - GRID[1] * k) <= 3
    return img.count(grey_blue)


def few_rectangles(s, main):
    return lambda: translucent_rectangles(s.shot_of(main))[1] < 40


class PanelTest(unittest.TestCase):
    def start(self, s):
        main = s.start()
        wid = s.wait_window(PANEL)
        self.assertIsNotNone(wid, "the panel appears")
        time.sleep(0.5)
        return main, Panel(s, wid)

    def end(self, s, main):
        s.key(main, "Escape")
        self.assertEqual(s.wait_exit(5), 0, s.output())

    def test_panel_appears_with_its_caption_and_preview(self):
        with Session(wm="openbox") as s:
            main, panel = self.start(s)
            self.assertEqual(s.run(["xdotool", "getwindowname", str(panel.wid)]).strip(), CAPTION)
            img = panel.shot()
            sl, st, sr, sb = panel.rect(SAMPLE)
            self.assertEqual(img.pixel((sl + sr) // 2, (st + sb) // 2), (0x7F, 0x7F, 0x7F),
                             "the sample shows the starting centre colour")
            colours = {"red": (255, 0, 0), "green": (0, 255, 0), "blue": (0, 0, 255), "alpha": (0, 0, 0)}
            for name, du in FRAMES.items():
                left, top, right, bottom = panel.rect(du)
                self.assertEqual(img.pixel((left + right) // 2, (top + bottom) // 2), colours[name],
                                 f"the {name} bar")
                self.assertEqual(img.pixel(left + 2, (top + bottom) // 2), (255, 255, 255),
                                 f"the {name} frame around its bar")
            self.end(s, main)

    def test_dragging_the_maximum_count_changes_its_label_and_the_canvas(self):
        with Session() as s:
            main, panel = self.start(s)
            # Up to 300 rectangles pile up: many blended colours.
            until(lambda: translucent_rectangles(s.shot_of(main))[1] > 150, 10)
            self.assertGreater(translucent_rectangles(s.shot_of(main))[1], 150)

            # The same corner of each value label: as wide and high as the smallest of them.
            rects = [panel.rect(label) for label in VALUE_LABELS]
            width = min(r - l for l, _, r, _ in rects)
            height = min(b - t for _, t, _, b in rects)

            def labels():
                img = panel.shot()
                return tuple(panel.crop(img, label, width, height) for label in VALUE_LABELS)
            count, point, delay = labels()
            # At first the cycle point and the delay both read "0", the count "300".
            self.assertEqual(point, delay)
            self.assertNotEqual(count, point)

            panel.drag_to_bottom(MAX_COUNT_SLIDER)
            # The count and the cycle point now both show the new maximum, 1, and not "0".
            self.assertTrue(until(lambda: labels()[0] == labels()[1]), "the count label follows the drag")
            count, point, delay = labels()
            self.assertNotEqual(count, delay)

            # The store gives up one entry a frame down to its new bound: then one rectangle
            # (or none) is painted.
            self.assertTrue(until(few_rectangles(s, main), 20),
                            f"{translucent_rectangles(s.shot_of(main))[1]} colours on the canvas")
            self.end(s, main)

    def test_grid_button_shows_and_hides_the_grid(self):
        with Session() as s:
            main, panel = self.start(s)
            # Few rectangles, so that most of the grid is in view.
            panel.drag_to_bottom(MAX_COUNT_SLIDER)
            self.assertTrue(until(few_rectangles(s, main), 20), "the canvas empties")
            x, y, w, h = s.geometry(main)
            line_pixels = (w // 10) * h + (h // 10) * w  # at least one pixel a line a row or column
            self.assertLess(grid_pixels(s.shot_of(main)), line_pixels // 20, "no grid at first")

            panel.click("kGridId")
            self.assertTrue(until(lambda: grid_pixels(s.shot_of(main)) > line_pixels // 2),
                            f"grid shown: {grid_pixels(s.shot_of(main))} of {line_pixels}")
            panel.click("kGridId")
            self.assertTrue(until(lambda: grid_pixels(s.shot_of(main)) < line_pixels // 20),
                            f"grid hidden: {grid_pixels(s.shot_of(main))}")
            self.end(s, main)

    def test_stop_start_freezes_the_picture_and_restarts_it(self):
        with Session() as s:
            main, panel = self.start(s)
            panel.click("kStopStartId")
            time.sleep(0.3)  # frames under way when the button was pressed have ended
            first = s.shot_of(main)
            time.sleep(0.3)
            second = s.shot_of(main)
            self.assertEqual(first.data, second.data, "no new rectangles while stopped")
            self.assertGreater(translucent_rectangles(first)[0], 0, "the stored rectangles still show")

            panel.click("kStopStartId")
            time.sleep(0.3)
            third = s.shot_of(main)
            self.assertTrue(until(lambda: s.shot_of(main).data != third.data), "generation goes on again")
            self.end(s, main)


if __name__ == "__main__":
    unittest.main()
