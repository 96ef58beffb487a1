/*
 * Checks number parsing and formatting that must not depend on the process locale. Whole-text
 * parsers return success and accept blanks around the number; prefix parsers return how many
 * characters they used, with 0 for failure. A failed parse leaves the output variable as it was,
 * which the tests show by giving it a known value first.
 */
#include "platform/numbers.h"
#include "support/comma_locale.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

TEST(Numbers, ParseDoubleTakesWholeNumbersOnly) {
    struct Good {
        const char* text;
        double value;
    };
    const Good good[] = {
        {"12", 12.0},       {" -0.5", -0.5}, {"+1e3", 1000.0}, {".5", 0.5},
        {"7.25\r\n", 7.25}, {"\t3.", 3.0},   {"-1.0", -1.0},   {"57.123456789012", 57.123456789012},
    };
    for (const Good& g : good) {
        double v = 0;
        EXPECT_TRUE(ParseDoubleC(g.text, &v)) << g.text;
        EXPECT_EQ(v, g.value) << g.text;
    }
    // strtod would accept the hex, nan and inf forms, so these rows pin the stricter rule; 1e999
    // is refused because it overflows a double.
    const char* bad[] = {"",  "  ",   "1,5", "12abc", "+-1",   "++1", "+",
                         "-", "0x10", "nan", "inf",   "1e999", "1 2"};
    for (const char* b : bad) {
        double v = 42.0;
        EXPECT_FALSE(ParseDoubleC(b, &v)) << b;
        EXPECT_EQ(v, 42.0) << b;
    }
}

TEST(Numbers, PrefixParsingTakesTheLeadingNumber) {
    double d = 0;
    EXPECT_EQ(ParseDoublePrefixC("12.5abc", &d), 4u);
    EXPECT_EQ(d, 12.5);
    // The count includes leading blanks and the sign: two blanks, the plus and the 3 make 4, and
    // the comma ends the number.
    EXPECT_EQ(ParseDoublePrefixC("  +3,7", &d), 4u);
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(ParseDoublePrefixC("abc", &d), 0u);
    EXPECT_EQ(d, 3.0);

    int32_t i = 0;
    EXPECT_EQ(ParseIntPrefixC("12;13", &i), 2u);
    EXPECT_EQ(i, 12);
    // An overflowing number is refused as a whole, not clamped or cut to the digits that fit.
    EXPECT_EQ(ParseIntPrefixC("99999999999;", &i), 0u);
    EXPECT_EQ(i, 12);
}

TEST(Numbers, ParseIntegers) {
    int32_t i = 0;
    EXPECT_TRUE(ParseIntC(" -7 ", &i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(ParseIntC("+2147483647", &i));
    EXPECT_EQ(i, 2147483647);
    for (const char* bad : {"2147483648", "1.5", "", "0x1F", "7 8"})
        EXPECT_FALSE(ParseIntC(bad, &i)) << bad;
    int64_t l = 0;
    EXPECT_TRUE(ParseInt64C("9000000000", &l));
    EXPECT_EQ(l, 9000000000LL);
}

TEST(Numbers, FormatDoubleMatchesPrintfInTheCLocale) {
    struct Case {
        double value;
        int precision;
    };
    // Includes rounding at a half (0.125 to two places), a value stored just below its decimal
    // form (2.675) and a negative that rounds to zero but keeps its sign.
    const Case cases[] = {
        {1.5, 2},     {-0.5, 1},         {2.675, 2},    {0.125, 2}, {1e20, 0},
        {-0.0001, 3}, {57.123456789, 6}, {123456.0, 0}, {0.1, 17},
    };
    for (const Case& c : cases) {
        char expected[512];
        // snprintf follows the current locale, so this comparison holds only while the numeric
        // locale is C.
        std::snprintf(expected, sizeof expected, "%.*f", c.precision, c.value);
        EXPECT_EQ(FormatDoubleC(c.value, c.precision), expected) << c.value;
    }
    // Shortest form reads back exactly.
    double back = 0;
    // Precision -1 asks for the fewest digits that still parse back to the same double.
    EXPECT_EQ(FormatDoubleC(0.1, -1), "0.1");
    EXPECT_TRUE(ParseDoubleC(FormatDoubleC(57.000000000001, -1), &back));
    EXPECT_EQ(back, 57.000000000001);
}

TEST(Numbers, UnaffectedByADecimalCommaLocale) {
    testsupport::CommaLocale locale;
    if (!locale.Set()) GTEST_SKIP() << "localedef cannot build a test locale here";
    // Proves that the comma locale is in force; otherwise the checks below would pass without
    // testing anything.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    double v = 0;
    EXPECT_TRUE(ParseDoubleC("1.5", &v));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(ParseDoubleC("1,5", &v));
    EXPECT_EQ(FormatDoubleC(-1234.5, 2), "-1234.50");

    EXPECT_TRUE(RestoreCNumericLocale());
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
}
