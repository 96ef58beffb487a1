// Pure rules of the chart view: map size, stored background position, fallback colours and
// the table of Tilt service codes.
#include "engine/tilt_service_codes.h"
#include "view/map_size.h"
#include "view/stored_position.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// The table pins each index from 0 to 9 to its size. An index outside that range falls back to 501
// like index 0, so it must be checked before any lookup; the smallest int covers arithmetic that
// would overflow.
TEST(MapSize, IndexSelectsTheNominalSize) {
    const int expected[] = {501, 751, 1001, 1501, 2001, 3001, 4001, 5001, 6001, 7001};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mapsize::NominalSize(i, 0), expected[i]) << i;
    for (int outside : {-1, 10, 506, std::numeric_limits<int>::min()})
        EXPECT_EQ(mapsize::NominalSize(outside, 0), 501) << outside;
    // The grid is 60 wider than the nominal size: 2001 gives 2061.
    EXPECT_EQ(mapsize::GridSize(2001), 2061);
}

// Codes 941 to 945 win over every index, even the invalid -1 and 10: 943 gives sizes[2], which is
// 8001.
TEST(MapSize, TiltServiceCodesReplaceTheIndex) {
    const int sizes[] = {6001, 7001, 8001, 9001, 10001};
    for (int index = -1; index <= 10; ++index) {
        for (int code = 941; code <= 945; ++code)
            EXPECT_EQ(mapsize::NominalSize(index, code), sizes[code - 941]) << index << " " << code;
    }
    // Ordinary tilts and the other service codes leave the index in force.
    for (int tilt : {0, 30, -30, 506, 508, 510, 940, 946, 917, 2500})
        EXPECT_EQ(mapsize::NominalSize(9, tilt), 7001) << tilt;
}

// Both ends of a range belong to it, so two ranges sharing one end count as overlapping. While
// they stay disjoint, a code matches at most one entry and the table's order cannot matter.
TEST(TiltServiceCodes, RangesNeverOverlap) {
    const auto& codes = tilt::kServiceCodes;
    for (std::size_t a = 0; a < std::size(codes); ++a) {
        EXPECT_LE(codes[a].first, codes[a].last);
        for (std::size_t b = a + 1; b < std::size(codes); ++b)
            EXPECT_TRUE(codes[a].last < codes[b].first || codes[b].last < codes[a].first)
                << codes[a].first << " and " << codes[b].first;
    }
    // Starts at -1 so that the 2 can only have come from the call.
    int index = -1;
    EXPECT_TRUE(tilt::Is(953, tilt::Service::OutlierTest, &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(tilt::Is(30, tilt::Service::OutlierTest));
    EXPECT_EQ(tilt::Find(30), nullptr);
}

TEST(StoredPosition, DegreesAreKeptAsTwoToTheTwentyThird) {
    struct Case {
        double degrees;
        int32_t stored;
    };
    // These degrees are whole multiples of 1/8388608, so the way back is exact: 45 x 8388608 =
    // 377487360.
    for (const Case c : {Case{-95.5, -801112064}, Case{45.0, 377487360}, Case{-95.0, -796917760},
                         Case{0.0, 0}, Case{180.0, 1509949440}}) {
        EXPECT_EQ(storedpos::ToStored(c.degrees), c.stored) << c.degrees;
        EXPECT_EQ(storedpos::FromStored(c.stored), c.degrees);
    }
    // Truncated toward zero, and clamped instead of overflowing.
    EXPECT_EQ(storedpos::ToStored(1.0 / 8388608.0 * 2.9), 2);
    // Rounding down would give -3 here.
    EXPECT_EQ(storedpos::ToStored(-1.0 / 8388608.0 * 2.9), -2);
    EXPECT_EQ(storedpos::ToStored(1e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(storedpos::ToStored(-1e9), std::numeric_limits<int32_t>::min());
    // NaN fails every comparison, so clamping alone would let it through to an undefined cast.
    EXPECT_EQ(storedpos::TruncToInt32(std::nan("")), 0);
}
