#!/usr/bin/env python3
"""The built program with too little memory for a command: started under a limit on its
address space that lets it start and take a long text, but not encode it. Encode must
show the error box and leave both boxes as they were; after the box is closed the program
carries on.

Usage: out_of_memory_test.py PATH_TO_KIRUNE
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from boxes import DECODE_NOW, Boxes  # noqa: E402
from harness import ENCODE, HIRAGANA_BOX, MORSE_BOX  # noqa: E402

KIRUNE = None

# Four million kana: 12 MB pasted, which pasting and copying take some tens of MB for, and
# 37 million characters of Morse text once encoded, which take several hundred.
LONG_HIRAGANA = ("きょうは、はれ。" * 500_000)[:4_000_000]
# What the program may take beyond what it takes at rest: room for the paste, not for
# the command.
HEADROOM = 120 * 2**20
ERROR_BOX = "^Kirune$"


def address_space_peak(pid):
    """The most address space the process has taken so far, in bytes."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmPeak:"):
                return int(line.split()[1]) * 1024
    raise AssertionError(f"no VmPeak in /proc/{pid}/status")


class OutOfMemory(harness.DesktopTestCase):
    def start_limited(self, limit):
        """Starts the program under prlimit, which sets the limit and then becomes the
        program, keeping its process id."""
        script = os.path.join(self.desktop.root, "kirune-limited")
        with open(script, "w") as out:
            out.write(f"#!/bin/sh\nexec prlimit --as={limit} -- '{KIRUNE}'\n")
        os.chmod(script, 0o755)
        return harness.Kirune(self.desktop, script)

    def at_rest(self):
        """The address space the program takes to start and show its window."""
        kirune = harness.Kirune(self.desktop, KIRUNE)
        try:
            return address_space_peak(kirune.process.pid)
        finally:
            kirune.process.terminate()
            kirune.process.wait(timeout=harness.DEADLINE)

    def error_boxes(self):
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", ERROR_BOX,
                                 check=False)
        return found.stdout.decode().split()

    def test_encode_without_memory_keeps_both_boxes(self):
        kirune = self.start_limited(self.at_rest() + HEADROOM)
        boxes = Boxes(self.desktop, kirune, harness.DEADLINE)
        boxes.paste(MORSE_BOX, "-- --- /")
        boxes.paste(HIRAGANA_BOX, LONG_HIRAGANA)

        kirune.press(ENCODE)
        box = harness.wait_for("the error box", self.error_boxes)[0]
        # No window manager runs: the test hands the box the keyboard itself.
        self.desktop.xdotool("windowfocus", "--sync", box)
        self.desktop.key("Return")
        harness.wait_for("the error box to close", self.error_boxes, lambda boxes: not boxes)
        self.desktop.xdotool("windowfocus", "--sync", kirune.window)

        self.assertEqual(boxes.read(MORSE_BOX), "-- --- /")
        self.assertTrue(boxes.read(HIRAGANA_BOX) == LONG_HIRAGANA, "the hiragana box changed")
        # And it still works: "-- ---" is "mo".
        kirune.press(*DECODE_NOW)
        self.assertEqual(boxes.read(HIRAGANA_BOX), "も")


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
