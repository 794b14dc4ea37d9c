#!/usr/bin/env python3
"""Starts the program in a private X server, fills both boxes with a sample and saves a
picture of the window.

Usage: capture_window.py PATH_TO_KIRUNE OUT.png
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import ENCODE, HIRAGANA_BOX, MORSE_BOX  # noqa: E402

SAMPLE = "きょう、はれ。"  # "Sunny today."


def window_pixels(desktop, window):
    return desktop.run("import", "-window", window, "rgba:-").stdout


def capture(program, out):
    desktop = harness.Desktop()
    try:
        # The window as it was drawn, at 120 dpi.
        kirune = harness.Kirune(desktop, program, env={"QT_FONT_DPI": "120"})
        kirune.paste_into(HIRAGANA_BOX, SAMPLE)
        kirune.press(ENCODE)
        # Reading the Morse box back proves the encoding is there; the keys after it clear
        # the selection that reading made and leave the cursor behind the hiragana.
        kirune.text_of(MORSE_BOX)
        kirune.press("ctrl+End", HIRAGANA_BOX, "ctrl+End")
        # Settled once two pictures in a row agree.
        pictures = [None]

        def settled():
            pictures[:] = [pictures[-1], window_pixels(desktop, kirune.window)]
            return pictures[0] == pictures[1]

        harness.wait_for("the window to settle", settled)
        desktop.run("import", "-window", kirune.window, "-strip", out)
    finally:
        desktop.close()
        desktop.remove()


if __name__ == "__main__":
    capture(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
