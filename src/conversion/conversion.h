#pragma once

#include "shared/sjis_text.h"

namespace kirune {

// Hiragana to Morse text: two signs per kana of the kana table, each sign followed by one
// space, then "/". Line breaks (CR LF) are removed first and anything outside the table is
// dropped; the result never holds a line break.
SjisText EncodeKana(const SjisText& hiragana);

// Morse text back to hiragana. Signs end at a space (a last sign without one is not read),
// CR LF is removed first, and letters are paired from the first one; pairs and signs
// outside the tables are dropped. The result holds only kana-table characters.
SjisText DecodeMorse(const SjisText& morse);

// EncodeKana over a text that comes in pieces of any size, down to single bytes: the
// pieces' results joined are the whole text's, byte for byte. A piece is taken up to the
// last place where the two sides cannot meet (a character start with no kana and no line
// break across it); the rest waits for the next piece.
class KanaEncoder {
  public:
    // Appends the signs of what is certain so far.
    void Add(std::string_view hiragana, SjisText& morse);
    // Appends the signs of what is left and the end mark.
    void Finish(SjisText& morse);

  private:
    // How much of a piece is joined to the kept bytes to look for the first cut.
    static constexpr std::size_t kJoinedBytes = 64;

    SjisText kept_;
    SjisText joined_;
};

// DecodeMorse over a text that comes in pieces, as KanaEncoder: a piece is read up to its
// last space, and an unpaired letter waits for its partner.
class MorseDecoder {
  public:
    void Add(std::string_view morse, SjisText& kana);

    // Add in two halves, for a piece that ends with a space and follows text added so far
    // that ends with one (or none): ReadLetters reads its signs' code letters and may run on
    // any thread, ahead of the decoder; AddLetters then pairs them in text order.
    static void ReadLetters(std::string_view morse, SjisText& letters);
    void AddLetters(std::string_view letters, SjisText& kana);

    // What follows the last space is never read.
    void Finish(SjisText& kana);

  private:
    SjisText kept_;
    SjisText joined_;
    char unpaired_ = '\0';
};

}  // namespace kirune
