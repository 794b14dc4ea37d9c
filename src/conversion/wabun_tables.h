#pragma once

#include <array>
#include <string_view>

namespace kirune {

// Wabun code, the Japanese Morse code: one sign per kana, the voicing marks sent as signs
// of their own after the kana they voice. Every text holds Shift_JIS bytes.

struct WabunSign {
    std::string_view character;
    std::string_view sign;
};

// The 48 kana in iroha order, then the marks.
inline constexpr std::array<WabunSign, 55> WabunSigns = {{
    {"\x82\xA2", ".-"},      // い
    {"\x82\xEB", ".-.-"},    // ろ
    {"\x82\xCD", "-..."},    // は
    {"\x82\xC9", "-.-."},    // に
    {"\x82\xD9", "-.."},     // ほ
    {"\x82\xD6", "."},       // へ
    {"\x82\xC6", "..-.."},   // と
    {"\x82\xBF", "..-."},    // ち
    {"\x82\xE8", "--."},     // り
    {"\x82\xCA", "...."},    // ぬ
    {"\x82\xE9", "-.--."},   // る
    {"\x82\xF0", ".---"},    // を
    {"\x82\xED", "-.-"},     // わ
    {"\x82\xA9", ".-.."},    // か
    {"\x82\xE6", "--"},      // よ
    {"\x82\xBD", "-."},      // た
    {"\x82\xEA", "---"},     // れ
    {"\x82\xBB", "---."},    // そ
    {"\x82\xC2", ".--."},    // つ
    {"\x82\xCB", "--.-"},    // ね
    {"\x82\xC8", ".-."},     // な
    {"\x82\xE7", "..."},     // ら
    {"\x82\xDE", "-"},       // む
    {"\x82\xA4", "..-"},     // う
    {"\x82\xEE", ".-..-"},   // ゐ
    {"\x82\xCC", "..--"},    // の
    {"\x82\xA8", ".-..."},   // お
    {"\x82\xAD", "...-"},    // く
    {"\x82\xE2", ".--"},     // や
    {"\x82\xDC", "-..-"},    // ま
    {"\x82\xAF", "-.--"},    // け
    {"\x82\xD3", "--.."},    // ふ
    {"\x82\xB1", "----"},    // こ
    {"\x82\xA6", "-.---"},   // え
    {"\x82\xC4", ".-.--"},   // て
    {"\x82\xA0", "--.--"},   // あ
    {"\x82\xB3", "-.-.-"},   // さ
    {"\x82\xAB", "-.-.."},   // き
    {"\x82\xE4", "-..--"},   // ゆ
    {"\x82\xDF", "-...-"},   // め
    {"\x82\xDD", "..-.-"},   // み
    {"\x82\xB5", "--.-."},   // し
    {"\x82\xEF", ".--.."},   // ゑ
    {"\x82\xD0", "--..-"},   // ひ
    {"\x82\xE0", "-..-."},   // も
    {"\x82\xB9", ".---."},   // せ
    {"\x82\xB7", "---.-"},   // す
    {"\x82\xF1", ".-.-."},   // ん
    {"\x81\x4A", ".."},      // ゛
    {"\x81\x4B", "..--."},   // ゜
    {"\x81\x5B", ".--.-"},   // ー
    {"\x81\x41", ".-.-.-"},  // 、
    {"\x81\x42", ".-.-.."},  // 。
    {"\x81\x69", "-.--.-"},  // （
    {"\x81\x6A", ".-..-."},  // ）
}};

inline constexpr std::string_view kVoicedMark = "\x81\x4A";      // ゛
inline constexpr std::string_view kSemiVoicedMark = "\x81\x4B";  // ゜

// The figures 0 to 9, International signs that mean the same in both modes.
inline constexpr std::array<std::string_view, 10> FigureSigns = {
    "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.",
};

// DO (ホレ) switches to Wabun, SN (ラタ) back to International; each only as one sign.
inline constexpr std::string_view kToWabunSign = "-..---";
inline constexpr std::string_view kToInternationalSign = "...-.";

// A kana sent as its base's sign and a voicing mark's; only these take a mark back when
// decoded (ゔ has no Shift_JIS code, so う and ゛ stay apart).
struct VoicedKana {
    std::string_view base;
    std::string_view voiced;
    std::string_view semiVoiced;  // empty where there is none
};

inline constexpr std::array<VoicedKana, 20> VoicedKanaRows = {{
    {"\x82\xA9", "\x82\xAA", ""},          // か が
    {"\x82\xAB", "\x82\xAC", ""},          // き ぎ
    {"\x82\xAD", "\x82\xAE", ""},          // く ぐ
    {"\x82\xAF", "\x82\xB0", ""},          // け げ
    {"\x82\xB1", "\x82\xB2", ""},          // こ ご
    {"\x82\xB3", "\x82\xB4", ""},          // さ ざ
    {"\x82\xB5", "\x82\xB6", ""},          // し じ
    {"\x82\xB7", "\x82\xB8", ""},          // す ず
    {"\x82\xB9", "\x82\xBA", ""},          // せ ぜ
    {"\x82\xBB", "\x82\xBC", ""},          // そ ぞ
    {"\x82\xBD", "\x82\xBE", ""},          // た だ
    {"\x82\xBF", "\x82\xC0", ""},          // ち ぢ
    {"\x82\xC2", "\x82\xC3", ""},          // つ づ
    {"\x82\xC4", "\x82\xC5", ""},          // て で
    {"\x82\xC6", "\x82\xC7", ""},          // と ど
    {"\x82\xCD", "\x82\xCE", "\x82\xCF"},  // は ば ぱ
    {"\x82\xD0", "\x82\xD1", "\x82\xD2"},  // ひ び ぴ
    {"\x82\xD3", "\x82\xD4", "\x82\xD5"},  // ふ ぶ ぷ
    {"\x82\xD6", "\x82\xD7", "\x82\xD8"},  // へ べ ぺ
    {"\x82\xD9", "\x82\xDA", "\x82\xDB"},  // ほ ぼ ぽ
}};

// Small kana are sent full size.
struct SmallKana {
    std::string_view small;
    std::string_view full;
};

inline constexpr std::array<SmallKana, 10> SmallKanaRows = {{
    {"\x82\x9F", "\x82\xA0"},  // ぁ あ
    {"\x82\xA1", "\x82\xA2"},  // ぃ い
    {"\x82\xA3", "\x82\xA4"},  // ぅ う
    {"\x82\xA5", "\x82\xA6"},  // ぇ え
    {"\x82\xA7", "\x82\xA8"},  // ぉ お
    {"\x82\xC1", "\x82\xC2"},  // っ つ
    {"\x82\xE1", "\x82\xE2"},  // ゃ や
    {"\x82\xE3", "\x82\xE4"},  // ゅ ゆ
    {"\x82\xE5", "\x82\xE6"},  // ょ よ
    {"\x82\xEC", "\x82\xED"},  // ゎ わ
}};

// The half-width katakana and marks 0xA1 to 0xDF as the full-width character each stands
// for, in hiragana; empty for those Wabun has no sign for (｢ ｣ ･).
inline constexpr unsigned char kFirstHalfWidth = 0xA1;
inline constexpr std::array<std::string_view, 0xE0 - kFirstHalfWidth> HalfWidthKana = {
    "\x81\x42",  // ｡ 。
    "",          // ｢
    "",          // ｣
    "\x81\x41",  // ､ 、
    "",          // ･
    "\x82\xF0",  // ｦ を
    "\x82\x9F",  // ｧ ぁ
    "\x82\xA1",  // ｨ ぃ
    "\x82\xA3",  // ｩ ぅ
    "\x82\xA5",  // ｪ ぇ
    "\x82\xA7",  // ｫ ぉ
    "\x82\xE1",  // ｬ ゃ
    "\x82\xE3",  // ｭ ゅ
    "\x82\xE5",  // ｮ ょ
    "\x82\xC1",  // ｯ っ
    "\x81\x5B",  // ｰ ー
    "\x82\xA0",  // ｱ あ
    "\x82\xA2",  // ｲ い
    "\x82\xA4",  // ｳ う
    "\x82\xA6",  // ｴ え
    "\x82\xA8",  // ｵ お
    "\x82\xA9",  // ｶ か
    "\x82\xAB",  // ｷ き
    "\x82\xAD",  // ｸ く
    "\x82\xAF",  // ｹ け
    "\x82\xB1",  // ｺ こ
    "\x82\xB3",  // ｻ さ
    "\x82\xB5",  // ｼ し
    "\x82\xB7",  // ｽ す
    "\x82\xB9",  // ｾ せ
    "\x82\xBB",  // ｿ そ
    "\x82\xBD",  // ﾀ た
    "\x82\xBF",  // ﾁ ち
    "\x82\xC2",  // ﾂ つ
    "\x82\xC4",  // ﾃ て
    "\x82\xC6",  // ﾄ と
    "\x82\xC8",  // ﾅ な
    "\x82\xC9",  // ﾆ に
    "\x82\xCA",  // ﾇ ぬ
    "\x82\xCB",  // ﾈ ね
    "\x82\xCC",  // ﾉ の
    "\x82\xCD",  // ﾊ は
    "\x82\xD0",  // ﾋ ひ
    "\x82\xD3",  // ﾌ ふ
    "\x82\xD6",  // ﾍ へ
    "\x82\xD9",  // ﾎ ほ
    "\x82\xDC",  // ﾏ ま
    "\x82\xDD",  // ﾐ み
    "\x82\xDE",  // ﾑ む
    "\x82\xDF",  // ﾒ め
    "\x82\xE0",  // ﾓ も
    "\x82\xE2",  // ﾔ や
    "\x82\xE4",  // ﾕ ゆ
    "\x82\xE6",  // ﾖ よ
    "\x82\xE7",  // ﾗ ら
    "\x82\xE8",  // ﾘ り
    "\x82\xE9",  // ﾙ る
    "\x82\xEA",  // ﾚ れ
    "\x82\xEB",  // ﾛ ろ
    "\x82\xED",  // ﾜ わ
    "\x82\xF1",  // ﾝ ん
    "\x81\x4A",  // ﾞ ゛
    "\x81\x4B",  // ﾟ ゜
};

// International punctuation, read in International mode as the ASCII it stands for.
struct InternationalMark {
    char character;
    std::string_view sign;
};

inline constexpr std::array<InternationalMark, 13> InternationalMarks = {{
    {'.', ".-.-.-"},
    {',', "--..--"},
    {':', "---..."},
    {'?', "..--.."},
    {'\'', ".----."},
    {'-', "-....-"},
    {'/', "-..-."},
    {'(', "-.--."},
    {')', "-.--.-"},
    {'"', ".-..-."},
    {'=', "-...-"},
    {'+', ".-.-."},
    {'@', ".--.-."},
}};

}  // namespace kirune
