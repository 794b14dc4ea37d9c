#!/usr/bin/env python3
"""The built program with a real input method: fcitx5 with anthy, in the test's own X server
and session bus. Keys typed in the hiragana box become kana; in the Morse box they stay
Latin letters.

Usage: input_method_test.py PATH_TO_KIRUNE
"""

import os
import sys
import unittest

import harness
from harness import HIRAGANA_BOX, MORSE_BOX

KIRUNE = None

# The US keyboard for Latin letters and anthy for kana; fcitx5 switches between the two.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
"""

# Only what talks to X and to the program's input context, and the two input methods.
ADDONS = "dbus,dbusfrontend,xcb,keyboard,anthy"

INACTIVE, ACTIVE = 1, 2


class Fcitx:
    """A fcitx5 daemon of the desktop's own, asked for its state over the session bus."""

    client_env = {"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx"}

    def __init__(self, desktop):
        self.desktop = desktop
        config = os.path.join(desktop.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(config)
        with open(os.path.join(config, "profile"), "w") as out:
            out.write(PROFILE)
        self.process = desktop.start("fcitx5", ["fcitx5", "--disable=all", "--enable=" + ADDONS])
        harness.wait_for("fcitx5 to answer on the session bus", self.state,
                         lambda state: state is not None)

    def ask(self, method):
        """The controller's answer to `method`, or None while it does not answer."""
        if self.process.poll() is not None:
            raise AssertionError(f"fcitx5 ended with status {self.process.returncode}")
        done = self.desktop.run("dbus-send", "--session", "--print-reply=literal",
                                "--dest=org.fcitx.Fcitx5", "/controller",
                                "org.fcitx.Fcitx.Controller1." + method, check=False)
        return done.stdout.decode().split() if done.returncode == 0 else None

    def state(self):
        """0 without any input context, 1 when switched off, 2 when on."""
        answer = self.ask("State")
        return int(answer[-1]) if answer else None

    def wait_for_state(self, state):
        harness.wait_for(f"fcitx5 to reach state {state}", self.state, lambda now: now == state)

    def current_input_method(self):
        answer = self.ask("CurrentInputMethod")
        return answer[0] if answer else None


class InputMethodTestCase(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fcitx = Fcitx(cls.desktop)
        cls.kirune = harness.Kirune(cls.desktop, KIRUNE, env=Fcitx.client_env)

    def type_in_hiragana_mode(self):
        self.fcitx.wait_for_state(ACTIVE)
        self.assertEqual(self.fcitx.current_input_method(), "anthy")
        self.desktop.type("kana")
        self.kirune.press("Return")
        self.assertEqual(self.kirune.text_of(HIRAGANA_BOX), "かな")


class StartUp(InputMethodTestCase):
    def test_the_focused_hiragana_box_has_it_on_from_the_start(self):
        self.type_in_hiragana_mode()


class FocusChanges(InputMethodTestCase):
    def test_the_morse_box_switches_it_off_and_the_hiragana_box_on_again(self):
        self.fcitx.wait_for_state(ACTIVE)

        self.kirune.press(MORSE_BOX)
        self.fcitx.wait_for_state(INACTIVE)
        self.desktop.type("kana")
        self.assertEqual(self.kirune.text_of(MORSE_BOX), "kana")

        self.kirune.press(HIRAGANA_BOX)
        self.type_in_hiragana_mode()


if __name__ == "__main__":
    KIRUNE = os.path.abspath(sys.argv.pop(1))
    harness.main()
