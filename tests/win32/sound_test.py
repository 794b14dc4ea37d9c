#!/usr/bin/env python3
"""kirune.exe's sound under wine: wine plays through a PulseAudio of the test's own with a
null sink, whose monitor is recorded and read back as Morse with the end-to-end tests'
reader.

Usage: sound_test.py KIRUNE_EXE WINDOW_PROBE_EXE
"""

import math
import os
import struct
import sys
import unittest
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine  # noqa: E402
import sound  # noqa: E402  (tests/e2e/sound.py)
from harness import wait_for  # noqa: E402

KIRUNE = None
PROBE = None
PLAY_BUTTON = 108
MORSE_BOX = 103

MICROPHONE = "kirune_mic"
WORDS = "-.- .- -. .- / .... .- .-. ..- / -- --- .-. ... . / -.- .. -.- ..- /"

# Edges as the Linux test allows them, with a little more for wine's own resampling.
TOLERANCE = 0.004
# On a loaded machine wine's feed into PulseAudio can run dry for a moment, which stretches
# the gap being played; tones keep their lengths, and no gap may be shorter than its own.
STRETCHED_GAP = 0.1
TAKES = 3


def signs(morse):
    return [token for token in morse.split() if token != "/"]


def start_sound_with_microphone(desktop):
    """A PulseAudio of the desktop's own whose null sink's monitor, remapped into an ordinary
    source, is the default microphone: what is played into the sink is heard there."""
    server = sound.SoundServer(desktop)
    desktop.run("pactl", "load-module", "module-remap-source", f"master={sound.SINK}.monitor",
                f"source_name={MICROPHONE}")
    desktop.run("pactl", "set-default-source", MICROPHONE)
    return server


def write_keyed_wav(path, morse, wpm=20, frequency=700, rate=sound.RATE):
    """Morse text as a keyed tone with 5 ms raised-cosine edges, after a second of silence
    (what a recording stream hears first may never reach the program) and followed by half
    a second more."""
    runs = sound.expected_runs(morse.rstrip(" /"), wpm)
    edge = 0.005
    tones, at = [], 1.0
    for on, seconds in runs:
        if on:
            tones.append((at, at + seconds))
        at += seconds
    length = int((at + 7 * 1.2 / wpm + 0.5) * rate)

    def envelope(t):
        level = 0.0
        for begin, end in tones:
            rise = min(max((t - begin) / edge + 0.5, 0.0), 1.0)
            fall = min(max((end - t) / edge + 0.5, 0.0), 1.0)
            level = max(level, 0.5 - 0.5 * math.cos(math.pi * min(rise, fall)))
        return level

    frames = bytearray()
    for n in range(length):
        t = n / rate
        level = envelope(t) if tones and tones[0][0] - edge <= t <= tones[-1][1] + edge else 0.0
        frames += struct.pack("<h", int(16000 * level * math.sin(2 * math.pi * frequency * t)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


class Sound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.dirname(os.path.abspath(PROBE))
        cls.desktop = wine.WineDesktop(os.path.join(build, "wine-sound"))
        cls.server = start_sound_with_microphone(cls.desktop)
        cls.probe = wine.Probe(cls.desktop, PROBE)
        cls.kirune = wine.Kirune(cls.desktop, KIRUNE, cls.probe)
        cls.recordings = 0

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def record(self):
        type(self).recordings += 1
        recorder = self.server.recorder(
            os.path.join(self.desktop.root, f"recording-{self.recordings}.raw"))
        self.addCleanup(recorder.stop)
        return recorder

    def play_caption(self):
        return self.kirune.controls()["controls"][PLAY_BUTTON]["text"]

    def heard_wrong(self, samples, morse, wpm=20):
        """What is wrong with a recording of `morse`, or None."""
        runs = sound.keying(samples, 700)
        expected = sound.expected_runs(morse.rstrip(" /"), wpm)
        heard = sound.read_signs(runs, 1.2 / wpm)
        if heard != signs(morse) or len(runs) != len(expected):
            return f"heard {heard}"
        for index, ((on, seconds), (_, nominal)) in enumerate(zip(runs, expected)):
            longest = nominal + (TOLERANCE if on else STRETCHED_GAP)
            if not nominal - TOLERANCE < seconds < longest:
                return f"run {index} lasts {seconds * 1000:.1f} ms, not {nominal * 1000:.1f}"
        return None

    def test_alt_p_is_heard_with_its_timing(self):
        morse = "-.- .- -. .- /"
        self.kirune.paste_into("alt+m", morse)
        # A busy machine can make wine's feed into PulseAudio run dry in the middle of a tone,
        # which splits it: the sound is played again, and one take must be right.
        wrong = []
        for _ in range(TAKES):
            recorder = self.record()
            self.desktop.key("alt+p")
            samples = sound.wait_for_silence_after_tone(recorder)
            recorder.stop()
            wait_for("the caption to return to Play", self.play_caption,
                     lambda caption: caption == "再生(&P)")
            wrong.append(self.heard_wrong(samples, morse))
            if wrong[-1] is None:
                break
        print(f"{self.id()}: takes {wrong}", file=sys.stderr)
        self.assertIsNone(wrong[-1], wrong)

    def test_alt_p_again_stops_within_half_a_second(self):
        self.kirune.paste_into("alt+m", "- " * 200)
        recorder = self.record()
        self.desktop.key("alt+p")
        sound.wait_for_tone(recorder)
        self.assertEqual(self.play_caption(), "停止(&P)")
        stopped_at = len(recorder.samples())
        self.desktop.key("alt+p")
        samples = sound.wait_for_silence_after_tone(recorder)
        delay = (sound.last_tone_sample(samples) - stopped_at) / sound.RATE
        print(f"{self.id()}: silent {delay * 1000:.0f} ms after Stop", file=sys.stderr)
        self.assertLess(delay, 0.5)
        wait_for("the caption to return to Play", self.play_caption,
                 lambda caption: caption == "再生(&P)")

    def test_alt_r_adds_signs_as_they_are_heard_and_alt_r_stops(self):
        wav = os.path.join(self.desktop.root, "words.wav")
        write_keyed_wav(wav, WORDS)
        self.kirune.paste_into("alt+m", "... ")
        self.kirune.wait_for_text(MORSE_BOX, "... ")
        self.desktop.key("alt+r")
        wait_for("the program to record from the default source", self.recording_clients)
        player = self.desktop.start("paplay", ["paplay", f"--device={sound.SINK}", wav])
        wait_for("every sign in the Morse box", lambda: self.kirune.text_of(MORSE_BOX),
                 lambda text: signs(text) == ["..."] + signs(WORDS))
        wait_for("paplay to end", player.poll, lambda code: code is not None)
        self.desktop.key("alt+r")
        wait_for("the closing mark", lambda: self.kirune.text_of(MORSE_BOX),
                 lambda text: text == "... " + WORDS)
        wait_for("the program to stop recording", lambda: not self.recording_clients())

    def choose_in_file_dialog(self, title, windows_path):
        """Types a path into the file dialog `title` once it is up, and takes it."""
        wait_for(f"the dialog {title}", lambda: self.desktop.run(
            "xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False
        ).returncode == 0)
        self.desktop.key("ctrl+a")
        self.desktop.type(windows_path)
        self.desktop.key("Return")

    def windows_path(self, unix_path):
        return "Z:" + unix_path.replace("/", "\\")

    def test_alt_w_saves_the_sound_that_alt_l_reads_back(self):
        self.kirune.paste_into("alt+m", WORDS)
        self.kirune.wait_for_text(MORSE_BOX, WORDS)
        wav = os.path.join(self.desktop.root, "saved.wav")
        self.desktop.key("alt+w")
        self.choose_in_file_dialog("WAV保存", self.windows_path(wav))
        wait_for("the WAV file", lambda: os.path.exists(wav))
        with wave.open(wav, "rb") as saved:
            self.assertEqual((saved.getnchannels(), saved.getsampwidth(), saved.getframerate()),
                             (1, 2, 44100))
            frames = saved.readframes(saved.getnframes())
        samples = struct.unpack(f"<{len(frames) // 2}h", frames)
        self.assertEqual(sound.read_signs(sound.keying(samples, 700), 1.2 / 20), signs(WORDS))

        self.desktop.key("alt+m", "ctrl+a", "BackSpace")
        self.kirune.wait_for_text(MORSE_BOX, "")
        self.desktop.key("alt+l")
        self.choose_in_file_dialog("音声ファイルを聞き取る", self.windows_path(wav))
        self.kirune.wait_for_text(MORSE_BOX, WORDS)

    def recording_clients(self):
        """The streams recording from the microphone (the remap module's own stream on the
        sink's monitor is not one of them)."""
        sources = self.desktop.run("pactl", "list", "short", "sources").stdout.decode()
        microphone = [line.split()[0] for line in sources.splitlines()
                      if line.split()[1:2] == [MICROPHONE]]
        outputs = self.desktop.run("pactl", "list", "short", "source-outputs").stdout.decode()
        return [line for line in outputs.splitlines() if line.split()[1:2] == microphone]


if __name__ == "__main__":
    KIRUNE, PROBE = (os.path.abspath(path) for path in sys.argv[1:3])
    del sys.argv[1:3]
    wine.main()
