// Writing sound: an hour of Morse at 44.1 kHz as WAV bytes in memory and as a file through
// the atomic writer, counted in seconds of sound per second ("x_real_time"; at least 1000
// is wanted, an hour in under 4 s). Also the first block of a 50 MB text, which is what a
// press of Play waits for before anything is heard.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "random_texts.h"
#include "sound/keying.h"
#include "sound/tone.h"
#include "sound/wav.h"
#include "sound_file/wav_file.h"

namespace {

using namespace kirune;

// PARIS at 20 WPM lasts 3 s: an hour is 1200 of them.
SjisText HourOfParis() {
    std::string text;
    for (int i = 0; i < 1200; ++i) {
        text += ".--. .- .-. .. ... / ";
    }
    return text;
}

double SoundSeconds(const SjisText& morse, const MorseTiming& timing) {
    return static_cast<double>(MorseToneLength(morse, timing, 44100)) / 44100;
}

void WavBytes(benchmark::State& state) {
    const SjisText morse = HourOfParis();
    const MorseTiming timing;
    for (auto _ : state) {
        WavWriter writer(MorseTone(morse, timing, 700, kWavDefaultRate), kWavDefaultRate,
                         MorseToneLength(morse, timing, kWavDefaultRate));
        std::size_t bytes = 0;
        for (std::string_view piece = writer.Next(); !piece.empty(); piece = writer.Next()) {
            benchmark::DoNotOptimize(piece.data());
            bytes += piece.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(SoundSeconds(morse, timing) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void WavFile(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "kirune-sound-bench-hour.wav";
    const WavJob job{path.string(), HourOfParis(), MorseTiming{}, 700, kWavDefaultRate};
    for (auto _ : state) {
        const WavOutcome outcome =
            WriteWavFile(job, [](std::int64_t, std::int64_t) { return true; });
        if (outcome.result != WavOutcome::Result::Written) {
            state.SkipWithError("the file was not written");
        }
    }
    std::filesystem::remove(path);
    state.counters["x_real_time"] = benchmark::Counter(
        SoundSeconds(job.morse, job.timing) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// Reading the text and rendering the first 10 ms of a 50 MB Morse text.
void FirstBlockOfLargeText(benchmark::State& state) {
    const SjisText morse = bench::RandomMorse(50 << 20);
    const MorseTiming timing;
    std::int16_t block[441];
    for (auto _ : state) {
        ToneGenerator generator = MorseTone(morse, timing, 700, 44100);
        benchmark::DoNotOptimize(generator.Render(std::span<std::int16_t>(block)));
    }
}

BENCHMARK(WavBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WavFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstBlockOfLargeText)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
