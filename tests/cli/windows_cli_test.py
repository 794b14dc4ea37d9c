"""kirune-cli.exe under wine gives the Linux program's bytes and exit statuses, its WAV files
included, and hears them back.

Run by scripts/test-windows, in its wine prefix: python3 windows_cli_test.py KIRUNE-CLI.EXE.
The expected bytes are what kirune-cli gives on Linux for the same input.
"""

import hashlib
import os
import subprocess
import sys
import tempfile

TIMEOUT = 120.0

KANA = "かな\r\nきょう、はれ。\nカナ".encode()
KANA_MORSE = (b"-.- .- -. .- -.- .. -..- --- ..- ..- --..-- --..-- .... .- .-. . "
              b".-.-.- .-.-.- /\n")
FORMAT_IN = b"-.- .- -. .- / " * 12
FORMAT_OUT = (b"-.- .- -. .- / -.- .- -. .- / -.- .- -. .- / -.- .- -. .- /\r\n"
              b" -.- .- -. .- / -.- .- -. .- / -.- .- -. .- / -.- .- -. .- /\r\n"
              b" -.- .- -. .- / -.- .- -. .- / -.- .- -. .- / -.- .- -. .- / \n")

# name, arguments, standard input, standard output, exit status, standard error
CASES = [
    ("encode, LF and CR LF", ["encode"], KANA, KANA_MORSE, 0, b""),
    ("decode", ["decode"], b"-.- .- -. .- / .... .- .-. ..- /\r\n", "かなはる\n".encode(), 0, b""),
    ("format", ["format"], FORMAT_IN, FORMAT_OUT, 0, b""),
    ("encode Shift_JIS", ["encode", "--sjis"], b"\x82\xa9\x82\xc8", b"-.- .- -. .- /\n", 0, b""),
    ("outside the BMP", ["encode"], "ｶﾅ🎉a".encode(), b"/\n", 0, b""),
    ("unknown option", ["decode", "--bogus"], b"", b"", 2,
     b"kirune-cli: unknown option '--bogus' (see 'kirune-cli --help')\n"),
    ("missing file", ["encode", "Z:/no/such.txt"], b"", b"", 1,
     b"kirune-cli: Z:/no/such.txt: No such file or directory\n"),
    ("wav without -o", ["wav"], KANA_MORSE, b"", 2,
     b"kirune-cli: wav needs -o OUT.wav (see 'kirune-cli --help')\n"),
    ("wav rate out of range", ["wav", "-o", "Z:/tmp/unused.wav", "--rate", "7999"], KANA_MORSE,
     b"", 2, b"kirune-cli: option '--rate' takes a number from 8000 to 48000, not '7999' "
     b"(see 'kirune-cli --help')\n"),
    ("listen --wabun alone", ["listen", "--wabun", "Z:/no/such.wav"], b"", b"", 2,
     b"kirune-cli: option '--wabun' of listen needs '--kana' (see 'kirune-cli --help')\n"),
    ("listen to a missing file", ["listen", "Z:/no/such.wav"], b"", b"", 1,
     b"kirune-cli: Z:/no/such.wav: No such file or directory\n"),
    ("listen to what is no sound", ["listen", "-"], b"not a sound", b"", 1,
     b"kirune-cli: standard input: Format not recognised\n"),
    ("wav into a missing folder", ["wav", "-o", "Z:/no/such/x.wav"], KANA_MORSE, b"", 1,
     b"kirune-cli: Z:/no/such/x.wav: No such file or directory\n"),
]

WABUN_MORSE = b".-.. .-. /\n"

# name, Morse text, wav options, listen options, what listen prints. The sound is written to
# a file named in kana, so that its name reaches both commands as UTF-16.
ROUND_TRIPS = [
    ("Morse text", KANA_MORSE, [], [], KANA_MORSE),
    ("kana", KANA_MORSE, ["--wpm", "25", "--tone", "900", "--rate", "16000"], ["--kana"],
     "かなきょう、はれ。\n".encode()),
    ("Wabun kana", WABUN_MORSE, ["--farnsworth", "12"], ["--kana", "--wabun"],
     "かな\n".encode()),
]

# The Linux program's WAV file of "-.- .- -. .- /" at 8000 Hz, byte for byte.
LINUX_WAV_SHA256 = "68f490622d2ee8b23ba30c7182511a25466ac06e36b3de22a69991fdb23ad061"


def run(program, arguments, stdin):
    return subprocess.run(["wine", program, *arguments], input=stdin, capture_output=True,
                          timeout=TIMEOUT)


def main():
    program = sys.argv[1]
    failures = []
    for name, arguments, stdin, stdout, status, stderr in CASES:
        got = run(program, arguments, stdin)
        if (got.stdout, got.returncode, got.stderr) != (stdout, status, stderr):
            failures.append(f"{name}: got {got.stdout!r} {got.returncode} {got.stderr!r}, "
                            f"want {stdout!r} {status} {stderr!r}")

    # A file named in kana, by its UTF-8 name: the arguments reach the program as UTF-16.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "かな.txt")
        with open(path, "wb") as file:
            file.write(KANA)
        got = run(program, ["encode", "Z:" + path], b"")
        if (got.stdout, got.returncode) != (KANA_MORSE, 0):
            failures.append(f"file named in kana: got {got.stdout!r} {got.returncode} "
                            f"{got.stderr!r}")

    with tempfile.TemporaryDirectory() as folder:
        sound = "Z:" + os.path.join(folder, "かな.wav")
        for name, morse, wav_options, listen_options, heard in ROUND_TRIPS:
            wrote = run(program, ["wav", "-o", sound, *wav_options], morse)
            got = run(program, ["listen", *listen_options, sound], b"")
            if (wrote.returncode, wrote.stderr, got.stdout, got.returncode, got.stderr) != (
                    0, b"", heard, 0, b""):
                failures.append(f"wav then listen, {name}: wrote {wrote.returncode} "
                                f"{wrote.stderr!r}, heard {got.stdout!r} {got.returncode} "
                                f"{got.stderr!r}, want {heard!r}")

        # The same bytes as on Linux, and heard from standard input as from a file.
        run(program, ["wav", "-o", sound, "--rate", "8000"], b"-.- .- -. .- /\n")
        with open(sound[2:], "rb") as file:
            wav = file.read()
        if hashlib.sha256(wav).hexdigest() != LINUX_WAV_SHA256:
            failures.append(f"wav: {len(wav)} bytes unlike the Linux program's")
        got = run(program, ["listen", "-"], wav)
        if (got.stdout, got.returncode) != (b"-.- .- -. .- /\n", 0):
            failures.append(f"listen -: got {got.stdout!r} {got.returncode} {got.stderr!r}")

    # A reader that stops early ends the program quietly, as on Linux.
    reader = subprocess.Popen(["head", "-c", "10"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL)
    writer = subprocess.run(["wine", program, "encode"], input="かな\n".encode() * 200000,
                            stdout=reader.stdin, stderr=subprocess.PIPE, timeout=TIMEOUT)
    reader.stdin.close()
    reader.wait(timeout=TIMEOUT)
    if (writer.returncode, writer.stderr) != (0, b""):
        failures.append(f"closed pipe: got {writer.returncode} {writer.stderr!r}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
