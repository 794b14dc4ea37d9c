#pragma once

#include <array>
#include <string_view>

namespace kirune {

// The kana table: KanaChars[i] (one Shift_JIS double-byte character) is written as the
// two code letters KanaCodes[i].
inline constexpr std::array<std::string_view, 77> KanaChars = {
    "\x82\xA0",  // あ
    "\x82\xA2",  // い
    "\x82\xA4",  // う
    "\x82\xA6",  // え
    "\x82\xA8",  // お
    "\x82\xA9",  // か
    "\x82\xAB",  // き
    "\x82\xAD",  // く
    "\x82\xAF",  // け
    "\x82\xB1",  // こ
    "\x82\xAA",  // が
    "\x82\xAC",  // ぎ
    "\x82\xAE",  // ぐ
    "\x82\xB0",  // げ
    "\x82\xB2",  // ご
    "\x82\xB3",  // さ
    "\x82\xB5",  // し
    "\x82\xB7",  // す
    "\x82\xB9",  // せ
    "\x82\xBB",  // そ
    "\x82\xB4",  // ざ
    "\x82\xB6",  // じ
    "\x82\xB8",  // ず
    "\x82\xBA",  // ぜ
    "\x82\xBC",  // ぞ
    "\x82\xBD",  // た
    "\x82\xBF",  // ち
    "\x82\xC2",  // つ
    "\x82\xC4",  // て
    "\x82\xC6",  // と
    "\x82\xBE",  // だ
    "\x82\xC0",  // ぢ
    "\x82\xC3",  // づ
    "\x82\xC5",  // で
    "\x82\xC7",  // ど
    "\x82\xC8",  // な
    "\x82\xC9",  // に
    "\x82\xCA",  // ぬ
    "\x82\xCB",  // ね
    "\x82\xCC",  // の
    "\x82\xCD",  // は
    "\x82\xD0",  // ひ
    "\x82\xD3",  // ふ
    "\x82\xD6",  // へ
    "\x82\xD9",  // ほ
    "\x82\xCE",  // ば
    "\x82\xD1",  // び
    "\x82\xD4",  // ぶ
    "\x82\xD7",  // べ
    "\x82\xDA",  // ぼ
    "\x82\xDC",  // ま
    "\x82\xDD",  // み
    "\x82\xDE",  // む
    "\x82\xDF",  // め
    "\x82\xE0",  // も
    "\x82\xE2",  // や
    "\x82\xE4",  // ゆ
    "\x82\xE6",  // よ
    "\x82\xE7",  // ら
    "\x82\xE8",  // り
    "\x82\xE9",  // る
    "\x82\xEA",  // れ
    "\x82\xEB",  // ろ
    "\x82\xED",  // わ
    "\x82\xF0",  // を
    "\x82\xF1",  // ん
    "\x81\x41",  // 、
    "\x81\x42",  // 。
    "\x82\x9F",  // ぁ
    "\x82\xA1",  // ぃ
    "\x82\xA3",  // ぅ
    "\x82\xA5",  // ぇ
    "\x82\xA7",  // ぉ
    "\x82\xC1",  // っ
    "\x82\xE1",  // ゃ
    "\x82\xE3",  // ゅ
    "\x82\xE5",  // ょ
};

inline constexpr std::array<std::string_view, 77> KanaCodes = {
    "aa", "ii", "uu", "ee", "oo", "ka", "ki", "ku", "ke", "ko", "ga", "gi", "gu", "ge", "go", "sa",
    "si", "su", "se", "so", "za", "zi", "zu", "ze", "zo", "ta", "ti", "tu", "te", "to", "da", "di",
    "du", "de", "do", "na", "ni", "nu", "ne", "no", "ha", "hi", "hu", "he", "ho", "ba", "bi", "bu",
    "be", "bo", "ma", "mi", "mu", "me", "mo", "ya", "yu", "yo", "ra", "ri", "ru", "re", "ro", "wa",
    "wo", "nn", ",,", "..", "la", "li", "lu", "le", "lo", "qu", "xa", "xu", "xo",
};

// The Morse table: CodeLetters[i] is sent as MorseCodes[i] (International Morse code).
inline constexpr std::array<std::string_view, 28> CodeLetters = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
    "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", ",", ".",
};

inline constexpr std::array<std::string_view, 28> MorseCodes = {
    ".-",  "-...", "-.-.", "-..",  ".",    "..-.", "--.",    "....",   "..",  ".---",
    "-.-", ".-..", "--",   "-.",   "---",  ".--.", "--.-",   ".-.",    "...", "-",
    "..-", "...-", ".--",  "-..-", "-.--", "--..", "--..--", ".-.-.-",
};

}  // namespace kirune
