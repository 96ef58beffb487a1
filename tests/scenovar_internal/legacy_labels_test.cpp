// The pure parts of the legacy label overlay: the collision grid and its neighbour rings, the
// frame label table, depth labels gathered from contour-text items and placed, the label cache,
// the name filter's figures, the depth text of a run of items and the cell look-ups across a
// tile border.
#include "scenovar/data/chart_points.h"
#include "scenovar/data/legacy_labels.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dLegacyLabels.h"

#include "support/byte_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace scenovar;
using namespace testsupport;

namespace {

// ---------------------------------------------------------------------------------------------
// Collision grid

TEST(LegacyLabelGrid, CellEdgeFollowsDensityAndNeverDividesByZero) {
    struct Case {
        // Extents of the window handed to MakeCollisionGrid, not corners; the loop adds an origin
        // of (1000, 2000).
        int64_t width, height;
        // The window is split into 84 / density cells across, with density held to 1..84 first.
        int density;
        // The edge is the width over the cells across, at least 1; columns and rows are each
        // extent / edge + 1. For 8400 x 4200 at density 2 that is 84 / 2 = 42 cells, edge 200, 43
        // columns and 22 rows. The extra column and row hold positions exactly on the far edge.
        int64_t edge, columns, rows;
    } cases[] = {
        {8400, 4200, 2, 200, 43, 22},  // 42 cells across
        {8400, 4200, 84, 8400, 2, 1},  // one cell across
        {8400, 4200, 200, 8400, 2, 1}, // above 84: as 84
        {8400, 4200, 0, 100, 85, 43},  // 0 and below: as 1
        {10, 10, 2, 1, 11, 11},        // narrower than the cells across: edge 1
        {0, 0, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // The window starts away from (0, 0) so that a grid sized from the corner coordinates
        // instead of the width and height would give other figures.
        const int64_t window[4] = {1000, 2000, 1000 + c.width, 2000 + c.height};
        const LabelCollisionGrid g = MakeCollisionGrid(window, c.density);
        EXPECT_EQ(g.edge, c.edge) << c.width << " " << c.density;
        EXPECT_EQ(g.columns, c.columns) << c.width << " " << c.density;
        EXPECT_EQ(g.rows, c.rows) << c.width << " " << c.density;
        EXPECT_EQ(g.cells.size(), size_t(c.columns * c.rows));
    }
}

TEST(LegacyLabelGrid, RingsHoldEveryCellAtTheirDistanceOnceInOrder) {
    // The ring starts straight west and ends on the cell just before that start, so its first and
    // last entries fix both the starting point and the direction of travel.
    EXPECT_EQ(NeighbourRing(1).front(), std::make_pair(-1, 0));
    EXPECT_EQ(NeighbourRing(1).back(), std::make_pair(-1, -1));
    // From (-2, 0) the walk raises y to the corner, then raises x, lowers y, lowers x, and raises
    // y back to (-2, -1). Vectors compare in order, so a ring with the same cells in another
    // sequence fails here.
    const std::vector<std::pair<int, int>> ring2 = {
        {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2}, {0, 2},  {1, 2},   {2, 2},   {2, 1},
        {2, 0},  {2, -1}, {2, -2}, {1, -2}, {0, -2}, {-1, -2}, {-2, -2}, {-2, -1}};
    EXPECT_EQ(NeighbourRing(2), ring2);
    for (int r = 1; r <= 5; ++r) {
        const auto& ring = NeighbourRing(r);
        // A square of side 2r + 1 less the one of side 2r - 1 leaves 8r cells, 16 for r = 2. This
        // size, no repeats and a largest offset of exactly r together prove that the ring is
        // complete.
        ASSERT_EQ(ring.size(), size_t(8 * r));
        std::set<std::pair<int, int>> seen(ring.begin(), ring.end());
        EXPECT_EQ(seen.size(), ring.size());
        for (const auto& [x, y] : ring) EXPECT_EQ(std::max(std::abs(x), std::abs(y)), r);
    }
}

TEST(LegacyLabelGrid, NeighboursBlockByRingAndValue) {
    const int64_t window[4] = {0, 0, 8400, 8400};
    struct Case {
        const char* what;
        // Offsets in cells of 200 units; the first label sits in cell (10, 10), so an offset of 2
        // puts the second at 2450, in cell 12.
        int dx, dy; // the second label's cell relative to the first
        // The first label has the value 10, so 10 is the "same value" case and 20 the other one.
        int value;
        // With pass 1, ring 1 blocks any value and ring 2 just the same value; the two cases with
        // pass 3 are let through at both distances.
        int pass;
        int blocked;
    } cases[] = {
        {"same cell", 0, 0, 20, 1, 1},
        {"ring 1, other value", 1, 1, 20, 1, 1},
        {"ring 2, same value", 2, 0, 10, 1, 1},
        {"ring 2, other value", 2, 0, 20, 1, 0},
        {"ring 3, same value", 3, 0, 10, 0, 0},
        {"ring 1, cached pass", 1, 0, 20, 3, 0},
        {"ring 2 same value, cached pass", 0, -2, 10, 3, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh grid, because a check that finds the cell free also writes the
        // value into it and would block the next case.
        LabelCollisionGrid g = MakeCollisionGrid(window, 2); // edge 200
        ASSERT_EQ(IsLabelCellBlocked(g, window, 10, 2050, 2050, 1), 0);
        // The check doubles as the booking: 2050 / 200 = 10, and the accepted value is now stored
        // in cell (10, 10).
        EXPECT_EQ(g.At(10, 10), 10);
        EXPECT_EQ(
            IsLabelCellBlocked(g, window, c.value, 2050 + 200 * c.dx, 2050 + 200 * c.dy, c.pass),
            c.blocked)
            << c.what;
    }
    LabelCollisionGrid g = MakeCollisionGrid(window, 2);
    // A position outside the window counts as blocked, so a caller drops the label without a range
    // check of its own.
    EXPECT_EQ(IsLabelCellBlocked(g, window, 10, -1, 50, 1), 1);     // outside the window
    // 8400 / 200 = 42 is the last index of the 43 columns and rows.
    EXPECT_EQ(IsLabelCellBlocked(g, window, 10, 8400, 8400, 1), 0); // the far corner is inside
}

// ---------------------------------------------------------------------------------------------
// Frame label table

TEST(LegacyLabelTable, PrioritiesReplaceOverlapsAndEqualTextsNearbyAreDroppedOnce) {
    FrameLabelTable t = MakeFrameLabelTable(400, 300, 500);
    // The capacity follows the view's area: 400 x 300 gives 48 records and the 100 x 50 view of
    // the next test gives 2, both one record per 2,500 pixels.
    EXPECT_EQ(t.capacity, 48u);
    const int64_t a[4] = {0, 0, 100, 20};
    const int64_t touching[4] = {100, 0, 200, 20};
    const int64_t near[4] = {400, 0, 500, 20};  // within 500 of a
    const int64_t far[4] = {5000, 0, 5100, 20}; // beyond it
    EXPECT_TRUE(AddFrameLabel(t, a, "Ely", 3, 0, 5, 16, 0x707070, 0xFFFFFF, 0));
    // Edges touching overlap: equal priority gives way, a higher one takes the record.
    EXPECT_FALSE(AddFrameLabel(t, touching, "Tower", 5, 0, 5, 16, 0, 0, 0));
    // The higher priority, 9 against 5, overwrites the "Ely" record in place, which is why the
    // table still holds one record with the new text.
    EXPECT_TRUE(AddFrameLabel(t, touching, "Tower", 5, 0, 9, 16, 0, 0, 0));
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records[0].text, "Tower");
    // The same city text close by is not repeated; far away it is, and another kind is too.
    EXPECT_TRUE(AddFrameLabel(t, far, "Ely", 3, 0, 5, 16, 0, 0, 0));
    // Accepted although it lies within 500 of box a, because the "Ely" there was overwritten by
    // "Tower" and the remaining one starts at 5000, far beyond the distance.
    EXPECT_TRUE(AddFrameLabel(t, near, "Ely", 3, 0, 5, 16, 0, 0, 0));
    // Now an "Ely" of the same kind is already at this place, so the repeat is refused and the
    // count stays at 3.
    EXPECT_FALSE(AddFrameLabel(t, near, "Ely", 3, 0, 1, 16, 0, 0, 0));
    EXPECT_EQ(t.records.size(), 3u);
    // A label overlapping two lower ones takes the first and clears the second; the cleared
    // record is reused first.
    const int64_t wide[4] = {0, 0, 5200, 20};
    // The box from 0 to 5200 covers every record so far, and priority 50 beats their 9 and 5, so a
    // single label is left.
    EXPECT_TRUE(AddFrameLabel(t, wide, "Long Lake", 9, 0, 50, 16, 0, 0, 0));
    int live = 0;
    // A cleared record stays in the vector with an empty text, so live labels have to be counted
    // by their text and not by the vector's size.
    for (const LabelRecord& r : t.records) live += !r.text.empty();
    EXPECT_EQ(live, 1);
    // Texts are cut to 67 characters.
    const std::string longText(100, 'x');
    const int64_t other[4] = {9000, 9000, 9100, 9100};
    EXPECT_TRUE(AddFrameLabel(t, other, longText.c_str(), 100, 0, 0, 16, 0, 0, 0));
    bool cut = false;
    // The whole table is searched because the new label may land in a cleared record anywhere, not
    // just at the end.
    for (const LabelRecord& r : t.records) cut |= r.text.size() == 67;
    EXPECT_TRUE(cut);
}

TEST(LegacyLabelTable, FullTableDropsFurtherLabels) {
    FrameLabelTable t = MakeFrameLabelTable(100, 50, 0); // 2 records
    for (int i = 0; i < 3; ++i) {
        // Boxes 1,000 apart neither overlap nor count as near with a distance of 0, so the refusal
        // of the third label can come from the capacity alone.
        const int64_t box[4] = {i * 1000, 0, i * 1000 + 10, 10};
        EXPECT_EQ(AddFrameLabel(t, box, "a", 1, 0, 0, 16, 0, 0, 0), i < 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Depth labels of a contour-text record

struct Item {
    // The character's index within its label; 0 begins a new label.
    int16_t start;
    char ch;
    // x and y are ten-thousandths of the tile's side, with y counted down from the north edge.
    int16_t x, y, angle;
};

// Packs each item into three 32-bit words: character above start, y above x, angle above the
// constant 18. The casts to unsigned 16-bit types come before the shifts and ORs, since a negative
// value would otherwise spread its sign bits over the other half of the word.
Bytes ContourRecord(const std::vector<Item>& items) {
    return Stored([&](CArchive& ar) {
        for (const Item& i : items) {
            ar.WriteUInt32(uint32_t(uint8_t(i.ch)) << 16 | uint16_t(i.start));
            ar.WriteUInt32(uint32_t(uint16_t(i.x)) | uint32_t(uint16_t(i.y)) << 16);
            ar.WriteUInt32(uint32_t(uint16_t(i.angle)) << 16 | 18u);
        }
    });
}

TEST(LegacyContourRecord, GathersLabelsWithForcingAndTheFiveCharacterRule) {
    // The box turns the record's fractions into base units, and its origin away from zero shows
    // that the corner is added.
    const int64_t box[4] = {1000, 2000, 4200, 5200}; // 3,200 units square
    struct Case {
        const char* what;
        std::vector<Item> items;
        // The labels expected, in record order. In the long case the '5' at index 4 discards
        // "1234", then '6' is gathered as a new text, and the '9' with start 0 ends it, giving "6"
        // and "9".
        std::vector<std::string> texts;
        // A '!' is left out of the text in both places, but it forces the label only when no
        // character follows it.
        std::vector<bool> forced;
    } cases[] = {
        {"two labels",
         {{0, '1', 5000, 5000, 30}, {1, '2', 5100, 5000, 30}, {0, '8', 100, 100, 0}},
         {"12", "8"},
         {false, false}},
        {"! after the last character",
         {{0, '1', 0, 0, 0}, {1, '5', 0, 0, 0}, {2, '!', 0, 0, 0}},
         {"15"},
         {true}},
        {"! before a character",
         {{0, '!', 0, 0, 0}, {1, '1', 0, 0, 0}, {2, '5', 0, 0, 0}},
         {"15"},
         {false}},
        {"a fifth character drops the label",
         {{0, '1', 0, 0, 0},
          {1, '2', 0, 0, 0},
          {2, '3', 0, 0, 0},
          {3, '4', 0, 0, 0},
          {4, '5', 0, 0, 0},
          {5, '6', 0, 0, 0},
          {0, '9', 0, 0, 0}},
         {"6", "9"},
         {false, false}},
        {"four characters",
         {{0, '1', 0, 0, 0}, {1, '2', 0, 0, 0}, {2, '3', 0, 0, 0}, {3, '4', 0, 0, 0}},
         {"1234"},
         {false}},
    };
    for (const Case& c : cases) {
        const Bytes r = ContourRecord(c.items);
        // Starts from the raw bytes and their length, as the record carries no item count of its
        // own here.
        const auto labels = GatherContourLabels(r.data(), r.size(), box);
        ASSERT_EQ(labels.size(), c.texts.size()) << c.what;
        for (size_t i = 0; i < labels.size(); ++i) {
            // The text is built from the label's count, so the test does not rely on a terminating
            // zero.
            EXPECT_EQ(std::string(labels[i].text, size_t(labels[i].count)), c.texts[i]) << c.what;
            EXPECT_EQ(labels[i].forced, c.forced[i]) << c.what;
        }
    }
    // Position: the mean of the characters, y counted from the north edge; the mean angle.
    const Bytes r = ContourRecord(cases[0].items);
    const auto labels = GatherContourLabels(r.data(), r.size(), box);
    EXPECT_EQ(labels[0].x, 1000 + 1616); // 3200 x 5050 / 10000
    // y is turned round: 5000 of 10000 down from the north edge is 1600 above the south edge at
    // 2000.
    EXPECT_EQ(labels[0].y, 2000 + 1600);
    EXPECT_EQ(labels[0].angle, 30);
    EXPECT_EQ(labels[1].x, 1000 + 32);
    // 100 of 10000 from the north is 32 units down, so the label lies 3200 - 32 = 3168 above the
    // south edge.
    EXPECT_EQ(labels[1].y, 2000 + 3168);
}

TEST(LegacyContourRecord, OnlyWholeItemsAreRead) {
    const int64_t box[4] = {0, 0, 3200, 3200};
    Bytes r = ContourRecord({{0, '1', 0, 0, 0}, {1, '2', 0, 0, 0}, {0, '7', 0, 0, 0}});
    // Cuts the record at every byte length, including 0 and the middle of an item, to show that a
    // partial item at the end is ignored.
    for (size_t cut = 0; cut <= r.size(); ++cut) {
        const auto labels = GatherContourLabels(r.data(), cut, box);
        const size_t whole = cut / kContourItemBytes;
        // Items 1 and 2 form the single label "12" and item 3 starts "7", so one or two whole
        // items give one label and three give two. The last label is delivered although no new
        // start follows it.
        EXPECT_EQ(labels.size(), whole == 0 ? 0u : whole < 3 ? 1u : 2u) << cut;
        if (whole == 1) {
            EXPECT_EQ(labels[0].count, 1);
        }
    }
}

TEST(LegacyContourRecord, QuarterUnitTextsAndHoldBack) {
    struct Case {
        int value;
        // When set, the value counts quarters of a unit: 50 / 4 = 12.5 and 49 / 4 = 12.25, while a
        // whole result such as 48 / 4 = 12 is written without a decimal point.
        bool quarter;
        const char* text;
    } texts[] = {{50, true, "12.5"},
                 {49, true, "12.25"},
                 {48, true, "12"},
                 {51, true, "12.75"},
                 {13, false, "13"}};
    for (const Case& c : texts) EXPECT_EQ(FormatContourValue(c.value, c.quarter), c.text);
    // The first argument is the depth with the water offset added, the second the number from the
    // record's text. Whole units are judged by the first, quarter units by the second, so swapping
    // the arguments changes the answer in the last three checks.
    EXPECT_TRUE(HoldsBackContourLabel(13, 13, false));
    EXPECT_FALSE(HoldsBackContourLabel(15, 15, false));
    EXPECT_FALSE(HoldsBackContourLabel(15, 12, false)); // the offset counts for whole units
    EXPECT_TRUE(HoldsBackContourLabel(40, 48, true));   // quarter units: the text's number
    EXPECT_FALSE(HoldsBackContourLabel(48, 40, true));
}

// ---------------------------------------------------------------------------------------------
// Placing depth labels (no display: the composition records what it draws)

class PlaceLabelTest : public ::testing::Test {
protected:
    // The defaults are set before the globals are saved, and both the saved copy and the scene
    // must exist before Reset(), which writes the one back and changes the other.
    void SetUp() override {
        InitGlobalDefaults();
        m_globals = Globals();
        m_scene = CreateScene(kModeLegacy2d);
        ASSERT_NE(m_scene, nullptr);
        Reset();
    }
    // A fresh composition over (0, 0, 8400, 8400) with cells of 200, step 1 and no offset.
    void Reset() {
        // Undoes a water offset or label colour set by an earlier case, so cases do not depend on
        // their order.
        Globals() = m_globals;
        // This is the contour step that label values must be multiples of; with 0 every label
        // would be rejected.
        m_scene->depthContourVisibility = 1;
        m_c = LabelComposition{};
        m_c.scene = m_scene;
        const int64_t w[4] = {0, 0, 8400, 8400};
        std::copy(w, w + 4, m_c.window);
        // Density 2 gives 8400 / 42 = 200 units a cell; a new grid also forgets the labels placed
        // before.
        m_c.grid = MakeCollisionGrid(w, 2);
    }
    void TearDown() override {
        DestroyScene(m_scene);
        Globals() = m_globals;
    }
    // Returns 1 when the label is drawn, 0 when it is rejected and 2 when it is held back.
    int Place(const char* text, int64_t x, int64_t y, bool forced = false, int pass = 1) {
        return PlaceContourLabel(m_c, text, int(std::strlen(text)), x, y, 0, 18, 0, forced, pass);
    }
    BRVScene* m_scene = nullptr;
    LibraryGlobals m_globals;
    LabelComposition m_c;
};

TEST_F(PlaceLabelTest, RejectsHoldsBackAndFormats) {
    struct Case {
        const char* what;
        const char* text;
        int step, offset, pass;
        bool quarter;
        // 2 differs from 0 in that the label is acceptable but not for this pass: 13 gives 2 in
        // pass 1 and is drawn in pass 0.
        int result;
        // The text drawn, which differs from the input once an offset or quarter units apply: "12"
        // with offset 3 shows "15", and "50" in quarters shows "12.5".
        const char* shown;
    } cases[] = {
        {"a single 0", "0", 1, 0, 0, false, 0, ""},
        {"eight characters", "12345678", 1, 0, 0, false, 0, ""},
        {"contour step 0", "15", 0, 0, 0, false, 0, ""},
        {"not a multiple of the step", "15", 2, 0, 0, false, 0, ""},
        {"below 1 with the offset", "3", 1, -3, 0, false, 0, ""},
        {"whole 13 in pass 1", "13", 1, 0, 1, false, 2, ""},
        {"whole 13 in pass 0", "13", 1, 0, 0, false, 1, "13"},
        {"whole 15 in pass 1", "15", 1, 0, 1, false, 1, "15"},
        {"offset makes 15", "12", 1, 3, 1, false, 1, "15"},
        {"quarter 50", "50", 1, 0, 0, true, 1, "12.5"},
        {"quarter 49", "49", 1, 0, 0, true, 1, "12.25"},
        {"quarter 48", "48", 1, 0, 0, true, 1, "12"},
        {"quarter 48 in pass 1", "48", 1, 0, 1, true, 2, ""},
        {"quarter 40 in pass 1", "40", 1, 0, 1, true, 1, "10"},
    };
    for (const Case& c : cases) {
        // Must come before the case's settings, because it resets the step, the offset and the
        // quarter flag.
        Reset();
        m_scene->depthContourVisibility = c.step;
        Globals().waterOffset = c.offset;
        m_c.quarterUnits = c.quarter;
        EXPECT_EQ(Place(c.text, 4000, 4000, false, c.pass), c.result) << c.what;
        if (c.result == 1) {
            ASSERT_EQ(m_c.drawn.size(), 1u) << c.what;
            EXPECT_EQ(m_c.drawn[0].text, c.shown) << c.what;
        } else {
            // Holding back, like rejecting, leaves no trace in the drawn list.
            EXPECT_TRUE(m_c.drawn.empty()) << c.what;
        }
    }
}

TEST_F(PlaceLabelTest, NeighboursRejectUnlessForced) {
    // 4050 / 200 puts this label in cell (20, 20); the distances below are counted from there.
    ASSERT_EQ(Place("20", 4050, 4050), 1);
    EXPECT_EQ(Place("30", 4250, 4050), 0);       // next cell
    EXPECT_EQ(Place("20", 4450, 4050), 0);       // two cells away, same depth
    // Cell (22, 21) touches cell (21, 20), where the first "30" was refused. It is accepted, so a
    // refused label does not occupy its cell.
    EXPECT_EQ(Place("30", 4450, 4250), 1);       // two cells away, another depth
    // Cell (19, 20) is directly beside the first label and would be blocked for any value; the
    // forced flag overrides that.
    EXPECT_EQ(Place("40", 3850, 4050, true), 1); // forced with "!"
    EXPECT_EQ(Place("20", 9000, 4050), 0);       // outside the window
    EXPECT_EQ(m_c.drawn.size(), 3u);
    // The label colour: the library's depth label colour up to the label colour depth, the
    // depth palette beyond it.
    Globals().packedColours[kColourDepthLabels] = 0x123456;
    // Cell (5, 5) is far from the earlier labels, so only the colour is under test.
    EXPECT_EQ(Place("50", 1050, 1050), 1);
    EXPECT_EQ(m_c.drawn.back().colour, 0x123456);
}

TEST_F(PlaceLabelTest, CacheSlotsKeepLabelsUntilUnusedAndHoldAtMost256) {
    // Starts at a value that is neither a slot number nor the -1 of a failed search, so the next
    // check proves that the search wrote it.
    int firstFree = -2;
    // A search returns the slot holding the record, or -1, and separately reports the first free
    // slot, where the caller can append a record not yet cached.
    EXPECT_EQ(ContourLabelCacheOp(m_scene, kCacheFind, 77, -1, nullptr, &firstFree), -1);
    EXPECT_EQ(firstFree, 0);
    const CachedContourLabel l{10, 20, 0, 2, "15"};
    // The first append claims slot 0 for record 77; from the 257th on the labels are dropped and
    // the count stays at 256.
    for (int i = 0; i < 300; ++i) ContourLabelCacheOp(m_scene, kCacheAppend, 77, 0, &l);
    EXPECT_EQ(m_scene->labelCache[0].count, 256);
    EXPECT_EQ(ContourLabelCacheOp(m_scene, kCacheFind, 77, -1, nullptr, &firstFree), 0);
    // The free slot is reported even when the record is found, here the one after the occupied
    // slot 0.
    EXPECT_EQ(firstFree, 1);
    // A slot that went to another record takes no labels of this one.
    EXPECT_EQ(ContourLabelCacheOp(m_scene, kCacheAppend, 78, 0, &l), 0);
    ContourLabelCacheOp(m_scene, kCacheAppend, 78, 1, &l);
    // The clean-up depends on this order: clear all marks, mark the slots in use, then free the
    // unmarked ones. Without the mark on slot 1 its labels would go too.
    ContourLabelCacheOp(m_scene, kCacheClearUsed);
    m_scene->labelCache[1].usedThisFrame = 1;
    ContourLabelCacheOp(m_scene, kCacheFreeUnused);
    EXPECT_EQ(m_scene->labelCache[0].labels, nullptr);
    // -1 marks the slot as belonging to no record, so it can be taken again.
    EXPECT_EQ(m_scene->labelCache[0].record, -1);
    EXPECT_NE(m_scene->labelCache[1].labels, nullptr);
    // Frees the slots whether marked or not; slot 1 still carries its mark here.
    ContourLabelCacheOp(m_scene, kCacheFreeAll);
    EXPECT_EQ(m_scene->labelCache[1].labels, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Names and depth texts

TEST(LegacyNames, RankStepAreasAndAscii) {
    // 12,000,000 is 400 x 300 pixels at 10 units a pixel each way. The quotient is about 1747.6,
    // and with 1 added before the cut to an integer the step is 1748.
    EXPECT_EQ(NameRankStep(3200, 3200, 400, 300, 10.0), int(1 + 2048.0 * 3200 * 3200 / 12000000));
    // A scale of 0 gives step 1 instead of a division by zero.
    EXPECT_EQ(NameRankStep(3200, 3200, 400, 300, 0.0), 1);
    EXPECT_NEAR(LakeMinimumArea(10.0, false), 100 * 10.76386736111111 * 512, 1e-6);
    // The flag only changes the unit of the result, by one more factor. The figure drops from
    // about 551,110 to about 12.65, hence the tighter tolerance.
    EXPECT_NEAR(LakeMinimumArea(10.0, true), 100 * 10.76386736111111 * 512 * 2.2956841138e-05,
                1e-9);
    EXPECT_DOUBLE_EQ(CityMinimumSize(5.0), 0.0);
    EXPECT_DOUBLE_EQ(CityMinimumSize(40.7), 900.0 / 15.0);
    EXPECT_DOUBLE_EQ(CityMinimumSize(1e6), 1000000.0);
    // One question mark replaces a whole UTF-8 sequence, not each of its bytes: two bytes here,
    // three and four in the next check.
    EXPECT_EQ(ToUsAscii("Lac L\xC3\xA9man"), "Lac L?man");
    EXPECT_EQ(ToUsAscii("\xE6\xB9\x96 \xF0\x9F\x90\x9F!"), "? ?!");
    // Bytes that cannot start a sequence are replaced one by one.
    EXPECT_EQ(ToUsAscii("bad \xFF\x80 tail"), "bad ?? tail");
    // A sequence broken off early becomes one question mark, and the character that interrupts it
    // is kept; the end of the string ends it in the same way.
    EXPECT_EQ(ToUsAscii("short \xE6\xB9x"), "short ?x");
    EXPECT_EQ(ToUsAscii("cut \xC3"), "cut ?");
}

TEST(LegacyDepthText, BandsGiveTheirMiddleAndTheLastDepthCounts) {
    // Sets just the kind and the text, the two things the cases vary.
    auto item = [](int kind, const char* text) {
        TextItem i;
        i.kind = kind;
        i.text = text;
        return i;
    };
    struct Case {
        std::vector<TextItem> items;
        // A range gives its middle, (10 + 20) / 2 = 15, and of two depths the later one counts. In
        // the third case the band's 7 replaces 12, and the final "3 ", which lacks the unit, does
        // not replace 7. Without any depth the result is 0.
        double depth;
    } cases[] = {
        {{item(kKindBand, "10 to 20 feet ")}, 15.0},
        {{item(kKindDepth, "12 feet "), item(kKindDepth, "15 feet ")}, 15.0},
        {{item(kKindDepth, "12 feet "), item(kKindBand, "7 feet "), item(kKindDepth, "3 ")}, 7.0},
        {{item(kKindPoint, "Marina")}, 0.0},
        {{}, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DepthFromTextItems(c.items), c.depth);
}

// ---------------------------------------------------------------------------------------------
// Cell look-ups

class CellLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = CreateScene(kModeLegacy2d);
        ASSERT_NE(m_scene, nullptr);
        // The cache must have its slots before Store() can put tiles in them.
        ASSERT_TRUE(ResizeChartTileCache(m_scene, 4));
        // With 32 columns in a row, keys 0 and 1 are west-east neighbours in the bottom row.
        m_scene->level.tileColumns = 32;
    }
    void TearDown() override { DestroyScene(m_scene); }
    // A tile of 3,200 units at column `key` of the bottom row, its followed colour (10, 20, 30)
    // under palette index `index`, set in the cells given.
    uint8_t* Store(int key, int index, const std::vector<CellPosition>& cells) {
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> t(NewDecodedTile(), FreeDecodedTile);
        // Clears the record before anything is filled in, so cells not listed hold index 0 and
        // unused palette entries are black.
        std::memset(TileRecord(t.get()), 0, kDecodedRecordCapacity);
        DecodedTileHeader* h = TileHeader(t.get());
        h->width = h->height = 256;
        h->key = key;
        h->levelIndex = 9;
        h->letter = 'A';
        // 3,200 units over 256 cells make 12.5 units a cell, the factor behind the coordinates
        // expected in the tests.
        h->x0 = 3200 * key, h->x1 = h->x0 + 3200, h->y0 = 0, h->y1 = 3200;
        h->cells = TileRecord(t.get()) + kTileRecordCellsOffset;
        // Palette entries are stored blue, green, red, while the packed colour searched for is red
        // first: (10, 20, 30) is 0x0A141E.
        h->palette[index][0] = 30, h->palette[index][1] = 20, h->palette[index][2] = 10;
        // Cells are stored row by row, so (255, 10) is at 10 x 256 + 255 = 2815.
        for (const CellPosition& c : cells) h->cells[c.y * 256 + c.x] = uint8_t(index);
        const int slot = StoreCachedTile(m_scene, t.get());
        return slot < 0 ? nullptr : m_scene->tileCache.Slot(slot);
    }
    BRVScene* m_scene = nullptr;
};

TEST_F(CellLookupTest, ContourCrossesIntoTheNeighbourUnderItsOwnPaletteIndex) {
    // The same colour has index 3 here and 7 in the east tile, so a trace that kept its old index
    // after the border would lose the contour.
    uint8_t* west = Store(0, 3, {{255, 10}});
    uint8_t* east = Store(1, 7, {{0, 10}, {1, 11}});
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(FindPaletteIndex(west, 0x0A141E), 3);
    EXPECT_EQ(FindPaletteIndex(east, 0x0A141E), 7);
    // One step off in blue is no match: colours are compared exactly.
    EXPECT_EQ(FindPaletteIndex(east, 0x0A141F), -1);

    ContourTraceContext ctx;
    ctx.pointCapacity = 16;
    // Tile, position and colour are passed by address and move together when a cell is found; each
    // call goes on from what the last one left.
    uint8_t* tile = west;
    CellPosition pos{255, 10};
    int colour = 3;
    // Without crossing the contour ends at the border.
    EXPECT_EQ(FindNextContourCell(m_scene, &ctx, &tile, &pos, &colour, false, 0), 0);
    // The cell east of (255, 10) would be column 256, which is column 0 of the tile with key 1.
    ASSERT_EQ(FindNextContourCell(m_scene, &ctx, &tile, &pos, &colour, true, 0), 1);
    EXPECT_EQ(tile, east);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 10);
    EXPECT_EQ(colour, 7);
    // The last cell of the old tile and the first of the new one, in base coordinates.
    ASSERT_EQ(ctx.points.size(), 4u);
    EXPECT_DOUBLE_EQ(ctx.points[0], 255 * 12.5);
    EXPECT_DOUBLE_EQ(ctx.points[1], 10 * 12.5);
    // The new tile's cell 0 starts at its west edge, 3200 + 0 x 12.5.
    EXPECT_DOUBLE_EQ(ctx.points[2], 3200.0);
    EXPECT_DOUBLE_EQ(ctx.points[3], 10 * 12.5);
    // Inside the tile it goes on without new points (ring 1 finds (1, 11) diagonally).
    ASSERT_EQ(FindNextContourCell(m_scene, &ctx, &tile, &pos, &colour, false, 0), 1);
    EXPECT_EQ(pos.x, 1);
    EXPECT_EQ(pos.y, 11);
    EXPECT_EQ(ctx.points.size(), 4u);
}

TEST_F(CellLookupTest, CrossingNeedsRoomInViewAndTheNeighbourTile) {
    uint8_t* west = Store(0, 3, {{255, 10}});
    Store(1, 7, {{0, 10}});
    ContourTraceContext ctx;
    uint8_t* tile = west;
    CellPosition pos{255, 10};
    int colour = 3;
    // Crossing records the last cell of the old tile and the first of the new one, so it needs
    // room for both before it may start.
    ctx.pointCapacity = 1; // no room for two more points
    EXPECT_EQ(MatchTileCell(m_scene, &ctx, &tile, &pos, {256, 10}, &colour, true), 0);
    ctx.pointCapacity = 8;
    ctx.viewMode = true;
    // Column 256 lies at 256 x 12.5 = 3200, beyond this window's east edge of 3100, so the
    // crossing is refused although the neighbour is cached.
    const int64_t outside[4] = {0, 0, 3100, 3200};
    std::copy(outside, outside + 4, ctx.window);
    EXPECT_EQ(IsCellInView(west, ctx.window, 256, 10), 0);
    EXPECT_EQ(MatchTileCell(m_scene, &ctx, &tile, &pos, {256, 10}, &colour, true), 0);
    const int64_t inside[4] = {0, 0, 3200, 3200}; // edges included
    std::copy(inside, inside + 4, ctx.window);
    EXPECT_EQ(IsCellInView(west, ctx.window, 256, 10), 1);
    // Succeeds with the same tile, position and colour as the two refused calls, which therefore
    // left them unchanged.
    EXPECT_EQ(MatchTileCell(m_scene, &ctx, &tile, &pos, {256, 10}, &colour, true), 1);
    EXPECT_EQ(colour, 7);
    // No tile beyond the west edge of key 0 and none north in the cache or the source.
    tile = west;
    // Column -1 asks for the tile to the west, and row 256 further down for the one to the north.
    CellPosition p{-1, 0};
    EXPECT_EQ(StepToNeighbourTile(m_scene, &tile, &p, &ctx), 0);
    p = {5, 256};
    EXPECT_EQ(StepToNeighbourTile(m_scene, &tile, &p, &ctx), 0);
    // A failed step leaves the caller's tile pointer as it was.
    EXPECT_EQ(tile, west);
}

TEST_F(CellLookupTest, ReplayHandsOutTheStoredCells) {
    // Neither tile has a cell set, so a position found below can come only from the stored list.
    uint8_t* west = Store(0, 3, {});
    uint8_t* east = Store(1, 7, {});
    ContourTraceContext ctx;
    ctx.replay = true;
    // Tile key 1, level 9, cell (40, 50) and palette index 7; key and level match the east tile
    // made by Store().
    ctx.stored.push_back({1, 9, {40, 50}, 7});
    uint8_t* tile = west;
    CellPosition pos{0, 0};
    int colour = 3;
    // Without permission to cross, replay hands out nothing and does not use up the stored entry,
    // which the next call still receives.
    EXPECT_EQ(FindNextContourCell(m_scene, &ctx, &tile, &pos, &colour, false, 0), 0);
    ASSERT_EQ(FindNextContourCell(m_scene, &ctx, &tile, &pos, &colour, true, 0), 1);
    // The stored key and level are turned back into the cached tile, so that tile has to be in the
    // cache during replay here.
    EXPECT_EQ(tile, east);
    EXPECT_EQ(pos.x, 40);
    EXPECT_EQ(pos.y, 50);
    EXPECT_EQ(colour, 7);
}

} // namespace
