// The number and text conversions and the item reader.
#include <gtest/gtest.h>

#include <cmath>

#include "Conversions.h"

namespace grb::test {
namespace {

// NumberToText puts a blank where a minus sign would go and drops any point on whole numbers.
// Fractions keep 15 significant digits without trailing zeros, so sqrt(2) becomes "
// 1.4142135623731". NumberToTrimmedText omits the blank.
TEST(NumberToText, LeadingBlankPointAndFifteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {7, " 7"},
        {0, " 0"},
        {-7, "-7"},
        {2.5, " 2.5"},
        {-2.5, "-2.5"},
        {std::sqrt(2.0), " 1.4142135623731"},  // 15 significant digits, trailing zero dropped
        {1.0 / 3.0, " 0.333333333333333"},
        {12345.678, " 12345.678"},
        {32767, " 32767"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
    }
    EXPECT_EQ(NumberToTrimmedText(4), "4");
}

// TextToNumber skips leading blanks and reads a sign, digits and one point, stopping at anything
// else. "1.2.3" stops at the second point and gives 1.2, while "-", "abc" and "" give 0.
TEST(TextToNumber, LongestLeadingDecimalNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"7", 7},       {"2.5", 2.5}, {"3.5abc", 3.5}, {"  12", 12}, {"-3", -3},
        {"1.2.3", 1.2}, {".5", 0.5},  {"abc", 0},      {"", 0},      {"12abc34", 12},
        {"+4", 4},      {"-", 0},     {"7.", 7},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
    }
}

// Ties round to the even number, and results outside -32768..32767 or NaN give nullopt. For
// example, 32767.5 rounds to 32768 and is refused, while -32768.5 rounds to -32768 and is kept.
TEST(ToInt16, RoundsHalfToEvenAndRefusesOverflow) {
    const struct {
        double value;
        std::optional<std::int16_t> result;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {1.4999, 1},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt16(c.value), c.result) << c.value;
    }
}

// The scan resumes after each replaced match, so "aaa" matches "aa" only once and inserted text is
// never searched again. An empty replacement deletes the match.
TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningWhatItWrote) {
    const struct {
        const char* text;
        const char* what;
        const char* with;
        const char* result;
    } cases[] = {
        {"1.5", ".", "#", "1#5"},    {"aaa", "aa", "b", "ba"},  // no overlapping matches
        {"a.a", "a", "aa", "aa.aa"},  // the replacement is not searched again
        {"", "x", "y", ""},          {"абв", "б", "--", "а--в"},  // whole UTF-8 sequences
        {"x~~x", "~~", "", "xx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.result) << c.text << " / " << c.what;
    }
}

// Number items are split by line ends, commas and blanks, and a blank line adds no item. A quoted
// item keeps its comma, and " tail" after the quote is dropped before the next comma.
TEST(ItemReader, ReadsItemsSeparatedByLineEndsCommasAndBlanks) {
    ItemReader reader("grubbleton\r\n 1 ,2\n3 4\r\n\r\n-5,\"quoted, text\" tail,6\n7");
    EXPECT_EQ(reader.ReadText(), "grubbleton");
    for (int expected : {1, 2, 3, 4, -5}) {
        EXPECT_EQ(reader.ReadInt16(), expected);
    }
    EXPECT_EQ(reader.ReadText(), "quoted, text");
    EXPECT_EQ(reader.ReadInt16(), 6);
    EXPECT_EQ(reader.ReadInt16(), 7);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_THROW(reader.ReadInt16(), ReadError);
}

// A text item keeps its inner blanks, unlike a number item.
TEST(ItemReader, TextItemEndsAtCommaOrLineEndOnly) {
    ItemReader reader("grubbleton extra\r\ngrubbleton,next");
    EXPECT_EQ(reader.ReadText(), "grubbleton extra");
    EXPECT_EQ(reader.ReadText(), "grubbleton");
    EXPECT_EQ(reader.ReadText(), "next");
}

// Reading 40000 or trailing letters throws ReadError. An empty item before a comma reads 0, but
// empty input throws.
TEST(ItemReader, RefusesNumbersThatAreNotSixteenBitWholeNumbers) {
    for (const char* text : {"abc", "12abc", "40000", "-32769", ""}) {
        ItemReader reader(text);
        EXPECT_THROW(reader.ReadInt16(), ReadError) << text;
    }
    ItemReader empty(",5");
    EXPECT_EQ(empty.ReadInt16(), 0);  // an empty item between separators reads as 0
    EXPECT_EQ(empty.ReadInt16(), 5);
}

}  // namespace
}  // namespace grb::test
