/*
 * Checks text formatting of numbers and dates, and the numeric helpers beside it. A FormatArg
 * wraps a value together with its type, and ToString applies one specification to it; Format does
 * the same for numbered placeholders in a template. Rounding while formatting goes half away from
 * zero, whereas RoundHalfToEven goes to the even neighbour, so the two must not be swapped. Dates
 * travel between a tick count and DateTimeParts, and FormatDateTime turns the parts into text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "util/Format.h"

namespace {

using Kiv::Format;
using Kiv::FormatArg;

// One table row for both number tests. The argument keeps its C++ type, which matters because
// hexadecimal output of a negative depends on the width of that type.
struct Case {
    FormatArg arg;
    const char* spec;
    const char* expected;
};

TEST(FormatNumbersTest, StandardFormats) {
    // D2 pads the digits and leaves the sign out of the count, so -5 gives "-05". F0 turns 2.5
    // into "3" and -2.5 into "-3", which shows the rounding away from zero. G hides the binary
    // error of 0.1 + 0.2, while R keeps enough digits to read the same double back.
    const Case cases[] = {
        // hexadecimal: at least the given digits; negatives in the argument's own width
        {255, "X2", "FF"},
        {10, "X2", "0A"},
        {int32_t(-1), "X2", "FFFFFFFF"},
        {int64_t(-1), "X", "FFFFFFFFFFFFFFFF"},
        {int16_t(-2), "X", "FFFE"},
        {255, "x4", "00ff"},
        {uint64_t(0), "X2", "00"},
        // decimal digits
        {5, "D2", "05"},
        {-5, "D2", "-05"},
        {123, "D2", "123"},
        {0, "D2", "00"},
        {7.0, "D2", "07"},
        {INT64_MIN, "D", "-9223372036854775808"},
        // fixed, grouped, percent, exponent
        {3.14159, "F2", "3.14"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {1234.5, "N0", "1,235"},
        {1234.5, "N2", "1,234.50"},
        {-1234567, "N0", "-1,234,567"},
        {0.125, "P", "12.50 %"},
        {12345.0, "E2", "1.23E+004"},
        {0.00012, "e1", "1.2e-004"},
        // general and round trip
        {0.1 + 0.2, "G", "0.3"},
        {1e20, "G", "1E+20"},
        {123456.0, "G3", "1.23E+05"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        // a rounded-to-zero negative has no sign
        {-0.001, "F2", "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arg.ToString(c.spec), c.expected) << c.spec << " of " << c.arg.ToString();
}

TEST(FormatNumbersTest, CustomFormats) {
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00; working from the text "1.005" gives 1.01. In "0,," each trailing comma divides by a
    // thousand, so 1234567 shows as 1. Semicolons separate the formats for positive, negative and
    // zero values, and the negative one supplies its own sign, here parentheses.
    const Case cases[] = {
        {1.5, "0.00", "1.50"},
        {1024.0, "0.00", "1024.00"},
        {1.0 / 3, "0.00", "0.33"},
        // rounding is half away from zero on the shortest exact text, as the scripts' platform
        {1.005, "0.00", "1.01"},
        {2.675, "0.00", "2.68"},
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        {-0.001, "0.00", "0.00"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {12.0, "#,##0.00", "12.00"},
        {2.0, "0.#", "2"},
        {2.25, "0.#", "2.3"},
        {0.5, "#.##", ".5"},
        {7, "00", "07"},
        {1234, "00", "1234"},
        {0.25, "0%", "25%"},
        {1234567, "0,,", "1"},
        {5, "'#'0", "#5"},
        {5, "\\#0", "#5"},
        {-1.5, "0.00;(0.00)", "(1.50)"},
        {0.0, "0.0;-0.0;zero", "zero"},
        {1.5f, "0.00", "1.50"},
        {42, "0.00", "42.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arg.ToString(c.spec), c.expected) << c.spec << " of " << c.arg.ToString();
}

TEST(FormatNumbersTest, DefaultTextsAndComposite) {
    EXPECT_EQ(FormatArg(0.1f).ToString(), "0.1");  // a float has 7 significant digits
    EXPECT_EQ(FormatArg(0.1).ToString(), "0.1");
    EXPECT_EQ(FormatArg(1.0).ToString(), "1");
    EXPECT_EQ(FormatArg(1e-5).ToString(), "1E-05");
    // A double shows 15 significant digits by default: thirteen before the point leave two after
    // it, so .127 becomes .13.
    EXPECT_EQ(FormatArg(1766740000000.127).ToString(), "1766740000000.13");
    EXPECT_EQ(FormatArg(-0.0).ToString(), "0");

    EXPECT_EQ(Format("{0:0.00}{1}", 1.5, "KB"), "1.50KB");
    EXPECT_EQ(Format("{0}天{1:D2}时", 1, 1), "1天01时");
    EXPECT_EQ(Format("#{0:X2}{1:X2}{2:X2}", 255, 0, 128), "#FF0080");
    // Specifications on texts and booleans are ignored; a missing argument stays as written.
    EXPECT_EQ(Format("{0:X2} {1:0.00} {2:D2}", "ab", true, 1), "ab True 01");
    // The index is beyond the arguments given, so the placeholder is copied out with its braces
    // and specification instead of raising an error.
    EXPECT_EQ(Format("{3:D2}", 1), "{3:D2}");
    // Non-finite values never crash a format.
    EXPECT_EQ(Format("{0:0.00} {1:F2} {2:X2}", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0 * 0),
              "Infinity -Infinity NaN");
}

TEST(FormatRoundingTest, HalfToEven) {
    struct R {
        double value;
        int decimals;
        double expected;
    };
    // 1.125 is exact in binary and therefore a true tie, so it goes to the even digit, 1.12. 1e17
    // is far beyond the point where a double can hold decimals and must pass through unchanged.
    const R cases[] = {
        {2.5, 0, 2},        {3.5, 0, 4},      {-2.5, 0, -2},
        {0.5, 0, 0},        {1.125, 2, 1.12}, {1.135, 2, 1.14},
        {-1.125, 2, -1.12}, {1e17, 2, 1e17},  {12.3456, 3, 12.346},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Kiv::RoundHalfToEven(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals;
    // Negative zero compares equal to 0, so this check accepts either sign of zero. The number of
    // decimals defaults to none.
    EXPECT_EQ(Kiv::RoundHalfToEven(-0.5), 0);
    EXPECT_THROW(Kiv::RoundHalfToEven(1.0, 16), std::out_of_range);
}

TEST(FormatDatesTest, TicksAndDateFormats) {
    using Kiv::DateTimeParts;
    EXPECT_EQ(Kiv::TicksToDateTime(0), (DateTimeParts{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Kiv::TicksToDateTime(Kiv::kUnixEpochTicks), (DateTimeParts{1970, 1, 1}));
    // The last field counts ticks below a millisecond and ends at 9999, so a millisecond has 10000
    // ticks.
    EXPECT_EQ(Kiv::TicksToDateTime(Kiv::kMaxTicks),
              (DateTimeParts{9999, 12, 31, 23, 59, 59, 999, 9999}));
    // 2024-02-29 13:05:09.007 (a leap day)
    DateTimeParts leap{2024, 2, 29, 13, 5, 9, 7, 0};
    int64_t ticks = Kiv::DateTimeToTicks(leap);
    EXPECT_EQ(ticks, Kiv::kUnixEpochTicks + int64_t(1709211909007) * Kiv::kTicksPerMillisecond);
    EXPECT_EQ(Kiv::TicksToDateTime(ticks), leap);
    EXPECT_EQ(Kiv::FormatDateTime(leap, "yyyy-MM-dd HH-mm-ss.fff"), "2024-02-29 13-05-09.007");
    EXPECT_EQ(Kiv::FormatDateTime(leap, "HH:mm:ss.fff"), "13:05:09.007");
    // Single letters print without padding, and h counts on a 12-hour clock: hour 13 becomes 1
    // with PM.
    EXPECT_EQ(Kiv::FormatDateTime(leap, "yy/M/d h:m:s tt"), "24/2/29 1:5:9 PM");
    EXPECT_EQ(Kiv::FormatDateTime(leap, "'at' HH\\h"), "at 13h");
    // F drops trailing zeros where f keeps them: 500 milliseconds give ".5". With no fraction
    // left, the point goes too, as the next check shows.
    EXPECT_EQ(Kiv::FormatDateTime(DateTimeParts{2000, 1, 1, 0, 0, 0, 500}, "ss.FFF"), "00.5");
    EXPECT_EQ(Kiv::FormatDateTime(DateTimeParts{2000, 1, 1}, "ss.FFF"), "00");

    // Ticks on either side of the range, and a 29 February in a year without one, must throw
    // instead of wrapping into a neighbouring date.
    EXPECT_THROW(Kiv::TicksToDateTime(-1), std::out_of_range);
    EXPECT_THROW(Kiv::TicksToDateTime(Kiv::kMaxTicks + 1), std::out_of_range);
    EXPECT_THROW(Kiv::DateTimeToTicks(DateTimeParts{2023, 2, 29}), std::out_of_range);
}

}  // namespace
