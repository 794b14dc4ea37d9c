#!/usr/bin/env python3
"""Sound from a Morse generator that is not Kirune's: ebook2cw (Debian's package) keys
random letters into Ogg files under a table of conditions, and `kirune-cli listen` must
read them back. Its keying, edges and noise are its own, so this catches a listener tuned
to our own test sound alone. Skipped (exit status 77) when ebook2cw is not installed.

Usage: outside_generator_test.py PATH_TO_KIRUNE_CLI
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

KIRUNE_CLI = None

CODE = {
    "a": ".-", "b": "-...", "c": "-.-.", "d": "-..", "e": ".", "f": "..-.", "g": "--.",
    "h": "....", "i": "..", "j": ".---", "k": "-.-", "l": ".-..", "m": "--", "n": "-.",
    "o": "---", "p": ".--.", "q": "--.-", "r": ".-.", "s": "...", "t": "-", "u": "..-",
    "v": "...-", "w": ".--", "x": "-..-", "y": "-.--", "z": "--..",
}

LETTERS = 100

# (name, ebook2cw options, letter errors allowed out of LETTERS). Its noise (-N) is given
# in what it calls a 500 Hz band (in its files about 700-1300 Hz, strongest near 800 Hz):
# +3 dB there reads like about -5 dB in 2500 Hz at the tone.
CASES = [
    ("20 WPM at 700 Hz", ["-w", "20", "-f", "700"], 0),
    ("12 WPM at 400 Hz", ["-w", "12", "-f", "400"], 0),
    ("30 WPM at 600 Hz", ["-w", "30", "-f", "600"], 0),
    ("40 WPM at 1000 Hz", ["-w", "40", "-f", "1000"], 0),
    ("Farnsworth 20/8", ["-w", "20", "-e", "8", "-f", "600"], 0),
    ("square wave", ["-w", "20", "-f", "600", "-T", "2"], 0),
    ("200 Hz", ["-w", "20", "-f", "200"], 0),
    ("2000 Hz", ["-w", "20", "-f", "2000"], 0),
    # Its noise differs from run to run: one sign in twenty runs comes out split or merged
    # (two edits), and a listener tuned to our own sound alone loses far more.
    ("noise, +3 dB in 500 Hz", ["-w", "25", "-f", "800", "-C", "800", "-B", "500", "-N", "3"],
     3),
]


def random_words(letters, seed):
    rng = random.Random(seed)
    words = []
    while letters > 0:
        size = min(letters, rng.randint(1, 7))
        words.append("".join(rng.choice(sorted(CODE)) for _ in range(size)))
        letters -= size
    return words


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[-1]


class OutsideGeneratorTest(unittest.TestCase):
    def test_reads_what_ebook2cw_keys(self):
        for number, (name, options, allowed) in enumerate(CASES):
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                words = random_words(LETTERS, number)
                # ebook2cw keeps its settings under HOME: a folder of the test's own.
                subprocess.run(["ebook2cw", "-O", "-o", "sound"] + options,
                               input=(" ".join(words) + "\n").encode(), cwd=folder,
                               env=dict(os.environ, HOME=folder), capture_output=True,
                               check=True)
                (ogg,) = [f for f in os.listdir(folder) if f.endswith(".ogg")]
                heard = subprocess.run([KIRUNE_CLI, "listen", os.path.join(folder, ogg)],
                                       capture_output=True, check=True, text=True).stdout
                sent = [CODE[letter] for word in words for letter in word]
                signs = [token for token in heard.split() if token != "/"]
                self.assertLessEqual(edit_distance(sent, signs), allowed, heard)


if __name__ == "__main__":
    if shutil.which("ebook2cw") is None:
        print("ebook2cw is not installed: skipped")
        sys.exit(77)
    KIRUNE_CLI = sys.argv.pop(1)
    unittest.main()
