"""A private PulseAudio with a null sink for end-to-end sound tests, a recorder of what that
sink plays, and a plain reader of Morse from the recording.

The server runs in the test's own temporary home and runtime folder and is ended by its
process id. The reader knows only the tone's frequency: it measures the tone's strength in
steps of one period, and times where that crosses half of full strength, which is where
the nominal start and end of every element lie.
"""

import math
import os
import signal
import struct

from harness import DEADLINE, wait_for

RATE = 44100
SINK = "kirune_null"


class SoundServer:
    """PulseAudio with a null sink as its default sink, for one Desktop."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.socket = os.path.join(desktop.env["XDG_RUNTIME_DIR"], "pulse-native")
        self.process = desktop.start("pulseaudio", [
            "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
            "--disallow-exit", "--log-target=stderr",
            f"--load=module-null-sink sink_name={SINK} rate={RATE}",
            f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}",
        ])
        # Clients find the server by this, and never start one of their own.
        desktop.env["PULSE_SERVER"] = "unix:" + self.socket
        wait_for("the sound server to answer", self._answers)
        self.desktop.run("pactl", "set-default-sink", SINK)

    def _answers(self):
        if self.process.poll() is not None:
            raise AssertionError(f"pulseaudio ended with status {self.process.returncode}")
        return self.desktop.run("pactl", "info", check=False).returncode == 0

    def freeze(self):
        """Stops the server without closing its socket: clients connect and never hear back."""
        os.kill(self.process.pid, signal.SIGSTOP)

    def thaw(self):
        os.kill(self.process.pid, signal.SIGCONT)

    def recorder(self, path):
        return Recorder(self.desktop, path)


class Recorder:
    """parec on the null sink's monitor: mono 16-bit samples at RATE into a file."""

    def __init__(self, desktop, path):
        self.path = path
        self.process = desktop.start("parec", [
            "parec", "-d", SINK + ".monitor", "--format=s16le", f"--rate={RATE}",
            "--channels=1", "--latency-msec=10", "--raw", path])
        # The stream runs once the file starts growing with the sink's silence.
        wait_for("the recorder to run", lambda: os.path.exists(path) and os.path.getsize(path) > 0)

    def samples(self):
        with open(self.path, "rb") as raw:
            data = raw.read()
        data = data[:len(data) // 2 * 2]
        return struct.unpack(f"<{len(data) // 2}h", data)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def strength(samples, frequency):
    """The tone's amplitude at each sample, measured over one period centred on it: the
    component at `frequency` of a moving window, which treats the rise and the fall of an
    element alike."""
    period = max(2, round(RATE / frequency))
    n = len(samples)
    step = 2 * math.pi * frequency / RATE
    cos_sum = [0.0] * (n + 1)
    sin_sum = [0.0] * (n + 1)
    for i, sample in enumerate(samples):
        cos_sum[i + 1] = cos_sum[i] + sample * math.cos(step * i)
        sin_sum[i + 1] = sin_sum[i] + sample * math.sin(step * i)
    half = period // 2
    out = [0.0] * n
    for i in range(n):
        lo = max(0, i - half)
        hi = min(n, lo + period)
        c = cos_sum[hi] - cos_sum[lo]
        s = sin_sum[hi] - sin_sum[lo]
        out[i] = 2 * math.hypot(c, s) / period
    return out


def keying(samples, frequency):
    """The recording as runs of tone and silence: [(on, seconds)], from the first tone to
    the end of the last, each edge found where the strength crosses half of its peak
    (interpolated between samples)."""
    env = strength(samples, frequency)
    peak = max(env, default=0)
    if peak < 1000:
        return []
    threshold = peak / 2
    edges = []
    for i in range(1, len(env)):
        before, after = env[i - 1] >= threshold, env[i] >= threshold
        if before != after:
            edges.append(i - 1 + (threshold - env[i - 1]) / (env[i] - env[i - 1]))
    return [(k % 2 == 0, (edges[k + 1] - edges[k]) / RATE) for k in range(len(edges) - 1)]


def read_signs(runs, unit):
    """The signs heard: dots and dashes split at gaps of two units or more."""
    signs, sign = [], ""
    for on, seconds in runs:
        if on:
            sign += "." if seconds < 2 * unit else "-"
        elif seconds >= 2 * unit:
            signs.append(sign)
            sign = ""
    if sign:
        signs.append(sign)
    return signs


def expected_runs(morse, wpm, farnsworth=None):
    """The runs that Morse text of signs, single spaces and " / " should sound as, from the
    first tone to the end of the last: PARIS timing, with Farnsworth's stretched gaps when
    the overall speed is lower."""
    unit = 1.2 / wpm
    sign_gap, word_gap = 3 * unit, 7 * unit
    if farnsworth and farnsworth < wpm:
        ta = (60 * wpm - 37.2 * farnsworth) / (farnsworth * wpm)
        sign_gap, word_gap = 3 * ta / 19, 7 * ta / 19
    runs = []
    for w, word in enumerate(morse.split(" / ")):
        for s, sign in enumerate(word.split()):
            if runs:
                runs.append((False, word_gap if s == 0 and w > 0 else sign_gap))
            for e, symbol in enumerate(sign):
                if e:
                    runs.append((False, unit))
                runs.append((True, unit if symbol == "." else 3 * unit))
    return runs


def loud(samples):
    return any(abs(s) > 3000 for s in samples)


def wait_for_silence_after_tone(recorder, quiet_seconds=1.0, deadline=DEADLINE):
    """Polls the recording until it holds a tone followed by `quiet_seconds` of silence, and
    returns its samples."""
    quiet = int(quiet_seconds * RATE)

    def heard_to_the_end():
        samples = recorder.samples()
        return len(samples) > quiet and loud(samples) and not loud(samples[-quiet:])
    wait_for("the sound to be heard to its end", heard_to_the_end, deadline=deadline)
    return recorder.samples()


def wait_for_tone(recorder, deadline=DEADLINE):
    wait_for("a tone to be heard", lambda: loud(recorder.samples()), deadline=deadline)


def last_tone_sample(samples):
    """The index of the last loud sample."""
    for i in range(len(samples) - 1, -1, -1):
        if abs(samples[i]) > 3000:
            return i
    return None
