"""A private desktop for Windows programs: the end-to-end tests' Xvfb and session bus, plus a
wine prefix of its own under the build folder, in a Japanese locale and at 120 dpi.

The prefix's wineserver is started here in the foreground, so that it is the test's own
child and is ended by its process id with everything else; the programs wine runs are
clients of it and end with it.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
from harness import wait_for  # noqa: E402

WINE_TIMEOUT = 180.0
LOCALE = "ja_JP.UTF-8"


class WineDesktop(harness.Desktop):
    """An Xvfb, a session bus and a fresh wine prefix in `folder` (under the build folder)."""

    def __init__(self, folder, dpi=120):
        self.wineserver = None
        os.makedirs(folder, exist_ok=True)
        self.wine_root = tempfile.mkdtemp(prefix="wine-", dir=folder)
        super().__init__()
        try:
            self._set_up_wine(dpi)
        except BaseException:
            self.close()
            raise

    def _set_up_wine(self, dpi):
        # The system may lack the Japanese locale; a private copy serves wine as well.
        locales = os.path.join(self.wine_root, "locale")
        os.makedirs(locales)
        subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                        os.path.join(locales, LOCALE)], check=True, capture_output=True,
                       timeout=WINE_TIMEOUT)
        self.env.update({
            "WINEPREFIX": os.path.join(self.wine_root, "prefix"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No Mono or Gecko: asking to install them would put up a dialog.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "LOCPATH": locales,
            "LANG": LOCALE,
            "LC_ALL": LOCALE,
        })
        self._make_prefix()
        for key in (r"HKCU\Control Panel\Desktop",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            self.wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                      "/f")
        # The desktop process that wineboot left reads the dpi only when it starts.
        self._end_wine()
        self._start_wineserver()

    def _make_prefix(self):
        """A fresh prefix. Building one fails now and then with wine unable to load its own
        kernel32.dll (seen once in a full test run, while another test built its own prefix);
        one more try from nothing builds it."""
        for tries_left in (1, 0):
            os.makedirs(self.env["WINEPREFIX"])
            self._start_wineserver()
            status, output = self.run_wine("wineboot", "--init")
            if status == 0:
                return
            # The server of a prefix that never came up may not hear `wineserver --kill`.
            self.wineserver.terminate()
            self.wineserver.wait(timeout=WINE_TIMEOUT)
            self.processes.remove(self.wineserver)
            self.wineserver = None
            shutil.rmtree(self.env["WINEPREFIX"])
            if not tries_left:
                raise AssertionError(f"wine wineboot --init failed ({status}): "
                                     f"{output.decode(errors='replace')}")

    def _start_wineserver(self):
        self.wineserver = self.start("wineserver", ["wineserver", "--foreground",
                                                    "--persistent"])

    def _end_wine(self):
        """Ends every program of the prefix through its own wineserver, then the server."""
        if self.wineserver is None or self.wineserver.poll() is not None:
            return
        subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True,
                       timeout=WINE_TIMEOUT)
        self.wineserver.wait(timeout=WINE_TIMEOUT)
        self.processes.remove(self.wineserver)
        self.wineserver = None

    def close(self):
        try:
            self._end_wine()
        finally:
            super().close()

    def run_wine(self, *args):
        """Runs a Windows program to its end; returns its exit status and standard output.
        The output goes through a file: the background programs a first wine start leaves
        running would hold a pipe open."""
        with tempfile.TemporaryFile(dir=self.wine_root) as out:
            process = subprocess.Popen(["wine", *args], env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=subprocess.STDOUT)
            try:
                status = process.wait(timeout=WINE_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise
            out.seek(0)
            return status, out.read()

    def wine(self, *args):
        """Runs a Windows program that must succeed; returns its standard output."""
        status, output = self.run_wine(*args)
        if status != 0:
            raise AssertionError(f"wine {' '.join(args)} failed ({status}): "
                                 f"{output.decode(errors='replace')}")
        return output

    def start_wine(self, name, args, stdin=subprocess.DEVNULL):
        """Starts a Windows program as this desktop's child."""
        return self.start(name, ["wine", *args], stdin=stdin)

    def unix_path(self, windows_path):
        done = subprocess.run(["winepath", "-u", windows_path], env=self.env,
                              capture_output=True, timeout=WINE_TIMEOUT, check=True)
        return done.stdout.decode().strip()

    def remove(self):
        super().remove()
        shutil.rmtree(self.wine_root, ignore_errors=True)


class Probe:
    """window_probe.exe: what a Windows program's windows and the clipboard hold, seen from
    inside wine."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program

    def lines(self, *args):
        _, output = self.desktop.run_wine(self.program, *args)
        return [json.loads(line) for line in output.decode().splitlines() if line]

    def window(self, title):
        """The window `title` and its children by id, or None while there is no such window."""
        lines = self.lines("controls", title)
        if not lines or not lines[0].get("found"):
            return None
        return {"window": lines[0], "controls": {c["id"]: c for c in lines[1:]}}

    def clipboard(self):
        return self.lines("clipboard")[0]

    def answer_error_box(self, caption):
        """Reads the error box with `caption` and presses its OK; None while there is none."""
        found = self.lines("error-box", caption)
        return found[0] if found and found[0].get("found") else None


def main():
    harness.main()


class Kirune:
    """kirune.exe running on a WineDesktop, ready for keys: its window shown and focused, and
    a typed key seen to arrive (the first keys typed into a wine window right after it
    appears can be lost)."""

    TITLE = "Kirune - Tonsumi"
    HIRAGANA_BOX = 104
    BOXES = {"alt+h": HIRAGANA_BOX, "alt+m": 103}

    def __init__(self, desktop, program, probe):
        self.desktop = desktop
        self.probe = probe
        self.process = desktop.start_wine("kirune", [program])
        self.window = wait_for("the window", lambda: desktop.run(
            "xdotool", "search", "--onlyvisible", "--name", f"^{self.TITLE}$", check=False
        ).stdout.decode().split())[0]
        desktop.xdotool("windowfocus", "--sync", self.window)
        wait_for("a typed key to show", self._typed_key_shows)
        desktop.key("ctrl+a", "BackSpace")
        self.wait_for_text(self.HIRAGANA_BOX, "")

    def _typed_key_shows(self):
        self.desktop.type("x")
        return "x" in self.text_of(self.HIRAGANA_BOX)

    def controls(self):
        """The window as window_probe sees it: {"window": ..., "controls": {id: ...}}."""
        return wait_for("the window's controls", lambda: self.probe.window(self.TITLE))

    def text_of(self, control):
        return self.controls()["controls"][control]["text"]

    def wait_for_text(self, control, expected):
        return wait_for(f"control {control} to hold {expected!r}",
                        lambda: self.text_of(control), lambda text: text == expected)

    def paste_into(self, box_key, text):
        """Puts text on the X clipboard and pastes it over the box that `box_key` (its
        accelerator) moves to, until the box shows it: right after the program put something
        on the clipboard itself, wine can still paste that for a moment, and it can miss
        the X clipboard changing hands altogether, so each try offers the text anew."""
        box = self.BOXES[box_key]

        def pasted():
            self.desktop.offer_clipboard(text)
            self.desktop.key(box_key, "ctrl+a", "ctrl+v")
            try:
                wait_for("the paste", lambda: self.text_of(box).replace("\r\n", "\n"),
                         lambda seen: seen == text, deadline=5)
                return True
            except AssertionError:
                return False
        wait_for(f"{text!r} to be pasted", pasted)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=WINE_TIMEOUT)
