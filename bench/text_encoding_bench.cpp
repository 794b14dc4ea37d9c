// Throughput of the text boxes' encoding: Unicode to Shift_JIS when a box is read, and back
// when it is written, for Morse text (ASCII) and for kana.

#include <benchmark/benchmark.h>

#include <random>

#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "random_texts.h"
#include "text/text_encoding.h"

namespace {

using kirune::SjisText;
using kirune::bench::RandomKana;
using kirune::bench::RandomMorse;

constexpr std::int64_t kMiB = 1 << 20;

template <SjisText (*Input)(std::size_t)>
void ToSjis(benchmark::State& state) {
    const std::u16string text =
        kirune::text::FromSjis(Input(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kirune::text::ToSjis(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

template <SjisText (*Input)(std::size_t)>
void FromSjis(benchmark::State& state) {
    const SjisText text = Input(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kirune::text::FromSjis(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ToSjis<RandomMorse>)
    ->Name("ToSjis/morse")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ToSjis<RandomKana>)
    ->Name("ToSjis/kana")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FromSjis<RandomMorse>)
    ->Name("FromSjis/morse")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FromSjis<RandomKana>)
    ->Name("FromSjis/kana")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
