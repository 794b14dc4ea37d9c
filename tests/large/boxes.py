"""Filling and reading the boxes of the program under test with large texts.

X hands a large text from its owner to a reader piece by piece; a reader whose owner
gives up the text meanwhile waits for the rest for ever. That happens when a program
takes over the clipboard from xclip, which then ends, or when the program selects anew
while its old selection is still being read. So:
- a box is read through the X primary selection, which Ctrl+A in the box gives the
  program: its timestamp (a few bytes) shows when the new selection is in place, and the
  text is read once, with nothing left that could change it;
- after each Ctrl+A, the test waits for that timestamp to change before it goes on;
- nothing is offered on the clipboard after a large paste, and the clipboard is read only
  once the program owns it.
"""

import time

import harness
from harness import HIRAGANA_BOX

# The buttons, pressed with Enter once they have the focus: at once, in line with the keys.
ENCODE_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Return")
DECODE_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Return")
COPY_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Tab", "Return")


class Boxes:
    def __init__(self, desktop, kirune, deadline):
        self.desktop = desktop
        self.kirune = kirune
        self.deadline = deadline
        self.seconds = 0.0  # how long the last read took

    def _output(self, selection, target):
        done = self.desktop.run("xclip", "-o", "-selection", selection, "-t", target,
                                check=False)
        return done.stdout if done.returncode == 0 else None

    def _check_alive(self):
        if self.kirune.process.poll() is not None:
            raise AssertionError(f"kirune ended with status {self.kirune.process.returncode}")

    def select_all(self, box):
        """Ctrl+A in a box that holds text; returns once the selection is the program's
        new one. Keys wait in line while a command runs, so this also waits for every
        command before it."""
        stamp = self._output("primary", "TIMESTAMP")
        self.kirune.press(box, "ctrl+a")
        harness.wait_for(f"a new selection in {box}",
                         lambda: self._output("primary", "TIMESTAMP"),
                         lambda now: now not in (None, stamp), deadline=self.deadline)
        self._check_alive()

    def read(self, box):
        """The whole text of a box, which must not be empty."""
        begun = time.monotonic()
        self.select_all(box)
        text = harness.wait_for(f"the text of {box}",
                                lambda: self._output("primary", "UTF8_STRING"),
                                lambda now: now is not None, deadline=self.deadline)
        self.seconds = time.monotonic() - begun
        return text.decode()

    def clipboard(self, after):
        """The clipboard's text once the keys `after` (which end by copying) are done."""
        begun = time.monotonic()
        self.kirune.press(*after)
        # Any box with text will do: selecting in it waits for the copy before it.
        self.select_all(HIRAGANA_BOX)
        text = harness.wait_for("the copy", lambda: self._output("clipboard", "UTF8_STRING"),
                                lambda now: now is not None, deadline=self.deadline)
        self.seconds = time.monotonic() - begun
        return text.decode()

    def paste(self, box, text):
        """Pastes `text` into an empty box with Ctrl+V; returns once the box holds it."""
        self.desktop.offer_clipboard(text)
        self.kirune.press(box, "ctrl+v")
        if self.read(box) != text:
            raise AssertionError(f"the paste into {box} did not arrive whole")

    def overwrite(self, box):
        """Replaces the text of a box with "x", so that a command has to write it."""
        self.select_all(box)
        self.desktop.type("x")
        if self.read(box) != "x":
            raise AssertionError(f"{box} was not overwritten")
