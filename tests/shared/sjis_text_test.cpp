/*
 * Tests the Shift JIS helpers. IsLeadByte is checked over every byte value. ReplaceAll replaces
 * non-overlapping occurrences from left to right and steps over each double-byte character whole,
 * so a match never starts on a trailing byte.
 */
#include "shared/sjis_text.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace kirune {
namespace {

// Lead bytes are exactly 0x81–0x9F and 0xE0–0xFC, so for example 0x80, 0xA0 and 0xFD–0xFF are not.
TEST(IsLeadByte, CoversBothRangesAndNothingElse) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(byte)), expected) << byte;
    }
}

struct ReplaceCase {
    const char* name;
    std::string text, search, replacement, expected;
    // PrintTo makes gtest print the case name in failure messages instead of the raw bytes.
    friend void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
};

// Text produced by a replacement is not scanned again. For example, "\r\r\n\n" loses its middle
// pair and keeps the new "\r\n", and "aaa" with "aa" gives "ba" because the scan resumes at index
// 2. In "\x82\r\n\r\n", 0x82 takes the first '\r' as its second byte, the '\n' stands alone, and
// only the last pair is removed.
const ReplaceCase kReplaceCases[] = {
    {"empty text", "", "\r\n", "", ""},
    {"no occurrence", "abc", "\r\n", "", "abc"},
    {"removes every CR LF", "a\r\nb\r\nc\r\n", "\r\n", "", "abc"},
    {"lone CR and LF stay", "a\rb\nc\n\r", "\r\n", "", "a\rb\nc\n\r"},
    {"a pair formed by the removal stays", "\r\r\n\n", "\r\n", "", "\r\n"},
    {"inserted text is not searched again", "aXb", "X", "XX", "aXXb"},
    {"occurrences do not overlap", "aaaa", "aa", "b", "bb"},
    {"odd run of overlapping candidates", "aaa", "aa", "b", "ba"},
    {"longer replacement", " \r\n", " \r\n", "\r\n", "\r\n"},
    {"space before CR LF, twice", ".- \r\n-- \r\n", " \r\n", "\r\n", ".-\r\n--\r\n"},
    // "\x82" is a lead byte: the CR after it is its second byte, not the start of a CR LF.
    {"lone lead byte shields the occurrence", "\x82\r\n", "\r\n", "", "\x82\r\n"},
    {"after a full character it matches", "\x82\xA0\r\n", "\r\n", "", "\x82\xA0"},
    {"shielded hit, later hit still found", "\x82\r\n\r\n", "\r\n", "", "\x82\r\n"},
    {"lead byte 0xE0 too", "\xE0 \r\nx", " \r\n", "\r\n", "\xE0 \r\nx"},
    {"0xA0 is no lead byte", "\xA0\r\n", "\r\n", "", "\xA0"},
    {"lead byte at the very end", "\r\n\x82", "\r\n", "", "\x82"},
    {"empty search changes nothing", "abc", "", "x", "abc"},
    {"case matters", "aBc", "b", "x", "aBc"},
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, Replaces) {
    const auto& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest, testing::ValuesIn(kReplaceCases), test::CaseName{});

}  // namespace
}  // namespace kirune
