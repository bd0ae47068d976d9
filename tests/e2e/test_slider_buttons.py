"""Real mouse buttons on every slider: only a left-button drag of the thumb moves one."""

import subprocess
import time
import unittest

from harness import PANEL, Image, Panel, Session

# Each slider, by its id's name in res/resources.h, with the value label under it.
SLIDERS = {
    "MaxCount": ("kMaxCountSliderId", "kMaxCountTextId"),
    "Delay": ("kDelaySliderId", "kDelayTextId"),
    "CycleInterval": ("kCycleSliderId", "kCycleIntervalTextId"),
    "RedCentre": ("kRedCentreSliderId", "kRedCentreTextId"),
    "RedWidth": ("kRedWidthSliderId", "kRedWidthTextId"),
    "GreenCentre": ("kGreenCentreSliderId", "kGreenCentreTextId"),
    "GreenWidth": ("kGreenWidthSliderId", "kGreenWidthTextId"),
    "BlueCentre": ("kBlueCentreSliderId", "kBlueCentreTextId"),
    "BlueWidth": ("kBlueWidthSliderId", "kBlueWidthTextId"),
    "AlphaCentre": ("kAlphaCentreSliderId", "kAlphaCentreTextId"),
    "AlphaWidth": ("kAlphaWidthSliderId", "kAlphaWidthTextId"),
}
# Changes by itself while rectangles pile up; nothing a slider click may touch.
RECT_COUNT = "kRectCountTextId"
LEFT, MIDDLE, RIGHT = 1, 2, 3


class SliderParts:
    """Where to press on one slider, in screen pixels: its arrows, its thumb, and the track on
    either side of the thumb where there is track to press."""

    def __init__(self, panel, slider):
        self.left, self.top, self.right, self.bottom = panel.rect(slider)
        self.x = panel.x + (self.left + self.right) // 2
        arrow = self.right - self.left  # the arrows are as tall as the bar is wide
        span = panel.thumb_span(slider)
        self.thumb = panel.y + (span[0] + span[1]) // 2
        self.parts = {"up arrow": panel.y + self.top + arrow // 2,
                      "down arrow": panel.y + self.bottom - arrow // 2 - 1,
                      "thumb": self.thumb}
        if span[0] - (self.top + arrow) >= 4:
            self.parts["track above"] = panel.y + (self.top + arrow + span[0]) // 2
        if (self.bottom - arrow) - span[1] >= 4:
            self.parts["track below"] = panel.y + (span[1] + self.bottom - arrow) // 2
        # A drag within the track that a thumb drag would follow.
        self.room = 1 if self.bottom - span[1] > span[0] - self.top else -1


def grab(s, panel, w, h):
    """The panel's client area (w x h) as shown: a crop of the screen straight to raw pixels,
    four times quicker than a whole screenshot through a file."""
    raw = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{panel.x}+{panel.y}",
                          "-depth", "8", "rgb:-"], env=s.env, capture_output=True, check=True,
                         timeout=30).stdout
    return Image(w, h, raw)


def changed(a, b):
    """The bounding box of the pixels that differ, client pixels: left, top, right, bottom."""
    xs, ys = [], []
    for y in range(a.height):
        row = slice(y * a.width * 3, (y + 1) * a.width * 3)
        if a.data[row] == b.data[row]:
            continue
        ys.append(y)
        xs += [x for x in range(a.width) if a.pixel(x, y) != b.pixel(x, y)]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if ys else None


class SliderButtons(unittest.TestCase):
    def test_only_a_left_drag_of_the_thumb_moves_a_slider(self):
        with Session() as s:
            s.start()
            wid = s.wait_window(PANEL)
            self.assertIsNotNone(wid, "the panel appears")
            panel = Panel(s, wid)
            time.sleep(0.5)
            _, _, w, h = s.geometry(wid)
            count = panel.rect(RECT_COUNT)
            rest = (panel.x + 4, panel.y + 4)  # an empty corner of the panel

            def look():
                """The panel as shown, with the pointer out of the way and the rectangle count
                blanked."""
                s.xdotool("mousemove", *rest)
                time.sleep(0.08)  # the sample timer's 50 ms and a repaint
                img = grab(s, panel, w, h)
                rows = bytearray(img.data)
                for y in range(count[1], count[3]):
                    i = (y * img.width + count[0]) * 3
                    rows[i:i + (count[2] - count[0]) * 3] = bytes((count[2] - count[0]) * 3)
                return Image(img.width, img.height, bytes(rows))

            def clicks(x, ys, button):
                s.xdotool(*[a for y in ys for a in ("mousemove", x, y, "click", button)])

            def drag(x, y, button, dy):
                steps = [a for step in range(1, 6)
                         for a in ("mousemove", x, y + dy * step // 5, "sleep", "0.02")]
                s.xdotool("mousemove", x, y, "mousedown", button, *steps, "mouseup", button)

            for name, (slider, label) in SLIDERS.items():
                with self.subTest(slider=name):
                    parts = SliderParts(panel, slider)
                    before = look()
                    # One look a button: the failure names the button and where the panel changed.
                    for who, b in (("middle", MIDDLE), ("right", RIGHT), ("left", LEFT)):
                        clicks(parts.x, parts.parts.values(), b)
                        if b != LEFT:
                            drag(parts.x, parts.thumb, b, 30 * parts.room)
                        after = look()
                        self.assertTrue(after.data == before.data,
                                         f"{who} clicks on the arrows, track and thumb"
                                         f"{'' if b == LEFT else ' and a drag'} changed the panel"
                                         f" in {changed(before, after)}")

                    # The same hand, with the left button on the thumb, moves it: the presses
                    # above landed where they were meant to.
                    value = panel.crop(grab(s, panel, w, h), label, 20, 8)
                    drag(parts.x, parts.thumb, LEFT, 30 * parts.room)
                    self.assertNotEqual(look().data, before.data, "a left drag of the thumb moves it")
                    self.assertNotEqual(panel.crop(grab(s, panel, w, h), label, 20, 8), value,
                                        "and its value label follows")
                    if slider == "kCycleSliderId":
                        panel.drag_to_bottom(slider)  # cycling off: its steps change the panel
            s.key(s.main_window(), "Escape")
            self.assertEqual(s.wait_exit(5), 0, s.output())


if __name__ == "__main__":
    unittest.main()
