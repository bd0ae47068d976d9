"""The desktop matches the running program's windows to its installed entry: by the window
class on X11 and by the app id on Wayland; and no window's caption gains the program's name."""

import os
import re
import subprocess
import sys
import unittest

import support
from support import APP_ID, COMMAND

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402


class Identity(support.InstalledTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.entry = cls.prefix.desktop_entry()

    def test_x11_window_class_is_the_entry_startup_class_and_captions_are_unchanged(self):
        with harness.Session() as s:
            s.program = subprocess.Popen([self.prefix.program], env=s.env, stdout=subprocess.PIPE,
                                         stderr=subprocess.STDOUT)
            search = ["xdotool", "search", "--onlyvisible", "--pid", str(s.program.pid)]
            self.assertTrue(harness.until(lambda: len(s.run(search, check=False).split()) == 2, 10),
                            "the two windows did not appear")
            wids = s.run(search).split()
            names = {}
            for wid in wids:
                props = s.run(["xprop", "-id", wid, "WM_CLASS", "WM_NAME", "_NET_WM_NAME"])
                wm_class = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', props)
                self.assertEqual(wm_class.group(2), self.entry["StartupWMClass"])
                name = re.search(r'^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$', props, re.M).group(1)
                names[re.search(r'^WM_NAME\(\w+\) = "?(.*?)"?$', props, re.M).group(1)] = name
        # The panel keeps its caption; the main window has none, for which Qt gives the
        # window manager the program's command name.
        self.assertEqual(names, {harness.CAPTION: harness.CAPTION, "": COMMAND})

    def test_wayland_app_id_is_the_entry_name_and_captions_are_unchanged(self):
        with support.Weston() as w:
            env = dict(w.env, WAYLAND_DEBUG="client")
            running, code, log = support.runs_for([self.prefix.program], env, 4.0)
        self.assertTrue(running, f"ended with {code}")
        app_ids = re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', log)
        titles = re.findall(r'xdg_toplevel@\d+\.set_title\("([^"]*)"\)', log)
        self.assertEqual(app_ids, [APP_ID, APP_ID])
        self.assertTrue(os.path.exists(self.prefix.path("share", "applications", app_ids[0] + ".desktop")))
        self.assertEqual(sorted(titles), sorted([harness.CAPTION, COMMAND]))


if __name__ == "__main__":
    unittest.main()
