/*
 * Checks that ParseDouble reads the number at the start of a text, gives 0.0 where there is none,
 * stops after 99 characters and takes only the point as decimal sign, whatever the locale.
 */
#include "waypoints/parse_double.h"
#include "support/comma_locale.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(ParseDouble, ReadsTheLeadingNumberLikeAtof) {
    // Reading stops at the first character that cannot continue the number, so "12,5" gives 12.0,
    // and "- 1" gives 0.0 because a space parts the sign from its digit.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"  -3.25xyz", -3.25}, {"\t 4", 4.0},      {"+7", 7.0},
        {".5", 0.5},    {"1e2", 100.0},        {"12,5", 12.0},     {"", 0.0},
        {"abc", 0.0},   {"- 1", 0.0},          {"300,0,0", 300.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDouble(std::string_view(c.text)), c.value) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(ParseDouble(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
    }
    // The cast selects the const char* overload; null reads as 0.0, like empty text.
    EXPECT_EQ(ParseDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(ParseDouble, LooksAtNoMoreThan99Characters) {
    // Leading blanks count towards the limit: here the 5 is character 99 and is read, below it is
    // character 100 and is lost.
    const std::string digit99 = std::string(98, ' ') + "5";
    const std::string digit100 = std::string(99, ' ') + "5";
    EXPECT_EQ(ParseDouble(digit99), 5.0);
    EXPECT_EQ(ParseDouble(digit100), 0.0);
    EXPECT_EQ(ParseDouble(QString::fromStdString(digit100)), 0.0);

    // A long number keeps only its first 99 digits.
    const std::string ones(120, '1');
    EXPECT_EQ(ParseDouble(ones), ParseDouble(std::string(99, '1')));
    // 99 ones are about 1.11e98, while all 120 would be about 1.11e119.
    EXPECT_LT(ParseDouble(ones), 1.2e98);
}

TEST(ParseDouble, CharactersBeyondLatin1EndTheNumber) {
    EXPECT_EQ(ParseDouble(QStringLiteral("3.5\u20ac")), 3.5);
    EXPECT_EQ(ParseDouble(QStringLiteral("\u20ac3.5")), 0.0);
}

TEST(ParseDouble, UsesTheDecimalPointWhateverTheLocale) {
    testsupport::CommaLocale locale;
    const bool switched = locale.Set();
    // Control reading: strtod gives 12.75 only under a decimal-comma locale; in "C" it stops at
    // 12.
    const double userReading = std::strtod("12,75", nullptr);
    const double dot = ParseDouble("12.75");
    const double comma = ParseDouble("12,75");
    // Reset before GTEST_SKIP, which returns from the test at once.
    std::setlocale(LC_NUMERIC, "C");
    if (!switched) GTEST_SKIP() << "the test locale could not be selected";
    EXPECT_EQ(userReading, 12.75); // the locale is in force
    EXPECT_EQ(dot, 12.75);
    EXPECT_EQ(comma, 12.0);
}
