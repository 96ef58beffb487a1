/*
 * Checks how CBType's settings pass through a profile and how CGenSet's latches are consumed.
 * ExchangeProfile's second argument sets the direction: true loads the members from the profile,
 * false stores them. Flags and fractions change form on the way, so the stored integers and the
 * members are checked separately.
 */
#include "app/btype.h"
#include "app/gen_set.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using platform::kProgramSection;

TEST(CBType, EmptyProfileLoadsTheDefaults) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    CBType bt;
    bt.ExchangeProfile(profile, true);
    EXPECT_EQ(bt.m_btColorMap, 1);
    EXPECT_EQ(bt.m_btColorMapW, 0);
    EXPECT_EQ(bt.m_btMaxRangeH, 100);
    EXPECT_EQ(bt.m_btMinRangeH, 0);
    EXPECT_EQ(bt.m_btMaxRangeW, 100);
    EXPECT_EQ(bt.m_btMinRangeW, 0);
    EXPECT_EQ(bt.m_bt2DLayering, 1);
    EXPECT_DOUBLE_EQ(bt.m_bt2DAlpha, 0.75);
    EXPECT_EQ(bt.m_btSaltWater, 0);
    EXPECT_DOUBLE_EQ(bt.m_btGlobalGain, 1.0);
    EXPECT_EQ(bt.m_btHideBelowMin, 1);
}

TEST(CBType, FlagsLoadOnlyFromOneAndFractionsAreThousandths) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    profile.WriteProfileInt(kProgramSection, "BT2DLayering", 2);
    profile.WriteProfileInt(kProgramSection, "BTSaltWaterQV", 1);
    // Stored as whole thousandths: 749 loads as 0.749.
    profile.WriteProfileInt(kProgramSection, "BT2DAlpha", 749);
    profile.WriteProfileInt(kProgramSection, "BTHideBelowMin", 0); // turned on below
    CBType bt;
    bt.ExchangeProfile(profile, true);
    EXPECT_EQ(bt.m_bt2DLayering, 0);
    EXPECT_EQ(bt.m_btSaltWater, 1);
    EXPECT_DOUBLE_EQ(bt.m_bt2DAlpha, 0.749);

    // Storing truncates: 0.7499 is 749.9 thousandths and is written as 749, where rounding would
    // give 750. The flag 5 is written as 1, because a load takes a 2 as off.
    bt.m_bt2DAlpha = 0.7499;
    bt.m_btGlobalGain = 2.5;
    bt.m_btHideBelowMin = 5;
    bt.m_btMinRangeH = -40;
    bt.ExchangeProfile(profile, false);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BT2DAlpha", 0), 749);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BTGlobalGainQV", 0), 2500);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BTHideBelowMin", 0), 1);
    EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BTMinRangeH", 0), -40);

    CBType again;
    again.ExchangeProfile(profile, true);
    EXPECT_EQ(again.m_btMinRangeH, -40);
    EXPECT_DOUBLE_EQ(again.m_btGlobalGain, 2.5);
}

TEST(CGenSet, EachLatchIsTakenOnce) {
    CGenSet set;
    // Shift is bit 1, Alt 4 and right Ctrl 8. A take clears just its own bit, so 13 goes to 12,
    // then 4, then 0.
    set.m_barToggleBits = 1 | 4 | 8;
    EXPECT_TRUE(set.TakeShiftLatch());
    EXPECT_FALSE(set.TakeShiftLatch());
    EXPECT_FALSE(set.TakeCtrlLatch());
    EXPECT_TRUE(set.TakeRightCtrlLatch());
    EXPECT_EQ(set.m_barToggleBits, 4);
    EXPECT_TRUE(set.TakeAltLatch());
    EXPECT_EQ(set.m_barToggleBits, 0);
}
