"""The program as a screen reader meets it: its tree read, and its sliders set, through the
desktop's accessibility bus (at-spi2-core, read with pyatspi), while mouse and keys stay as
they are."""

import os
import sys

# pyatspi speaks to the session bus the program is on: the whole module runs inside a session
# bus of its own, under the interpreter that has Debian's pyatspi.
if not os.environ.get("KOLMIRA_A11Y_BUS"):
    python = sys.executable
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        python = "/usr/bin/python3"
    os.environ["KOLMIRA_A11Y_BUS"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", python, "-m", "unittest"] + sys.argv[1:])

import time
import unittest

import pyatspi
from gi.repository import GLib

from harness import CAPTION, PANEL, Panel, Session, until

# What a screen reader finds on each slider right after start-up: name, value, range.
SLIDERS = [
    ("Max Rectangle Count", 300, 1, 1000),
    ("Delay (ms)", 1, 1, 200),
    ("Cycle Int Timer (ms)", 1, 1, 400),
    ("Red Centre", 127, 0, 255),
    ("Red Width", 255, 1, 255),
    ("Green Centre", 127, 0, 255),
    ("Green Width", 255, 1, 255),
    ("Blue Centre", 127, 0, 255),
    ("Blue Width", 255, 1, 255),
    ("Alpha Centre", 127, 0, 255),
    ("Alpha Width", 255, 0, 255),
]
NAME_CHANGED = "object:property-change:accessible-name"


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "kolmira":
            return a
    return None


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find(parent, role, name=None):
    for c in children(parent):
        if c.getRoleName() == role and (name is None or c.name == name):
            return c
    return None


def listen(seconds, during=None):
    """The name changes the program sends in the given time, with when each arrived."""
    heard = []

    def hear(event):
        if event.host_application is not None and event.host_application.name == "kolmira":
            heard.append((time.monotonic(), event.source.name))

    pyatspi.Registry.registerEventListener(hear, NAME_CHANGED)
    if during:
        GLib.timeout_add(10, lambda: during() and False)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    start = time.monotonic()
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(hear, NAME_CHANGED)
    return start, heard


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.s = Session().__enter__()
        self.addCleanup(self.s.__exit__, None, None, None)
        self.s.program_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.main = self.s.start()
        self.wid = self.s.wait_window(PANEL)
        self.panel = Panel(self.s, self.wid)
        self.assertTrue(until(lambda: app() is not None and find(app(), "dialog", CAPTION), 15),
                        "the program shows on the accessibility bus")
        self.dialog = find(app(), "dialog", CAPTION)
        self.sliders = {c.name: c for c in children(self.dialog) if c.getRoleName() == "slider"}
        self.addCleanup(self.s.program.kill)

    def label(self, control):
        """The text on the screen's label, as the accessible label at its place tells it."""
        left, top, _, _ = self.panel.rect(control)
        for c in children(self.dialog):
            if c.getRoleName() != "label":
                continue
            e = c.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            if (e.x, e.y) == (left, top):
                return c
        raise AssertionError(f"no label at {control}")

    def test_tree_names_every_slider_the_windows_and_the_about_box(self):
        self.assertIsNotNone(find(app(), "frame", "Kolmira"), "the main window, by name")
        # Its caption stays empty: the desktop shows the program's command in its place.
        self.assertEqual(self.s.title(self.main), "kolmira")
        found = [(n, a.queryValue().currentValue, a.queryValue().minimumValue, a.queryValue().maximumValue)
                 for n, a in self.sliders.items()]
        self.assertCountEqual(found, SLIDERS)
        for name, acc in self.sliders.items():
            self.assertNotIn("focusable", [pyatspi.stateToString(s) for s in acc.getState().getStates()], name)
            by = [r.getTarget(0) for r in acc.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            self.assertEqual([(t.getRoleName(), t.name) for t in by], [("label", name)], "labelled by its caption")
        self.s.key(self.main, "shift+F10")
        self.s.xdotool("key", "a")
        self.assertIsNotNone(self.s.wait_window("^About Kolmira$"))
        self.assertTrue(until(lambda: find(app(), "dialog", "About Kolmira"), 5))
        about = find(app(), "dialog", "About Kolmira")
        texts = [c.name for c in children(about) if c.getRoleName() == "label"]
        self.assertIn("Kolmira, Version 1.0", texts)
        self.assertIn("Random light, freely given.", texts)
        self.assertIsNotNone(find(about, "push button", "OK"))

    def test_values_set_through_the_bus_reach_label_preview_and_rectangles(self):
        def canvas():
            """The canvas sampled every 5 pixels: its largest red, and the share of lit pixels."""
            img = self.s.shot_of(self.main)
            samples = [img.pixel(x, y) for x in range(0, img.width, 5) for y in range(0, img.height, 5)]
            return max(p[0] for p in samples), sum(1 for p in samples if p != (0, 0, 0)) / len(samples)
        self.assertTrue(until(lambda: canvas()[0] > 100, 10), "red reaches far while the red width is 255")
        red, width = self.sliders["Red Centre"], self.sliders["Red Width"]
        red.queryValue().currentValue = 50
        width.queryValue().currentValue = 1
        self.assertEqual(red.queryValue().currentValue, 50)
        self.assertTrue(until(lambda: self.label("kRedCentreTextId").name == "50"), "the label follows")
        self.assertEqual(red.description, "50")
        self.assertEqual(self.label("kRedWidthTextId").name, "1")
        # The sample repaints 50 ms after the last change.
        left, top, right, bottom = self.panel.rect("kSampleId")
        self.assertTrue(until(lambda: self.panel.shot().pixel((left + right) // 2, (top + bottom) // 2) == (50, 127, 127)),
                        f"sample {self.panel.shot().pixel((left + right) // 2, (top + bottom) // 2)}")
        if os.environ.get("KOLMIRA_SHOTS"):
            self.s.shot_of(self.wid, save=os.path.join(os.environ["KOLMIRA_SHOTS"], "panel-red-50.png"))
        # The next rectangles: once the store has turned over, no red beyond the centre's 50.
        self.assertTrue(until(lambda: (lambda red, lit: red <= 51 and lit > 0.5)(*canvas()), 15),
                        f"the rectangles take the new settings: red {canvas()}")
        if os.environ.get("KOLMIRA_SHOTS"):
            self.s.screenshot(save=os.path.join(os.environ["KOLMIRA_SHOTS"], "red-50-width-1.png"))
        # Increase on the inverted scale: one up.
        actions = red.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        self.assertIn("Increase", names)
        actions.doAction(names.index("Increase"))
        self.assertTrue(until(lambda: self.label("kRedCentreTextId").name == "51"), names)
        self.assertEqual(red.queryValue().currentValue, 51)
        actions.doAction(names.index("Decrease"))
        actions.doAction(names.index("Decrease"))
        self.assertTrue(until(lambda: self.label("kRedCentreTextId").name == "49"))

    def test_count_read_out_tells_at_most_four_changes_a_second(self):
        delay = self.sliders["Delay (ms)"].queryValue()
        delay.currentValue = 2
        delay.currentValue = 1
        self.assertTrue(until(lambda: self.label("kDelayTextId").name == "1"))
        start, heard = listen(10)
        rate = len(heard) / 10
        print(f"\ncount read-out: {len(heard)} name changes in 10 s at Delay 1 ({rate:.1f} a second)")
        self.assertGreater(len(heard), 0, "the count is told at all")
        for second in range(10):
            told = [t for t, _ in heard if start + second <= t < start + second + 1]
            self.assertLessEqual(len(told), 4, f"second {second}")
        # Stop generation: the last count arrives within half a second, then nothing.
        stop = find(self.dialog, "push button", "Stop Start")
        stopped = []
        start, heard = listen(2, during=lambda: stopped.append(time.monotonic()) or
                              stop.queryAction().doAction(0))
        late = [(t - stopped[0], n) for t, n in heard if t > stopped[0] + 0.5]
        self.assertEqual(late, [], "changes after generation stopped")
        shown = self.label("kRectCountTextId").name
        self.assertTrue(heard == [] or heard[-1][1] == shown, f"last told {heard[-1:]} shows {shown}")

    def test_focused_button_tells_apart_and_one_default_frame_at_a_time(self):
        self.s.focus(self.wid)
        for _ in range(3):  # from Exit, the first stop, to Small Win
            self.s.xdotool("key", "Tab")
        small = find(self.dialog, "push button", "Small Win")
        self.assertTrue(until(lambda: small.getState().contains(pyatspi.STATE_FOCUSED)))
        time.sleep(0.3)
        img = self.panel.shot()
        if os.environ.get("KOLMIRA_SHOTS"):
            self.s.shot_of(self.wid, save=os.path.join(os.environ["KOLMIRA_SHOTS"], "focus-small-win.png"))
        framed, dotted = [], []
        for b in ("kMaxWinId", "kSmallWinId", "kGridId", "kStopStartId", "kHideId", "kExitId"):
            left, top, right, bottom = self.panel.rect(b)
            edge = img.pixel(left, (top + bottom) // 2)
            if max(edge) - min(edge) > 40:  # a coloured frame, not the grey of a plain one
                framed.append(b)
            inset = [img.pixel(x, top + 3) for x in range(left + 6, right - 6)]
            if sum(1 for p in inset if max(p) < 100) >= 5:  # dots of a focus rectangle
                dotted.append(b)
        self.assertEqual(framed, ["kSmallWinId"], "one framed button: the one Enter presses")
        self.assertEqual(dotted, ["kSmallWinId"], "the focus drawn on the focused button alone")


if __name__ == "__main__":
    unittest.main()
