#!/usr/bin/env python3
"""The Windows installer under wine: a silent install into a folder of our choosing, its
files, Start-menu shortcut and uninstall entry, the installed program's window, and a silent
uninstall that leaves nothing behind.

Usage: installer_test.py INSTALLER VERSION PROGRAM...
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine  # noqa: E402
from harness import wait_for  # noqa: E402

INSTALLER = None
VERSION = None
PROGRAMS = []
# Without a space: NSIS reads /D= only unquoted, and wine would quote an argument with one.
FOLDER = r"C:\Apps\Kirune"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kirune.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kirune"


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = wine.WineDesktop(
            os.path.join(os.path.dirname(os.path.abspath(INSTALLER)), "wine-installer"))

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def uninstall_entry(self):
        """The uninstall entry's values by name, or None while there is none."""
        status, output = self.desktop.run_wine("reg", "query", UNINSTALL_KEY, "/reg:64")
        if status != 0:
            return None
        values = {}
        for line in output.decode(errors="replace").splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2].strip()
        return values

    def exists(self, windows_path):
        return os.path.exists(self.desktop.unix_path(windows_path))

    def test_silent_install_and_uninstall(self):
        self.desktop.wine(INSTALLER, "/S", "/D=" + FOLDER)

        folder = self.desktop.unix_path(FOLDER)
        self.assertEqual(sorted(os.listdir(folder)), sorted(PROGRAMS + ["uninstall.exe"]))
        self.assertTrue(self.exists(SHORTCUT))
        entry = self.uninstall_entry()
        self.assertEqual(entry["DisplayName"], "Kirune")
        self.assertEqual(entry["DisplayVersion"], VERSION)
        self.assertEqual(entry["UninstallString"], f'"{FOLDER}\\uninstall.exe"')

        # The installed program starts and shows its window.
        kirune = self.desktop.start_wine("installed kirune", [os.path.join(folder, "kirune.exe")])
        wait_for("the installed program's window", lambda: self.desktop.run(
            "xdotool", "search", "--onlyvisible", "--name", "^Kirune - Tonsumi$", check=False
        ).returncode == 0)
        kirune.terminate()
        kirune.wait(timeout=wine.WINE_TIMEOUT)

        # The uninstaller copies itself to a temporary folder, starts that copy and returns
        # at once: the copy's work is waited for.
        self.desktop.wine(os.path.join(folder, "uninstall.exe"), "/S")
        wait_for("the folder to go", lambda: not os.path.exists(folder))
        wait_for("the uninstall entry to go", lambda: self.uninstall_entry() is None)
        self.assertFalse(self.exists(SHORTCUT))


if __name__ == "__main__":
    INSTALLER = os.path.abspath(sys.argv[1])
    VERSION = sys.argv[2]
    PROGRAMS = sys.argv[3:]
    del sys.argv[1:]
    wine.main()
