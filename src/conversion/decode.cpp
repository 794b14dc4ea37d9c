#include "conversion/conversion.h"
#include "conversion/index.h"

namespace kirune {

namespace {

using detail::kNoRow;

// Reads signs as they end at a space and pairs their letters as they come, in one pass.
class SignReader {
  public:
    explicit SignReader(SjisText& kana) : kana_(kana) {}

    void Symbol(char byte) {
        ++length_;
        if (byte == '.' || byte == '-') {
            key_ = (key_ << 1) | (byte == '-' ? 1u : 0u);
        } else {
            readable_ = false;
        }
    }

    void EndOfSign() {
        if (readable_ && length_ <= detail::kMaxSignLength) {
            Letter(detail::kLetterBySignKey[key_]);
        }
        key_ = 1;
        length_ = 0;
        readable_ = true;
    }

  private:
    void Letter(char letter) {
        if (letter == '\0') {
            return;
        }
        if (pending_ == '\0') {
            pending_ = letter;
            return;
        }
        const auto row = detail::kKanaRowByCode[detail::PairKey(pending_, letter)];
        if (row != kNoRow) {
            kana_ += KanaChars[row];
        }
        pending_ = '\0';
    }

    SjisText& kana_;
    unsigned key_ = 1;
    std::size_t length_ = 0;
    bool readable_ = true;
    char pending_ = '\0';
};

}  // namespace

SjisText DecodeMorse(const SjisText& morse) {
    const SjisText text = ReplaceAll(morse, "\r\n", "");
    SjisText kana;
    // A kana takes at least two one-symbol signs with their spaces: 4 bytes for 2.
    kana.reserve(text.size() / 2);
    SignReader reader(kana);
    // Whatever follows the last space (the end mark "/") is never read.
    const std::size_t end = text.rfind(' ') + 1;
    for (std::size_t p = 0; p < end; ++p) {
        if (text[p] == ' ') {
            reader.EndOfSign();
        } else {
            reader.Symbol(text[p]);
        }
    }
    return kana;
}

}  // namespace kirune
