#!/usr/bin/env python3
"""kirune-cli.exe play and listen under wine, through a PulseAudio of the test's own with a
null sink: play is recorded from its monitor and read back as Morse, and Ctrl+C stops it
with exit 130; listen hears a keyed tone played into the sink, whose monitor is the
microphone, as Morse text or kana, and Ctrl+C ends it; with no sound server both say so.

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
write_keyed_wav = window_sound_test.write_keyed_wav

KIRUNE_CLI = None
TAKES = 3

# name, Morse text played into the microphone, listen's options, what it must print, and
# whether it prints that as it hears it (kana are read once Ctrl+C ends the Morse text)
MICROPHONE_CASES = [
    ("Morse text", "-.- .- -. .- / .... .- .-. ..- /", [], b"-.- .- -. .- / .... .- .-. ..-",
     True),
    ("kana", "-.- .- -. .- / .... .- .-. ..- /", ["--kana"], "かなはる".encode(), False),
    ("Wabun kana", ".-.. .-. /", ["--kana", "--wabun"], "かな".encode(), False),
]
# How often a sound whose reading shows only at the end is played.
PLAYS = 3

# The Linux program's last line when no sound server answers.
NO_SERVER_LINES = [
    ("play", b"kirune-cli: play: no sound output (is a sound server running?)\n"),
    ("listen", b"kirune-cli: listen: no sound input (is a sound server running?)\n"),
]


def signs(morse):
    return [token for token in morse.split() if token != "/"]


class Sound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(KIRUNE_CLI))
        cls.desktop = wine.WineDesktop(os.path.join(build, "wine-cli-sound"))
        cls.server = window_sound_test.start_sound_with_microphone(cls.desktop)
        cls.files = 0

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def morse_file(self, morse):
        type(self).files += 1
        path = os.path.join(self.desktop.root, f"morse-{self.files}.txt")
        with open(path, "w") as file:
            file.write(morse + "\n")
        return path

    def start_play(self, morse, *options):
        return self.desktop.start_wine(
            "kirune-cli", [KIRUNE_CLI, "play", *options, "Z:" + self.morse_file(morse)])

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
        for name, morse, options, printed_text, as_heard in MICROPHONE_CASES:
            with self.subTest(name):
                self.listen(morse, options, printed_text, as_heard)

    def listen(self, morse, options, printed_text, as_heard):
        type(self).files += 1
        wav = os.path.join(self.desktop.root, f"keyed-{self.files}.wav")
        write_keyed_wav(wav, morse)
        streams_before = self.recording_streams()
        listener = self.desktop.start_wine("kirune-cli", [KIRUNE_CLI, "listen", *options])
        log = self.desktop.logs[-1][1]

        def printed():
            with open(log, "rb") as file:
                return file.read()
        # What a recording stream hears first may never reach the program: the tone is
        # played again until its signs show, or a few times.
        if as_heard:
            wait_for("the signs to be printed", lambda: (
                self.desktop.run("paplay", wav) and printed_text in printed()))
        else:
            wait_for("the listener's recording stream",
                     lambda: self.recording_streams() > streams_before)
            for _ in range(PLAYS):
                self.desktop.run("paplay", wav)
        os.kill(listener.pid, signal.SIGINT)
        self.assertEqual(listener.wait(timeout=wine.WINE_TIMEOUT), 0, printed())
        self.assertIn(printed_text, printed())
        self.assertTrue(printed().endswith(b"\n"), printed())

    def recording_streams(self):
        listed = self.desktop.run("pactl", "list", "short", "source-outputs").stdout
        return len(listed.splitlines())

    def test_without_a_sound_server_play_and_listen_say_so(self):
        # Wine's own sound drivers add lines of their own before ours.
        for command, line in NO_SERVER_LINES:
            with self.subTest(command):
                program = self.desktop.start(
                    f"kirune-cli-{command}", ["wine", KIRUNE_CLI, command, *(
                        ["Z:" + self.morse_file("-.- .- /")] if command == "play" else [])],
                    env={"PULSE_SERVER": "unix:" + os.path.join(self.desktop.root, "none")})
                self.assertEqual(program.wait(timeout=wine.WINE_TIMEOUT), 1)
                with open(self.desktop.logs[-1][1], "rb") as file:
                    self.assertTrue(file.read().endswith(line))


if __name__ == "__main__":
    KIRUNE_CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
