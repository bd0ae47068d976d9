"""What `cmake --install` puts in a prefix, checked by the desktop's own validators."""

import gzip
import os
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ET

import support
from support import APP_ID, COMMAND, ICON_SIZES


class InstalledFiles(support.InstalledTestCase):
    def test_desktop_entry_is_valid_and_names_the_installed_program_and_icon(self):
        path = self.prefix.path("share", "applications", APP_ID + ".desktop")
        out = support.run(["desktop-file-validate", path])
        self.assertEqual((out.returncode, out.stdout + out.stderr), (0, ""))
        entry = self.prefix.desktop_entry()
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Kolmira")
        self.assertTrue(os.access(self.prefix.path("bin", entry["Exec"].split()[0]), os.X_OK))
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertIn("Graphics", entry["Categories"].split(";"))
        self.assertEqual(entry["StartupWMClass"], COMMAND)

    def test_metainfo_validates_without_warnings_and_launches_the_desktop_entry(self):
        path = self.prefix.path("share", "metainfo", APP_ID + ".metainfo.xml")
        out = support.run(["appstreamcli", "validate", "--no-net", path])
        report = out.stdout + out.stderr
        self.assertEqual(out.returncode, 0, report)
        # Pedantic remarks (P:) are allowed; errors (E:), warnings (W:) and infos (I:) are not.
        self.assertFalse(re.search(r"^[EWI]: ", report, re.M), report)
        root = ET.parse(path).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        launchable = root.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        self.assertTrue(os.path.exists(self.prefix.path("share", "applications", launchable.text)))
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertIsNotNone(root.find("content_rating"))

    def test_icons_are_pngs_of_every_hicolor_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.prefix.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
                self.assertEqual(support.png_size(path), (size, size))
        found = sorted(d for d in os.listdir(self.prefix.path("share", "icons", "hicolor")))
        self.assertEqual(found, sorted(f"{s}x{s}" for s in ICON_SIZES))

    def test_manual_page_renders_with_the_controls_and_the_options(self):
        path = self.prefix.path("share", "man", "man1", COMMAND + ".1.gz")
        out, page = support.render_manual(path)
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        for text in ("kolmira - random semi-transparent rectangles", "Shift+F10 or the Menu key",
                     "About Kolmira...", "Right-click or double-click", "Escape or Enter", "Alt+F4",
                     "--help", "--version", "-platform name", "EXIT STATUS"):
            with self.subTest(text=text):
                self.assertIn(text, page)

    def test_licence_and_changelog_are_installed(self):
        doc = self.prefix.path("share", "doc", COMMAND)
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_file = f.read()
        with open(os.path.join(support.SOURCE, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        holder = re.search(r"Copyright \(c\) (.+)", licence).group(1)
        self.assertIn("Copyright: " + holder, copyright_file)
        self.assertIn("License: Expat", copyright_file)
        self.assertIn(" Permission is hereby granted, free of charge", copyright_file)
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt", encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith(COMMAND + " ("))

    def test_program_runs_from_the_prefix_with_no_file_of_the_source_tree(self):
        """Everything it reads comes from the system or is built in: trace every path it opens."""
        if not shutil.which("strace"):
            self.skipTest("strace is not installed")
        with support.RuntimeDir() as runtime, tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "trace")
            env = support.no_display_env(runtime, QT_QPA_PLATFORM="offscreen")
            running, code, err = support.runs_for(
                ["strace", "-f", "-qq", "-e", "trace=%file", "-o", log, self.prefix.program], env, 3.0,
                cwd=self.prefix.root)
            self.assertTrue(running, f"it ended with {code}: {err}")
            with open(log, encoding="utf-8", errors="replace") as f:
                trace = f.read()
        self.assertIn(self.prefix.program, trace)
        source = os.path.realpath(support.SOURCE)
        build = os.path.realpath(support.BUILD)
        reached = sorted({line for line in trace.splitlines() if source in line or build in line})
        self.assertEqual(reached, [])


if __name__ == "__main__":
    unittest.main()
