// kirune-cli end to end: a 32 MiB UTF-8 file of random kana of the table encoded to
// /dev/null, and its Morse text decoded to /dev/null, wall time from start to exit of the
// process, beside a memcpy of the same 32 MiB in the same run.
//
//   kirune_cli_bench PROGRAM [RUNS] [EARLIER]
//
// PROGRAM is the kirune-cli to measure (RUNS: 9). EARLIER, another kirune-cli, runs in turns
// with it, so that a change is judged on the same moments of the machine, whose own speed
// drifts by a quarter within minutes; the ratios are the medians of each pair of runs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "random_texts.h"
#include "text/utf8_text.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{32} << 20;

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double CpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Seconds from starting `program command file` with its output on /dev/null to its exit;
// `cpuSeconds` gets the user and system time of all its threads.
// posix_spawn does not copy this process's large memory map, as fork would.
double RunOnce(const char* program, const char* command, const std::string& file,
               double& cpuSeconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(command),
                               const_cast<char*>(file.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    int status = 0;
    rusage usage{};
    if (error == 0) {
        wait4(child, &status, 0, &usage);
    }
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    cpuSeconds = CpuSeconds(usage);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", program, command);
        std::exit(1);
    }
    return seconds;
}

// The median of a[i] / b[i].
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ratios.push_back(a[i] / b[i]);
    }
    return Median(ratios);
}

// One program's runs: wall and CPU seconds of each.
struct Timings {
    std::vector<double> encode, decode, encodeCpu, decodeCpu;

    void Run(const char* program, const std::string& kanaFile, const std::string& morseFile) {
        double cpu = 0;
        encode.push_back(RunOnce(program, "encode", kanaFile, cpu));
        encodeCpu.push_back(cpu);
        decode.push_back(RunOnce(program, "decode", morseFile, cpu));
        decodeCpu.push_back(cpu);
    }
};

// A copy into fresh memory, as a program that reads a file whole pays for it.
double MemcpyOnce(const std::string& source) {
    const auto start = std::chrono::steady_clock::now();
    char* copy = static_cast<char*>(std::malloc(source.size()));
    std::memcpy(copy, source.data(), source.size());
    volatile char sink = copy[source.size() / 2];
    (void)sink;
    std::free(copy);
    return Seconds(std::chrono::steady_clock::now() - start);
}

// A copy into memory written before, which is what a stream's reused blocks cost.
double WarmMemcpyOnce(const std::string& source, std::string& copy) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), source.data(), source.size());
    volatile char sink = copy[source.size() / 2];
    (void)sink;
    return Seconds(std::chrono::steady_clock::now() - start);
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double LoadAverage() {
    double load = 0;
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file != nullptr) {
        if (std::fscanf(file, "%lf", &load) != 1) {
            load = 0;
        }
        std::fclose(file);
    }
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [RUNS] [EARLIER]\n", argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const char* earlierProgram = argc > 3 ? argv[3] : nullptr;

    // Every kana of the table takes three bytes of UTF-8.
    const std::size_t kana = kFileBytes / 3;
    const std::string text = kirune::text::Utf8OfSjis(kirune::bench::RandomKana(kana * 2));
    char folder[] = "/tmp/kirune-cli-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string kanaFile = std::string(folder) + "/kana.txt";
    const std::string morseFile = std::string(folder) + "/kana.morse";
    Write(kanaFile, text);
    Write(morseFile, kirune::EncodeKana(kirune::bench::RandomKana(kana * 2)) + "\n");

    Timings timings, earlier;
    std::vector<double> copy, warmCopy;
    std::string warm(text.size(), '\0');
    for (int run = 0; run < runs; ++run) {
        // Which goes first changes every round: the first of a pair runs a few per cent
        // slower, after the copies below.
        const bool programFirst = run % 2 == 0 || earlierProgram == nullptr;
        if (programFirst) {
            timings.Run(program, kanaFile, morseFile);
        }
        if (earlierProgram != nullptr) {
            earlier.Run(earlierProgram, kanaFile, morseFile);
        }
        if (!programFirst) {
            timings.Run(program, kanaFile, morseFile);
        }
        copy.push_back(MemcpyOnce(text));
        warmCopy.push_back(WarmMemcpyOnce(text, warm));
    }
    std::printf("%zu kana, %zu bytes of UTF-8, medians of %d, load %.1f\n", kana, text.size(), runs,
                LoadAverage());
    const auto report = [&](const char* what, double seconds, double cpu) {
        std::printf("%-22s %7.1f ms  %6.1f million kana/s  %7.1f MB/s of input", what,
                    seconds * 1e3, static_cast<double>(kana) / seconds / 1e6,
                    static_cast<double>(text.size()) / seconds / 1e6);
        if (cpu > 0) {
            std::printf("  (CPU %.1f ms)", cpu * 1e3);
        }
        std::printf("\n");
    };
    report("memcpy (fresh memory)", Median(copy), 0);
    report("memcpy (warm memory)", Median(warmCopy), 0);
    report("encode", Median(timings.encode), Median(timings.encodeCpu));
    report("decode", Median(timings.decode), Median(timings.decodeCpu));
    if (earlierProgram != nullptr) {
        report("encode, earlier", Median(earlier.encode), Median(earlier.encodeCpu));
        report("decode, earlier", Median(earlier.decode), Median(earlier.decodeCpu));
        std::printf("time / earlier's, paired: encode %.3f, decode %.3f\n",
                    MedianRatio(timings.encode, earlier.encode),
                    MedianRatio(timings.decode, earlier.decode));
    }
    unlink(kanaFile.c_str());
    unlink(morseFile.c_str());
    rmdir(folder);
    return 0;
}
