// Owners of one SharedArray block read it without copies; a change through one owner never
// reaches another, and an owner alone with its block changes it in place.
#include "platform/shared_array.h"

#include <gtest/gtest.h>

namespace {

SharedArray<int> OneTwoThree() {
    return SharedArray<int>(CArray<int>{1, 2, 3});
}

} // namespace

TEST(SharedArray, CopiesShareOneBlockUntilOneOfThemChanges) {
    SharedArray<int> a = OneTwoThree();
    const int* block = a.Get().data();
    SharedArray<int> b = a;
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_EQ(b.Get().data(), block);

    b.Edit()[1] = 20; // b gets a block of its own first
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_EQ(a.Get(), (CArray<int>{1, 2, 3}));
    EXPECT_EQ(b.Get(), (CArray<int>{1, 20, 3}));
    EXPECT_EQ(a.Get().data(), block);

    // Alone with its block again, an owner changes it in place.
    a.Edit()[0] = 10;
    a.Add(4);
    EXPECT_EQ(a.Get(), (CArray<int>{10, 2, 3, 4}));
    const int* own = b.Get().data();
    b.Edit()[0] = 7;
    EXPECT_EQ(b.Get().data(), own);
}

TEST(SharedArray, ReplacingOrEmptyingOneOwnerLeavesTheOthersContent) {
    struct Case {
        const char* name;
        void (*change)(SharedArray<int>&);
        CArray<int> after;
    };
    const Case cases[] = {
        {"RemoveAll", [](SharedArray<int>& s) { s.RemoveAll(); }, {}},
        {"Assign", [](SharedArray<int>& s) { s.Assign(CArray<int>{9}); }, {9}},
        {"Refill", [](SharedArray<int>& s) { s.Refill().Add(5); }, {5}},
        {"Add", [](SharedArray<int>& s) { s.Add(4); }, {1, 2, 3, 4}},
        {"swap", [](SharedArray<int>& s) {
             CArray<int> other{8, 8};
             s.swap(other);
             EXPECT_EQ(other, (CArray<int>{1, 2, 3}));
         }, {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedArray<int> kept = OneTwoThree();
        SharedArray<int> changed = kept;
        c.change(changed);
        EXPECT_EQ(changed.Get(), c.after);
        EXPECT_EQ(kept.Get(), (CArray<int>{1, 2, 3}));
    }
}

TEST(SharedArray, AnEmptyOwnerReadsAsAnEmptyArrayAndRefillKeepsAnUnsharedBlocksStorage) {
    SharedArray<int> none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_EQ(none.begin(), none.end());
    const CArray<int>& asArray = none;
    EXPECT_TRUE(asArray.empty());

    SharedArray<int> alone = OneTwoThree();
    const int* block = alone.Get().data();
    CArray<int>& refill = alone.Refill(); // the caller empties it, as a loader does
    EXPECT_EQ(refill.data(), block);
    refill.clear();
    refill.Add(6);
    EXPECT_EQ(alone.Get().data(), block);
}
