"""The Debian package that `cpack -G DEB` makes of the build: what lintian says of it, what it
depends on, and the program inside it."""

import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

import support
from support import APP_ID, COMMAND, VERSION


def owner(path):
    """The installed Debian package that holds the file."""
    out = support.run(["dpkg-query", "-S", os.path.realpath(path)])
    if out.returncode != 0:
        raise AssertionError(f"no package holds {path}: {out.stderr}")
    return out.stdout.split(":")[0]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="kolmira-package-")
        out = support.run(["cpack", "-G", "DEB", "-B", cls.tmp], timeout=240, cwd=support.BUILD)
        if out.returncode != 0:
            raise RuntimeError("cpack failed: " + out.stdout + out.stderr)
        (cls.deb,) = glob.glob(os.path.join(cls.tmp, "*.deb"))
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return support.run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def depends(self):
        return {re.split(r"[ (]", d.strip())[0] for d in self.field("Depends").split(",")}

    def test_lintian_finds_no_error(self):
        out = support.run(["lintian", self.deb], timeout=240)
        report = out.stdout
        print("\nlintian:\n" + (report or "(nothing)\n"))
        self.assertEqual(out.returncode, 0, report + out.stderr)
        self.assertFalse(re.search(r"^E: ", report, re.M), report)

    def test_screen_saver_files_are_in_the_package(self):
        for path in (("share", "xscreensaver", "config", COMMAND + ".xml"),
                     ("share", "applications", "screensavers", COMMAND + ".desktop")):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", *path)))
        hack = os.path.join(self.root, "usr", "libexec", "xscreensaver", COMMAND)
        self.assertEqual(os.readlink(hack), "../../bin/" + COMMAND)

    def test_extracted_program_prints_its_version(self):
        program = os.path.join(self.root, "usr", "bin", COMMAND)
        with support.RuntimeDir() as runtime:
            out = support.run([program, "--version"], env=support.no_display_env(runtime), timeout=20)
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, f"{COMMAND} {VERSION}\n", ""))
        self.assertRegex(support.run(["file", "-b", program]).stdout, r", stripped")

    def test_depends_on_the_libraries_and_what_is_loaded_at_run_time(self):
        depends = self.depends()
        # Found by the library scan.
        self.assertTrue({"libqt6widgets6", "libcairo2", "libc6"} <= depends, depends)
        # Loaded by Qt at run time, where no scan sees it.
        plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so")
        self.assertTrue(plugins, "Qt's Wayland platform plugin is not installed here")
        self.assertIn(owner(plugins[0]), depends)
        # The font the dialogs are laid out in.
        font = support.run(["fc-match", "-f", "%{family}\n%{file}", "Carlito"]).stdout.splitlines()
        self.assertEqual(font[0].split(",")[0], "Carlito", font)
        self.assertIn(owner(font[1]), depends)

    def test_run_packages_are_the_builds_and_the_packages_own(self):
        script = os.path.join(support.SOURCE, "scripts", "install-deps.sh")
        groups = {}
        for group in ("build", "run", "test", "package"):
            out = support.run([script, "--list", group])
            self.assertEqual(out.returncode, 0, out.stderr)
            groups[group] = out.stdout.split()
            self.assertTrue(groups[group], group)
        every = [p for packages in groups.values() for p in packages]
        self.assertEqual(sorted(p for p in set(every) if every.count(p) > 1), [], "in two groups")
        run, depends = set(groups["run"]), self.depends()
        # run.sh installs the run group beside the build's: nothing the package does without,
        # but for the virtual X server it starts where there is no display.
        self.assertEqual(run - set(groups["build"]) - depends - {"xvfb", "xauth"}, set())
        # What the package needs beyond the libraries its program links is loaded at run time,
        # so run.sh has to install it; an ABI marker one of those libraries provides (Qt's, for
        # a program built on Qt's private headers) comes with the library.
        libraries = sorted(d for d in depends if d.startswith("lib"))
        provided = support.run(["dpkg-query", "-W", "-f=${Provides}\n"] + libraries).stdout
        provided = {p.split()[0] for p in provided.replace("\n", ",").split(",") if p.strip()}
        self.assertEqual({d for d in depends if not d.startswith("lib")} - run - provided, set())

    def test_every_record_of_the_version_agrees(self):
        version = self.field("Version")
        self.assertEqual(version.rsplit("-", 1)[0], VERSION)
        doc = os.path.join(self.root, "usr", "share", "doc", COMMAND)
        changelog = os.path.join(self.tmp, "changelog")
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rb") as src, open(changelog, "wb") as dst:
            dst.write(src.read())
        top = support.run(["dpkg-parsechangelog", "-l", changelog, "-S", "Version"]).stdout.strip()
        self.assertEqual(top, version)
        metainfo = ET.parse(os.path.join(self.root, "usr", "share", "metainfo", APP_ID + ".metainfo.xml"))
        self.assertEqual(metainfo.getroot().find("releases/release").get("version"), VERSION)
        with gzip.open(os.path.join(self.root, "usr", "share", "man", "man1", COMMAND + ".1.gz"), "rt") as page:
            self.assertIn(f'"Kolmira {VERSION}"', page.readline())


if __name__ == "__main__":
    unittest.main()
