"""The display goes away under the running program: it ends at once, saying so, and fails."""

import os
import signal
import time
import unittest

from harness import DISPLAY_KINDS, KOLMIRA, PANEL, SANITIZED_DESKTOPS, Session


class DisplayLoss(unittest.TestCase):
    def test_the_display_going_away_ends_the_program(self):
        # Either kind of display, directly and nested: another X11 window manager changes
        # nothing of how the X server goes.
        for desktop in SANITIZED_DESKTOPS if os.environ.get("KOLMIRA_SANITIZED") else DISPLAY_KINDS:
            for how in (signal.SIGKILL, signal.SIGTERM):
                with self.subTest(desktop=desktop, signal=how.name), Session(desktop=desktop) as s:
                    s.start()
                    self.assertIsNotNone(s.wait_window(PANEL), "the panel appears")
                    time.sleep(0.5)  # frames running
                    # The program's display: the X server, or on Wayland the compositor (which
                    # takes its X server with it).
                    display = s.procs[-1] if s.nested else s.procs[0]
                    lost = time.monotonic()
                    display.send_signal(how)
                    display.wait(5)
                    code = s.wait_exit(max(0.0, lost + 2 - time.monotonic()))
                    self.assertIsNotNone(code, "the program is still running 2 s after its display went")
                    self.assertNotEqual(code, 0)
                    lines = [line for line in s.output().splitlines() if line.strip()]
                    self.assertEqual(lines, [f"{os.path.basename(KOLMIRA)}: the display was lost"])


if __name__ == "__main__":
    unittest.main()
