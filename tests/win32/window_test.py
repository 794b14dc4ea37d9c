#!/usr/bin/env python3
"""kirune.exe under wine, driven from outside as a user would: keys through xdotool, text
through the X clipboard, and looked at from inside wine by window_probe.exe.

Usage: window_test.py KIRUNE_EXE WINDOW_PROBE_EXE
"""

import importlib.util
import os
import re
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine  # noqa: E402
from harness import wait_for  # noqa: E402

# The Linux window's own cases: the Windows window must give the same texts.
_spec = importlib.util.spec_from_file_location(
    "e2e_window_test", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e",
                                    "window_test.py"))
_linux_cases = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_linux_cases)
ROUND_TRIPS = _linux_cases.ROUND_TRIPS
WABUN_TEXT, WABUN_MORSE, TWO_LETTER_MORSE = (
    _linux_cases.Wabun.TEXT, _linux_cases.Wabun.WABUN, _linux_cases.Wabun.TWO_LETTERS)

KIRUNE = None
PROBE = None
TITLE = wine.Kirune.TITLE
APPLICATION_TITLE = "Kirune"

# Ids of the controls, as the window numbers them.
SOURCE_LABEL, RESULT_LABEL, MORSE_BOX, HIRAGANA_BOX = 101, 102, 103, 104
ENCODE_BUTTON, DECODE_BUTTON, COPY_BUTTON = 105, 106, 107

# id, class, caption, left, top, width, height at 120 dpi, in the client area
SEVEN_CONTROLS = [
    (SOURCE_LABEL, "Static", "ひらがな(&H)", 16, 16, 75, 15),
    (RESULT_LABEL, "Static", "モールス符号(&M)", 16, 264, 107, 15),
    (MORSE_BOX, "Edit", "", 8, 296, 489, 185),
    (HIRAGANA_BOX, "Edit", "", 8, 48, 489, 169),
    (ENCODE_BUTTON, "Button", "ひらがな >> モールス(&E)", 296, 224, 201, 25),
    (DECODE_BUTTON, "Button", "ひらがな << モールス(&D)", 296, 264, 201, 25),
    (COPY_BUTTON, "Button", "適当に改行を入れてモールス符号をClipboardへ(&C)", 8, 488, 489, 25),
]

# The sound rows: id, class, caption, left, top (their widths follow the up-down controls).
SOUND_ROWS = [
    (108, "Button", "再生(&P)", 8, 520),
    (109, "Static", "速さ(&S)", 145, 525),
    (110, "Edit", "20", 197, 520),
    (112, "Static", "実効速度(&F)", 302, 525),
    (113, "Edit", "20", 386, 520),
    (115, "Static", "音程(&T)", 145, 557),
    (116, "Edit", "700", 197, 552),
    (118, "Button", "WAV保存(&W)...", 8, 552),
    (119, "Button", "音声ファイルを聞き取る(&L)...", 8, 584),
    (120, "Button", "マイクで聞き取る(&R)", 256, 584),
    (121, "Button", "和文モールス(&J)", 302, 552),
]

ES_MULTILINE, WS_VSCROLL, WS_HSCROLL = 0x4, 0x00200000, 0x00100000


class Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(PROBE))
        cls.desktop = wine.WineDesktop(os.path.join(build, "wine-window"))
        cls.probe = wine.Probe(cls.desktop, PROBE)
        cls.kirune = wine.Kirune(cls.desktop, KIRUNE, cls.probe)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def controls(self):
        return self.kirune.controls()

    def text_of(self, control):
        return self.kirune.text_of(control)

    def wait_for_text(self, control, expected):
        return self.kirune.wait_for_text(control, expected)

    def paste_into(self, box_key, text):
        self.kirune.paste_into(box_key, text)

    def test_controls_at_120_dpi(self):
        seen = self.controls()
        self.assertEqual(seen["window"]["dpi"], 120)
        controls = seen["controls"]
        for id_, class_name, caption, left, top, width, height in SEVEN_CONTROLS:
            with self.subTest(caption or class_name, id=id_):
                self.assertEqual(controls[id_]["class"], class_name)
                if class_name != "Edit":
                    self.assertEqual(controls[id_]["text"], caption)
                self.assertEqual(controls[id_]["rect"], [left, top, width, height])
        for id_, class_name, caption, left, top in SOUND_ROWS:
            with self.subTest(caption, id=id_):
                self.assertEqual(controls[id_]["class"], class_name)
                self.assertEqual(controls[id_]["text"], caption)
                self.assertEqual(controls[id_]["rect"][:2], [left, top])
        for box in (MORSE_BOX, HIRAGANA_BOX):
            with self.subTest("multi-line with a vertical scroll bar", id=box):
                self.assertEqual(controls[box]["style"] & (ES_MULTILINE | WS_VSCROLL),
                                 ES_MULTILINE | WS_VSCROLL)

    def test_the_window_shows_its_icon(self):
        # Wine hands the window's icons to X, at the sizes of 120 dpi.
        icon = self.desktop.run("xprop", "-id", self.kirune.window, "_NET_WM_ICON").stdout
        self.assertTrue(re.search(rb"Icon \(20 x 20\)", icon), "no small icon on the window")

    def test_a_small_window_scrolls_and_its_controls_keep_their_size(self):
        def bars():
            return self.controls()["window"]["style"] & (WS_HSCROLL | WS_VSCROLL)

        def rect(control):
            return self.controls()["controls"][control]["rect"]

        before = rect(COPY_BUTTON)
        self.desktop.xdotool("windowsize", self.kirune.window, "300", "200")
        self.addCleanup(self.desktop.xdotool, "windowsize", self.kirune.window, "505", "617")
        wait_for("both scroll bars", bars, lambda seen: seen == WS_HSCROLL | WS_VSCROLL)
        self.assertEqual(rect(COPY_BUTTON), before)
        self.desktop.xdotool("windowsize", self.kirune.window, "505", "617")
        wait_for("the scroll bars to go", bars, lambda seen: seen == 0)
        self.assertEqual(rect(COPY_BUTTON), before)

    def test_encode_copy_and_decode_the_copy(self):
        for name, hiragana, morse, lines, decoded in ROUND_TRIPS:
            with self.subTest(name):
                self.paste_into("alt+h", hiragana)
                self.desktop.key("alt+e")
                self.wait_for_text(MORSE_BOX, morse)

                self.desktop.key("alt+c")
                copied = wait_for("the copy", self.probe.clipboard,
                                  lambda seen: seen["open"] and seen["text"] != hiragana)
                self.assertEqual(copied["text"], "\r\n".join(lines))

                self.desktop.key("alt+m", "ctrl+a", "ctrl+v", "alt+d")
                self.wait_for_text(HIRAGANA_BOX, decoded)

    def test_a_long_line_comes_in_rows_the_box_need_not_wrap(self):
        # A box wraps a long line in time that grows with its square: text enters in rows.
        hiragana = "あいうえおかきくけこ、さしすせそ。" * 150
        self.paste_into("alt+h", hiragana)
        self.desktop.key("alt+e")
        wait_for("the Morse text", lambda: self.text_of(MORSE_BOX),
                 lambda text: len(text) > len(hiragana))
        for box in (HIRAGANA_BOX, MORSE_BOX):
            with self.subTest(id=box):
                seen = self.controls()["controls"][box]
                self.assertGreater(seen["soft_breaks"], 20)
                self.assertEqual(seen["rows"], seen["line_feeds"] + 1)

        self.desktop.key("alt+h", "ctrl+a", "BackSpace", "alt+d")
        self.wait_for_text(HIRAGANA_BOX, hiragana)
        self.desktop.key("alt+h", "ctrl+a", "ctrl+c")
        wait_for("the box's copy", self.probe.clipboard, lambda seen: seen["text"] == hiragana)

    def test_a_move_to_another_dpi_scales_the_window_and_cuts_the_rows_again(self):
        hiragana = "あいうえおかきくけこ、さしすせそ。" * 40
        self.paste_into("alt+h", hiragana)
        self.desktop.key("alt+e")
        morse = wait_for("the Morse text", lambda: self.text_of(MORSE_BOX),
                         lambda text: len(text) > len(hiragana))
        self.addCleanup(self.probe.lines, "change-dpi", TITLE, "144", "120")
        self.probe.lines("change-dpi", TITLE, "120", "144")
        # 489 × 144 / 120 pixels wide, as the Copy button's row at 120 dpi is 489.
        seen = wait_for("the controls at 144 dpi", self.controls,
                        lambda seen: abs(seen["controls"][COPY_BUTTON]["rect"][2] - 587) <= 1)
        for box, text in ((HIRAGANA_BOX, hiragana), (MORSE_BOX, morse)):
            with self.subTest(id=box):
                self.assertEqual(seen["controls"][box]["text"], text)
                self.assertEqual(seen["controls"][box]["rows"],
                                 seen["controls"][box]["line_feeds"] + 1)

    def test_accelerators_leave_the_focus_where_it_is(self):
        self.paste_into("alt+h", "かな")
        self.desktop.key("alt+e")
        self.wait_for_text(MORSE_BOX, "-.- .- -. .- /")
        focused = [c["id"] for c in self.controls()["controls"].values() if c["focus"]]
        self.assertEqual(focused, [HIRAGANA_BOX])

        # Tab from the Morse box reaches the Encode button; there the letter alone presses a
        # button, and the typed letter goes nowhere.
        self.desktop.key("alt+m", "ctrl+a", "BackSpace", "Tab")
        wait_for("the focus on Encode", lambda: self.controls()["controls"][ENCODE_BUTTON]["focus"])
        self.desktop.key("e")
        self.wait_for_text(MORSE_BOX, "-.- .- -. .- /")
        self.assertEqual(self.text_of(HIRAGANA_BOX), "かな")

    def test_alt_j_switches_to_wabun_and_back_and_leaves_the_focus(self):
        # Each Alt+J turns Wabun code on, then off again.
        for morse, decoded in [(WABUN_MORSE, "JA1がつこう"), (TWO_LETTER_MORSE, "がっこう")]:
            with self.subTest(morse=morse):
                self.paste_into("alt+h", WABUN_TEXT)
                self.desktop.key("alt+j", "alt+e")
                self.wait_for_text(MORSE_BOX, morse)
                self.desktop.key("alt+d")
                self.wait_for_text(HIRAGANA_BOX, decoded)
                focused = [c["id"] for c in self.controls()["controls"].values() if c["focus"]]
                self.assertEqual(focused, [HIRAGANA_BOX])

    def test_a_clipboard_held_open_gives_the_error_box(self):
        self.paste_into("alt+h", "かな")
        self.desktop.key("alt+e")
        self.wait_for_text(MORSE_BOX, "-.- .- -. .- /")
        holder = self.desktop.start_wine("clipboard holder", [PROBE, "hold-clipboard"],
                                         stdin=subprocess.PIPE)
        try:
            wait_for("the clipboard to be held",
                     lambda: not self.probe.clipboard()["open"])
            self.desktop.key("alt+c")
            box = wait_for("the error box",
                           lambda: self.probe.answer_error_box(APPLICATION_TITLE))
        finally:
            holder.stdin.close()
            holder.wait(timeout=wine.WINE_TIMEOUT)
        self.assertEqual(box["text"], "クリップボードを開くことができません.")
        self.assertEqual(box["owner"], TITLE)
        self.assertFalse(box["owner_enabled"])
        wait_for("the window to be enabled again", lambda: self.controls()["window"]["enabled"])
        self.assertEqual(self.text_of(MORSE_BOX), "-.- .- -. .- /")

    def test_input_method_calls_read_back_hiragana(self):
        seen = self.probe.lines("input-method")[0]
        IME_CMODE_NATIVE, IME_CMODE_FULLSHAPE = 0x1, 0x8
        self.assertTrue(seen["opened"])
        self.assertTrue(seen["open"])
        self.assertEqual(seen["conversion"] & (IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE),
                         IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE)
        self.assertFalse(seen["context_after_disable"])


if __name__ == "__main__":
    KIRUNE, PROBE = (os.path.abspath(path) for path in sys.argv[1:3])
    del sys.argv[1:3]
    wine.main()
