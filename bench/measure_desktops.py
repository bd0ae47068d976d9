#!/usr/bin/env python3
"""The running program on X11 and on Wayland side by side, as bench/measure_running.sh measures
it on X11 alone: maximised, with the panel's maximum count at 1000 and the store filled, each
run on a display of its own from tests/e2e/harness.py (Xvfb, with a window manager or a
Wayland compositor nested in it: any of its desktops). For each run: the program's processor
time, the display side's (the compositor or window manager and the Xvfb it draws into), frames
a second, and the peak resident memory of the program and of a bare maximised Qt window
(bench/bare_window.cpp) on the same display. Runs are interleaved round by round (build,
desktop, screen), and pinned: the program to one core, the display's servers to another.

  bench/measure_desktops.py BUILD [--before OTHER_BUILD] [--screens 1920x1080,3840x2160]
                            [--rounds 2] [--seconds 10] [--cores 2,3] [--hide-panel]
                            [--desktops x11-openbox,wayland,i3,sway,kwin-x11,kwin-wayland]

Each Wayland desktop's processor time is given as a ratio to its X11 counterpart in the run
(sway to i3, KWin to KWin, GNOME Shell to GNOME Shell, weston to openbox or the bare X server).
OTHER_BUILD is a build of another version (e.g. main's), measured in the same rounds. With
--hide-panel the panel is hidden once the store is filled: the picture's cost alone. The e2e
harness's KOLMIRA_E2E_DISPLAYS and KOLMIRA_E2E_SOCKET_PREFIX choose the displays and sockets."""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import PANEL, Panel, Session  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def pin(pid, core):
    subprocess.run(["taskset", "-a", "-pc", str(core), str(pid)], check=True, capture_output=True)


def frame_thread(pid):
    """The frame thread runs at the lowest priority (nice 19)."""
    for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
        with open(f"/proc/{pid}/task/{tid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[16] == "19":
                return tid
    return None


def servers(s):
    """The display side's processes: Xvfb, and the compositor or window manager with its buses."""
    return [p.pid for p in s.procs if p.poll() is None]


def run(build, desktop, screen, secs, cores, hide_panel=False):
    harness.KOLMIRA = os.path.join(build, "src", "app", "kolmira")
    with Session(desktop=desktop, screen=screen + "x24") as s:
        main = s.start()
        panel_id = s.wait_window(PANEL)
        time.sleep(1)
        pin(s.program.pid, cores[0])
        for pid in servers(s):
            pin(pid, cores[1])
        panel = Panel(s, panel_id)
        panel.click("kMaxWinId")
        time.sleep(1.5)
        panel = Panel(s, s.wait_window(PANEL))  # the panel may have moved
        panel.drag_to_top("kMaxCountSliderId")
        time.sleep(20)  # a thousand frames at 60 Hz fill the store
        if hide_panel:
            panel = Panel(s, s.wait_window(PANEL))
            panel.click("kHideId")
            time.sleep(1.5)
        window = s.geometry(main)
        p0, x0 = ticks(s.program.pid), sum(ticks(p) for p in servers(s))
        time.sleep(secs)
        p1, x1 = ticks(s.program.pid), sum(ticks(p) for p in servers(s))
        fps = float("nan")
        tid = frame_thread(s.program.pid)
        if tid:
            trace = os.path.join(s.tmp, "trace")
            subprocess.run(["timeout", str(secs), "strace", "-qq", "-p", tid, "-e", "trace=write", "-o", trace],
                           capture_output=True)
            with open(trace) as f:
                fps = sum("write(" in line for line in f) / secs
        rss = peak_rss_mb(s.program.pid)
        return {"cpu": 100 * (p1 - p0) / TICKS / secs, "server": 100 * (x1 - x0) / TICKS / secs, "fps": fps,
                "rss": rss, "window": f"{window[2]}x{window[3]}"}


def bare(build, desktop, screen):
    with Session(desktop=desktop, screen=screen + "x24") as s:
        # As the program runs there: sway's clients run as an unprivileged user.
        p = subprocess.Popen(s.as_user + [os.path.join(build, "bench", "kolmira_bare_window")],
                             env=s.program_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(4)
            return peak_rss_mb(p.pid)
        finally:
            p.kill()
            p.wait()


# The X11 desktop each Wayland one is measured against: the same desktop's window manager on
# X11, or for weston openbox (or no window manager) on the bare X server.
X11_OF = {"wayland": ("x11-openbox", "x11"), "xwayland": ("x11-openbox", "x11"), "sway": ("i3",),
          "kwin-wayland": ("kwin-x11",), "gnome-wayland": ("gnome-shell-x11",)}


def main():
    a = argparse.ArgumentParser()
    a.add_argument("build")
    a.add_argument("--before")
    a.add_argument("--screens", default="1920x1080,3840x2160")
    a.add_argument("--rounds", type=int, default=2)
    a.add_argument("--seconds", type=float, default=10)
    a.add_argument("--cores", default="2,3")
    a.add_argument("--desktops", default="x11,wayland")
    a.add_argument("--no-bare", action="store_true")
    a.add_argument("--hide-panel", action="store_true")
    args = a.parse_args()
    harness.PROBE = os.path.join(args.build, "tests", "e2e", "dialog_units_probe")
    cores = [int(c) for c in args.cores.split(",")]
    builds = [("after", args.build)] + ([("before", args.before)] if args.before else [])
    desktops = args.desktops.split(",")
    screens = args.screens.split(",")
    results = {}
    for r in range(args.rounds):
        for screen in screens:
            for name, build in builds:
                for desktop in desktops:
                    got = run(build, desktop, screen, args.seconds, cores, args.hide_panel)
                    results.setdefault((screen, name, desktop), []).append(got)
                    print(f"round {r + 1} {screen} {name:6} {desktop:15} " +
                          " ".join(f"{k}={v:.1f}" if isinstance(v, float) else f"{k}={v}" for k, v in got.items()),
                          flush=True)
            if not args.no_bare and r == 0:
                for desktop in desktops:
                    results[(screen, "bare", desktop)] = [{"rss": bare(args.build, desktop, screen)}]
                    print(f"bare {screen} {desktop} rss={results[(screen, 'bare', desktop)][0]['rss']:.1f}",
                          flush=True)

    def med(key, field):
        return statistics.median(x[field] for x in results[key]) if key in results else float("nan")

    print("\nmedians over the rounds; cpu and display side in % of one core, memory in MB")
    print(f"{'screen':10} {'build':6} {'desktop':15} {'cpu':>6} {'display':>8} {'fps':>5} {'peakRSS':>8} "
          f"{'bareQt':>7} {'window':>10} {'wl/x11 cpu':>16}")
    for screen in screens:
        for name, _ in builds:
            for desktop in desktops:
                key = (screen, name, desktop)
                x11 = next((d for d in X11_OF.get(desktop, ()) if d in desktops), None)
                ratio = f"{med(key, 'cpu') / med((screen, name, x11), 'cpu'):.2f} /{x11}" if x11 else ""
                print(f"{screen:10} {name:6} {desktop:15} {med(key, 'cpu'):6.1f} {med(key, 'server'):8.1f} "
                      f"{med(key, 'fps'):5.1f} {med(key, 'rss'):8.1f} {med((screen, 'bare', desktop), 'rss'):7.1f} "
                      f"{results[key][0]['window'] if key in results else '':>10} {ratio:>16}")


if __name__ == "__main__":
    main()
