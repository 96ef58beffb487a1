/*
 * Exercises CArray's growth, insertion and removal, and the exceptions it throws for bad indexes
 * and sizes.
 */
#include "platform/array.h"

#include <gtest/gtest.h>

TEST(CArray, GrowsInsertsAndRemovesLikeTheFrameworkArray) {
    CArray<int> a;
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(7), 1);
    a.InsertAt(1, 6);
    // The array holds 5, 6, 7 here, so storing at index 4 grows it to five elements and index 3
    // reads as 0.
    a.SetAtGrow(4, 9);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[0], 5);
    EXPECT_EQ(a[1], 6);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[4], 9);
    a.RemoveAt(1, 2);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetUpperBound(), 2);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CArray, OutOfRangeAccessThrowsInsteadOfCorrupting) {
    CArray<int> a;
    a.SetSize(2);
    EXPECT_THROW(a.GetAt(2), std::out_of_range);
    EXPECT_THROW(a.GetAt(-1), std::out_of_range);
    // Index 1 exists, but removing two from there would reach past the two elements.
    EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
    EXPECT_THROW(a.InsertAt(3, 1), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::invalid_argument);
}
