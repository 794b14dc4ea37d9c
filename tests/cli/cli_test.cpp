// kirune-cli run as a process, checked against the window's own functions on the same text:
// what the boxes read (QString::fromUtf8, PlainTextToSjis), the command, and what a box shows
// (FromSjis).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <random>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"
#include "text/text_encoding.h"

namespace kirune {

namespace {

using Convert = SjisText (*)(const SjisText&);

// Pairs a command line with the library function whose result that command's output must match;
// the loops over kOperations run the process and the function on the same input.
struct Operation {
    const char* command;  // with its options, between spaces
    // Works on Shift_JIS text; the CLI's output is compared with it only after the text has gone
    // through the same UTF-8 decoding and display conversion as the window.
    Convert convert;

    // Splits on single spaces, so "encode --wabun" becomes {"encode", "--wabun"}; two spaces in a
    // row would give an empty argument.
    QStringList Arguments() const { return QString::fromLatin1(command).split(' '); }
};

// Five commands; "format" has no Wabun form, which the failures rows check by expecting "--wabun"
// to be refused there.
constexpr Operation kOperations[] = {
    {"encode", EncodeKana},          {"decode", DecodeMorse},
    {"format", FormatForClipboard},  {"encode --wabun", EncodeWabun},
    {"decode --wabun", DecodeWabun},
};

// exitCode keeps -1 when the process did not exit normally (a crash or a signal), so comparing it
// with 0 fails instead of reading a meaningless code.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Writes all input and then closes standard input, so the CLI sees end of input and can finish;
// standard output and error are read only after the process has ended.
Result RunCli(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(KIRUNE_CLI), arguments);
    if (!process.waitForStarted()) {
        // qFatal stops the whole test run rather than just this test, since no later test can run
        // without the program.
        qFatal("kirune-cli does not start");
    }
    process.write(input);
    process.closeWriteChannel();
    // Two minutes, because the long rows run five commands over hundreds of thousands of
    // characters.
    if (!process.waitForFinished(120000)) {
        qFatal("kirune-cli does not end");
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Decodes the bytes the way a QString does, so invalid UTF-8 is replaced as the box would do, then
// passes the UTF-16 code units on; an emoji therefore arrives as two units.
SjisText AsBoxReadsIt(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return text::PlainTextToSjis(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

// What a box shows for Shift_JIS bytes, as UTF-8.
QByteArray AsBoxShowsIt(const SjisText& sjis) {
    // FromSjis gives UTF-16, which is wrapped in a QString only to turn it into UTF-8.
    const std::u16string text = text::FromSjis(sjis);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
        .toUtf8();
}

// What the window shows for `utf8` typed or pasted into the box the command reads.
QByteArray WindowResult(Convert convert, const QByteArray& utf8) {
    // The newline matches the single line end the CLI writes after its result, which the window
    // does not show.
    return AsBoxShowsIt(convert(AsBoxReadsIt(utf8))) + '\n';
}

// Draws `count` rows of KanaChars with a fixed seed, so each data row is the same on every run;
// each caller uses its own seed so the long rows differ.
QByteArray RandomKanaUtf8(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> row(0, KanaChars.size() - 1);
    SjisText sjis;
    for (std::size_t i = 0; i < count; ++i) {
        sjis += KanaChars[row(random)];
    }
    return AsBoxShowsIt(sjis);
}

// EncodeKana's Shift_JIS result is handed to the CLI byte for byte as its UTF-8 input.
QByteArray Morse(const QByteArray& kanaUtf8) {
    return QByteArray::fromStdString(EncodeKana(AsBoxReadsIt(kanaUtf8)));
}

QByteArray WabunMorse(const QByteArray& textUtf8) {
    return QByteArray::fromStdString(EncodeWabun(AsBoxReadsIt(textUtf8)));
}

// Kana of every kind, marks, digits, a call sign and word gaps.
const QByteArray kWabunText = "JA1ABCです　ｶﾞｯｺｳ、ヴ\nabc 123 ぱぴ（ゐ）";

}  // namespace

// Each slot starts the built program at the path in KIRUNE_CLI as a child process.
class CliTest : public QObject {
    Q_OBJECT

  private slots:
    // Rows cover text the box's UTF-8 decoding changes before conversion (combining marks,
    // line-end variants, byte order marks, invalid bytes, NUL) and long rows that the CLI must
    // stream in many pieces.
    void agreesWithTheWindow_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("kana") << QByteArray("きょう、はれ。");
        // U+3099 and U+309A are the combining voiced and semi-voiced marks, sent as separate
        // characters after the kana.
        QTest::newRow("decomposed voiced mark") << QByteArray("か\u3099ぱ\u309Aは");
        QTest::newRow("katakana and kanji") << QByteArray("カナ漢字かな");
        QTest::newRow("emoji") << QByteArray("か😀な -.- 😀.- ");
        QTest::newRow("LF lines") << QByteArray("かな\nきょう\n");
        QTest::newRow("CR LF lines") << QByteArray("かな\r\nきょう\r\n");
        QTest::newRow("lone CR, CR CR LF") << QByteArray("か\rな\r\r\nは");
        QTest::newRow("no-break space, line separator") << QByteArray("-.-\u00A0.-\u2028-. .- /");
        // A byte order mark both at the start and inside the text.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF-.- .- /\xEF\xBB\xBF");
        // Truncated sequences, a byte that never occurs in UTF-8 and an overlong encoding of '/'.
        QTest::newRow("invalid UTF-8") << QByteArray("\xE3\x81-.- \xFF.- \xE3 /\xC0\xAF");
        // The explicit length keeps the NUL and the bytes after it; the constructor without a
        // length would stop at the NUL.
        QTest::newRow("NUL") << QByteArray("-.-\0 .- /", 9);
        QTest::newRow("Morse") << Morse("きょう、はれ。");
        QTest::newRow("Morse with breaks") << QByteArray("-.- .-\r\n -. .- \n/");
        QTest::newRow("Morse without end") << QByteArray("-.- .- -. .-");
        QTest::newRow("long kana") << RandomKanaUtf8(200000, 1);
        QTest::newRow("long Morse") << Morse(RandomKanaUtf8(100000, 2));
        QTest::newRow("Wabun text") << kWabunText;
        // Extra signs, a line break inside the Morse and a last letter without an end mark are
        // appended after a complete Wabun encoding.
        QTest::newRow("Wabun Morse") << WabunMorse(kWabunText) + "-..--- / .. -. \n.- ";
        QTest::newRow("long Wabun Morse") << WabunMorse(RandomKanaUtf8(100000, 9) + kWabunText);
        // Formatting first gives Morse already broken into lines, the form a user would paste
        // back.
        QTest::newRow("long Morse in lines") << QByteArray::fromStdString(
            FormatForClipboard(Morse(RandomKanaUtf8(50000, 3)).toStdString()));
        // Blocks of plain ASCII, which pass unconverted, between blocks that need converting.
        QTest::newRow("long Morse with a few other characters")
            << Morse(RandomKanaUtf8(30000, 6)) + "か\u3099\n" + Morse(RandomKanaUtf8(30000, 7)) +
                   "\xF0\x9F\x98\x80" + Morse(RandomKanaUtf8(30000, 8)) + "\r";
    }

    // Every row runs all five commands; QFAIL with the command name replaces QCOMPARE on the
    // output so that megabytes of mismatched text are not printed.
    void agreesWithTheWindow() {
        QFETCH(QByteArray, text);
        for (const Operation& operation : kOperations) {
            const Result result = RunCli(operation.Arguments(), text);
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.err, QByteArray());
            if (result.out != WindowResult(operation.convert, text)) {
                QFAIL(qPrintable(
                    QStringLiteral("%1 differs from the window").arg(operation.command)));
            }
        }
    }

    // The same text named as a file, piped in with "-", and named after "--", which ends the
    // options so the path is read as an operand.
    void readsAFileAndTheDashAsStandardInput() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("letter.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("かな\r\nはれ");
        file.close();
        // The expected bytes come from the window's functions, not from a hand-written string.
        const QByteArray expected = WindowResult(EncodeKana, "かな\r\nはれ");
        QCOMPARE(RunCli({"encode", path}).out, expected);
        QCOMPARE(RunCli({"encode", "-"}, "かな\r\nはれ").out, expected);
        QCOMPARE(RunCli({"encode", "--", path}).out, expected);
    }

    // Small inputs with the exact bytes expected, trailing newline included.
    void conversionCases_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("かな") << "encode" << QByteArray("かな") << QByteArray("-.- .- -. .- /\n");
        QTest::newRow("decomposed が")
            << "encode" << QByteArray("か\u3099") << QByteArray("--. .- /\n");
        // Only the end mark "/" is left in the output.
        QTest::newRow("kanji dropped") << "encode" << QByteArray("漢カ") << QByteArray("/\n");
        QTest::newRow("emoji as ?") << "format" << QByteArray("😀") << QByteArray("?\n");
        // The LF the user typed comes out as CR LF; the final LF is the CLI's own line end.
        QTest::newRow("LF kept as CR LF")
            << "format" << QByteArray(".-\n-") << QByteArray(".-\r\n-\n");
        QTest::newRow("back to kana")
            << "decode" << QByteArray("-.- .- -. .- /") << QByteArray("かな\n");
        QTest::newRow("Wabun") << "encode --wabun" << QByteArray("JA1 か\u3099")
                               << QByteArray("...-. .--- .- .---- / -..--- .-.. .. /\n");
        QTest::newRow("Wabun back")
            << "decode --wabun" << QByteArray("...-. .--- .- .---- / -..--- .-.. .. .. /")
            << QByteArray("JA1 が゛\n");
    }

    void conversionCases() {
        QFETCH(QString, command);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, out);
        QCOMPARE(RunCli(command.split(' '), text).out, out);
    }

    // With --sjis the input bytes go to the function unchanged, so the output must equal the
    // library result plus one newline, with no UTF conversion on either side.
    void sjisBytesAsTheyAre() {
        const SjisText kana = "\x82\xA9\x82\xC8\r\n\x82\xCD" /* かな CR LF は */;
        const SjisText lone = "\x82" /* a lone lead byte */;
        for (const Operation& operation : kOperations) {
            // Plain Shift_JIS kana, its Morse, and that Morse between lone 0x82 lead bytes at both
            // ends.
            for (const SjisText& text : {kana, EncodeKana(kana), lone + EncodeKana(kana) + lone}) {
                const Result result =
                    RunCli(operation.Arguments() << "--sjis", QByteArray::fromStdString(text));
                QCOMPARE(result.out, QByteArray::fromStdString(operation.convert(text) + "\n"));
            }
        }
    }

    // Decoding what encode wrote gives the kana back, and so does decoding after format has broken
    // the Morse into CR LF lines.
    void roundTrip() {
        const QByteArray kana = RandomKanaUtf8(30000, 4);
        const Result morse = RunCli({"encode"}, kana);
        QCOMPARE(RunCli({"decode"}, morse.out).out, kana + '\n');
        const Result lines = RunCli({"format"}, morse.out);
        QCOMPARE(RunCli({"decode"}, lines.out).out, kana + '\n');
    }

    // Exit status 1 is expected for files and resources, 2 for usage; err is a part the message
    // must contain, not all of it.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("missing file")
            << QStringList{"encode", "/nonexistent/letter.txt"} << 1
            << QByteArray("kirune-cli: /nonexistent/letter.txt: No such file or directory\n");
        QTest::newRow("folder") << QStringList{"decode", "/"} << 1
                                << QByteArray("kirune-cli: /: Is a directory\n");
        QTest::newRow("no command") << QStringList{} << 2 << QByteArray("no command given");
        QTest::newRow("unknown command")
            << QStringList{"sing"} << 2 << QByteArray("unknown command 'sing'");
        QTest::newRow("unknown option")
            << QStringList{"encode", "--fast"} << 2 << QByteArray("unknown option '--fast'");
        QTest::newRow("value to a flag") << QStringList{"encode", "--sjis=1"} << 2
                                         << QByteArray("option '--sjis' takes no value");
        QTest::newRow("Wabun has no clipboard form")
            << QStringList{"format", "--wabun"} << 2 << QByteArray("unknown option '--wabun'");
        QTest::newRow("Wabun for listen without kana")
            << QStringList{"listen", "--wabun", "sound.wav"} << 2
            << QByteArray("option '--wabun' of listen needs '--kana'");
        QTest::newRow("two files")
            << QStringList{"format", "a", "b"} << 2 << QByteArray("extra operand 'b'");
        QTest::newRow("speed too high")
            << QStringList{"play", "--wpm", "61"} << 2
            << QByteArray("option '--wpm' takes a number from 5 to 60, not '61'");
        // The upper bound follows --wpm: at 10 WPM the overall speed may not pass 10.
        QTest::newRow("overall speed above the speed")
            << QStringList{"play", "--wpm=10", "--farnsworth=11"} << 2
            << QByteArray("option '--farnsworth' takes a number from 5 to 10, not '11'");
        QTest::newRow("tone not a number")
            << QStringList{"play", "--tone", "700Hz"} << 2
            << QByteArray("option '--tone' takes a number from 300 to 1500, not '700Hz'");
        QTest::newRow("rate too low")
            << QStringList{"wav", "-o", "out.wav", "--rate", "7999"} << 2
            << QByteArray("option '--rate' takes a number from 8000 to 48000, not '7999'");
        QTest::newRow("wav without a file name")
            << QStringList{"wav"} << 2 << QByteArray("wav needs -o OUT.wav");
        // Only the part up to the path is given; the reason the system reports after it is not
        // compared.
        QTest::newRow("wav into a missing folder")
            << QStringList{"wav", "-o", "/nonexistent/out.wav"} << 1
            << QByteArray("kirune-cli: /nonexistent/out.wav: ");
        QTest::newRow("listen to a missing file")
            << QStringList{"listen", "/nonexistent/sound.wav"} << 1
            << QByteArray("kirune-cli: /nonexistent/sound.wav: No such file or directory\n");
        // Standard input here is the text "かな" that failures() sends, which is not a WAV file.
        QTest::newRow("listen to text")
            << QStringList{"listen", "-"} << 1
            << QByteArray("kirune-cli: standard input: Format not recognised\n");
    }

    // The program's own WAV file of an Encode result, from a path and from standard input,
    // as Morse text and as the kana.
    void listenFile() {
        // The WAV is made at 25 WPM with a 650 Hz tone from the Morse of the kana, then read from
        // a path and from a pipe.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kana.wav"));
        const QByteArray kana = "きょうは、はれ。";
        const QByteArray morse = Morse(kana);
        // The Morse is the wav command's standard input.
        QCOMPARE(RunCli({"wav", "-o", path, "--wpm", "25", "--tone", "650"}, morse).exitCode, 0);
        QCOMPARE(RunCli({"listen", path}).out, morse + '\n');
        // --kana decodes the heard Morse into the kana it was made from.
        QCOMPARE(RunCli({"listen", "--kana", path}).out, kana + '\n');
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole file's bytes go through standard input, named with "-".
        const Result piped = RunCli({"listen", "-"}, file.readAll());
        QCOMPARE(piped.exitCode, 0);
        QCOMPARE(piped.out, morse + '\n');
    }

    // A WAV file of a Wabun encoding, read back into the text's hiragana.
    void listenWabunFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wabun.wav"));
        const QByteArray morse = WabunMorse(kWabunText);
        // The default tone is used here; only the speed is set.
        QCOMPARE(RunCli({"wav", "-o", path, "--wpm", "25"}, morse).exitCode, 0);
        const Result heard = RunCli({"listen", "--kana", "--wabun", path});
        QCOMPARE(heard.exitCode, 0);
        QCOMPARE(heard.out, WindowResult(DecodeWabun, morse));
        // The expected line shows katakana and half-width kana coming back as hiragana (a small ッ
        // as つ), lowercase letters as capitals, and the ideographic space and the line break as
        // spaces.
        QCOMPARE(heard.out, QByteArray("JA1ABCです がつこう、う゛ ABC 123 ぱぴ（ゐ）\n"));
    }

    // The file holds the lead-in and 40 units of 60 ms at the rate asked for, and
    // nothing goes to standard output.
    void wavFile() {
        // At 8000 Hz 40 units of 60 ms are 2.4 s, 19200 samples; the 400 more samples are the 50
        // ms lead-in, each sample two bytes after a 44-byte header.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kana.wav"));
        // "-.- .- -. .- /" counts 9+3+5+3+5+3+5 units for the letters and their gaps, then 7 for
        // the word gap: 40.
        const Result result = RunCli({"wav", "-o", path, "--rate", "8000"}, "-.- .- -. .- /\n");
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QByteArray());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 44 + 2 * 19600);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // Offset 24 holds the sample rate, little-endian: 0x1F40 is 8000.
        QCOMPARE(bytes.mid(24, 4), QByteArray("\x40\x1f\0\0", 4));  // 8000
    }

    // Each row gets "かな" on standard input; nothing may reach standard output, and the message
    // must be one line naming the program.
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        const Result result = RunCli(arguments, "かな");
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith("kirune-cli: ") && result.err.count('\n') == 1 &&
                     result.err.endsWith('\n'),
                 result.err.constData());
        QVERIFY2(result.err.contains(err), result.err.constData());
        if (exitCode == 2) {
            // A usage error must point the user to the help.
            QVERIFY2(result.err.contains("kirune-cli --help"), result.err.constData());
        }
    }

    // At 5 WPM "----- " lasts 22 units of 0.24 s: 9300 of them pass what a WAV file holds
    // at 44100 Hz, and nothing is written.
    void wavTooLong() {
        // 9300 × 22 × 0.24 s is 49104 s, more than the 48695 s (13 h 31 min 35 s) the message
        // gives.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.wav"));
        const Result result =
            RunCli({"wav", "-o", path, "--wpm", "5"}, QByteArray("----- ").repeated(9300));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, "kirune-cli: " + path.toUtf8() +
                                 ": the sound is longer than a WAV file holds at 44100 Hz "
                                 "(13 h 31 min 35 s)\n");
        // The empty folder shows that no partial file is left behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void outputThatCannotBeWritten() {
        QProcess shell;
        shell.start(
            "bash",
            {"-c", QStringLiteral("printf 'かな' | '%1' encode > /dev/full").arg(KIRUNE_CLI)});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 1);
        QCOMPARE(shell.readAllStandardError(),
                 QByteArray("kirune-cli: standard output: No space left on device\n"));
    }

    // Thread stacks larger than the address space left: the conversion's threads cannot
    // start, which is a failure like any other, not a crash.
    void threadThatCannotStart() {
#ifdef KIRUNE_SANITIZED
        QSKIP("the sanitizers reserve more address space at start than the limit leaves");
#endif
        QProcess shell;
        // ulimit -s and -v count KiB: a 4000000 KiB default stack under a 2000000 KiB address
        // limit cannot be reserved for a new thread.
        shell.start("bash", {"-c", QStringLiteral("ulimit -s 4000000 && ulimit -v 2000000 && "
                                                  "printf 'かな' | '%1' encode")
                                       .arg(KIRUNE_CLI)});
        QVERIFY(shell.waitForFinished(60000));
        const QByteArray err = shell.readAllStandardError();
        // The program must end through its own failure path, not by a signal.
        QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
        QCOMPARE(shell.exitCode(), 1);
        QVERIFY2(err.startsWith("kirune-cli: ") && err.count('\n') == 1 && err.endsWith('\n') &&
                     err.contains("Resource temporarily unavailable"),
                 err.constData());
        QCOMPARE(shell.readAllStandardOutput(), QByteArray());
    }

    // The reader leaves after a few bytes: no message, and no failure status.
    void closedPipeEndsQuietly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RandomKanaUtf8(2000000, 5));
        file.close();
        // Run once with SIGPIPE at its default and once ignored, so a write to the closed pipe
        // either raises the signal or fails with an error; both must end in status 0 and no
        // message.
        for (const char* sigpipe : {"default", "ignore"}) {
            const QString trap = QString::fromLatin1(sigpipe) == "ignore" ? "trap '' PIPE; " : "";
            QProcess shell;
            shell.start("bash",
                        {"-c", trap + QStringLiteral("'%1' encode '%2' | head -c 10 >/dev/null; "
                                                     "echo ${PIPESTATUS[0]}")
                                          .arg(KIRUNE_CLI, path)});
            QVERIFY(shell.waitForFinished(60000));
            QCOMPARE(shell.readAllStandardError(), QByteArray());
            QCOMPARE(shell.readAllStandardOutput(), QByteArray("0\n"));
        }
    }

    // Typed or piped in slowly, a line is converted as soon as it comes, not at the end.
    void slowInputFlowsThrough() {
        QProcess process;
        process.start(QStringLiteral(KIRUNE_CLI), {"decode"});
        QVERIFY(process.waitForStarted());
        process.write("-.- .- -. .- /\n");
        QByteArray out;
        // Polls up to 60 s while standard input stays open, so the result can only come from the
        // line already sent.
        for (QDeadlineTimer deadline(60000); !out.contains("かな") && !deadline.hasExpired();) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
        }
        // The output holds only the kana; the newline after it is not written until input ends.
        QCOMPARE(out, QByteArray("かな"));
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        // Closing input brings the final line end.
        QCOMPARE(process.readAllStandardOutput(), QByteArray("\n"));
    }

    void helpAndVersion() {
        const Result help = RunCli({"--help"});
        QCOMPARE(help.exitCode, 0);
        for (const char* line :
             {"encode [--sjis] [--wabun] [FILE]", "decode [--sjis] [--wabun] [FILE]",
              "format [--sjis] [FILE]", "listen [--kana [--wabun]] [FILE]", "--wabun ",
              "printf 'かな' | kirune-cli encode", "kirune-cli decode letter.morse"}) {
            QVERIFY2(help.out.contains(line), line);
        }
        // --help after a command prints the same text.
        QCOMPARE(RunCli({"encode", "--help"}).out, help.out);
        // After "--" the word "--help" is a file name, so the failure is a missing file.
        QCOMPARE(RunCli({"encode", "--", "--help"}).err,
                 QByteArray("kirune-cli: --help: No such file or directory\n"));
        const Result version = RunCli({"--version"});
        QCOMPARE(version.exitCode, 0);
        // KIRUNE_VERSION comes from the build, so the test follows whatever version is built.
        QCOMPARE(version.out, QByteArray("kirune-cli " KIRUNE_VERSION "\n"));
    }
};

}  // namespace kirune

// Runs the tests with a QCoreApplication, which QProcess needs, and no GUI.
QTEST_GUILESS_MAIN(kirune::CliTest)
#include "cli_test.moc"
