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

}  // namespace kirune
