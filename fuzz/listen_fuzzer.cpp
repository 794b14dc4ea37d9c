// MorseListener on arbitrary samples at any rate and in blocks of any size: it never fails,
// and what it writes is Morse text in its own format: signs of dots and dashes, each with
// a space, "/ " only after a sign, and "/" at the end.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/morse_listener.h"
#include "support/check.h"

namespace {

using namespace kirune::fuzz;

constexpr double kRates[] = {8000, 11025, 16000, 22050, 44100, 48000, 96000, 192000};

bool IsMorseText(const std::string& text) {
    enum { kStart, kAfterSign, kAfterWordGap } state = kStart;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        if (space == std::string::npos) {
            return text.substr(at) == "/" && state != kAfterWordGap;
        }
        const std::string token = text.substr(at, space - at);
        if (token == "/") {
            if (state != kAfterSign) {
                return false;
            }
            state = kAfterWordGap;
        } else if (!token.empty() && token.find_first_not_of(".-") == std::string::npos) {
            state = kAfterSign;
        } else {
            return false;
        }
        at = space + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const double rate = data.PickValueInArray(kRates);
    const std::size_t block = data.ConsumeIntegralInRange<std::size_t>(1, 4096);
    const bool asFloats = data.ConsumeBool();
    std::vector<float> samples;
    while (data.remaining_bytes() > 0) {
        samples.push_back(asFloats ? data.ConsumeFloatingPoint<float>()
                                   : float(data.ConsumeIntegral<std::int16_t>()) / 32768.0f);
    }
    kirune::MorseListener decoder(rate);
    for (std::size_t at = 0; at < samples.size(); at += block) {
        decoder.Process(std::span(samples).subspan(at, std::min(block, samples.size() - at)));
    }
    decoder.Finish();
    const std::string text = decoder.TakeText();
    if (!IsMorseText(text)) {
        Fail("the decoder writes Morse text in its own format",
             {Number("rate", std::size_t(rate)), Number("block", block),
              Number("samples", samples.size()), Bytes("text", text)});
    }
    return 0;
}
