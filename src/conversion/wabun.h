#pragma once

#include <cstdint>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune {

// Text to Wabun Morse text, in the format EncodeKana writes: each sign followed by one
// space, "/ " between words, "/" at the end. The text starts in Wabun. A kana (hiragana,
// katakana, half-width) gives its sign, a voiced or semi-voiced one its base's sign and
// ゛ or ゜, a small one the full-size sign; ゛゜ー、。（） their signs; digits their figures
// in either mode. Latin letters are sent in International mode, SN before the first of a
// run and DO before the next kana or mark. A run of spaces, tabs, line breaks and
// ideographic spaces is one word gap, none at the start or the end. Anything else is
// dropped.
SjisText EncodeWabun(const SjisText& text);

// Wabun Morse text back to text: hiragana and marks in Wabun mode, upper-case letters and
// ASCII punctuation in International mode, digits in both. Starts in Wabun; DO and SN
// switch the mode. Signs are read as DecodeMorse reads them (CR LF removed, a sign ends at
// a space); a "/" gives one space between the characters it separates; ゛ or ゜ joins the
// kana before it in the same word when that kana takes it. Signs without a meaning in the
// mode add nothing.
SjisText DecodeWabun(const SjisText& morse);

// EncodeWabun over a text that comes in pieces of any size: the pieces' results joined are
// the whole text's. Only a last lead byte waits for the next piece.
class WabunEncoder {
  public:
    void Add(std::string_view text, SjisText& morse);
    void Finish(SjisText& morse);

  private:
    std::uint8_t state_ = 0;
    char lead_ = '\0';
};

// DecodeWabun over a text that comes in pieces: a piece is read up to its last space. The
// mode, a word gap and a kana that a mark could still join wait across pieces.
class WabunDecoder {
  public:
    void Add(std::string_view morse, SjisText& text);

    // Add in two halves, for a piece that ends with a space and follows text added so far
    // that ends with one (or none): ReadKeys reads what each sign is, one byte a sign, and
    // may run on any thread, ahead of the decoder; AddKeys then reads them in text order.
    static void ReadKeys(std::string_view morse, SjisText& keys);
    void AddKeys(std::string_view keys, SjisText& text);

    void Finish(SjisText& text);

    // What has been read so far and what it may still become.
    struct State {
        bool international = false;
        bool gap = false;       // a "/" since the last character
        bool written = false;   // a character written or held
        std::uint8_t held = 0;  // the meaning of a kana a mark may still join, 0 for none
    };

  private:
    State state_;
    SjisText kept_;
    SjisText joined_;
};

}  // namespace kirune
