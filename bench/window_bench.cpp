// The window with large texts: how long Encode and Decode take from the click until the
// result is laid out and painted in its box, and how much memory the program needs at its
// peak. Each measurement runs in a process of its own, so that its peak memory is its own
// and no size inherits another's heap.
//
//   kirune_window_bench [RUNS]           every command and size, RUNS times (default 3)
//   kirune_window_bench encode|decode BYTES   one measurement (what the driver starts)
//
// Encode is given BYTES of random hiragana (Shift_JIS, two bytes a kana); Decode is given
// the Morse text that Encode makes of them, about five times as long, on one line. The
// box a command writes holds an earlier result of the same size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Main.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "qt/desktop/text_box.h"
#include "random_texts.h"

namespace {

using kirune::SjisText;
using kirune::bench::RandomKana;

constexpr long kKiB = 1024;
constexpr long kMiB = 1024 * kKiB;

// User and system time of this process so far: on a loaded machine it varies less than
// the time on the clock.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lets the window finish what the last change started, then paints `box` as the screen
// would show it.
void LayOutAndPaint(QWidget* window, kirune::platform::TextBox* box) {
    QCoreApplication::processEvents();
    box->viewport()->repaint();
    window->repaint();
    QCoreApplication::processEvents();
}

// One measurement: prints the seconds from the click to the painted result and the size
// of the result in bytes.
int Measure(const std::string& command, long size) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "kirune_window_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    kirune::TfrmMain window;
    window.show();
    const bool encode = command == "encode";
    kirune::platform::TextBox* source = encode ? window.mmHiragana : window.mmMorse;
    kirune::platform::TextBox* target = encode ? window.mmMorse : window.mmHiragana;
    QPushButton* button = encode ? window.btnEncode : window.btnDecode;
    // The target holds the result of an earlier command on another text of the same size,
    // which the command overwrites and keeps for undo.
    const auto input = [&](unsigned seed) {
        const SjisText kana = RandomKana(static_cast<std::size_t>(size), seed);
        return encode ? kana : kirune::EncodeKana(kana);
    };
    source->WriteSjis(input(1));
    target->WriteSjis(encode ? kirune::EncodeKana(input(2)) : kirune::DecodeMorse(input(2)));
    LayOutAndPaint(&window, source);
    LayOutAndPaint(&window, target);

    const double cpuBefore = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    button->click();
    LayOutAndPaint(&window, target);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = CpuSeconds() - cpuBefore;

    std::printf("%.3f %.3f\n", seconds, cpuSeconds);
    return 0;
}

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

// Runs one measurement in a child process; its peak resident memory comes with it.
Result RunChild(const char* self, const std::string& command, long size) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string sizeText = std::to_string(size);
        execl(self, self, command.c_str(), sizeText.c_str(), static_cast<char*>(nullptr));
        std::perror("execl");
        _exit(127);
    }
    close(pipeFds[1]);
    char output[256] = {};
    std::size_t used = 0;
    ssize_t got = 0;
    while ((got = read(pipeFds[0], output + used, sizeof output - 1 - used)) > 0) {
        used += static_cast<std::size_t>(got);
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Result result;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output, "%lf %lf", &result.seconds, &result.cpuSeconds) != 2) {
        std::fprintf(stderr, "%s %ld failed (status %d)\n", command.c_str(), size, status);
        std::exit(1);
    }
    result.peakKiB = usage.ru_maxrss;
    return result;
}

std::string SizeName(long size) {
    return size >= kMiB ? std::to_string(size / kMiB) + " MiB"
                        : std::to_string(size / kKiB) + " KiB";
}

int Drive(const char* self, int runs) {
    const long sizes[] = {100 * kKiB, kMiB, 10 * kMiB};
    std::printf("%-8s %-9s %10s %10s %10s %10s\n", "command", "hiragana", "median s", "slowest s",
                "median cpu", "peak MiB");
    for (const char* command : {"encode", "decode"}) {
        for (const long size : sizes) {
            std::vector<double> seconds;
            std::vector<double> cpuSeconds;
            long peakKiB = 0;
            for (int run = 0; run < runs; ++run) {
                const Result result = RunChild(self, command, size);
                seconds.push_back(result.seconds);
                cpuSeconds.push_back(result.cpuSeconds);
                peakKiB = std::max(peakKiB, result.peakKiB);
            }
            std::sort(seconds.begin(), seconds.end());
            std::sort(cpuSeconds.begin(), cpuSeconds.end());
            std::printf("%-8s %-9s %10.3f %10.3f %10.3f %10.1f\n", command, SizeName(size).c_str(),
                        seconds[seconds.size() / 2], seconds.back(),
                        cpuSeconds[cpuSeconds.size() / 2], static_cast<double>(peakKiB) / 1024.0);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        return Measure(argv[1], std::atol(argv[2]));
    }
    const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
    return Drive("/proc/self/exe", runs);
}
