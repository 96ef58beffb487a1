// Whole hundredths and thousandths of decimal values that doubles hold only approximately.
#include "platform/fixed_point.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

TEST(FixedPoint, DecimalDigitsSurviveTheBinaryDouble) {
    struct Case {
        double value;
        int truncated, rounded; // hundredths
    } cases[] = {
        {1.15, 115, 115}, // 114.99999999999999 without the rule
        {1.159, 115, 116},  {0.3048, 30, 30},  {-0.015, -1, -2}, {0.125, 12, 13},
        {-0.125, -12, -13}, {1.005, 100, 101}, // 100.49999999999999 rounds down without it
        {0.0, 0, 0},        {-0.004, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(platform::ToHundredths(c.value), c.truncated);
        EXPECT_EQ(platform::RoundToHundredths(c.value), c.rounded);
    }
    EXPECT_EQ(platform::ToThousandths(1.001), 1001);
    EXPECT_EQ(platform::ToThousandths(0.7499), 749);
    EXPECT_EQ(platform::ToHundredths(1e30), INT_MAX);
    EXPECT_EQ(platform::RoundToHundredths(-1e30), INT_MIN);
    EXPECT_EQ(platform::ToHundredths(std::nan("")), 0);
}
