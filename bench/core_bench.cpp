// Throughput of the conversions on large texts, beside a memcpy of the same size as
// the reference for what this machine can move at all.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <random>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"
#include "random_texts.h"

namespace {

using kirune::SjisText;
using kirune::bench::RandomKana;
using kirune::bench::RandomMorse;
using kirune::bench::RandomWabunMorse;

constexpr std::int64_t kMiB = 1 << 20;

template <SjisText (*Input)(std::size_t), SjisText (*Convert)(const SjisText&)>
void Throughput(benchmark::State& state) {
    const SjisText input = Input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Convert(input));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The streamed form as kirune-cli runs it: 64 KiB pieces, each result into a block used
// again, so that only the conversion is timed, not fresh memory.
template <SjisText (*Input)(std::size_t), typename Streamer>
void StreamedThroughput(benchmark::State& state) {
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    const SjisText input = Input(static_cast<std::size_t>(state.range(0)));
    SjisText result;
    for (auto _ : state) {
        Streamer streamer;
        for (std::size_t at = 0; at < input.size(); at += kPiece) {
            result.clear();
            streamer.Add(std::string_view(input).substr(at, kPiece), result);
            benchmark::DoNotOptimize(result.data());
        }
        result.clear();
        streamer.Finish(result);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Memcpy(benchmark::State& state) {
    const SjisText input = RandomKana(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        SjisText copy(input.size(), '\0');
        std::memcpy(copy.data(), input.data(), input.size());
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Memcpy)->Arg(kMiB)->Arg(16 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput<RandomKana, kirune::EncodeKana>)
    ->Name("EncodeKana")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput<RandomMorse, kirune::DecodeMorse>)
    ->Name("DecodeMorse")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedThroughput<RandomKana, kirune::KanaEncoder>)
    ->Name("KanaEncoder")
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedThroughput<RandomMorse, kirune::MorseDecoder>)
    ->Name("MorseDecoder")
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput<RandomKana, kirune::EncodeWabun>)
    ->Name("EncodeWabun")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput<RandomWabunMorse, kirune::DecodeWabun>)
    ->Name("DecodeWabun")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedThroughput<RandomKana, kirune::WabunEncoder>)
    ->Name("WabunEncoder")
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedThroughput<RandomWabunMorse, kirune::WabunDecoder>)
    ->Name("WabunDecoder")
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Throughput<RandomMorse, kirune::FormatForClipboard>)
    ->Name("FormatForClipboard")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // glibc hands blocks above 32 MiB back to the system when they are freed, so the largest
    // results would be written to fresh pages in every iteration while smaller ones reuse
    // warm memory. Keeping freed memory makes the sizes compare like with like.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
