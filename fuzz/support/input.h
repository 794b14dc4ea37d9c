#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kirune::fuzz {

// Fuzz bytes as text, in one of two forms chosen by the data: the raw bytes, which reach
// every byte value, or the bytes folded onto a small alphabet of the bytes a rule cares
// about, so that matches, line breaks, quotes and lead bytes come up on most runs rather
// than rarely.
class TextSource {
  public:
    TextSource(FuzzedDataProvider& data, std::string_view alphabet)
        : data_(data), alphabet_(alphabet), folded_(data.ConsumeBool()) {}

    std::string Take(std::size_t maxLength) {
        return Fold(data_.ConsumeRandomLengthString(maxLength));
    }

    std::string TakeRest() { return Fold(data_.ConsumeRemainingBytesAsString()); }

  private:
    std::string Fold(std::string bytes) const {
        if (folded_) {
            for (char& ch : bytes) {
                ch = alphabet_[static_cast<unsigned char>(ch) % alphabet_.size()];
            }
        }
        return bytes;
    }

    FuzzedDataProvider& data_;
    std::string_view alphabet_;
    bool folded_;
};

}  // namespace kirune::fuzz
