#!/usr/bin/env python3
"""The built program with IBus, as on a GNOME desktop: ibus-daemon with anthy in the test's
own X server and session bus, no fcitx5. The hiragana box switches IBus from the user's Latin
keyboard to anthy in hiragana mode, asking once each time it gets the focus; the Morse box
takes plain keys; the Latin keyboard comes back when another window takes the focus and when
the window closes. Without IBus, or with only the address file of one that is gone, the
program types plain letters and starts no IBus.

Usage: ibus_test.py PATH_TO_KIRUNE
"""

import os
import re
import subprocess
import sys

import harness
from harness import HIRAGANA_BOX, MORSE_BOX

KIRUNE = None

LATIN = "xkb:us::eng"
ANTHY = "anthy"
# The user's engines, in the setting IBus keeps them in.
PRELOAD_KEY = "/desktop/ibus/general/preload-engines"
PRELOAD = f"['{LATIN}', '{ANTHY}']"

CLIENT_ENV = {"QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus"}

# A request for hiragana mode that IBus passed on to the engine, as its bus monitor shows it.
HIRAGANA_REQUEST = re.compile(r'interface=org\.freedesktop\.IBus\.Engine; member=PropertyActivate\n'
                              r'\s+string "InputMode\.Hiragana"\n\s+uint32 1$', re.MULTILINE)


def with_system_python(env):
    # anthy is a Python program that needs the system's interpreter and its modules.
    return {**env, "PATH": "/usr/bin:/bin:" + env["PATH"]}


class IBus:
    """An ibus-daemon of the desktop's own with the user's engines set to a Latin keyboard
    and anthy, its engine set to the Latin keyboard."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.env = with_system_python(desktop.env)
        self.process = None
        self._write_preload_engines()
        self.process = desktop.start(
            "ibus-daemon", ["ibus-daemon", "--panel=disable", "--emoji-extension=disable"],
            env=self.env)
        harness.wait_for(f"IBus to switch to {LATIN}", lambda: self._set_engine(LATIN))
        self.address = self.run("ibus", "address").stdout.decode().strip()
        self.requests_log = self._watch_requests()

    def _write_preload_engines(self):
        # Settings go through dconf's service on the session bus; reading needs none.
        self.desktop.start("dconf-service", ["/usr/libexec/dconf-service"])
        harness.wait_for(
            "dconf to take the user's engines",
            lambda: self.run("dconf", "write", PRELOAD_KEY, PRELOAD, check=False).returncode == 0)

    def _watch_requests(self):
        """Starts logging the mode requests on IBus's bus; returns the log's path. Pings show
        when the monitor listens."""
        self.desktop.start("mode requests", [
            "dbus-monitor", "--address", self.address,
            "type='method_call',member='PropertyActivate'", "type='method_call',member='Ping'"])
        log = self.desktop.logs[-1][1]

        def ping_seen():
            self.run("dbus-send", "--bus=" + self.address, "--print-reply",
                     "--dest=org.freedesktop.IBus", "/org/freedesktop/IBus",
                     "org.freedesktop.DBus.Peer.Ping")
            with open(log) as seen:
                return "member=Ping" in seen.read()

        harness.wait_for("the monitor of IBus's bus to listen", ping_seen)
        return log

    def run(self, *args, check=True):
        if self.process is not None and self.process.poll() is not None:
            raise AssertionError(f"ibus-daemon ended with status {self.process.returncode}")
        return subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=harness.COMMAND_TIMEOUT, check=check)

    def _set_engine(self, name):
        return self.run("ibus", "engine", name, check=False).returncode == 0

    def engine(self):
        done = self.run("ibus", "engine", check=False)
        return done.stdout.decode().strip() if done.returncode == 0 else None

    def wait_for_engine(self, name):
        harness.wait_for(f"IBus to switch to {name}", self.engine, lambda now: now == name)

    def hiragana_requests(self):
        """How often the engine was asked for hiragana mode."""
        with open(self.requests_log, encoding="utf-8", errors="replace") as log:
            return len(HIRAGANA_REQUEST.findall(log.read()))


class WithIBus(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.ibus = IBus(cls.desktop)
        cls.other_window = cls._start_other_window()
        cls.kirune = harness.Kirune(cls.desktop, KIRUNE, env=CLIENT_ENV)

    @classmethod
    def _start_other_window(cls):
        cls.desktop.start("xmessage", ["xmessage", "-name", "other", "another program"])
        return harness.wait_for("the other window to be shown", lambda: cls.desktop.run(
            "xdotool", "search", "--onlyvisible", "--classname", "^other$",
            check=False).stdout.decode().split())[0]

    def type_kana(self, requests_before, keys, expected):
        self.ibus.wait_for_engine(ANTHY)
        harness.wait_for("the engine to be asked for hiragana mode", self.ibus.hiragana_requests,
                         lambda now: now > requests_before)
        self.desktop.type(keys)
        self.kirune.press("Return")
        self.assertEqual(self.kirune.text_of(HIRAGANA_BOX), expected)
        # Once for each focus-in: asking again would throw away what is being composed.
        self.assertEqual(self.ibus.hiragana_requests(), requests_before + 1)
        # Alt+H left all of the text selected; typing goes on behind it.
        self.kirune.press("ctrl+End")

    def test_hiragana_box_types_kana_and_the_morse_box_plain_keys(self):
        self.type_kana(0, "kana", "かな")

        requests = self.ibus.hiragana_requests()
        self.kirune.press(MORSE_BOX)
        self.desktop.type("-.-")
        self.assertEqual(self.kirune.text_of(MORSE_BOX), "-.-")
        self.assertEqual(self.ibus.engine(), ANTHY)

        self.kirune.press(HIRAGANA_BOX)
        self.type_kana(requests, "su", "かなす")

        requests = self.ibus.hiragana_requests()
        self.desktop.xdotool("windowfocus", "--sync", self.other_window)
        self.ibus.wait_for_engine(LATIN)

        self.desktop.xdotool("windowfocus", "--sync", self.kirune.window)
        self.type_kana(requests, "ka", "かなすか")

        # Closing the window changes no focus; the program puts the Latin keyboard back as it
        # quits.
        self.desktop.close_window(self.kirune.window)
        harness.wait_for("kirune to end", lambda: self.kirune.process.poll() is not None)
        self.assertEqual(self.kirune.process.returncode, 0)
        self.ibus.wait_for_engine(LATIN)


class WithoutIBus(harness.DesktopTestCase):
    """A desktop set up for IBus whose daemon does not run: the boxes type plain keys, and
    nothing starts IBus."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.started_marker = cls.desktop.trap_activation("org.freedesktop.IBus")

    def check_plain_keys(self):
        kirune = harness.Kirune(self.desktop, KIRUNE, env=CLIENT_ENV)
        self.desktop.type("kana")
        self.assertEqual(kirune.text_of(HIRAGANA_BOX), "kana")
        kirune.press(MORSE_BOX)
        self.desktop.type("-.-")
        self.assertEqual(kirune.text_of(MORSE_BOX), "-.-")
        self.assertFalse(os.path.exists(self.started_marker), "IBus was started")


class NoDaemon(WithoutIBus):
    def test_the_boxes_type_plain_keys(self):
        self.check_plain_keys()


class AddressFileOfADaemonThatIsGone(WithoutIBus):
    def test_the_boxes_type_plain_keys(self):
        # Where ibus-daemon tells its clients where it listens: the socket is gone, and the
        # process id has gone to another process (the X server).
        machine_id = self.desktop.run("dbus-uuidgen", "--get").stdout.decode().strip()
        display = self.desktop.env["DISPLAY"].lstrip(":")
        folder = os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "ibus", "bus")
        os.makedirs(folder)
        with open(os.path.join(folder, f"{machine_id}-unix-{display}"), "w") as out:
            out.write(f"IBUS_ADDRESS=unix:path={os.path.join(self.desktop.root, 'gone')}\n"
                      f"IBUS_DAEMON_PID={self.desktop.processes[0].pid}\n")
        self.check_plain_keys()


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
