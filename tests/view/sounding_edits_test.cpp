/*
 * Runs the sounding edits directly on small record arrays, without a view or a document. The
 * helpers place records in metres around a fixed origin, so the expected outcomes can be worked
 * out by hand. The removing edits change the array in place and return whether anything changed,
 * together with the index that is current afterwards; some also write the new current position
 * through a pointer. Positions are checked by exact coordinates where a record must stay
 * untouched, and otherwise through Offset, whose scale of 10 gives tenths of a metre.
 */
#include "view/sounding_edits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At 60 degrees the cosine is 0.5, so a metre east takes twice as many degrees as a metre north.
constexpr double kOriginLat = 60.0;
constexpr double kOriginLon = 25.0;

//! A record `north` and `east` metres from the origin with the given depth.
CBvData At(double north, double east, float depth = 5.0f) {
    CBvData d;
    // Half a meridian covers 180 degrees, so 10 m north is 10 * 180 / 20011992, about 0.00009
    // degrees.
    d.lat = kOriginLat + north * 180.0 / edits::kHalfMeridianMetres;
    d.lon = kOriginLon +
            east * 180.0 / (std::cos(kOriginLat * M_PI / 180.0) * edits::kHalfMeridianMetres);
    d.depth = depth;
    return d;
}

// The records run due east from the origin at an even spacing: Line(4, 5.0) puts them at 0, 5, 10
// and 15 m.
CBvDataArray Line(int n, double stepEast, float depth = 5.0f) {
    CBvDataArray r;
    for (int i = 0; i < n; ++i) r.push_back(At(0.0, i * stepEast, depth));
    return r;
}

// A line's kind sits on its first record: the type is added to the base in quality and the style
// goes into attr, so type 2 with style 7 reads as 1002 and 7.
void MakeMarker(CBvData& d, int type, int style) {
    d.quality = edits::kLineMarkerBase + type;
    d.attr = style;
}

TEST(SoundingEdits, DeletionsKeepTheLineMarkerOnTheNewFirstRecord) {
    CBvDataArray r = Line(4, 5.0);
    MakeMarker(r[0], 2, 7);
    CKvrData pos;
    edits::EditResult res = edits::DeleteCurrent(r, 0, &pos);
    ASSERT_TRUE(res.changed);
    EXPECT_EQ(res.editIndex, 0);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].quality, 1002);
    EXPECT_EQ(r[0].attr, 7);

    // Both ends of the range are included, so of three records one is left, and the marker is
    // handed on a second time.
    res = edits::DeleteRange(r, 0, 1, &pos);
    ASSERT_TRUE(res.changed);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].quality, 1002);

    CBvDataArray s = Line(5, 5.0);
    MakeMarker(s[0], 5, 3);
    // Records 0 to 2 go and record 3 becomes the first, so the current index drops to 0 and the
    // marker moves there.
    res = edits::DeleteOlder(s, 3);
    ASSERT_TRUE(res.changed);
    EXPECT_EQ(res.editIndex, 0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].quality, 1005);
    EXPECT_EQ(s[0].attr, 3);
}

TEST(SoundingEdits, DeletingAtTheEndMovesTheCurrentPosition) {
    CBvDataArray r = Line(4, 5.0);
    const CBvDataArray before = r;
    CKvrData pos;
    // No record follows the deleted one, so the current index falls back to 2 and the position is
    // taken from that record.
    edits::EditResult res = edits::DeleteCurrent(r, 3, &pos);
    EXPECT_EQ(res.editIndex, 2);
    EXPECT_EQ(pos.lon, before[2].lon);
    // The ends may come in either order: 2 and 1 mean the same range as 1 and 2.
    res = edits::DeleteRange(r, 2, 1, &pos); // records 1..2, the end
    EXPECT_EQ(res.editIndex, 0);
    EXPECT_EQ(pos.lon, before[0].lon);
    ASSERT_EQ(r.size(), 1u);

    CBvDataArray m = Line(5, 5.0);
    // Records 2 to 4 go; the given record 1 stays and is now the last, so the position is read
    // from it.
    res = edits::DeleteMoreRecent(m, 1, &pos);
    EXPECT_TRUE(res.changed);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(pos.lon, m[1].lon);
}

TEST(SoundingEdits, CommandsBelowTheirMinimumDoNothing) {
    CBvDataArray one = Line(1, 5.0);
    CBvDataArray four = Line(4, 5.0);
    struct Case {
        const char* name;
        // The cases share two arrays through pointers. That works only because no case may change
        // its array; one that did would upset the cases after it.
        CBvDataArray* r;
        edits::EditResult (*run)(CBvDataArray&);
    } cases[] = {
        {"delete current, one record", &one,
         [](CBvDataArray& r) { return edits::DeleteCurrent(r, 0, nullptr); }},
        {"range over all records", &four,
         [](CBvDataArray& r) { return edits::DeleteRange(r, 3, 0, nullptr); }},
        {"older at index 0", &four, [](CBvDataArray& r) { return edits::DeleteOlder(r, 0); }},
        {"more recent at the last", &four,
         [](CBvDataArray& r) { return edits::DeleteMoreRecent(r, 3, nullptr); }},
        {"close spacing, one record", &one,
         [](CBvDataArray& r) { return edits::RemoveCloseSpaced(r, 0); }},
        {"clean, one record", &one, [](CBvDataArray& r) { return edits::CleanShoreline(r, 0); }},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.r->size();
        EXPECT_FALSE(c.run(*c.r).changed) << c.name;
        EXPECT_EQ(c.r->size(), n) << c.name;
    }
}

TEST(SoundingEdits, CloseSpacingComparesWithTheLastKeptRecord) {
    // Each record is 0.5 m from its neighbour, so comparing neighbours would find all of them too
    // close. Measured from the last one kept, 0.5 m goes, 1 m stays, 1.5 m goes, and so on, which
    // leaves five of nine.
    CBvDataArray drift = Line(9, 0.5);
    MakeMarker(drift[0], 1, 4);
    edits::EditResult res = edits::RemoveCloseSpaced(drift, 2);
    EXPECT_TRUE(res.changed);
    ASSERT_EQ(drift.size(), 5u); // 0, 1, 2, 3, 4 m
    EXPECT_EQ(res.editIndex, 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(edits::Offset(drift[i], drift[0], 10.0).x, i * 10, 1) << i;
    EXPECT_EQ(drift[0].quality, 1001); // bulk removals never move the marker

    CBvDataArray exact;
    exact.push_back(At(0.0, 0.0));
    exact.push_back(At(0.8, 0.0));
    // First makes sure the pair is exactly 8 tenths apart, then expects such a pair to be kept.
    // Offset's y grows southward, so a record to the north has a negative y.
    ASSERT_EQ(edits::Offset(exact[1], exact[0], 10.0).y, -8);
    EXPECT_FALSE(edits::RemoveCloseSpaced(exact, 0).changed);
    EXPECT_EQ(exact.size(), 2u);
}

TEST(SoundingEdits, ZeroDepthsAndTheDepthRange) {
    CBvDataArray r = Line(6, 5.0);
    const float depths[] = {0.0f, 2.0f, 0.0f, 12.0f, -1.0f, 4.0f};
    for (int i = 0; i < 6; ++i) r[i].depth = depths[i];
    CBvDataArray z = r;
    edits::EditResult res = edits::RemoveZeroDepths(z, 1);
    // Only the two depths of exactly 0 go. The -1, which marks a missing depth, is not a zero and
    // stays.
    EXPECT_TRUE(res.changed);
    EXPECT_EQ(z.size(), 4u);
    EXPECT_EQ(res.editIndex, 3);

    EXPECT_FALSE(edits::AnyInRange(r, 20.0, 30.0));
    CBvDataArray none = r;
    // With no record inside the range the edit refuses to run, as it would otherwise empty the
    // array.
    EXPECT_FALSE(edits::RemoveOutsideRange(none, 2, 20.0, 30.0).changed);
    EXPECT_EQ(none.size(), 6u);

    // The range 1 to 10 drops both zeros, the 12 and also the -1, so a missing depth does not
    // survive this edit.
    res = edits::RemoveOutsideRange(r, 5, 1.0, 10.0);
    EXPECT_TRUE(res.changed);
    ASSERT_EQ(r.size(), 2u); // 2 and 4 m
    EXPECT_EQ(r[0].depth, 2.0f);
    EXPECT_EQ(r[1].depth, 4.0f);
    EXPECT_EQ(res.editIndex, 1);
}

TEST(SoundingEdits, DecimateThinsStraightRunsAndBreaksOnDeviations) {
    // 31 records 1 m apart along a straight, level line: a run breaks only past 10 m.
    CBvDataArray straight = Line(31, 1.0);
    // Only the drop below 31 is checked, not the exact number left; the first and the last record
    // have to survive in any case.
    edits::EditResult res = edits::Decimate(straight, 0);
    EXPECT_TRUE(res.changed);
    EXPECT_LT(straight.size(), 31u);
    EXPECT_EQ(res.editIndex, static_cast<int>(straight.size()) - 1);
    EXPECT_EQ(straight.front().lon, At(0, 0).lon);
    EXPECT_EQ(straight.back().lon, At(0, 30).lon); // the records after the last break stay

    // Three records never lose one, even far apart.
    CBvDataArray three = Line(3, 30.0);
    EXPECT_FALSE(edits::Decimate(three, 0).changed);
    EXPECT_EQ(three.size(), 3u);

    // Records at 0, 1, 2 and 20 m: the record at 1 m goes with the break at 20 m unless it
    // breaks the run at 2 m itself.
    struct Case {
        const char* name;
        // Depth of the record at 1 m, between neighbours of 5 m. The test is one-sided: 4.4 is 0.6
        // m shallower and breaks the run, while 7.0 is 2 m deeper and does not.
        float middleDepth;
        // Sideways distance of that record from the line: 0.6 m breaks the run and 0.4 m does not,
        // so the limit lies between them.
        double middleNorth;
        // Records left out of four: 3 when the one at 1 m is thinned out, 4 when it broke the run
        // and was kept.
        std::size_t kept;
    } cases[] = {
        {"on the line, level", 5.0f, 0.0, 3u},     {"0.6 m shallower", 4.4f, 0.0, 4u},
        {"2 m deeper on the line", 7.0f, 0.0, 3u}, {"0.6 m beside the line", 5.0f, 0.6, 4u},
        {"0.4 m beside the line", 5.0f, 0.4, 3u},
    };
    for (const Case& c : cases) {
        CBvDataArray r;
        r.push_back(At(0, 0));
        r.push_back(At(c.middleNorth, 1, c.middleDepth));
        r.push_back(At(0, 2));
        r.push_back(At(0, 20));
        edits::Decimate(r, 0);
        EXPECT_EQ(r.size(), c.kept) << c.name;
    }
}

TEST(SoundingEdits, CleanShorelineMendsRepeatsRingsCrossingsAndSpikes) {
    // A closed square with a repeated point and the closing repeat.
    CBvDataArray ring;
    // The pairs are north, then east. Of six points the second (0, 20) and the closing (0, 0) go,
    // leaving the four corners, and the current index moves from 5 to 3, again the last.
    for (auto [n, e] : {std::pair{0, 0}, {0, 20}, {0, 20}, {20, 20}, {20, 0}, {0, 0}})
        ring.push_back(At(n, e));
    edits::EditResult res = edits::CleanShoreline(ring, 5);
    EXPECT_TRUE(res.changed);
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_EQ(res.editIndex, 3);

    // A crossing: segment 1 (0,0)-(0,10) and segment 3 (5,5)-(-5,5) cross at (0,5).
    CBvDataArray cross;
    for (auto [n, e] : {std::pair{0, 0}, {0, 10}, {5, 5}, {-5, 5}, {-10, 20}})
        cross.push_back(At(n, e));
    res = edits::CleanShoreline(cross, 0);
    EXPECT_TRUE(res.changed);
    // The loop is cut at the crossing: one record at (0, 5) takes the place of (0, 10) and (5, 5),
    // so five become four and the new one, 5 m east of the start, is at index 1.
    ASSERT_EQ(cross.size(), 4u);
    const IntPoint x = edits::Offset(cross[1], cross[0], 10.0);
    EXPECT_NEAR(x.x, 50, 1);
    EXPECT_NEAR(x.y, 0, 1);

    // A spike: a short step back west between two eastward segments.
    CBvDataArray spike;
    for (auto [n, e] :
         {std::pair{0.0, 0.0}, {0.0, 10.0}, {0.5, 9.0}, {0.0, 11.0}, {0.0, 20.0}, {0.0, 30.0}})
        spike.push_back(At(n, e));
    // One of the six records goes, so the current index, on the last record before, moves from 5
    // to 4.
    res = edits::CleanShoreline(spike, 5);
    EXPECT_TRUE(res.changed);
    EXPECT_EQ(spike.size(), 5u);
    EXPECT_EQ(res.editIndex, 4);

    // A clean line stays as it is.
    CBvDataArray clean = Line(8, 5.0);
    const CBvDataArray before = clean;
    EXPECT_FALSE(edits::CleanShoreline(clean, 3).changed);
    ASSERT_EQ(clean.size(), before.size());
    for (std::size_t i = 0; i < clean.size(); ++i) EXPECT_EQ(clean[i].lon, before[i].lon);
}

TEST(SoundingEdits, EditDepthTakesTheDialogValueInTheDisplayUnit) {
    // The preset is cut to two decimals, not rounded, or 3.456 would give 3.46. In feet, 3.048 m
    // is exactly 10.
    EXPECT_DOUBLE_EQ(edits::EditDepthPreset(3.456f, true), 3.45);
    EXPECT_DOUBLE_EQ(edits::EditDepthPreset(3.048f, false), 10.0);
    CBvDataArray r = Line(3, 5.0);
    // The first flag gives the unit and the second applies the depth to all records. Here 10 ft is
    // stored as 3.048 m on record 1 alone.
    edits::ApplyEditedDepth(r, 1, 10.0, false, false);
    EXPECT_FLOAT_EQ(r[1].depth, 3.048f);
    EXPECT_EQ(r[0].depth, 5.0f);
    // The -1 is stored as it is even though the unit is feet; converted, it would be about -0.3
    // and no longer mark a missing depth.
    edits::ApplyEditedDepth(r, 1, -1.0, false, true);
    for (const CBvData& d : r) EXPECT_EQ(d.depth, -1.0f);
}

TEST(SoundingEdits, LineKindOnRecordZeroAndTheDocument) {
    CBvDataArray r = Line(3, 5.0);
    // The nines are values no case produces, so a refused call that still wrote to the document
    // would show.
    edits::DocumentKind doc{9, 9, 9};
    EXPECT_FALSE(edits::ApplyLineKind(r, {0, 4}, &doc)); // soundings already; style ignored
    EXPECT_EQ(doc.dataKind, 9);
    struct Case {
        edits::LineKind kind;
        edits::DocumentKind doc;
    } cases[] = {
        {{3, 2}, {1, 2, 1003}},
        {{6, 1}, {2, 1, 1006}},
        {{0, 0}, {0, 0, 0}},
    };
    // The cases build on each other through the same records. The last one turns a type 6 line
    // back into soundings, which counts as a change, while the same kind was refused above when
    // the records were soundings already.
    for (const Case& c : cases) {
        ASSERT_TRUE(edits::ApplyLineKind(r, c.kind, &doc));
        EXPECT_EQ(doc.dataKind, c.doc.dataKind);
        EXPECT_EQ(doc.lineStyle, c.doc.lineStyle);
        EXPECT_EQ(doc.lineType, c.doc.lineType);
        EXPECT_EQ(edits::ReadLineKind(r).type, c.kind.type);
        EXPECT_EQ(edits::ReadLineKind(r).style, c.kind.style);
    }
    CBvDataArray none;
    // The kind is kept on record 0, so an empty array has nowhere to put it.
    EXPECT_FALSE(edits::ApplyLineKind(none, {1, 1}, &doc));
}

TEST(SoundingEdits, MovesShiftPositionsAndDepthsButNotMissingDepths) {
    CBvDataArray r = Line(3, 5.0);
    r[1].depth = -1.0f;
    const CBvDataArray before = r;
    edits::MovePositions(r, 10.0, 0.0, kOriginLat);
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_DOUBLE_EQ(r[i].lat, before[i].lat + 10.0 * 180.0 / 20011992.0);
        EXPECT_EQ(r[i].lon, before[i].lon);
    }
    edits::MovePositions(r, 0.0, -7.0, kOriginLat);
    // At scale 1 the offset comes in whole metres, so no tolerance is needed.
    EXPECT_NEAR(edits::Offset(r[0], before[0], 1.0).x, -7, 0);

    edits::MoveDepths(r, 1.5);
    EXPECT_EQ(r[0].depth, 6.5f);
    // Shifting the missing depth too would give 0.5, which would pass for a real sounding.
    EXPECT_EQ(r[1].depth, -1.0f);
}

} // namespace
