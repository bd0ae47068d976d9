"""The installed program: a private install prefix, and environments with and without a
display server."""

import configparser
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ["KOLMIRA_BUILD_DIR"]
SOURCE = os.environ["KOLMIRA_SOURCE_DIR"]
APP_ID = os.environ["KOLMIRA_APP_ID"]
VERSION = os.environ["KOLMIRA_VERSION"]
COMMAND = "kolmira"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def run(args, timeout=60, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kw)


class Prefix:
    """`cmake --install` of the build into a temporary prefix."""

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="kolmira-prefix-")
        out = run(["cmake", "--install", BUILD, "--prefix", self.root])
        if out.returncode != 0:
            raise RuntimeError("cmake --install failed: " + out.stdout + out.stderr)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    @property
    def program(self):
        return self.path("bin", COMMAND)

    def desktop_entry(self):
        return read_desktop_entry(self.path("share", "applications", APP_ID + ".desktop"))


class InstalledTestCase(unittest.TestCase):
    """Tests of one install, made for the class."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.__exit__(None, None, None)


def read_desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(path + " is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def no_display_env(runtime_dir, **extra):
    """Neither X11 nor Wayland: the variables are gone and the runtime folder is empty."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}
    env["XDG_RUNTIME_DIR"] = runtime_dir
    env.update(extra)
    return env


def free_x_display():
    """A display number no X server listens on."""
    n = 170
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


class RuntimeDir:
    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="kolmira-runtime-")
        os.chmod(self.path, 0o700)
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
        return False


class Weston:
    """A headless Wayland compositor of its own: no X server anywhere near it."""

    def __init__(self, socket="kolmira-test"):
        self.socket = socket

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="kolmira-wayland-")
        os.chmod(self.runtime, 0o700)
        env = no_display_env(self.runtime)
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=" + self.socket, "--idle-time=0"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while not os.path.exists(os.path.join(self.runtime, self.socket)):
            if time.monotonic() > end or self.proc.poll() is not None:
                self.__exit__()
                raise RuntimeError("weston did not start")
            time.sleep(0.05)
        self.env = no_display_env(self.runtime, WAYLAND_DISPLAY=self.socket)
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)
        return False


def runs_for(args, env, seconds=3.0, **kw):
    """Starts the program and tells whether it is still running after `seconds`; then ends it
    and everything it started. Returns (still_running, returncode or None, stderr)."""
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True, **kw)
    try:
        code = proc.wait(seconds)
        return False, code, proc.communicate()[1]
    except subprocess.TimeoutExpired:
        # SIGTERM first: a tracer in front of the program writes out what it has before it goes.
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        return True, None, proc.communicate()[1]


def render_manual(path):
    """What `man` makes of an installed manual page at 80 columns: the run, and the page as
    plain text with its white space folded."""
    out = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
    return out, re.sub(r"\s+", " ", re.sub(r".\x08", "", out.stdout))
