#!/usr/bin/env python3
"""Texts of 50 MB pasted into each box of the built program, and every command run on
them: the program takes them, gives them back whole and carries on. Prints how long each
step took and how much memory the program needed.

Usage: large_texts_test.py PATH_TO_KIRUNE
"""

import hashlib
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import HIRAGANA_BOX, MORSE_BOX  # noqa: E402

KIRUNE = None

SIZE = 50_000_000  # bytes of UTF-8, as pasted
# Kana of the table, three bytes each: 16.7 million kana, some 150 million characters of
# Morse text once encoded.
HIRAGANA = ("きょうは、はれ。" * (SIZE // 24 + 1))[:SIZE // 3]
# The Morse text of かな, 3.6 million times.
KANA_TIMES = SIZE // len("-.- .- -. .- ")
MORSE = "-.- .- -. .- " * KANA_TIMES + "/"

# Alt with a letter presses its button after a short animation, and keys sent meanwhile
# would go first; Enter presses the focused button at once, in line with the keys.
ENCODE = (HIRAGANA_BOX, "Tab", "Tab", "Return")
DECODE = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Return")
COPY = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Tab", "Return")

# Each step moves up to 150 MB through the X server; the slowest took 13 s on a shared
# machine.
DEADLINE = 300.0
harness.COMMAND_TIMEOUT = DEADLINE


def digest(data):
    return hashlib.sha256(data).digest()


def resident_peak_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return None


class LargeTextCase(harness.DesktopTestCase):
    """Reads the boxes through the X primary selection, which Ctrl+A in a box sets: the
    clipboard then holds what was pasted until the copy command replaces it, and no text
    offered for a later step can reach a paste that the program has yet to make."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.kirune = harness.Kirune(cls.desktop, KIRUNE)
        cls.started = time.monotonic()
        # Digests of the texts that a read could still see and take for the new text: the
        # last one read, and what each box held when it was read last.
        cls.last_read = None
        cls.held = {HIRAGANA_BOX: digest(b""), MORSE_BOX: digest(b"")}

    @classmethod
    def tearDownClass(cls):
        print(f"\n{cls.__name__}: {time.monotonic() - cls.started:.1f} s, peak resident "
              f"memory {resident_peak_mb(cls.kirune.process.pid)} MB", file=sys.stderr)
        super().tearDownClass()

    def primary(self):
        done = self.desktop.run("xclip", "-o", "-selection", "primary", "-t", "UTF8_STRING",
                                check=False)
        return done.stdout if done.returncode == 0 else None

    def read(self, name, box):
        """The whole text of a box, once the selection holds it. Keys wait in line while a
        command runs, so it comes when everything before it is done; until then the
        selection may still hold what was read or selected before."""
        begun = time.monotonic()
        self.kirune.press(box, "ctrl+a")
        stale = (self.last_read, self.held[box])
        text = harness.wait_for(name, self.primary,
                                lambda now: now is not None and digest(now) not in stale,
                                deadline=DEADLINE)
        type(self).last_read = self.held[box] = digest(text)
        print(f"{name}: {time.monotonic() - begun:.1f} s", file=sys.stderr)
        self.assertIsNone(self.kirune.process.poll(), "kirune ended")
        return text.decode()

    def paste(self, box, text):
        self.desktop.offer_clipboard(text)
        self.kirune.press(box, "ctrl+a", "ctrl+v")
        self.assertTrue(self.read("paste", box) == text, "the paste did not arrive whole")

    def overwrite(self, box):
        """Replaces a box's text with a short one, so that a command has to write it."""
        self.kirune.press(box, "ctrl+a")
        self.desktop.type("x")
        self.assertEqual(self.read("overwrite", box), "x")

    def copied(self, pasted):
        """The clipboard once the copy command replaced the text pasted last."""
        begun = time.monotonic()
        self.kirune.press(*COPY)
        text = harness.wait_for("copy", self.desktop.clipboard,
                                lambda now: now not in (None, pasted.encode()), deadline=DEADLINE)
        print(f"copy: {time.monotonic() - begun:.1f} s", file=sys.stderr)
        return text.decode()


class HiraganaBox(LargeTextCase):
    def test_every_command_on_50_mb_of_hiragana(self):
        self.paste(HIRAGANA_BOX, HIRAGANA)
        self.kirune.press(*ENCODE)
        morse = self.read("encode", MORSE_BOX)
        self.assertTrue(morse.endswith(" /"))

        self.overwrite(HIRAGANA_BOX)
        self.kirune.press(*DECODE)
        self.assertTrue(self.read("decode", HIRAGANA_BOX) == HIRAGANA,
                        "decoding the encoded text did not give the hiragana back")

        self.assertTrue(self.copied(HIRAGANA).replace("\r\n", "") == morse,
                        "the copy is not the Morse text broken into lines")


class MorseBox(LargeTextCase):
    def test_every_command_on_50_mb_of_morse(self):
        self.paste(MORSE_BOX, MORSE)
        self.kirune.press(*DECODE)
        self.assertTrue(self.read("decode", HIRAGANA_BOX) == "かな" * KANA_TIMES,
                        "the Morse text did not decode to its kana")

        self.overwrite(MORSE_BOX)
        self.kirune.press(*ENCODE)
        self.assertTrue(self.read("encode", MORSE_BOX) == MORSE,
                        "encoding the decoded kana did not give the Morse text back")

        self.assertTrue(self.copied(MORSE).replace("\r\n", "") == MORSE,
                        "the copy is not the Morse text broken into lines")


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
