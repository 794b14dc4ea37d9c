#!/usr/bin/env python3
"""Times Encode and Decode in kirune.exe under wine, from the click to the result in the box,
on random hiragana of the given sizes (in kana), in a private Xvfb and wine prefix.

Usage: bench/win32_commands.py BUILD_WINDOWS_DIR KANA...
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "win32"))

import wine  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1])
    desktop = wine.WineDesktop(os.path.join(build, "wine-bench"))
    try:
        probe = wine.Probe(desktop, os.path.join(build, "tests", "win32", "window_probe.exe"))
        kirune = wine.Kirune(desktop, os.path.join(build, "src", "win32", "kirune.exe"), probe)
        for kana in sys.argv[2:]:
            print(json.dumps(probe.lines("time-commands", kirune.TITLE, kana)[0]), flush=True)
    finally:
        desktop.close()
        desktop.remove()


if __name__ == "__main__":
    main()
