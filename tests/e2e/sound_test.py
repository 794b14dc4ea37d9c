#!/usr/bin/env python3
"""What the program plays, heard through a real PulseAudio of the test's own with a null
sink: the recording of the sink is read back into Morse and timed, by the test alone.
Also what happens with no server, and with one that does not answer.

Usage: sound_test.py PATH_TO_KIRUNE PATH_TO_KIRUNE_CLI
"""

import itertools
import os
import signal
import subprocess
import sys
import time

import harness
import sound
from harness import DEADLINE, MORSE_BOX, wait_for

KIRUNE = None
KIRUNE_CLI = None

PLAY = "alt+p"
KANA = "-.- .- -. .- /"
KANA_SIGNS = ["-.-", ".-", "-.", ".-"]

# The reader's edges are interpolated to a fraction of a sample; the sound's own edges are
# exact to a sample. A few milliseconds leave room for the server's resampling.
TOLERANCE = 0.003

# Longer than it takes to fail: 8 s of waiting for the server, plus starting up.
FAILURE_LIMIT = 10.0


def write_deviations(name, deviations):
    """Records the deviations seen for the report, next to the test's logs."""
    worst = max(abs(d) for d in deviations)
    print(f"{name}: {len(deviations)} runs, worst deviation {worst * 1000:.2f} ms",
          file=sys.stderr)


class SoundTestCase(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = sound.SoundServer(cls.desktop)
        cls.recordings = itertools.count(1)

    def record(self):
        path = os.path.join(self.desktop.root, f"recording-{next(self.recordings)}.raw")
        recorder = self.server.recorder(path)
        self.addCleanup(recorder.stop)
        return recorder

    def assert_heard(self, samples, morse, wpm, farnsworth=None, frequency=700):
        runs = sound.keying(samples, frequency)
        expected = sound.expected_runs(morse.rstrip(" /"), wpm, farnsworth)
        self.assertEqual(sound.read_signs(runs, 1.2 / wpm),
                         [sign for sign in morse.split() if sign != "/"])
        self.assertEqual([on for on, _ in runs], [on for on, _ in expected])
        deviations = [heard - nominal for (_, heard), (_, nominal) in zip(runs, expected)]
        write_deviations(self.id(), deviations)
        for index, deviation in enumerate(deviations):
            self.assertLess(abs(deviation), TOLERANCE, f"run {index}: {runs[index]}")

    def assert_silent_soon(self, samples, stopped_at):
        """The last tone sample lies within half a second of where the recording stood when
        Stop was asked for."""
        delay = (sound.last_tone_sample(samples) - stopped_at) / sound.RATE
        print(f"{self.id()}: silent {delay * 1000:.0f} ms after Stop", file=sys.stderr)
        self.assertLess(delay, 0.5)

    def cli(self, *args, env=None):
        return self.desktop.start("kirune-cli", [KIRUNE_CLI, *args], env=env,
                                  stdin=subprocess.PIPE)


class CommandLine(SoundTestCase):
    def play(self, morse, *args):
        recorder = self.record()
        process = self.cli("play", *args)
        process.stdin.write(morse.encode())
        process.stdin.close()
        wait_for("kirune-cli play to end", process.poll, lambda code: code is not None)
        self.assertEqual(process.returncode, 0)
        return sound.wait_for_silence_after_tone(recorder)

    def test_play_is_heard_with_exact_timing(self):
        cases = [
            ("20 WPM", KANA, [], 20, None, 700),
            ("Farnsworth and another tone", "-- --- / .-. ... . /",
             ["--wpm", "30", "--farnsworth", "12", "--tone", "1000"], 30, 12, 1000),
        ]
        for name, morse, args, wpm, farnsworth, frequency in cases:
            with self.subTest(name):
                samples = self.play(morse, *args)
                self.assert_heard(samples, morse, wpm, farnsworth, frequency)

    def test_ctrl_c_silences_at_once_and_exits_130(self):
        recorder = self.record()
        process = self.cli("play")
        process.stdin.write(("- " * 200).encode())
        process.stdin.close()
        sound.wait_for_tone(recorder)
        stopped_at = len(recorder.samples())
        process.send_signal(signal.SIGINT)
        wait_for("kirune-cli play to end", process.poll, lambda code: code is not None)
        self.assertEqual(process.returncode, 130)
        samples = sound.wait_for_silence_after_tone(recorder)
        self.assert_silent_soon(samples, stopped_at)

    def test_no_server_fails_at_once(self):
        started = time.monotonic()
        missing = os.path.join(self.desktop.root, "no-server-here")
        process = self.cli("play", env={"PULSE_SERVER": "unix:" + missing})
        process.stdin.write(KANA.encode())
        process.stdin.close()
        wait_for("kirune-cli play to fail", process.poll, lambda code: code is not None)
        self.assertEqual(process.returncode, 1)
        self.assertLess(time.monotonic() - started, FAILURE_LIMIT)

    def test_server_that_does_not_answer_fails_within_ten_seconds(self):
        self.server.freeze()
        self.addCleanup(self.server.thaw)
        started = time.monotonic()
        process = self.cli("play")
        process.stdin.write(KANA.encode())
        process.stdin.close()
        wait_for("kirune-cli play to fail", process.poll, lambda code: code is not None)
        elapsed = time.monotonic() - started
        self.assertEqual(process.returncode, 1)
        self.assertLess(elapsed, FAILURE_LIMIT)


class Window(SoundTestCase):
    def start_kirune(self, env=None):
        kirune = harness.Kirune(self.desktop, KIRUNE, env=env)
        self.addCleanup(self.end, kirune)
        return kirune

    def end(self, kirune):
        if kirune.process.poll() is None:
            kirune.process.terminate()
            kirune.process.wait(timeout=DEADLINE)

    def test_alt_p_plays_the_morse_box(self):
        kirune = self.start_kirune()
        kirune.paste_into(MORSE_BOX, KANA)
        recorder = self.record()
        kirune.press(PLAY)
        samples = sound.wait_for_silence_after_tone(recorder)
        self.assert_heard(samples, KANA, 20)

    def test_alt_p_again_stops_within_half_a_second(self):
        kirune = self.start_kirune()
        kirune.paste_into(MORSE_BOX, "- " * 200)
        recorder = self.record()
        kirune.press(PLAY)
        sound.wait_for_tone(recorder)
        stopped_at = len(recorder.samples())
        kirune.press(PLAY)
        samples = sound.wait_for_silence_after_tone(recorder)
        self.assert_silent_soon(samples, stopped_at)

    def test_server_that_does_not_answer_leaves_the_window_responsive(self):
        kirune = self.start_kirune()
        kirune.paste_into(MORSE_BOX, KANA)
        self.server.freeze()
        self.addCleanup(self.server.thaw)
        kirune.press(PLAY)
        # While the sound thread waits for the server, the window answers at once.
        self.assertEqual(kirune.text_of(MORSE_BOX), KANA)
        self.assertIsNone(self.error_box())
        self.close_error_box()
        # The thread still waiting for the server does not hold up the program's end.
        self.desktop.close_window(kirune.window)
        self.assertEqual(wait_for("kirune to end", kirune.process.poll,
                                  lambda code: code is not None), 0)

    def test_no_server_shows_the_error_box_and_carries_on(self):
        missing = os.path.join(self.desktop.root, "no-server-here")
        kirune = self.start_kirune(env={"PULSE_SERVER": "unix:" + missing})
        kirune.paste_into(MORSE_BOX, KANA)
        kirune.press(PLAY)
        self.close_error_box()
        # The window still answers: its Morse text can be copied.
        self.desktop.xdotool("windowfocus", "--sync", kirune.window)
        self.assertEqual(kirune.text_of(MORSE_BOX), KANA)

    def close_error_box(self):
        """Waits for the error box that a failure to play brings up, and closes it."""
        box = wait_for("the error box", self.error_box, deadline=FAILURE_LIMIT + 20)
        self.desktop.xdotool("windowfocus", "--sync", box)
        self.desktop.key("Return")
        wait_for("the error box to close", lambda: self.error_box() is None)

    def error_box(self):
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^Kirune$",
                                 check=False)
        return found.stdout.decode().split()[0] if found.returncode == 0 else None


if __name__ == "__main__":
    KIRUNE, KIRUNE_CLI = sys.argv[1:3]
    del sys.argv[1:3]
    harness.main()
