"""Filling and reading the boxes of the program under test with large texts.

A box is read through the X primary selection, which Ctrl+A in the box sets, never
through the clipboard: a text offered on the clipboard for a later step could reach a
paste that the program has yet to make, and a clipboard owner that is replaced while it
still hands out a large text, piece by piece, can leave the reader waiting for the rest
for ever. So after a large paste nothing else is offered on the clipboard.
"""

import hashlib
import time

import harness
from harness import HIRAGANA_BOX

# The buttons, pressed with Enter once they have the focus. Alt with a letter presses its
# button after a short animation, and keys sent meanwhile, such as those of a read, would
# go first; Enter presses the focused button at once, in line with the keys.
ENCODE_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Return")
DECODE_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Return")
COPY_NOW = (HIRAGANA_BOX, "Tab", "Tab", "Tab", "Tab", "Return")


def digest(data):
    return hashlib.sha256(data).digest()


class Boxes:
    def __init__(self, desktop, kirune, deadline):
        self.desktop = desktop
        self.kirune = kirune
        self.deadline = deadline
        self.last_read = None
        self.seconds = 0.0  # how long the last read took

    def primary(self):
        done = self.desktop.run("xclip", "-o", "-selection", "primary", "-t", "UTF8_STRING",
                                check=False)
        return done.stdout if done.returncode == 0 else None

    def read(self, box, stale=()):
        """The whole text of a box, once the primary selection holds it. Keys wait in line
        while a command runs, so it comes when everything before it is done; until then the
        selection still holds the text read before, or one of `stale`."""
        begun = time.monotonic()
        self.kirune.press(box, "ctrl+a")
        old = {self.last_read, *(digest(text.encode()) for text in stale)}
        text = harness.wait_for(f"the text of {box}", self.primary,
                                lambda now: now is not None and digest(now) not in old,
                                deadline=self.deadline)
        self.last_read = digest(text)
        self.seconds = time.monotonic() - begun
        if self.kirune.process.poll() is not None:
            raise AssertionError(f"kirune ended with status {self.kirune.process.returncode}")
        return text.decode()

    def paste(self, box, text):
        """Replaces the text of a box with `text`, pasted with Ctrl+V; returns once the box
        holds it."""
        self.desktop.offer_clipboard(text)
        self.kirune.press(box, "ctrl+a", "ctrl+v")
        if self.read(box) != text:
            raise AssertionError(f"the paste into {box} did not arrive whole")

    def overwrite(self, box, old):
        """Replaces the text `old` of a box with "x", so that a command has to write it."""
        self.kirune.press(box, "ctrl+a")
        self.desktop.type("x")
        if self.read(box, stale=(old,)) != "x":
            raise AssertionError(f"{box} was not overwritten")
