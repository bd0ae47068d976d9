"""The installed program's command line, and what it does with no display: all of it before
any window exists."""

import unittest

import support
from support import COMMAND, VERSION


class CommandLine(support.InstalledTestCase):
    def run_program(self, args, **env):
        with support.RuntimeDir() as runtime:
            return support.run([self.prefix.program] + args, env=support.no_display_env(runtime, **env),
                               timeout=20)

    def test_informational_options_need_no_display(self):
        cases = [
            (["--version"], f"{COMMAND} {VERSION}\n"),
            (["-v"], f"{COMMAND} {VERSION}\n"),
            (["--help"], f"Usage: {COMMAND} [options]\n"),
            (["-h"], f"Usage: {COMMAND} [options]\n"),
            (["--help-all"], f"Usage: {COMMAND} [options]\n"),
            # Qt's options do not get in the way of them.
            (["-platform", "xcb", "--version"], f"{COMMAND} {VERSION}\n"),
        ]
        for args, start in cases:
            with self.subTest(args=args):
                out = self.run_program(args)
                self.assertEqual((out.returncode, out.stderr), (0, ""))
                self.assertTrue(out.stdout.startswith(start), out.stdout)
        helped = self.run_program(["--help"]).stdout
        self.assertIn("--version", helped)
        self.assertNotIn("-platform", helped)
        self.assertIn("--platform <name[:options]>", self.run_program(["--help-all"]).stdout)

    def test_refused_arguments_end_with_one_line_and_code_2(self):
        cases = [
            (["--bogus"], "bogus"),
            (["-x"], "'x'"),
            (["stray"], "stray"),
            (["-platform", "offscreen", "picture.png"], "picture.png"),
            (["--", "--help"], "--help'"),
            # An option of Qt's that needs a value and has none.
            (["-session"], "session"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                # With a display reachable no window could open either: the offscreen platform
                # would run forever, so ending at all shows that it stopped before the window.
                out = self.run_program(args, QT_QPA_PLATFORM="offscreen")
                self.assertEqual(out.returncode, 2)
                self.assertEqual(out.stdout, "")
                lines = out.stderr.splitlines()
                self.assertEqual(len(lines), 1, out.stderr)
                self.assertIn(named, lines[0])
                self.assertIn(f"{COMMAND} --help", lines[0])

    def test_no_reachable_display_ends_with_one_line_and_code_1(self):
        nowhere = support.free_x_display()
        cases = [
            ([], {}, ["DISPLAY is not set", "WAYLAND_DISPLAY is not set", "xvfb-run"]),
            # Variables that name servers that are not there: the check connects.
            ([], {"DISPLAY": nowhere, "WAYLAND_DISPLAY": "kolmira-gone"}, [nowhere, "kolmira-gone"]),
            (["-display", nowhere], {}, [nowhere]),
            (["-platform", "xcb"], {}, ["DISPLAY is not set"]),
            (["-platform", "wayland"], {"WAYLAND_DISPLAY": "kolmira-gone"}, ["kolmira-gone"]),
            ([], {"QT_QPA_PLATFORM": "xcb;wayland"}, ["X11", "Wayland"]),
        ]
        for args, env, named in cases:
            with self.subTest(args=args, env=env):
                out = self.run_program(args, **env)
                self.assertEqual(out.returncode, 1, out.stderr)
                self.assertEqual(out.stdout, "")
                lines = out.stderr.splitlines()
                self.assertEqual(len(lines), 1, out.stderr)
                self.assertIn("cannot open a window", lines[0])
                for text in named:
                    self.assertIn(text, lines[0])

    def test_a_compositor_at_the_default_socket_is_found_without_wayland_display(self):
        """Qt would try X11 alone here, and abort."""
        with support.Weston(socket="wayland-0") as w:
            env = {k: v for k, v in w.env.items() if k != "WAYLAND_DISPLAY"}
            running, code, err = support.runs_for([self.prefix.program], dict(env, WAYLAND_DEBUG="client"), 3.0)
        self.assertTrue(running, f"ended with {code}: {err[-2000:]}")
        self.assertIn("xdg_toplevel", err)

    def test_qt_options_and_the_offscreen_platform_run_without_a_display(self):
        cases = [
            (["-platform", "offscreen"], {}),
            (["--platform", "offscreen", "-session", "kolmira-1", "-reverse", "-style", "Fusion", "-name", "k",
              "-nograb"], {}),
            ([], {"QT_QPA_PLATFORM": "offscreen"}),
        ]
        for args, env in cases:
            with self.subTest(args=args, env=env), support.RuntimeDir() as runtime:
                running, code, err = support.runs_for([self.prefix.program] + args,
                                                      support.no_display_env(runtime, **env), 3.0)
                self.assertTrue(running, f"ended with {code}: {err}")
                self.assertEqual(err, "")


if __name__ == "__main__":
    unittest.main()
