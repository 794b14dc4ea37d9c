#!/usr/bin/env python3
"""From a press of Play to the first tone sample at the sound server's sink, measured from
outside: the window runs in a private X server with a PulseAudio of its own whose null sink
is recorded, and each press is timed against the recording.

Usage: bench/play_latency.py PATH_TO_KIRUNE [RUNS]

The recording's clock is tied to the wall clock by polling the file as it grows: the file is
never ahead of the sink, so the smallest lag seen puts each sample on the wall clock a little
late, which makes every figure an upper bound. The sound is "." at 20 WPM: its first tone
reaches half strength 50 ms after the sound starts, the lead-in. Mouse clicks and Alt+P are
measured apart; Alt+P adds the press animation Qt shows before it clicks.
"""

import os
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


class Clock:
    """Wall-clock time of a recorded sample, from the least-lagged look at the file."""

    def __init__(self, recorder):
        self.recorder = recorder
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


def measure(clock, press):
    start = clock.look()
    # Tie the clock down before the press.
    end = time.monotonic() + 0.3
    while time.monotonic() < end:
        clock.look()
        time.sleep(0.005)
    pressed = time.monotonic()
    press()
    found = wait_for("the tone", lambda: first_loud(clock.recorder.samples(), start) or None)
    for _ in range(20):
        clock.look()
        time.sleep(0.005)
    sound.wait_for_silence_after_tone(clock.recorder, quiet_seconds=0.5)
    return clock.time_of(found) - pressed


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

        def click():
            desktop.xdotool("click", "1")

        def alt_p():
            desktop.key("alt+p")

        results = {}
        for name, press in (("click", click), ("Alt+P", alt_p)):
            times = [measure(clock, press) for _ in range(runs)]
            results[name] = times
        for name, times in results.items():
            ms = [t * 1000 for t in times]
            print(f"{name:6} first {ms[0]:6.1f} ms, median {statistics.median(ms):6.1f} ms, "
                  f"min {min(ms):6.1f}, max {max(ms):6.1f} ({len(ms)} presses)")
        recorder.stop()
    finally:
        desktop.close()
        desktop.remove()


if __name__ == "__main__":
    main()
