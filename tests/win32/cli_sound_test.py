#!/usr/bin/env python3
"""kirune-cli.exe play under wine: heard through a PulseAudio of the test's own with a null
sink, whose monitor is recorded and read back as Morse; Ctrl+C stops it with exit 130.

Usage: cli_sound_test.py KIRUNE_CLI_EXE
"""

import os
import signal
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine  # noqa: E402
import sound  # noqa: E402  (tests/e2e/sound.py)
from harness import wait_for  # noqa: E402

KIRUNE_CLI = None
TAKES = 3


def signs(morse):
    return [token for token in morse.split() if token != "/"]


class Play(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(KIRUNE_CLI))
        cls.desktop = wine.WineDesktop(os.path.join(build, "wine-cli-sound"))
        cls.server = sound.SoundServer(cls.desktop)
        cls.files = 0

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start_play(self, morse, *options):
        type(self).files += 1
        path = os.path.join(self.desktop.root, f"morse-{self.files}.txt")
        with open(path, "w") as file:
            file.write(morse + "\n")
        return self.desktop.start_wine("kirune-cli", [KIRUNE_CLI, "play", *options, "Z:" + path])

    def record(self):
        recorder = self.server.recorder(
            os.path.join(self.desktop.root, f"recording-{self.files}.raw"))
        self.addCleanup(recorder.stop)
        return recorder

    def test_play_is_heard_as_its_signs(self):
        # A busy machine can make wine's feed into PulseAudio run dry in the middle of a
        # tone, which splits it: one take of three must read right.
        morse = "-.- .- -. .- / .... .- .-. ..- /"
        heard = []
        for _ in range(TAKES):
            recorder = self.record()
            player = self.start_play(morse, "--wpm", "20", "--tone", "700")
            samples = sound.wait_for_silence_after_tone(recorder)
            self.assertEqual(player.wait(timeout=wine.WINE_TIMEOUT), 0)
            recorder.stop()
            heard.append(sound.read_signs(sound.keying(samples, 700), 1.2 / 20))
            if heard[-1] == signs(morse):
                break
        self.assertEqual(heard[-1], signs(morse), heard)

    def test_ctrl_c_stops_it_and_exits_130(self):
        recorder = self.record()
        player = self.start_play("- " * 300)
        sound.wait_for_tone(recorder)
        # Wine turns SIGINT into the console's Ctrl+C event.
        os.kill(player.pid, signal.SIGINT)
        self.assertEqual(player.wait(timeout=wine.WINE_TIMEOUT), 130)
        wait_for("silence after Ctrl+C",
                 lambda: not sound.loud(recorder.samples()[-sound.RATE // 2:]))


if __name__ == "__main__":
    KIRUNE_CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
