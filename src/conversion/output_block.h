#pragma once

#include <array>
#include <cstddef>

#include "shared/sjis_text.h"

namespace kirune::detail {

// Output gathered in a block that stays in cache, appended to the result when full, so
// that a large result is written once.
class OutputBlock {
  public:
    explicit OutputBlock(SjisText& text) : text_(text) {}

    char* Begin() { return block_.data(); }

    // Where to write `bytes` more, the block written so far up to `out`.
    char* MakeRoom(char* out, std::size_t bytes) {
        if (out + bytes <= block_.data() + block_.size()) {
            return out;
        }
        Finish(out);
        return block_.data();
    }

    void Finish(const char* out) {
        text_.append(block_.data(), static_cast<std::size_t>(out - block_.data()));
    }

  private:
    SjisText& text_;
    std::array<char, 4096> block_;
};

}  // namespace kirune::detail
