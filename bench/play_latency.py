#!/usr/bin/env python3
"""From a press of Play to the first tone sample at the sound server's sink, and from a
press of Stop to the last, measured from outside: the window runs in a private X server
with a PulseAudio of its own whose null sink is recorded, and each press is timed against
the recording.

Usage: bench/play_latency.py PATH_TO_KIRUNE [RUNS]

The recording's clock is tied to the wall clock by polling the file as it grows: the file is
never ahead of the sink, so the smallest lag seen puts each sample on the wall clock a little
late, which makes every figure an upper bound. The sound is "." at 20 WPM: its first tone
reaches half strength 50 ms after the sound starts, the lead-in. Stop is pressed at a random
moment of "-----" at 5 WPM (dashes of 720 ms) and timed to the last loud sample; a press
after which the tone does not sound on without a break to that sample is not counted. Mouse clicks and Alt+P are measured apart; for Alt+P, Alt is held
down first, and the time runs from the P, the key that acts.
"""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
import sound  # noqa: E402
from harness import MORSE_BOX, wait_for  # noqa: E402

# btnPlay's centre in design pixels; Xvfb's 96 dpi scales the 120-dpi design by 0.8.
PLAY_CENTRE = (8 + 121 // 2, 520 + 25 // 2)
SCALE = 96 / 120
# A dash at 5 WPM.
DASH_SECONDS = 3 * 1.2 / 5


class Clock:
    """Wall-clock time of a recorded sample, from the least-lagged look at the file."""

    def __init__(self, recorder):
        self.recorder = recorder
        self.offset = float("inf")

    def reset(self):
        """Forgets earlier looks: the sink's clock and the wall clock drift apart over a run."""
        self.offset = float("inf")

    def look(self):
        now = time.monotonic()
        samples = os.path.getsize(self.recorder.path) // 2
        self.offset = min(self.offset, now - samples / sound.RATE)
        return samples

    def time_of(self, sample):
        return self.offset + sample / sound.RATE


def first_loud(samples, start):
    for i in range(start, len(samples)):
        if abs(samples[i]) > 8000:  # half of -6 dBFS
            return i
    return None


class Press:
    """A way of pressing Play: what is done before the time starts, the press, and what is
    done after it."""

    def __init__(self, press, before=None, after=None):
        self.press = press
        self.before = before or (lambda: None)
        self.after = after or (lambda: None)


def tie_clock(clock, seconds=0.3):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        clock.look()
        time.sleep(0.005)


def timed(clock, press):
    """Presses and returns when the press began on the wall clock."""
    press.before()
    clock.reset()
    tie_clock(clock)
    pressed = time.monotonic()
    press.press()
    press.after()
    return pressed


def measure_start(clock, press):
    start = clock.look()
    pressed = timed(clock, press)
    found = wait_for("the tone", lambda: first_loud(clock.recorder.samples(), start) or None)
    tie_clock(clock, 0.1)
    sound.wait_for_silence_after_tone(clock.recorder, quiet_seconds=0.5)
    return clock.time_of(found) - pressed


def tone_start(samples, end):
    """Where the tone that sounds at `end` began: every 2.3 ms before it back to there holds a
    loud crest of the 700 Hz tone."""
    start = end
    while start >= 100 and max(map(abs, samples[start - 100:start])) > 3000:
        start -= 100
    return start


def measure_stop(clock, start, press):
    """From Stop, pressed at a random moment of the sound, to its last loud sample; None
    unless the press fell into the dash that Stop then cut short, so that the last sample is
    the Stop's and not the end of a dash heard out."""
    begin = clock.look()
    start.before()
    start.press()
    start.after()
    wait_for("the tone", lambda: first_loud(clock.recorder.samples(), begin) or None)
    press.before()
    clock.reset()
    tie_clock(clock, random.uniform(0.2, 1.2))
    pressed = time.monotonic()
    press.press()
    press.after()
    tie_clock(clock)
    samples = sound.wait_for_silence_after_tone(clock.recorder, quiet_seconds=0.5)
    last = sound.last_tone_sample(samples)
    began = tone_start(samples, last)
    at = int((pressed - clock.offset) * sound.RATE)
    if not began <= at < last or (last - began) / sound.RATE > DASH_SECONDS - 0.02:
        return None
    return clock.time_of(last) - pressed


def measure_stops(clock, start, press, runs):
    times = []
    for _ in range(3 * runs):
        if (t := measure_stop(clock, start, press)) is not None:
            times.append(t)
        if len(times) == runs:
            break
    return times


def report(name, times):
    ms = [t * 1000 for t in times]
    print(f"{name:13} first {ms[0]:6.1f} ms, median {statistics.median(ms):6.1f} ms, "
          f"min {min(ms):6.1f}, max {max(ms):6.1f} ({len(ms)} presses)")


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    desktop = harness.Desktop()
    try:
        server = sound.SoundServer(desktop)
        kirune = harness.Kirune(desktop, program)
        kirune.paste_into(MORSE_BOX, ". /")
        recorder = server.recorder(os.path.join(desktop.root, "latency.raw"))
        clock = Clock(recorder)
        x = round(PLAY_CENTRE[0] * SCALE)
        y = round(PLAY_CENTRE[1] * SCALE)
        desktop.xdotool("mousemove", "--window", kirune.window, str(x), str(y))

        click = Press(lambda: desktop.xdotool("click", "1"))
        alt_p = Press(lambda: desktop.xdotool("key", "p"),
                      before=lambda: desktop.xdotool("keydown", "alt"),
                      after=lambda: desktop.xdotool("keyup", "alt"))
        presses = (("click", click), ("Alt+P", alt_p))

        results = {}
        for name, press in presses:
            results[f"{name} to tone"] = [measure_start(clock, press) for _ in range(runs)]
        # At 5 WPM a dash lasts 720 ms: Stop, pressed early in one, falls well inside it.
        kirune.paste_into(MORSE_BOX, "----- " * 30)
        kirune.press("alt+s", "ctrl+a", "5", "Tab")
        for name, press in presses:
            results[f"{name} to quiet"] = measure_stops(clock, click, press, runs)
        for name, times in results.items():
            report(name, times)
        recorder.stop()
    finally:
        desktop.close()
        desktop.remove()


if __name__ == "__main__":
    main()
