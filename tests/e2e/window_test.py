#!/usr/bin/env python3
"""The built program in its own X server, used as a user uses it: hiragana pasted into the
upper box, Alt+E, Alt+C, the copy pasted back into the Morse box, Alt+D; Alt+J for Wabun
code.

Usage: window_test.py PATH_TO_KIRUNE
"""

import os
import sys
import unittest

import harness
from harness import COPY, DECODE, ENCODE, HIRAGANA_BOX, MORSE_BOX

KIRUNE = None

# The 25 kana of the first five rows of the syllabary give 162 bytes of Morse text.
FIVE_ROWS = "あいうえおかきくけこさしすせそたちつてとなにぬねの"

ROUND_TRIPS = [
    # name, hiragana pasted, Morse text after Encode, clipboard lines after Copy (joined by
    # CR LF), hiragana after the copy is pasted back and decoded
    ("one short line", "かな", "-.- .- -. .- /", ["-.- .- -. .- /"], "かな"),
    ("three lines", FIVE_ROWS,
     ".- .- .. .. ..- ..- . . --- --- -.- .- -.- .. -.- ..- -.- . -.- --- ... .- ... .. "
     "... ..- ... . ... --- - .- - .. - ..- - . - --- -. .- -. .. -. ..- -. . -. --- /",
     [".- .- .. .. ..- ..- . . --- --- -.- .- -.- .. -.- ..- -.- .",
      " -.- --- ... .- ... .. ... ..- ... . ... --- - .- - .. - ..-",
      " - . - --- -. .- -. .. -. ..- -. . -. --- /"],
     FIVE_ROWS),
    ("small kana and punctuation", "きょう、はれ。",
     "-.- .. -..- --- ..- ..- --..-- --..-- .... .- .-. . .-.-.- .-.-.- /",
     ["-.- .. -..- --- ..- ..- --..-- --..-- .... .- .-. . .-.-.-", " .-.-.- /"],
     "きょう、はれ。"),
    ("two lines with a katakana and a space", "か\nア な", "-.- .- -. .- /",
     ["-.- .- -. .- /"], "かな"),
]


class StartUp(harness.DesktopTestCase):
    def test_pasting_right_after_start_goes_into_the_hiragana_box(self):
        kirune = harness.Kirune(self.desktop, KIRUNE)
        self.desktop.offer_clipboard("かな")
        kirune.press("ctrl+v", ENCODE)
        self.assertEqual(kirune.text_of(MORSE_BOX), "-.- .- -. .- /")


class RoundTrip(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # If the program ever made the bus start an input method, this file would appear.
        cls.started_marker = cls.desktop.trap_activation("org.fcitx.Fcitx5")
        cls.kirune = harness.Kirune(cls.desktop, KIRUNE)

    def test_encode_copy_and_decode_the_copy(self):
        kirune = self.kirune
        for name, hiragana, morse, lines, decoded in ROUND_TRIPS:
            with self.subTest(name):
                kirune.paste_into(HIRAGANA_BOX, hiragana)
                kirune.press(ENCODE)
                self.assertEqual(kirune.text_of(MORSE_BOX), morse)

                # The copy's bytes as they are, CR LF included, which the boxes read back as
                # their own line breaks.
                self.assertEqual(kirune.copied_by(COPY), "\r\n".join(lines))

                kirune.press(MORSE_BOX, "ctrl+a", "ctrl+v", DECODE)
                self.assertEqual(kirune.text_of(HIRAGANA_BOX), decoded)

    def test_focus_changes_start_no_input_method(self):
        kirune = self.kirune
        kirune.press(MORSE_BOX, HIRAGANA_BOX, MORSE_BOX, HIRAGANA_BOX)
        kirune.paste_into(HIRAGANA_BOX, "あ")
        self.assertEqual(kirune.text_of(HIRAGANA_BOX), "あ")
        self.assertFalse(os.path.exists(self.started_marker))


class Wabun(harness.DesktopTestCase):
    """The Wabun check box, turned on and off with Alt+J while the hiragana box has the
    focus, as a user types and converts."""

    TEXT = "JA1がっこう"
    WABUN = "...-. .--- .- .---- -..--- .-.. .. .--. ---- ..- /"
    TWO_LETTERS = "--. .- --.- ..- -.- --- ..- ..- /"

    def test_alt_j_switches_encode_and_decode_and_leaves_the_focus(self):
        kirune = harness.Kirune(self.desktop, KIRUNE)
        kirune.paste_into(HIRAGANA_BOX, self.TEXT)
        # Each Alt+J turns Wabun code on, then off again.
        for morse, decoded in [(self.WABUN, "JA1がつこう"), (self.TWO_LETTERS, "がっこう")]:
            with self.subTest(morse=morse):
                kirune.press("alt+j")
                # Still in the hiragana box: Ctrl+A and Ctrl+C copy its text.
                self.assertEqual(kirune.copied_by("ctrl+a", "ctrl+c"), self.TEXT)
                kirune.press(ENCODE)
                self.assertEqual(kirune.text_of(MORSE_BOX), morse)
                kirune.press(DECODE)
                self.assertEqual(kirune.text_of(HIRAGANA_BOX), decoded)
                kirune.paste_into(HIRAGANA_BOX, self.TEXT)


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
