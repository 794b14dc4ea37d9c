"""kirune-cli.exe under wine gives the Linux program's bytes and exit statuses.

Run by scripts/test-windows, in its wine prefix: python3 windows_cli_test.py KIRUNE-CLI.EXE.
The expected bytes are what kirune-cli gives on Linux for the same input.
"""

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
]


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
