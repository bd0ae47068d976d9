"""What the install gives the screen savers: XScreenSaver's settings file and the hack where
XScreenSaver looks for it, and MATE's screen saver entry; each checked by its validator and
against the options the installed program takes."""

import os
import re
import unittest
import xml.etree.ElementTree as ET

import support
from support import COMMAND


def ranges(program):
    """From --help: each option's range and starting value, as (low, high, start)."""
    with support.RuntimeDir() as runtime:
        out = support.run([program, "--help"], env=support.no_display_env(runtime), timeout=20)
    # One entry a line, its help wrapped onto lines indented further.
    entries = re.split(r"\n(?=  -)", out.stdout)
    found = {}
    for entry in entries:
        m = re.match(r"\s*--([a-z-]+) <([A-Z:]+)>\s+(.*)", re.sub(r"\s+", " ", entry))
        if not m:
            continue
        numbers = re.findall(r"(\d+) to (\d+) \((\d+)\)", m[3])
        # An option of a centre and a width is the centre's slider; the width has its own.
        if numbers:
            found[m[1]] = tuple(map(int, numbers[0]))
    return found


class ScreenSaverFiles(support.InstalledTestCase):
    def test_xscreensaver_settings_are_valid_and_offer_every_setting_with_its_range(self):
        path = self.prefix.path("share", "xscreensaver", "config", COMMAND + ".xml")
        out = support.run(["xmllint", "--noout", path])
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        root = ET.parse(path).getroot()
        self.assertEqual((root.tag, root.get("name")), ("screensaver", COMMAND))
        self.assertEqual(root.find("command").get("arg"), "--root")
        sliders = {}
        for number in root.iter("number"):
            self.assertEqual(number.get("type"), "slider")
            arg = re.fullmatch(r"--([a-z-]+) %", number.get("arg"))
            self.assertTrue(arg, number.get("arg"))
            sliders[arg[1]] = number
        wanted = ranges(self.prefix.program)
        # Each slider of the panel once: a colour's centre is its option, its width the -width one.
        self.assertEqual(set(sliders), set(wanted))
        for option, (low, high, start) in wanted.items():
            with self.subTest(option=option):
                n = sliders[option]
                self.assertEqual((int(n.get("low")), int(n.get("high")), int(n.get("default"))),
                                 (low, high, start))
                # A longer delay is a slower picture: the dialog's slider runs the other way.
                self.assertEqual(n.get("convert"), "invert" if option == "delay" else None)
        grid = root.find("boolean")
        self.assertEqual((grid.get("id"), grid.get("arg-set")), ("grid", "--grid"))

    def test_the_hack_is_where_xscreensaver_looks_and_is_the_installed_program(self):
        hack = self.prefix.path("libexec", "xscreensaver", COMMAND)
        self.assertTrue(os.path.islink(hack))
        self.assertFalse(os.path.isabs(os.readlink(hack)))
        self.assertEqual(os.path.realpath(hack), os.path.realpath(self.prefix.program))

    def test_mate_entry_is_valid_and_shows_only_in_mate(self):
        path = self.prefix.path("share", "applications", "screensavers", COMMAND + ".desktop")
        out = support.run(["desktop-file-validate", path])
        report = out.stdout + out.stderr
        self.assertEqual(out.returncode, 0, report)
        # Hints (a screen saver has no main menu category) are allowed; errors and warnings not.
        self.assertFalse(re.search(r": (error|warning): ", report), report)
        entry = support.read_desktop_entry(path)
        self.assertEqual(entry["OnlyShowIn"], "MATE;")
        self.assertEqual(entry["Exec"], COMMAND + " --root")
        self.assertEqual(entry["TryExec"], COMMAND)
        self.assertIn("Screensaver", entry["Categories"].split(";"))

    def test_manual_page_gives_the_options_and_the_programs_line(self):
        path = self.prefix.path("share", "man", "man1", COMMAND + ".1.gz")
        out, page = support.render_manual(path)
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        for option in ranges(self.prefix.program):
            with self.subTest(option=option):
                self.assertIn("--" + option, page)
        for text in ("--window-id id", "--root", "--grid", "XSCREENSAVER_WINDOW", "kolmira --root \\n\\",
                     "~/.xscreensaver", "/usr/share/xscreensaver/config/kolmira.xml"):
            with self.subTest(text=text):
                self.assertIn(text, page)


if __name__ == "__main__":
    unittest.main()
