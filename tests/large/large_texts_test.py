#!/usr/bin/env python3
"""Texts of 50 MB pasted into each box of the built program, and every command run on
them: the program takes them, gives them back whole and carries on. Prints how long each
step took and how much memory the program needed.

Usage: large_texts_test.py PATH_TO_KIRUNE
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from boxes import COPY_NOW, DECODE_NOW, ENCODE_NOW, Boxes  # noqa: E402
from harness import HIRAGANA_BOX, MORSE_BOX  # noqa: E402

KIRUNE = None

SIZE = 50_000_000  # bytes of UTF-8, as pasted
# Kana of the table, three bytes each: 16.7 million kana, some 150 million characters of
# Morse text once encoded.
HIRAGANA = ("きょうは、はれ。" * (SIZE // 24 + 1))[:SIZE // 3]
# The Morse text of かな, 3.6 million times.
KANA_TIMES = SIZE // len("-.- .- -. .- ")
MORSE = "-.- .- -. .- " * KANA_TIMES + "/"

# Each step moves up to 150 MB through the X server; the slowest took 9 s on a shared
# machine.
DEADLINE = 300.0
harness.COMMAND_TIMEOUT = DEADLINE


def resident_peak_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return None


class LargeTextCase(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.kirune = harness.Kirune(cls.desktop, KIRUNE)
        cls.boxes = Boxes(cls.desktop, cls.kirune, DEADLINE)
        cls.started = time.monotonic()

    @classmethod
    def tearDownClass(cls):
        print(f"\n{cls.__name__}: {time.monotonic() - cls.started:.1f} s, peak resident "
              f"memory {resident_peak_mb(cls.kirune.process.pid)} MB", file=sys.stderr)
        super().tearDownClass()

    def read(self, step, box):
        text = self.boxes.read(box)
        print(f"{step}: {self.boxes.seconds:.1f} s", file=sys.stderr)
        return text

    def copied(self):
        text = self.boxes.clipboard(after=COPY_NOW)
        print(f"copy: {self.boxes.seconds:.1f} s", file=sys.stderr)
        return text


class HiraganaBox(LargeTextCase):
    def test_every_command_on_50_mb_of_hiragana(self):
        self.boxes.paste(HIRAGANA_BOX, HIRAGANA)
        self.kirune.press(*ENCODE_NOW)
        morse = self.read("encode", MORSE_BOX)
        self.assertTrue(morse.endswith(" /"))

        self.boxes.overwrite(HIRAGANA_BOX)
        self.kirune.press(*DECODE_NOW)
        self.assertTrue(self.read("decode", HIRAGANA_BOX) == HIRAGANA,
                        "decoding the encoded text did not give the hiragana back")

        self.assertTrue(self.copied().replace("\r\n", "") == morse,
                        "the copy is not the Morse text broken into lines")


class MorseBox(LargeTextCase):
    def test_every_command_on_50_mb_of_morse(self):
        self.boxes.paste(MORSE_BOX, MORSE)
        self.kirune.press(*DECODE_NOW)
        self.assertTrue(self.read("decode", HIRAGANA_BOX) == "かな" * KANA_TIMES,
                        "the Morse text did not decode to its kana")

        self.boxes.overwrite(MORSE_BOX)
        self.kirune.press(*ENCODE_NOW)
        self.assertTrue(self.read("encode", MORSE_BOX) == MORSE,
                        "encoding the decoded kana did not give the Morse text back")

        self.assertTrue(self.copied().replace("\r\n", "") == MORSE,
                        "the copy is not the Morse text broken into lines")


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
