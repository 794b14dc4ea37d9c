"""A private X server and session bus for one end-to-end test, and the means to drive the
real program in it from outside, as a user would: keys through xdotool, text through the
clipboard with xclip.

Every process is started here as a child and ended by its process id when the test ends,
also when it fails or is killed; nothing is looked up or ended by name. Every wait polls a
condition against a generous deadline, so that a loaded machine only makes a test slower.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DEADLINE = 90.0
POLL_INTERVAL = 0.05
COMMAND_TIMEOUT = 20.0
WINDOW_TITLE = "Kirune - Tonsumi"

# A session bus with no services of its own: the tests decide what may be started.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# Every desktop of this run; main() shows their logs when a test failed and then removes them.
_desktops = []

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _end_with_parent():
    # A test killed by its timeout cannot clean up; its children then end with it.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _ask_window_to_close(display_name, window):
    # xdotool can only destroy a window; a window manager sends WM_DELETE_WINDOW instead.
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_XEvent)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError(f"cannot open display {display_name}")
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XCloseDisplay(display)  # sends the event on its way


def wait_for(what, probe, accept=bool, deadline=DEADLINE):
    """Polls probe() until accept() takes its value and returns that value; fails naming
    `what` and the last value seen when the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        value = probe()
        if accept(value):
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out after {deadline:.0f} s waiting for {what}; "
                                 f"last seen: {value!r}")
        time.sleep(POLL_INTERVAL)


class Desktop:
    """An Xvfb display and a session bus of their own, in a fresh temporary home."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="kirune-e2e-")
        _desktops.append(self)
        self.processes = []
        self.logs = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self._dir("home"),
            "XDG_CONFIG_HOME": self._dir("config"),
            "XDG_DATA_HOME": self._dir("data"),
            "XDG_CACHE_HOME": self._dir("cache"),
            "XDG_RUNTIME_DIR": self._dir("runtime", mode=0o700),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }
        self.bus_services = self._dir("bus-services")
        try:
            self._start_x()
            self._start_bus()
        except BaseException:
            self.close()
            raise

    def _dir(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.makedirs(path, mode=mode)
        return path

    def start(self, name, args, env=None, stdin=subprocess.DEVNULL, pass_fds=()):
        """Starts a child process with the desktop's environment (plus `env`); its output
        goes to a log that is shown when the test fails."""
        with open(os.path.join(self.root, f"{len(self.logs)}-{name}.log"), "wb") as log:
            self.logs.append((name, log.name))
            process = subprocess.Popen(args, env={**self.env, **(env or {})}, stdin=stdin,
                                       stdout=log, stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                       preexec_fn=_end_with_parent)
        self.processes.append(process)
        return process

    def _start_with_handshake(self, name, make_args):
        """Starts a child that reports readiness by writing one line to the file descriptor
        given to make_args(); returns that line."""
        read_fd, write_fd = os.pipe()
        try:
            self.start(name, make_args(write_fd), pass_fds=(write_fd,))
        finally:
            os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            line = b""
            end = time.monotonic() + DEADLINE
            while not line.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([pipe], [], [], left)[0]:
                    raise AssertionError(f"{name} did not get ready within {DEADLINE:.0f} s")
                chunk = os.read(pipe.fileno(), 256)
                if not chunk:
                    raise AssertionError(f"{name} ended before it got ready")
                line += chunk
        return line.decode().strip()

    def _start_x(self):
        number = self._start_with_handshake(
            "Xvfb", lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp", "-noreset"])
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        config = os.path.join(self.root, "bus.conf")
        with open(config, "w") as out:
            out.write(BUS_CONFIG.format(socket=os.path.join(self.root, "bus"),
                                        services=self.bus_services))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_with_handshake(
            "dbus-daemon", lambda fd: ["dbus-daemon", "--config-file=" + config, "--nofork",
                                       "--nopidfile", f"--print-address={fd}"])

    def close(self):
        """Ends every process this desktop started, newest first, by process id."""
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []

    def dump_logs(self):
        for name, path in self.logs:
            with open(path, "rb") as log:
                text = log.read().decode(errors="replace").strip()
            if text:
                print(f"----- {name} -----\n{text}", file=sys.stderr)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    # Commands run against this desktop.

    def run(self, *args, check=True):
        return subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=COMMAND_TIMEOUT, check=check)

    def trap_activation(self, service):
        """Lets the session bus start `service` on demand, as a desktop's bus would, but only
        to leave a file behind; returns that file's path, which exists once anything asked
        the bus to start the service."""
        marker = os.path.join(self.root, f"{service}-was-started")
        starter = os.path.join(self.root, f"start-{service}")
        with open(starter, "w") as out:
            out.write(f"#!/bin/sh\ntouch '{marker}'\n")
        os.chmod(starter, 0o755)
        with open(os.path.join(self.bus_services, f"{service}.service"), "w") as out:
            out.write(f"[D-BUS Service]\nName={service}\nExec={starter}\n")
        return marker

    def close_window(self, window):
        """Asks a window to close, as a window manager's close button does."""
        _ask_window_to_close(self.env["DISPLAY"], int(window))

    def xdotool(self, *args):
        return self.run("xdotool", *args).stdout.decode().strip()

    def key(self, *keys):
        """Presses keys (xdotool names, e.g. "alt+e", "ctrl+v") in the focused window."""
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        """Types ASCII text key by key, as the keyboard sends it."""
        self.xdotool("type", "--delay", "30", "--", text)

    def clipboard(self):
        """The clipboard's text as UTF-8 bytes, or None while nobody offers any."""
        done = self.run("xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING",
                        check=False)
        return done.stdout if done.returncode == 0 else None

    def offer_clipboard(self, text):
        """Puts text on the clipboard, served by an xclip child until another program
        takes the clipboard over; returns once the text can be read back."""
        data = text.encode()
        # In the foreground xclip stays our child; it ends by itself when it loses the
        # clipboard.
        holder = self.start("xclip", ["xclip", "-quiet", "-selection", "clipboard", "-i"],
                            stdin=subprocess.PIPE)
        holder.stdin.write(data)
        holder.stdin.close()
        wait_for("the clipboard to offer " + repr(text), self.clipboard, lambda now: now == data)


HIRAGANA_BOX = "alt+h"
MORSE_BOX = "alt+m"
ENCODE = "alt+e"
DECODE = "alt+d"
COPY = "alt+c"


class Kirune:
    """The program's window, driven from outside: keys go to it through the X server, text
    goes in and comes out through the clipboard."""

    def __init__(self, desktop, program, env=None):
        self.desktop = desktop
        self.process = desktop.start("kirune", [program], env=env)
        self.window = wait_for(f'the window "{WINDOW_TITLE}" to be shown', self._shown_window)
        # No window manager runs, so the test gives the window the keyboard focus itself.
        desktop.xdotool("windowfocus", "--sync", self.window)
        self._sentinels = 0

    def _shown_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"kirune ended with status {self.process.returncode}")
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name",
                                 f"^{WINDOW_TITLE}$", check=False)
        return found.stdout.decode().split()[0] if found.returncode == 0 else None

    def press(self, *keys):
        self.desktop.key(*keys)

    def paste_into(self, box, text):
        """Replaces the whole text of a box with `text`, pasted with Ctrl+V."""
        self.desktop.offer_clipboard(text)
        self.press(box, "ctrl+a", "ctrl+v")

    def copied_by(self, *keys):
        """Presses keys that should copy something and returns the text they put on the
        clipboard. A marker is put there first, so that text left over from an earlier
        step cannot pass for the copy."""
        self._sentinels += 1
        sentinel = f"nothing copied yet {self._sentinels}"
        self.desktop.offer_clipboard(sentinel)
        self.press(*keys)
        copied = wait_for(f"{' '.join(keys)} to copy text", self.desktop.clipboard,
                          lambda text: text not in (None, sentinel.encode()))
        return copied.decode()

    def text_of(self, box):
        """The whole text of a box, as Ctrl+A and Ctrl+C copy it."""
        return self.copied_by(box, "ctrl+a", "ctrl+c")


class DesktopTestCase(unittest.TestCase):
    """Starts one Desktop for the test class; its logs are shown when a test fails."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()

    @classmethod
    def tearDownClass(cls):
        if cls.desktop is not None:
            cls.desktop.close()


def main():
    """Runs the tests of the calling script; ends with status 0 only when all pass."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    passed = False
    try:
        passed = unittest.main(exit=False, verbosity=2).result.wasSuccessful()
    finally:
        for desktop in _desktops:
            desktop.close()
            if not passed:
                desktop.dump_logs()
            desktop.remove()
    sys.exit(0 if passed else 1)
