#!/usr/bin/env python3
"""Listening end to end, through a real PulseAudio of the test's own: a WAV file that
kirune-cli writes is played into the null sink with paplay, and the sink's monitor,
remapped into an ordinary source (Qt lists no monitor as an input device), is the default
input that the program listens on. Also the window's Alt+L with a file typed into the open
dialog.

Usage: listen_test.py PATH_TO_KIRUNE PATH_TO_KIRUNE_CLI
"""

import os
import signal
import sys
import time

import harness
import sound
from harness import MORSE_BOX, wait_for

KIRUNE = None
KIRUNE_CLI = None

LISTEN_FILE = "alt+l"
LISTEN_MIC = "alt+r"
MICROPHONE = "kirune_mic"

# Several words at 20 WPM: the sound lasts long enough to see signs come while it plays.
WORDS = "-.- .- -. .- / .... .- .-. ..- / -- --- .-. ... . / -.- .. -.- ..- /"


def signs(morse):
    return [token for token in morse.split() if token != "/"]


class ListenTestCase(harness.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = sound.SoundServer(cls.desktop)
        cls.desktop.run("pactl", "load-module", "module-remap-source",
                        f"master={sound.SINK}.monitor", f"source_name={MICROPHONE}")
        cls.desktop.run("pactl", "set-default-source", MICROPHONE)
        cls.wav = cls.write_wav(WORDS)

    @classmethod
    def write_wav(cls, morse):
        text = os.path.join(cls.desktop.root, "words.morse")
        with open(text, "w") as out:
            out.write(morse)
        path = os.path.join(cls.desktop.root, "words.wav")
        cls.desktop.run(KIRUNE_CLI, "wav", "-o", path, text)
        # A second of silence first: what a recording stream hears in its first few hundred
        # milliseconds may never reach the program (a person takes longer to start keying).
        padded = os.path.join(cls.desktop.root, "words-after-silence.wav")
        cls.desktop.run("sox", path, padded, "pad", "1", "0")
        return padded

    def recording_clients(self):
        """The streams recording from the microphone (the remap module's own stream on the
        sink's monitor is not one of them)."""
        sources = self.desktop.run("pactl", "list", "short", "sources").stdout.decode()
        microphone = [line.split()[0] for line in sources.splitlines()
                      if line.split()[1:2] == [MICROPHONE]]
        outputs = self.desktop.run("pactl", "list", "short", "source-outputs").stdout.decode()
        return [line for line in outputs.splitlines() if line.split()[1:2] == microphone]

    def wait_until_listening(self):
        wait_for("the program to record from the default source", self.recording_clients)

    def play(self):
        player = self.desktop.start("paplay", ["paplay", f"--device={sound.SINK}", self.wav])
        self.addCleanup(lambda: player.poll() is None and player.terminate())
        return player


class CommandLine(ListenTestCase):
    def test_listen_prints_signs_as_they_come_and_the_end_mark_at_ctrl_c(self):
        listener = self.desktop.start("kirune-cli-listen", [KIRUNE_CLI, "listen"])
        log = self.desktop.logs[-1][1]
        self.wait_until_listening()
        started = time.monotonic()
        player = self.play()

        def printed():
            with open(log, "rb") as out:
                return out.read().decode(errors="replace")

        first = wait_for("the first sign", printed, lambda text: text.startswith("-.- "))
        self.assertIsNone(player.poll(), f"signs only came after the sound: {first!r}")
        print(f"{self.id()}: first sign printed {time.monotonic() - started:.2f} s after "
              "paplay started", file=sys.stderr)
        wait_for("paplay to end", player.poll, lambda code: code is not None)
        # The last word gap shows as it passes, before anything ends the listening.
        wait_for("every sign and the last word gap", printed, lambda text: text == WORDS)
        listener.send_signal(signal.SIGINT)
        wait_for("kirune-cli listen to end", listener.poll, lambda code: code is not None)
        self.assertEqual(listener.returncode, 0)
        self.assertTrue(printed().endswith(WORDS + "\n"), printed())

    def test_server_that_does_not_answer_ends_it_with_one_line(self):
        self.server.freeze()
        self.addCleanup(self.server.thaw)
        listener = self.desktop.start("kirune-cli-listen", [KIRUNE_CLI, "listen"])
        log = self.desktop.logs[-1][1]
        wait_for("kirune-cli listen to give up", listener.poll, lambda code: code is not None)
        self.assertEqual(listener.returncode, 1)
        with open(log, "rb") as out:
            self.assertEqual(out.read(), b"kirune-cli: listen: the sound server does not answer\n")


class Window(ListenTestCase):
    def start_kirune(self):
        kirune = harness.Kirune(self.desktop, KIRUNE)
        self.addCleanup(self.end, kirune)
        return kirune

    def end(self, kirune):
        if kirune.process.poll() is None:
            kirune.process.terminate()
            kirune.process.wait(timeout=harness.DEADLINE)

    def test_alt_l_reads_a_file_typed_into_the_dialog(self):
        kirune = self.start_kirune()
        kirune.paste_into(MORSE_BOX, "... --- ... /")
        kirune.press(LISTEN_FILE)
        dialog = wait_for("the open dialog", self.open_dialog)
        # No window manager gives the dialog the focus; a slow program may not have taken
        # it yet when the dialog shows, and the name would be typed elsewhere.
        self.desktop.xdotool("windowfocus", "--sync", dialog)
        self.desktop.type(self.wav)
        self.desktop.key("Return")
        wait_for("the dialog to close", lambda: self.open_dialog() is None)
        self.desktop.xdotool("windowfocus", "--sync", kirune.window)
        wait_for("the Morse box to hold what was heard", lambda: kirune.text_of(MORSE_BOX),
                 lambda text: text == WORDS)

    def test_alt_r_adds_signs_as_they_are_heard_and_alt_r_stops(self):
        kirune = self.start_kirune()
        kirune.paste_into(MORSE_BOX, "... ")
        kirune.press(LISTEN_MIC)
        self.wait_until_listening()
        player = self.play()
        wait_for("the first sign in the Morse box", lambda: kirune.text_of(MORSE_BOX),
                 lambda text: text.startswith("... -.- "))
        self.assertIsNone(player.poll(), "signs only came after the sound")
        wait_for("paplay to end", player.poll, lambda code: code is not None)
        wait_for("every sign and the last word gap in the Morse box",
                 lambda: kirune.text_of(MORSE_BOX), lambda text: text == "... " + WORDS)
        kirune.press(LISTEN_MIC)
        wait_for("the closing mark", lambda: kirune.text_of(MORSE_BOX),
                 lambda text: text == "... " + WORDS)
        wait_for("the program to stop recording", lambda: not self.recording_clients())

    def test_server_that_does_not_answer_holds_up_nothing(self):
        """Alt+R gives up with an error box, and the window closes at once, also while it
        still waits for the server."""
        for give_up_first in (True, False):
            with self.subTest(give_up_first=give_up_first):
                kirune = self.start_kirune()
                self.server.freeze()
                self.addCleanup(self.server.thaw)
                kirune.press(LISTEN_MIC)
                if give_up_first:
                    box = wait_for("the error box", self.error_box)
                    self.desktop.xdotool("windowfocus", "--sync", box)
                    self.desktop.key("Return")
                    wait_for("the error box to close", lambda: self.error_box() is None)
                self.desktop.close_window(kirune.window)
                self.assertEqual(wait_for("kirune to end", kirune.process.poll,
                                          lambda code: code is not None), 0)
                self.server.thaw()

    def error_box(self):
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", "^Kirune$",
                                 check=False)
        return found.stdout.decode().split()[0] if found.returncode == 0 else None

    def open_dialog(self):
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name",
                                 "音声ファイルを聞き取る", check=False)
        return found.stdout.decode().split()[0] if found.returncode == 0 else None


if __name__ == "__main__":
    KIRUNE, KIRUNE_CLI = sys.argv[1:3]
    del sys.argv[1:3]
    harness.main()
