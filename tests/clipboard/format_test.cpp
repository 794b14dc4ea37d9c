/*
 * Table-driven checks of FormatForClipboard, which breaks Morse text into clipboard lines, and of
 * WrapLines, the general wrapper with a break string, a set of cut bytes and a column limit. Each
 * table is a plain array fed to a parameterized suite, with PrintTo and test::CaseName giving
 * every instance its case name. The first two suites split the result with test::SplitLines and
 * compare either the lines or just their lengths, while the WrapLines suite compares the whole
 * wrapped text.
 */
#include "clipboard/format.h"

#include <gtest/gtest.h>

#include <vector>

#include "conversion/conversion.h"
#include "support/case_name.h"
#include "support/lines.h"
#include "support/sjis.h"

namespace kirune {
namespace {

using test::Repeat;
using test::Sjis;

struct FormatCase {
    const char* name;
    SjisText morse;
    std::vector<std::string> lines;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

// Three bytes, so 20 repeats fill exactly 60 columns.
const std::string kDotDash = ".- ";

// Most cases sit at the 60-column limit and show where the cut falls, what happens to spaces
// beside it and when a cut is left out.
const FormatCase kFormatCases[] = {
    {"short text unchanged", "-.- .- -. .- /", {"-.- .- -. .- /"}},
    {"empty", "", {""}},
    {"cut as soon as 60 columns are counted",
     Repeat(kDotDash, 19) + "--- -/",
     {Repeat(kDotDash, 18) + ".-", " --- -/"}},
    {"one byte left after the cut: no break",
     Repeat(kDotDash, 20) + "/",
     {Repeat(kDotDash, 20) + "/"}},
    {"skipped space leaves one byte: no break",
     Repeat(kDotDash, 19) + "--- /",
     {Repeat(kDotDash, 19) + "--- /"}},
    {"two bytes left after the cut",
     Repeat(kDotDash, 20) + "-- /",
     {Repeat(kDotDash, 19) + ".-", " -- /"}},
    {"two spaces at the cut",
     Repeat(kDotDash, 20) + " .- -- /",
     {Repeat(kDotDash, 19) + ".-", "  .- -- /"}},
    {"existing break after the cut",
     Repeat(kDotDash, 20) + "\r\n.- .- /",
     {Repeat(kDotDash, 19) + ".-", "", ".- .- /"}},
    {"existing break with space after the cut",
     Repeat(kDotDash, 20) + "\r\n .- .- /",
     {Repeat(kDotDash, 19) + ".-", "", " .- .- /"}},
    {"space before a typed break is removed", ".- .- \r\n-- /", {".- .-", "-- /"}},
    {"line after a typed break has no leading space",
     Repeat(kDotDash, 10) + "\r\n" + Repeat(kDotDash, 25),
     {Repeat(kDotDash, 9) + ".-", Repeat(kDotDash, 8) + ".-", " " + Repeat(kDotDash, 16)}},
    {"text without spaces is never cut", std::string(200, '-'), {std::string(200, '-')}},
    {"double-byte characters are never split", Repeat(Sjis("あ"), 40), {Repeat(Sjis("あ"), 40)}},
    {"open quote suppresses every later cut",
     Repeat(kDotDash, 10) + "'" + Repeat(kDotDash, 30),
     {Repeat(kDotDash, 10) + "'" + Repeat(kDotDash, 30)}},
};

class FormatForClipboardTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatForClipboardTest, BreaksLines) {
    EXPECT_EQ(test::SplitLines(FormatForClipboard(GetParam().morse)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatForClipboardTest, testing::ValuesIn(kFormatCases),
                         test::CaseName{});

struct LengthCase {
    const char* name;
    SjisText morse;
    std::vector<std::size_t> lineLengths;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

// Only line breaks are added: 59 + 62 is the 121 bytes of 40 × ".- " plus "/", and 56 + 61 + 5 is
// the 122 bytes of the third case.
const LengthCase kLengthCases[] = {
    {"encoded kana rows",
     EncodeKana(Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねの")),
     {59, 60, 43}},
    {"limit passed at the last byte", Repeat(kDotDash, 40) + "/", {59, 62}},
    {"space after the cut is not counted",
     Repeat(kDotDash, 19) + "--- " + Repeat(kDotDash, 19) + "-- /",
     {56, 61, 5}},
};

class LineLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(LineLengthTest, Lines) {
    std::vector<std::size_t> lengths;
    for (const auto& line : test::SplitLines(FormatForClipboard(GetParam().morse))) {
        lengths.push_back(line.size());
    }
    EXPECT_EQ(lengths, GetParam().lineLengths);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineLengthTest, testing::ValuesIn(kLengthCases), test::CaseName{});

// breakString is inserted at each cut, breakBytes is the set of bytes a cut may follow, and
// maxColumn is the column limit.
struct WrapCase {
    const char* name;
    SjisText text;
    std::string breakString;
    std::string breakBytes;
    std::size_t maxColumn;
    SjisText wrapped;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

// Short columns of 3 or 4 show each rule on a few bytes; for example "ab cd efg" at 4 cuts after
// each space, giving "ab |cd |efg".
const WrapCase kWrapCases[] = {
    {"cut keeps the space on the line", "ab cd efg", "|", " ", 4, "ab |cd |efg"},
    {"no break when one byte is left", "ab cd ef", "|", " ", 4, "ab |cd ef"},
    {"cut point must follow the line's first byte", " abcdef gh", "|", " ", 4, " abcdef |gh"},
    {"closing quote: bytes after it are not skipped", "a 'b c'  de", "|", " ", 3, "a |'b c' | de"},
    {"other quote inside a stretch is ordinary", "a \"b ' c\" d e", "|", " ", 3,
     "a |\"b ' c\" |d e"},
    {"break string compared without regard to case", "aXb cXd", "x", " ", 100, "aXb cXd"},
    {"existing break string ends a line", "ab\r\n cd", "\r\n ", " ", 60, "ab\r\n cd"},
    {"break string inside quotes is ordinary", "'a\r\n b' c", "\r\n ", " ", 3, "'a\r\n b' c"},
    {"any byte of the set is a cut point", "ab-cd-efg", "|", "-", 4, "ab-|cd-|efg"},
    {"lead byte at the end counts two columns", "a b\x82", "|", " ", 3, "a b\x82"},
};

class WrapLinesTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapLinesTest, Wraps) {
    const auto& c = GetParam();
    EXPECT_EQ(WrapLines(c.text, c.breakString, c.breakBytes, c.maxColumn), c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapLinesTest, testing::ValuesIn(kWrapCases), test::CaseName{});

}  // namespace
}  // namespace kirune
