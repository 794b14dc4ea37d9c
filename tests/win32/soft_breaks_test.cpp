/*
 * Tests the soft-break helpers against a width table in which nearly every UTF-16 unit is one
 * pixel wide. WithSoftBreaks cuts text into rows of a given width by putting "\r\r\n" between
 * them, and WithoutSoftBreaks takes those sequences out again. PlainPosition and RowsPosition move
 * caret places between the rows and the plain text. A fixed table pins down where rows break, a
 * hand-traced string pins down the place mapping, and a seeded random round trip checks that all
 * four functions agree on any mix of Morse, kana and line breaks.
 */
#include "win32/soft_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kirune::win32 {
namespace {

// Every unit one pixel wide, but "W" three and the kana two.
std::vector<int> TestWidths() {
    // The table is indexed by UTF-16 unit, and each surrogate half counts 1, so the emoji pair in
    // the cases below is 2 wide.
    std::vector<int> widths(0x10000, 1);
    widths[L'W'] = 3;
    for (wchar_t kana = 0x3041; kana <= 0x3096; ++kana) {
        widths[kana] = 2;
    }
    return widths;
}

struct Case {
    const char* name;
    std::wstring text;
    int lineWidth;
    std::wstring rows;
};

TEST(SoftBreaks, CutLinesIntoRowsOfTheWidth) {
    const std::vector<int> widths = TestWidths();
    // In "ab cd ef" at width 5, the space at 5 does not fit, so the row ends after the earlier
    // space at 2 and "cd ef" (5) fits. In "abcd ef" there is no space before the overflow, so the
    // cut falls before the space itself. For the surrogate case, "ab" plus the pair is 4 > 3, so
    // the pair moves down whole with "c". CR runs before an LF come out as one CRLF, while a lone
    // LF is kept.
    const Case cases[] = {
        {"a line that fits", L"ab cd", 5, L"ab cd"},
        {"after the last space that fits", L"ab cd ef", 5, L"ab \r\r\ncd ef"},
        {"a space that does not fit starts the next row", L"abcd ef", 4, L"abcd\r\r\n ef"},
        {"words of Morse", L".- -... / -.-.", 6, L".- \r\r\n-... \r\r\n/ -.-."},
        {"no space: before the unit that does not fit", L"abcdefg", 3, L"abc\r\r\ndef\r\r\ng"},
        {"kana by their own widths", L"あいうえお", 5, L"あい\r\r\nうえ\r\r\nお"},
        {"a unit wider than the box gets a row of its own", L"aWb", 2, L"a\r\r\nW\r\r\nb"},
        {"a pair of surrogates is never cut", L"ab\U0001F600c", 3, L"ab\r\r\n\U0001F600c"},
        {"a pair wider than the box stays whole", L"\U0001F600\U0001F600", 1,
         L"\U0001F600\r\r\n\U0001F600"},
        {"line breaks start a new row", L"abcd\r\nabcd\nab", 3, L"abc\r\r\nd\r\nabc\r\r\nd\nab"},
        {"CRs before a line feed are one line break", L"ab\r\r\ncd\r\r\r\ne", 5, L"ab\r\ncd\r\ne"},
        {"empty lines stay", L"\r\n\r\n", 1, L"\r\n\r\n"},
        {"nothing", L"", 5, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithSoftBreaks(c.text, c.lineWidth, widths), c.rows);
    }
}

TEST(SoftBreaks, ReadingTakesOutOnlySoftBreaks) {
    // Each "\r\r\n" goes, two in a row included, while a plain CRLF stays. In the second string
    // the soft break is the last three units of "\r\r\r\n", which leaves its first CR and the
    // later LF and CR.
    EXPECT_EQ(WithoutSoftBreaks(L"ab \r\r\ncd\r\nef\r\r\n\r\r\ng"), L"ab cd\r\nefg");
    EXPECT_EQ(WithoutSoftBreaks(L"\r\r\r\n\n\r"), L"\r\n\r");
    EXPECT_EQ(WithoutSoftBreaks(L"no breaks"), L"no breaks");
}

// "ab cdef" in rows "ab ", "cd" and "ef".
TEST(SoftBreaks, PlacesMoveBetweenTheTextAndItsRows) {
    // Rows places: "ab " is 0 to 2, a soft break 3 to 5, "cd" 6 to 7, a soft break 8 to 10 and
    // "ef" 11 to 12, with a size of 13. In the text "ab cdef", c is at 3 and e at 5.
    const std::wstring rows = L"ab \r\r\ncd\r\r\nef";
    // Any place inside a soft break (3 to 5) reads as the text place of the unit after it (3), and
    // so does 11, the start of "ef".
    const struct {
        std::size_t inRows;
        std::size_t inText;
    } places[] = {{0, 0}, {2, 2}, {3, 3},  {4, 3},  {5, 3}, {6, 3},
                  {7, 4}, {8, 5}, {11, 5}, {12, 6}, {13, 7}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.inRows);
        EXPECT_EQ(PlainPosition(rows, place.inRows), place.inText);
    }
    // A place between two rows stays at the end of the first.
    const std::size_t backInRows[] = {0, 1, 2, 3, 7, 8, 12, 13};
    // Text place 3 could be rows place 3 or 6, and the mapping gives 3. Text place 5 likewise
    // gives 8 rather than 11.
    for (std::size_t inText = 0; inText < std::size(backInRows); ++inText) {
        SCOPED_TRACE(inText);
        EXPECT_EQ(RowsPosition(rows, inText), backInRows[inText]);
    }
}

// Random Morse and kana, with line breaks, in boxes of many widths: the text and every place
// in it come back whole, and every row fits unless it is a single character.
TEST(SoftBreaks, RowsFitAndReadBackAsTheText) {
    const std::vector<int> widths = TestWidths();
    // The dash is in the alphabet twice, so it is drawn more often than the other units.
    const std::wstring alphabet = L".-- /あいう\r\nW";
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::wstring text(random() % 400, L' ');
        for (wchar_t& unit : text) {
            unit = alphabet[random() % alphabet.size()];
        }
        // A width of 1 << 30 never cuts a row, so this only normalizes the line breaks, giving a
        // text the round trip can compare whole.
        const std::wstring cleaned = WithSoftBreaks(text, 1 << 30, widths);
        const int lineWidth = 1 + static_cast<int>(random() % 40);
        const std::wstring rows = WithSoftBreaks(cleaned, lineWidth, widths);
        ASSERT_EQ(WithoutSoftBreaks(rows), cleaned);
        for (std::size_t place = 0; place <= cleaned.size(); ++place) {
            // Going to rows and back must return each text place, so no place is lost inside a
            // soft break.
            ASSERT_EQ(PlainPosition(rows, RowsPosition(rows, place)), place);
        }

        std::size_t start = 0;
        // With <=, the empty row after a trailing LF is checked too. For the last row, end is
        // rows.size(), so start passes the end and stops the loop.
        while (start <= rows.size()) {
            const std::size_t end = std::min(rows.find(L'\n', start), rows.size());
            std::wstring row = rows.substr(start, end - start);
            // Strips the CRs of the break. On an empty or all-CR row, find_last_not_of gives npos,
            // and npos + 1 wraps to 0, clearing the row.
            row.erase(row.find_last_not_of(L'\r') + 1);
            int width = 0;
            for (const wchar_t unit : row) {
                width += widths[unit];
            }
            EXPECT_TRUE(width <= lineWidth || row.size() == 1)
                << "a row of " << row.size() << " units, " << width << " wide in " << lineWidth;
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace kirune::win32
