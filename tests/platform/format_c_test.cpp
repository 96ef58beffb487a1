/*
 * Checks the exact text that printf-style formatting gives, under the default locale and under one
 * with a decimal comma.
 */
#include "platform/numbers.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

TEST(FormatC, PrintsLikePrintfInTheCLocale) {
    EXPECT_EQ(platform::FormatC("%11.8f", 1.5), " 1.50000000");
    EXPECT_EQ(platform::FormatC("%8x", -1), "ffffffff");
    EXPECT_EQ(platform::FormatC("%s, %.6f, %d", "Pike", -57.25, 12), "Pike, -57.250000, 12");
    EXPECT_EQ(platform::FormatC("%04d%02d", 7, 3), "000703");
    EXPECT_EQ(platform::FormatC("%s", ""), "");
    // With its two brackets the result is 5002 characters, so it must not be cut to a small fixed
    // buffer.
    const std::string wide(5000, 'w');
    EXPECT_EQ(platform::FormatC("<%s>", wide.c_str()), "<" + wide + ">");
}

TEST(FormatC, IgnoresADecimalCommaLocale) {
    testsupport::CommaLocale comma;
    if (!comma.Set()) GTEST_SKIP() << "no decimal-comma locale can be made here";
    EXPECT_EQ(platform::FormatC("%.2f %g", 2.5, 0.25), "2.50 0.25");
}
