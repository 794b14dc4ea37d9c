#!/usr/bin/env python3
"""kirune-cli.exe play and listen under wine, through a PulseAudio of the test's own with a
null sink: play is recorded from its monitor and read back as Morse, and Ctrl+C stops it
with exit 130; listen hears a keyed tone played into the sink, whose monitor is the
microphone, and Ctrl+C ends it.

Usage: cli_sound_test.py KIRUNE_CLI_EXE
"""

import importlib.util
import os
import signal
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine  # noqa: E402
import sound  # noqa: E402  (tests/e2e/sound.py)
from harness import wait_for  # noqa: E402

# The window's sound test beside this file (tests/e2e has a sound_test of its own).
_spec = importlib.util.spec_from_file_location(
    "win32_sound_test", os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound_test.py"))
window_sound_test = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(window_sound_test)
MICROPHONE = window_sound_test.MICROPHONE
write_keyed_wav = window_sound_test.write_keyed_wav

KIRUNE_CLI = None
TAKES = 3


def signs(morse):
    return [token for token in morse.split() if token != "/"]


class Sound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(KIRUNE_CLI))
        cls.desktop = wine.WineDesktop(os.path.join(build, "wine-cli-sound"))
        cls.server = sound.SoundServer(cls.desktop)
        cls.desktop.run("pactl", "load-module", "module-remap-source",
                        f"master={sound.SINK}.monitor", f"source_name={MICROPHONE}")
        cls.desktop.run("pactl", "set-default-source", MICROPHONE)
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


    def test_listen_prints_what_the_microphone_hears_until_ctrl_c(self):
        morse = "-.- .- -. .- / .... .- .-. ..- /"
        wav = os.path.join(self.desktop.root, "keyed.wav")
        write_keyed_wav(wav, morse)
        listener = self.desktop.start_wine("kirune-cli", [KIRUNE_CLI, "listen"])
        log = self.desktop.logs[-1][1]

        def printed():
            with open(log, "rb") as file:
                return file.read()
        # What a recording stream hears first may never reach the program: the tone is
        # played again until its signs show.
        wait_for("the signs to be printed", lambda: (
            self.desktop.run("paplay", wav) and b"-.- .- -. .- / .... .- .-. ..-" in printed()))
        os.kill(listener.pid, signal.SIGINT)
        self.assertEqual(listener.wait(timeout=wine.WINE_TIMEOUT), 0, printed())
        self.assertTrue(printed().endswith(b"\n"), printed())


if __name__ == "__main__":
    KIRUNE_CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
