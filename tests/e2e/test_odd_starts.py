"""Odd but real starts: Qt's options in each form the help shows, platforms that are not there,
a Wayland variable left from a session that is gone beside a working X server, a screen Qt
cannot paint on, one with no output active, no font. Each ends at once with one line of the
program's and its exit code, or runs with its windows where it was told and at most one line."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from harness import KOLMIRA, PANEL, SLOWDOWN, Session, _wait

NAME = os.path.basename(KOLMIRA)
NO_PLATFORM = NAME + r": cannot open a window: no platform of {} is there; the platforms there are: " \
    r"(?=.*\bxcb\b)(?=.*\boffscreen\b)[a-z0-9-]+(, [a-z0-9-]+)*\.$"


def no_font_config(folder):
    """A fontconfig setup that names no font folder."""
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                f"<fontconfig><cachedir>{folder}/cache</cachedir></fontconfig>\n")
    return path


def free_display():
    """A display number no X server listens on."""
    return next(f":{n}" for n in range(180, 1000)
                if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))


def switch_output_off(s):
    # xrandr turns the one output off, then fails to shrink the screen to 0x0: the screen
    # keeps its size with no output on it.
    s.run(["xrandr", "--output", "screen", "--off"], check=False)
    if re.search(r"\d+x\d+\+\d+\+\d+", s.run(["xrandr"])):
        raise RuntimeError("the output is still on")


# label, X screen, set-up of the X server, how it is started (arguments, environment:
# None drops the variable; "{display}" is the X server's), then the exit code (None: it
# runs), the lines it writes, and where its windows are: "beside" each other on the X
# server's screen, "shown" there, or "nowhere" there.
CASES = [
    ("QT_QPA_PLATFORM names no platform", "1280x1024x24", None, [], {"QT_QPA_PLATFORM": "garbage"},
     1, [NO_PLATFORM.format("QT_QPA_PLATFORM=garbage")], None),
    ("-platform names no platform", "1280x1024x24", None, ["-platform", "nosuch"], {},
     1, [NO_PLATFORM.format("-platform nosuch")], None),
    ("--platform=name names no platform", "1280x1024x24", None, ["--platform=nosuch"], {},
     1, [NO_PLATFORM.format("-platform nosuch")], None),
    ("--platform=xcb over QT_QPA_PLATFORM", "1280x1024x24", None, ["--platform=xcb"],
     {"QT_QPA_PLATFORM": "offscreen"}, None, [], "beside"),
    ("--platform xcb over QT_QPA_PLATFORM", "1280x1024x24", None, ["--platform", "xcb"],
     {"QT_QPA_PLATFORM": "offscreen"}, None, [], "beside"),
    ("--platform=offscreen beside an X server", "1280x1024x24", None, ["--platform=offscreen"], {},
     None, [], "nowhere"),
    ("--display=name with no DISPLAY", "1280x1024x24", None, ["--display={display}"], {"DISPLAY": None},
     None, [], "beside"),
    ("--display name over a DISPLAY that is gone", "1280x1024x24", None, ["--display", "{display}"],
     {"DISPLAY": free_display()}, None, [], "beside"),
    ("a WAYLAND_DISPLAY left from a session that is gone", "1280x1024x24", None, [],
     {"WAYLAND_DISPLAY": "kolmira-gone", "XDG_SESSION_TYPE": "wayland"}, None, [], "beside"),
    ("an X screen of 8 bits a pixel", "1280x1024x8", None, [], {},
     1, [NAME + r": cannot draw on this display: .*\b8 bits a pixel\b.*\.$"], None),
    ("no usable font", "1280x1024x24", None, [], {"FONTCONFIG_FILE": "{fonts}"},
     None, [NAME + r": no font found .*\.$"], "shown"),
    ("no output active", "1280x1024x24", switch_output_off, [], {}, None, [], "beside"),
]


class OddStarts(unittest.TestCase):
    def start(self, s, args, env, windows_expected):
        """Runs the program until it ends or both its windows are up (or a while, when none is
        to come); returns its exit code (None while it runs), what it wrote to standard error,
        and its windows' geometry by title, and ends it if it runs."""
        log = open(os.path.join(s.tmp, "stderr"), "w+")
        proc = subprocess.Popen([KOLMIRA] + args, env=env, stdout=subprocess.DEVNULL, stderr=log)
        try:
            def windows():
                return {name: s.geometry(w) for w, name in s._shown().items()
                        if name == NAME or re.match(PANEL, name)}
            _wait(lambda: proc.poll() is not None or len(windows()) == 2,
                  (10 if windows_expected else 2) * SLOWDOWN)
            # Anything it would go on writing, and a late end.
            time.sleep(1.0)
            code = proc.poll()
            shown = windows() if code is None else {}
        finally:
            if proc.poll() is None:
                proc.terminate()
                proc.wait(10)
        log.seek(0)
        lines = [line for line in log.read().splitlines() if line.strip()]
        log.close()
        return code, lines, shown

    def test_each_odd_start_ends_with_one_line_or_runs_where_it_was_told(self):
        for label, screen, prepare, args, extra, code, lines, where in CASES:
            with self.subTest(label), Session(screen=screen) as s, tempfile.TemporaryDirectory() as fonts:
                if prepare:
                    prepare(s)
                fill = {"display": s.display, "fonts": no_font_config(fonts)}
                env = dict(s.program_env)
                for k, v in extra.items():
                    env.pop(k, None)
                    if v is not None:
                        env[k] = v.format(**fill)
                got_code, got_lines, shown = self.start(s, [a.format(**fill) for a in args], env,
                                                        where in ("beside", "shown"))
                said = f"{len(got_lines)} lines: {got_lines[:4]}"
                self.assertEqual(got_code, code, said)
                self.assertEqual(len(got_lines), len(lines), said)
                for line, pattern in zip(got_lines, lines):
                    self.assertRegex(line, pattern)
                if where in ("beside", "shown"):
                    self.assertEqual(len(shown), 2, f"both windows on the X server: {shown}")
                if where == "beside":
                    picture, panel = shown[NAME], next(g for t, g in shown.items() if t != NAME)
                    width, height = s.screen_size()
                    for x, y, w, h in (picture, panel):
                        self.assertTrue(0 <= x and x + w <= width and 0 <= y and y + h <= height,
                                        (picture, panel))
                    # Beside each other, not one over the other.
                    px, py, pw, ph = panel
                    mx, my, mw, mh = picture
                    self.assertFalse(px < mx + mw and mx < px + pw and py < my + mh and my < py + ph,
                                     (picture, panel))
                elif where == "nowhere":
                    self.assertEqual(shown, {}, "no window on the X server")


if __name__ == "__main__":
    unittest.main()
