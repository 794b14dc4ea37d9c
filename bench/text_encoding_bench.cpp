// Throughput of the text boxes' encoding: Unicode to Shift_JIS when a box is read, and back
// when it is written, for Morse text (ASCII), for kana, and for kanji, which take the tables.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "random_texts.h"
#include "text/cp932.h"
#include "text/text_encoding.h"

namespace {

using kirune::SjisText;
using kirune::bench::RandomKana;
using kirune::bench::RandomMorse;

constexpr std::int64_t kMiB = 1 << 20;

// Random kanji of JIS levels 1 and 2 (lead bytes 0x89-0x9F), `size` bytes of them.
SjisText RandomKanji(std::size_t size) {
    std::mt19937 random(42);
    SjisText text;
    text.reserve(size);
    while (text.size() < size) {
        const auto lead = static_cast<unsigned char>(0x89 + random() % (0x9F - 0x89 + 1));
        const auto trail = static_cast<unsigned char>(0x40 + random() % (0xFC - 0x40 + 1));
        if (kirune::text::Cp932DoubleByte(lead, trail) != 0) {
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
    }
    return text;
}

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
        // As a box takes it: into a string of its own, not cleared first.
        const auto unicode = std::make_unique_for_overwrite<char16_t[]>(text.size());
        kirune::AdviseHugePages(unicode.get(), text.size() * sizeof(char16_t));
        benchmark::DoNotOptimize(kirune::text::FromSjisInto(text, unicode.get()));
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
BENCHMARK(ToSjis<RandomKanji>)
    ->Name("ToSjis/kanji")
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

BENCHMARK(FromSjis<RandomKanji>)
    ->Name("FromSjis/kanji")
    ->Arg(kMiB)
    ->Arg(16 * kMiB)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
