/*
 * Checks WithFullStop, which appends "." to a Shift JIS message unless the message is empty or its
 * last character already ends it. The cases show the rule for a final single byte: one at or below
 * '.' in ASCII, such as space, comma, hyphen, '!' or ')', counts as an ending, while one above it,
 * such as a slash, a digit, a letter or the high byte 0xB1, gets a stop.
 */
#include "shared/error_message.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/sjis.h"

namespace kirune {
namespace {

struct FullStopCase {
    const char* name;
    SjisText message, shown;
};

// A final double-byte character always gets a stop, even the ideographic full stop. In "a\x82 "
// the lead byte swallows the space, so the space cannot count as an ending, and a lone lead byte
// at the end gets one too.
const FullStopCase kFullStopCases[] = {
    {"empty stays empty", "", ""},
    {"letter gets one", "Permission denied", "Permission denied."},
    {"full stop ends it already", "Done.", "Done."},
    {"exclamation mark ends it already", "Stop!", "Stop!"},
    {"comma ends it already", "a,", "a,"},
    {"closing parenthesis ends it already", "(a)", "(a)"},
    {"hyphen is below the full stop", "a-", "a-"},
    {"space is below the full stop", "a ", "a "},
    {"slash is above the full stop", "a/", "a/."},
    {"digit gets one", "error 5", "error 5."},
    {"kana gets one", test::Sjis("メモリが足りません"), test::Sjis("メモリが足りません.")},
    {"ideographic full stop still gets one", test::Sjis("終わり。"), test::Sjis("終わり。.")},
    // 0x82 0x20 reads as one broken double-byte character, whose lead byte decides.
    {"broken double-byte character", "a\x82 ", "a\x82 ."},
    {"lone lead byte at the end", "a\x82", "a\x82."},
    {"high single byte", "\xB1" /* ｱ */, "\xB1."},
};

class WithFullStopTest : public testing::TestWithParam<FullStopCase> {};

TEST_P(WithFullStopTest, AddsAFullStopWhereOneIsMissing) {
    const auto& c = GetParam();
    EXPECT_EQ(WithFullStop(c.message), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithFullStopTest, testing::ValuesIn(kFullStopCases),
                         test::CaseName{});

}  // namespace
}  // namespace kirune
