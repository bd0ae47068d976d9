"""The program in a user's hands on one desktop: X11 with openbox, X11 with no window manager,
Wayland (weston), weston's X server, or the X11 window managers of the desktops people run
(harness.WINDOW_MANAGERS). KOLMIRA_DESKTOP names it; CTest runs this file once for each."""

import os
import re
import time
import unittest

from harness import (DESKTOP, NESTED_WAYLAND, PANEL, SLOWDOWN, WINDOW_MANAGERS, Covered, Panel, Session,
                     translucent_rectangles, until)

GREY = (0x7F, 0x7F, 0x7F)  # the panel's sample shows the starting centre colour


class OnDesktop(unittest.TestCase):
    def session(self, screen="1920x1080x24"):
        return Session(desktop=DESKTOP, screen=screen)

    def start(self, s, monitor=0):
        main = s.start(monitor)
        panel = s.wait_window(PANEL)
        self.assertIsNotNone(panel, "the panel appears")
        time.sleep(float(os.environ.get("SETTLE", "0.5")))
        return main, panel

    def end(self, s, main):
        try:
            s.key(main, "Escape")
        except Covered:
            if not s.xwayland:
                raise
            # weston's X server gives a click to the X window under it, and weston's frame
            # window for the panel reaches past the frame by the margin for its shadow: where
            # weston puts the panel over the picture no click reaches the picture.
            Panel(s, s.wait_window(PANEL)).click("kExitId")
        self.assertEqual(s.wait_exit(5), 0)
        self.assertEqual(s.output(), "", "nothing on the terminal")

    def sample(self, s, panel):
        """The colour at the middle of the panel's sample, on the screen."""
        px, py, _, _ = s.geometry(panel)
        left, top, right, bottom = Panel(s, panel).rect("kSampleId")
        return s.screenshot().pixel(px + (left + right) // 2, py + (top + bottom) // 2)

    def test_picture_and_whole_panel_on_screens_of_any_size(self):
        # On the screen, and on mutter alone also on its monitor of scale 2 at 1920 x 1080 (960 x
        # 540): the smallest there on which each window fits, though not both beside each other.
        rows = [(screen, 0) for screen in ("800x600x24", "1024x768x24", "1366x768x24", "1920x1080x24")]
        if DESKTOP == "mutter-wayland":
            rows.append(("1920x1080x24", 1))
        for screen, monitor in rows:
            with self.subTest(screen=screen, monitor=monitor), self.session(screen) as s:
                main, panel = self.start(s, monitor)
                if monitor:
                    # mutter doubles a window on its monitor of scale 2 a moment after placing it
                    # at its size at scale 1 (on two cores, after the start's settling): the
                    # panel, as tall as the picture at this font, is first taken at its size there.
                    self.assertTrue(until(lambda: s.geometry(panel)[3] == s.geometry(main)[3], 10),
                                    f"the panel {s.geometry(panel)} at the picture's scale {s.geometry(main)}")
                # Where it opens: the screen, or that monitor of mutter's.
                bounds = s.mutter_monitors()[monitor] if monitor else (0, 0, *s.screen_size())
                width, height = bounds[2:]

                def wholly_there(wid):
                    (x, y, w, h), (fl, ft, fr, fb) = s.geometry(wid), s.frame(wid)
                    return _within((x - fl, y - ft, w + fl + fr, h + ft + fb), bounds)

                px, py, pw, ph = s.geometry(panel)
                left, top, right, bottom = s.frame(panel)
                self.assertTrue(wholly_there(panel), f"panel at {(px, py, pw, ph)} on {screen}, monitor {monitor}")
                mx, my, mw, mh = s.geometry(main)
                self.assertTrue(wholly_there(main), f"picture at {(mx, my, mw, mh)} on {screen}, monitor {monitor}")
                if len(s.scales) > 1:
                    # Each wholly on one output: none shows split between two scales.
                    for wid in (main, panel):
                        (x, y, w, h), (fl, ft, fr, fb) = s.geometry(wid), s.frame(wid)
                        ox, oy, ow, oh = s.monitor(wid)
                        self.assertTrue(ox <= x - fl and x + w + fr <= ox + ow and
                                        oy <= y - ft and y + h + fb <= oy + oh,
                                        f"{s.title(wid)} at {(x, y, w, h)} on the output at {(ox, oy, ow, oh)}")
                sl, st, sr, sb = Panel(s, panel).rect("kSampleId")
                # Laid out in logical pixels; mutter alone tells its windows in its monitors' pixels.
                scale = s._view(panel)["scale"] if s.plain_mutter else 1
                sample = (px + (sl + sr) * scale // 2, py + (st + sb) * scale // 2)
                # A compositing window manager shows a new window once it has composited it.
                self.assertTrue(until(lambda: s.screenshot().pixel(*sample) == GREY, 5), "the panel is drawn")
                # The picture shows where the panel leaves it uncovered: the widest strip of it
                # beside the panel's frame (a compositor may put the panel on any side).
                fl, ft, fr, fb = px - left, py - top, px + pw + right, py + ph + bottom
                strips = [(mx, my, mx + mw, min(my + mh, ft)), (mx, max(my, fb), mx + mw, my + mh),
                          (mx, my, min(mx + mw, fl), my + mh), (max(mx, fr), my, mx + mw, my + mh)]
                l, t, r, b = max(strips, key=lambda a: max(a[2] - a[0], 0) * max(a[3] - a[1], 0))
                # Where the two can stand side by side or one above the other, the panel is clear of
                # the picture (where the program places them, or where mutter does once the picture
                # is placed first); at 800 x 600 they cannot, and part of the picture is uncovered.
                room = mw + pw + left + right <= width or mh + ph + top + bottom <= height
                if room and not _places_every_window(s):
                    self.assertTrue(fl >= mx + mw or fr <= mx or ft >= my + mh or fb <= my,
                                    f"the panel's frame {(fl, ft, fr, fb)} over the picture at {(mx, my, mw, mh)}")
                self.assertTrue(r > l and b > t, "the panel leaves part of the picture uncovered")
                if s.gnome and room:
                    # mutter places both itself, the panel where it covers no other window if it
                    # can (where the two cannot stand side by side or one above the other, 800 x
                    # 600, it covers most of the picture): it has placed the picture first.
                    self.assertTrue(fr <= mx or fl >= mx + mw or fb <= my or ft >= my + mh,
                                    f"the panel's frame {(fl, ft, fr, fb)} over the picture {(mx, my, mw, mh)}")
                self.assertTrue(until(lambda: translucent_rectangles(s.screenshot().crop(l, t, r, b))[0] > 0, 5),
                                "the picture is in view")
                shot = os.path.join(SHOTS, f"{DESKTOP}-{screen}{'-scale2' if monitor else ''}")
                if SHOTS:
                    s.screenshot(shot + ".png")
                if s.gnome:
                    # mutter places the panel anew each time it is shown: shown again, it is
                    # still wholly there (on its monitor of scale 2 it placed the panel by its
                    # size at scale 1, then doubled it past the bottom).
                    for shown in (False, True):
                        s.xdotool("mousemove", *s.free_point(main), "click", "3")
                        self.assertTrue(until(lambda: s.is_viewable(panel) == shown), "the toggle")
                        time.sleep(0.5)  # not a double-click with what follows
                    self.assertTrue(until(lambda: wholly_there(panel), 2),
                                    f"panel shown again at {s.geometry(panel)} on {screen}, monitor {monitor}")
                    if SHOTS:
                        s.screenshot(shot + "-again.png")
                ax, ay, aw, ah = s.work_area(main)
                if not _places_every_window(s) and pw + left + right <= ax + aw - (mx + mw):
                    # Beside the picture where there is room on its monitor (a compositor that
                    # places every window itself may put it anywhere).
                    self.assertEqual((px - left, py - top), (mx + mw, my))
                self.end(s, main)

    def test_max_win_fills_the_work_area_and_small_win_restores_the_window(self):
        with self.session() as s:
            main, panel = self.start(s)
            before = s.geometry(main)
            self.assertEqual(before[2:], tuple(int(v) for v in s.probe("main")), "320 x 200 dialog units")
            # The window system is told its size is fixed (tilers float it), except while it is
            # maximised: a window manager maximises no window whose minimum is its maximum.
            if not s.wayland:
                self.assertEqual(_size_hints(s, main), {"minimum": before[2:], "maximum": before[2:]})
            area = s.work_area(main)
            Panel(s, panel).click("kMaxWinId")
            self.assertTrue(until(lambda: s.geometry(main) == area), f"maximised to {s.geometry(main)}, not {area}")
            if not s.wayland:
                self.assertNotIn("maximum", _size_hints(s, main))
            # Frames follow the new size: the far corner gets rectangles too.
            ax, ay, aw, ah = area
            self.assertTrue(until(lambda: translucent_rectangles(
                s.screenshot().crop(ax + before[2], ay + before[3], ax + aw, ay + ah))[0] > 0, 5))
            Panel(s, panel).click("kSmallWinId")
            # A Wayland compositor puts the window back where it likes; elsewhere it goes back.
            restored = (lambda: s.geometry(main)[2:] == before[2:]) if s.wm == "weston" else \
                (lambda: s.geometry(main) == before)
            self.assertTrue(until(restored), f"restored to {s.geometry(main)}, not {before}")
            if not s.wayland:
                self.assertTrue(until(lambda: _size_hints(s, main) == {"minimum": before[2:], "maximum": before[2:]}),
                                f"the size hints after a restore: {_size_hints(s, main)}")
            self.end(s, main)

    def test_panel_stays_above_the_picture_and_a_click_gives_the_picture_the_keyboard(self):
        with self.session() as s:
            main, panel = self.start(s)
            Panel(s, panel).click("kMaxWinId")
            self.assertTrue(until(lambda: s.geometry(main) == s.work_area(main)))
            # A click on the picture where the panel is not, once the picture shows maximised
            # (a compositing window manager shows it some time after it has its size, and until
            # then mutter gives the click to no window): frames change the far quarter, where a
            # desktop's background would stay still.
            mx, my, mw, mh = s.geometry(main)
            grown = (mx + mw // 2, my + mh // 2, mx + mw, my + mh)
            self.assertTrue(until(lambda: _changes(s, grown), 5), "the maximised picture is shown")
            s.xdotool("mousemove", mx + mw - 20, my + mh - 20, "click", "1")
            time.sleep(0.6)
            if s.wm in ("i3", "sway"):
                # i3 and sway stack floating windows by focus alone, keep no window above its
                # owner and take no raise request from a client: the click raises the picture
                # over the panel. The toggle brings the panel back on top, and a click gives the
                # picture the keyboard again.
                for _ in range(2):
                    s.xdotool("click", "3")
                    time.sleep(0.5)
                self.assertEqual(self.sample(s, panel), GREY, "the toggle brings the panel back above")
                # sway may meanwhile have put the picture back to the size it last gave it.
                s.xdotool("mousemove", *s.free_point(main), "click", "1")
                time.sleep(0.6)
            else:
                self.assertEqual(self.sample(s, panel), GREY, "the panel is still above the picture")
            # The keyboard went with the click: Escape ends the program, it does not hide the panel.
            s.xdotool("key", "Escape")
            self.assertEqual(s.wait_exit(5), 0)
            self.assertEqual(s.output(), "")

    def test_mouse_toggles_the_panel(self):
        with self.session() as s:
            main, panel = self.start(s)
            # Up to a thousand rectangles: the count read-out changes with every frame.
            Panel(s, panel).drag_to_top("kMaxCountSliderId")
            to_top = False
            for action in (["click", "3"], ["click", "--repeat", "2", "--delay", "80", "1"]):
                # On Wayland the compositor places the panel anew each time it is shown.
                s.xdotool("mousemove", *s.free_point(main), *action)
                self.assertTrue(until(lambda: not s.is_viewable(panel)), f"{action} hides the panel")
                time.sleep(0.5)  # not a double-click with what follows
                s.xdotool("mousemove", *s.free_point(main), *action)
                self.assertTrue(until(lambda: s.is_viewable(panel)), f"{action} shows it again")
                self.assertTrue(_count_follows(s, panel, to_top), f"{action}: the count read-out goes on")
                to_top = not to_top
                time.sleep(0.5)
            if s.wm == "openbox":
                # openbox minimises a window with the windows it owns, and brings them back
                # together: the panel returns with the picture, above it.
                s.xdotool("windowminimize", panel)
                self.assertTrue(until(lambda: not s.is_viewable(panel) and not s.is_viewable(main)), "minimised")
                s.run(["wmctrl", "-i", "-a", hex(main)])
                self.assertTrue(until(lambda: s.is_viewable(panel) and s.is_viewable(main)), "back together")
                s.xdotool("mousemove", *s.free_point(main), "click", "3")
                self.assertTrue(until(lambda: not s.is_viewable(panel)), "and the toggle goes on")
            if s.gnome or s.kwin:
                # Minimised from its frame (Qt's own on GNOME; KWin's, as its button does), of
                # which a Wayland client is told nothing: one right-click brings it back.
                if s.gnome:
                    x, y, w, _ = s.geometry(panel)
                    s.xdotool("mousemove", x + w - 61, y - 15, "click", "1")  # Qt's minimise button
                else:
                    s.kwin_script(f"workspace.clientList().filter(c => c.caption == '{s.title(panel)}')"
                                  f".forEach(c => c.minimized = true);")
                self.assertTrue(until(lambda: not s.is_viewable(panel)), "minimised")
                time.sleep(0.5)
                s.xdotool("mousemove", *s.free_point(main), "click", "3")
                self.assertTrue(until(lambda: s.is_viewable(panel)), "one right-click brings it back")
                self.assertTrue(_count_follows(s, panel, to_top), "with the count read-out going on")
                time.sleep(0.5)
                s.xdotool("mousemove", *s.free_point(main), "click", "3")
                self.assertTrue(until(lambda: not s.is_viewable(panel)), "and the toggle goes on")
            self.end(s, main)

    def test_drag_moves_the_window_by_the_offset(self):
        with self.session() as s:
            main, _ = self.start(s)
            x, y, w, h = s.geometry(main)
            sx, sy = s.free_point(main)
            s.xdotool("mousemove", sx, sy)
            s.xdotool("mousedown", "1")
            steps = 50  # a hand's drag: many small motions
            for step in range(1, steps + 1):
                s.xdotool("mousemove", sx + round(150 * step / steps), sy + round(80 * step / steps))
                time.sleep(0.01)
            s.xdotool("mouseup", "1")
            # Without a window manager the window follows every motion exactly. An X11 window
            # manager's move takes over from a motion or so later, which it does not make up; a
            # Wayland compositor's starts where the drag distance was passed and misses that.
            # mutter's move starts a few motions after the request, the more the busier the
            # machine, and does not make them up.
            slack = {None: 0, "openbox": 6, "weston": 14, "kwin": 10, "mutter": 30, "gnome-shell": 30,
                     "sway": 14}.get(s.wm, 6)
            self.assertTrue(until(lambda: _near(s.geometry(main)[:2], (x + 150, y + 80), slack)),
                            f"moved to {s.geometry(main)[:2]}, from {(x, y)}")
            if len(s.scales) > 1:
                # Across to the output of the other scale: the picture keeps its size in
                # logical pixels, and Max Win fills that output. Then back (where the picture
                # comes above its panel, sway raising what a drag moves: Max Win is not tried).
                first = s.monitor(main)
                s.drag_to_next_output(main)
                self.assertNotEqual(s.monitor(main), first, "dragged onto the next output")
                self.assertEqual(s.geometry(main)[2:], (w, h), "dragged onto the next output")
                there, area = s.monitor(main), s.work_area(main)
                self.assertTrue(_within(area, there), f"the work area {area} on the output at {there}")
                Panel(s, s.wait_window(PANEL)).click("kMaxWinId")
                self.assertTrue(until(lambda: s.geometry(main) == area), f"maximised to {s.geometry(main)}")
                Panel(s, s.wait_window(PANEL)).click("kSmallWinId")
                self.assertTrue(until(lambda: s.geometry(main)[2:] == (w, h) and s.monitor(main) == there),
                                f"restored to {s.geometry(main)}")
                s.drag_to_next_output(main, -1)
                self.assertEqual((s.monitor(main), s.geometry(main)[2:]), (first, (w, h)), "dragged back")
            self.end(s, main)

    def test_about_box_from_the_system_menu_while_frames_go_on(self):
        # As a hand presses the keys, tapped faster than the program answers (the key is up
        # before the menu opens: a Wayland compositor then refuses a popup its grab), and held
        # long enough to repeat.
        ways = [("Shift+F10", lambda s, main: s.key(main, "shift+F10")),
                ("Shift+F10 tapped", lambda s, main: _tap(s, main, "shift+F10")),
                ("Menu key tapped", lambda s, main: _tap(s, main, "Menu")),
                ("Menu key held", lambda s, main: _hold(s, main, "Menu", 1.0))]
        with self.session() as s:
            main, panel = self.start(s)
            for name, press in ways:
                with self.subTest(way=name):
                    press(s, main)
                    self.assertTrue(until(lambda: _menu_open(s, main, panel)), "the menu opens")
                    time.sleep(0.5)
                    self.assertTrue(_menu_open(s, main, panel), "the menu stays open")
                    s.xdotool("key", "a")  # the "&About Kolmira..." item
                    about = s.wait_window("^About Kolmira$")
                    self.assertIsNotNone(about, "the About box opens")
                    self.assertFalse(_menu_open(s, main, panel), "the menu has closed")
                    if name == ways[0][0] and not (s.weston and s.wayland) and s.wm != "xfwm4":
                        # Over the picture: where it asks to be, or where the window manager puts
                        # a modal dialog, over its owner (mutter once it is told the box is modal,
                        # sway once told where). weston places a Wayland client's windows itself
                        # with no way to ask, and xfwm4 centres every dialog on the screen.
                        ax, ay, aw, ah = s.geometry(about)
                        mx, my, mw, mh = s.geometry(main)
                        self.assertTrue(mx <= ax + aw // 2 < mx + mw and my <= ay + ah // 2 < my + mh,
                                        f"the box at {(ax, ay, aw, ah)}, the picture at {(mx, my, mw, mh)}")
                    if name == ways[0][0]:
                        # The box covers part of the canvas at most; the rest keeps changing.
                        first = s.shot_of(main)
                        time.sleep(0.3)
                        second = s.shot_of(main)
                        self.assertNotEqual(first.data, second.data, "frames go on while the box is open")
                    s.key(about, "Return")
                    self.assertTrue(until(lambda: not s.windows("^About Kolmira$")), "Enter ends the box")
                    self.assertIsNone(s.program.poll(), "the program goes on")
            self.end(s, main)

    def test_a_click_elsewhere_closes_the_system_menu_and_chooses_nothing(self):
        with self.session() as s:
            main, panel = self.start(s)
            for button in ("1", "3"):
                with self.subTest(button=button):
                    _tap(s, main, "shift+F10")
                    self.assertTrue(until(lambda: _menu_open(s, main, panel)), "the menu opens")
                    s.xdotool("key", "Up")  # round to the last item, "About", active and not chosen
                    time.sleep(0.3)
                    s.xdotool("mousemove", *s.free_point(main), "click", button)
                    self.assertTrue(until(lambda: not _menu_open(s, main, panel)), "the click closes the menu")
                    time.sleep(0.5)
                    self.assertEqual(s.windows("^About Kolmira$"), [], "nothing is chosen")
                    self.assertTrue(s.is_viewable(panel), "the click does no more: the panel stays")
                    time.sleep(0.5)  # not a double-click with what follows
            self.end(s, main)

    def test_panel_frame_offers_only_move_and_close(self):
        with self.session() as s:
            main, panel = self.start(s)
            x, y, w, h = s.geometry(panel)
            if s.kwin:
                # KWin draws the frame (here without a decoration plugin: none) and offers what
                # the window's sizes allow.
                self.assertEqual(s._view(panel)["offers"] & {"resize", "maximize"}, set(), "no resize or maximise")
            elif s.wayland:
                # The frame is Qt's own, which draws minimise and maximise whatever the window's
                # flags say. A maximise leaves the panel as it was (the compositor would end the
                # program for a window that keeps its size when maximised).
                for _ in range(3):
                    s.xdotool("mousemove", x + w - 37, y - 15, "click", "1")  # its maximise button
                    time.sleep(1)
                    self.assertTrue(until(lambda: s.program.poll() is None and s.is_viewable(panel)
                                          and s.geometry(panel)[2:] == (w, h), 5),
                                    f"the panel is {s.geometry(panel) if s.is_viewable(panel) else 'gone'}")
                    time.sleep(0.5)  # not a double-click with what follows
            else:
                motif = s.run(["xprop", "-id", str(panel), "_MOTIF_WM_HINTS"], env=s.x_env)
                flags, functions, decorations = (int(v, 16) for v in re.search(r"= (.*)", motif)[1].split(", ")[:3])
                self.assertEqual(flags & 3, 3, "functions and decorations are given")
                self.assertEqual(functions & (_MWM_MOVE | _MWM_CLOSE | _MWM_MINIMIZE | _MWM_MAXIMIZE),
                                 _MWM_MOVE | _MWM_CLOSE, "move and close only")
                self.assertEqual(decorations & (_MWM_DECOR_MINIMIZE | _MWM_DECOR_MAXIMIZE), 0,
                                 "no minimise or maximise button")
                sizes = s.run(["xprop", "-id", str(panel), "WM_NORMAL_HINTS"], env=s.x_env)
                for which in ("minimum", "maximum"):
                    m = re.search(rf"program specified {which} size: (\d+) by (\d+)", sizes)
                    self.assertEqual((int(m[1]), int(m[2])) if m else None, (w, h), f"the {which} size")
                if s.wm == "openbox":
                    # openbox keeps minimise for every window (its client.c lets no Motif hint
                    # take a button away), and lays out a maximise button beside it, greyed; it
                    # allows no maximise for a window that cannot be resized.
                    allowed = s.run(["xprop", "-id", str(panel), "_NET_WM_ALLOWED_ACTIONS"])
                    for action in ("MOVE", "CLOSE"):
                        self.assertIn(f"_NET_WM_ACTION_{action}", allowed)
                    for action in ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"):
                        self.assertNotIn(f"_NET_WM_ACTION_{action}", allowed)
            self.end(s, main)

    def test_every_way_of_ending_is_clean_and_quick(self):
        ways = {
            "Escape": lambda s, main, panel: s.key(main, "Escape"),
            "Enter": lambda s, main, panel: s.key(main, "Return"),
            "Alt+F4": lambda s, main, panel: s.key(main, "alt+F4"),
            "Menu key, Close": lambda s, main, panel: (s.key(main, "Menu"), time.sleep(0.5), s.xdotool("key", "c")),
            "panel Exit": lambda s, main, panel: Panel(s, panel).click("kExitId"),
            "Enter in the panel": lambda s, main, panel: s.key(panel, "Return"),
        }
        if WINDOW_MANAGERS[DESKTOP] not in (None, "weston") and DESKTOP not in NESTED_WAYLAND:
            # An X11 window manager's close (its taskbar's or its window menu's), asked for by hand.
            ways["close request"] = lambda s, main, panel: s.run(["wmctrl", "-i", "-c", hex(main)])
        for name, end in ways.items():
            with self.subTest(way=name), self.session() as s:
                main, panel = self.start(s)
                end(s, main, panel)
                started = time.monotonic()
                code = s.wait_exit(5)
                took = time.monotonic() - started
                output = s.output()
                self.assertEqual(code, 0, output)
                self.assertEqual(output, "", "nothing on the terminal")
                # The keys reach the program through the X server first; allow for that.
                self.assertLess(took, (0.5 + 0.2) * SLOWDOWN, f"{name} took {took:.2f} s")


SHOTS = os.environ.get("KOLMIRA_E2E_SHOTS", "")


def _places_every_window(s):
    """Whether the compositor places every window itself, where the program cannot tell it a
    place (a Wayland client can only where the compositor offers a protocol for it, as KWin
    does; weston and GNOME Shell on Wayland do not)."""
    return s.weston or s.gnome

# _MOTIF_WM_HINTS: its functions and its decorations.
_MWM_MOVE, _MWM_MINIMIZE, _MWM_MAXIMIZE, _MWM_CLOSE = 0x4, 0x8, 0x10, 0x20
_MWM_DECOR_MINIMIZE, _MWM_DECOR_MAXIMIZE = 0x20, 0x40


def _tap(s, wid, keys):
    """Presses the keys and lets them go at once."""
    s.focus(wid)
    s.xdotool("key", "--delay", "0", keys)


def _hold(s, wid, keys, seconds):
    s.focus(wid)
    s.xdotool("keydown", keys, "sleep", seconds, "keyup", keys)


def _menu_open(s, main, panel):
    """Whether the program shows a menu: a popup surface on Wayland, a window of its own on X."""
    if s.wayland:
        return bool(s.popups())
    out = s.run(["xdotool", "search", "--onlyvisible", "--class", "^kolmira$"], check=False, env=s.x_env)
    # The menu is the one window that no window manager manages.
    return any("Override Redirect State: yes" in s.run(["xwininfo", "-id", w], check=False, env=s.x_env)
               for w in out.split() if int(w) not in (main, panel))


def _changes(s, rect):
    """Whether the screen changes in the rectangle (left, top, right, bottom) within a moment."""
    first = s.screenshot().crop(*rect).data
    time.sleep(0.2)
    return s.screenshot().crop(*rect).data != first


def _count_follows(s, panel, to_top):
    """Whether the count read-out goes on once the maximum count is dragged to the top or the
    bottom of its track: the store then grows or shrinks by one a frame, and nothing else on the
    panel changes. (In the steady state the count only flips between two values, which a
    compositor that shows every other frame never shows.) On Wayland the read-out is a surface of
    its own, which has to come back each time the panel does; the panel's own surface keeps the
    count it had when it was shown."""
    slider = "kMaxCountSliderId"
    # A panel just shown may not have painted or settled in its place yet, and a busy compositor
    # may drop some of a drag's motions, so that the thumb stops short: the drag is done again
    # until the thumb is at the end, or the count would soon stop changing.
    for _ in range(3):
        p = Panel(s, panel)
        try:
            (p.drag_to_top if to_top else p.drag_to_bottom)(slider)
        except AssertionError:  # no thumb painted yet
            time.sleep(0.5)
            continue
        if until(lambda: p.thumb_at_end(slider, to_top), 2):
            x, y, w, h = s.geometry(panel)
            return until(lambda: _changes(s, (x, y, x + w, y + h)), 5)
    return False


def _size_hints(s, wid):
    """The minimum and maximum sizes the window asks of the window manager (WM_NORMAL_HINTS)."""
    out = s.run(["xprop", "-id", str(wid), "WM_NORMAL_HINTS"], env=s.x_env)
    return {which: (int(w), int(h)) for which, w, h in
            re.findall(r"program specified (minimum|maximum) size: (\d+) by (\d+)", out)}


def _near(p, q, slack):
    return abs(p[0] - q[0]) <= slack and abs(p[1] - q[1]) <= slack


def _within(inner, outer):
    """Whether the rect (x, y, width, height) inner lies wholly in outer."""
    (x, y, w, h), (ox, oy, ow, oh) = inner, outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


if __name__ == "__main__":
    unittest.main()
