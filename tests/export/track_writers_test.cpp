// ST and SNT track files: byte layout, pen-up pairs, the step limit, reading back through the
// shared layout, SNT densifying and thinning.
#include "export/st_track_layout.h"
#include "export/st_track_writer.h"

#include "engine/coordinates.h"
#include "platform/archive.h"
#include "support/byte_helpers.h"
#include "support/positions.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using testsupport::Bytes;
using testsupport::Stored;

using testsupport::At;

namespace {

uint16_t TrackWritersBe16(const Bytes& b, std::size_t at) {
    return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}
int32_t Be32(const Bytes& b, std::size_t at) {
    return static_cast<int32_t>((uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) |
                                (uint32_t{b.at(at + 2)} << 8) | b.at(at + 3));
}

//! A point `north` and `east` metres from (lat, lon) on the local plane.
CKvrData Offset(double lat, double lon, double east, double north) {
    CKvrData p;
    coords::LocalToLatLon(lat, lon, east, north, 0, &p.lat, &p.lon);
    return p;
}

sttrack::MercatorPoint Merc(const CKvrData& p) {
    CKvrData q = p;
    sttrack::MercatorPoint m;
    coords::ConvertMercator(&q, &m.northing, &m.easting, 0);
    return m;
}

struct ReadPoint {
    double lat, lon, depth;
};

//! Reads a track as the importer does: start point from the header, steps added, markers
//! skipped, eleven zero records end it.
std::vector<ReadPoint> ReadTrack(const Bytes& file) {
    CArchive ar(file.data(), file.size());
    const sttrack::Header h = sttrack::ReadHeader(ar);
    int e = h.first.easting;
    int n = h.first.northing;
    std::vector<ReadPoint> points;
    int zeros = 0;
    for (int i = 0; i + 1 < h.pointCount; ++i) {
        const sttrack::Record r = sttrack::ReadRecord(ar);
        switch (sttrack::Classify(r)) {
        case sttrack::RecordKind::Marker:
            continue;
        case sttrack::RecordKind::Zero:
            if (++zeros >= sttrack::kZeroRecordsEndingTrack) return points;
            break;
        case sttrack::RecordKind::Step:
            zeros = 0;
            break;
        }
        e += r.east;
        n += r.north;
        double latLon[2];
        coords::ConvertMercatorLatLon(latLon, &n, &e, 1);
        points.push_back({latLon[0], latLon[1], r.depth / 100.0});
    }
    return points;
}

} // namespace

TEST(StTrack, OneSegmentHeaderRecordsAndSize) {
    const std::vector<CKvrData> pts = {At(58.0, 11.0), Offset(58.0, 11.0, 100, -50),
                                       Offset(58.0, 11.0, 300, 20)};
    const StSegment seg{pts, 1234, {}};
    const Bytes b = Stored([&](CArchive& ar) {
        CStTrackWriter::Write(ar, std::span(&seg, 1), QStringLiteral("Lake"), 0x01020304u);
    });
    ASSERT_EQ(b.size(), 131080u);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x03);
    EXPECT_EQ(TrackWritersBe16(b, 8), 3); // C = 3: two records
    EXPECT_EQ(Be32(b, 12), 0x01020304);
    const auto m0 = Merc(pts[0]), m1 = Merc(pts[1]), m2 = Merc(pts[2]);
    EXPECT_EQ(Be32(b, 16), m0.easting);
    EXPECT_EQ(Be32(b, 20), m0.northing);
    EXPECT_EQ(Be32(b, 24), m2.easting);
    EXPECT_EQ(Be32(b, 28), m2.northing);
    // Corners over all points: the smallest latitude is point 1's, the smallest longitude point 0's.
    EXPECT_EQ(Be32(b, 32), m0.easting);
    EXPECT_EQ(Be32(b, 36), m1.northing);
    EXPECT_EQ(Be32(b, 40), m2.easting);
    EXPECT_EQ(Be32(b, 44), m2.northing);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), "Lake");
    EXPECT_EQ(static_cast<int16_t>(TrackWritersBe16(b, 68)), m1.easting - m0.easting);
    EXPECT_EQ(static_cast<int16_t>(TrackWritersBe16(b, 70)), m1.northing - m0.northing);
    EXPECT_EQ(TrackWritersBe16(b, 72), 1234);
    EXPECT_EQ(static_cast<int16_t>(TrackWritersBe16(b, 74)), m2.easting - m1.easting);
    EXPECT_EQ(TrackWritersBe16(b, 78), 1234);
    for (std::size_t i = 80; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(StTrack, SegmentsArePenUpSeparatedAndReadBack) {
    const std::vector<CKvrData> a = {At(58.0, 11.0), Offset(58.0, 11.0, 40, 0),
                                     Offset(58.0, 11.0, 80, 10)};
    const std::vector<CKvrData> c = {Offset(58.0, 11.0, 500, 500), Offset(58.0, 11.0, 520, 540),
                                     Offset(58.0, 11.0, 560, 500)};
    const std::vector<int16_t> depths = {250, 260, -5};
    const StSegment segs[] = {{a, 300, {}}, {{}, 0, {}}, {c, 0, depths}};
    EXPECT_EQ(CStTrackWriter::PointCount(segs), 8); // an empty segment does not count
    const Bytes b =
        Stored([&](CArchive& ar) { CStTrackWriter::Write(ar, segs, QStringLiteral("two"), 7); });
    ASSERT_EQ(b.size(), 131080u);
    EXPECT_EQ(TrackWritersBe16(b, 8), 8);
    // Records: two points, the pen-up pair, three points, the first from the end of segment one.
    const auto rec = [&](int i) {
        return sttrack::Record{static_cast<int16_t>(TrackWritersBe16(b, 68 + 6 * i)),
                               static_cast<int16_t>(TrackWritersBe16(b, 70 + 6 * i)),
                               static_cast<int16_t>(TrackWritersBe16(b, 72 + 6 * i))};
    };
    EXPECT_EQ(rec(2), sttrack::kPenUpFirst);
    EXPECT_EQ(rec(3), sttrack::kPenUpSecond);
    EXPECT_EQ(rec(4).east, Merc(c[0]).easting - Merc(a[2]).easting);
    EXPECT_EQ(rec(4).north, Merc(c[0]).northing - Merc(a[2]).northing);
    EXPECT_EQ(rec(6).depth, -5);
    EXPECT_EQ(rec(7), sttrack::Record{});
    EXPECT_EQ(Be32(b, 24), Merc(c[2]).easting);

    const std::vector<ReadPoint> back = ReadTrack(b);
    std::vector<CKvrData> all = a;
    all.insert(all.end(), c.begin(), c.end());
    const std::vector<double> wantDepth = {3.0, 3.0, 2.5, 2.6, -0.05};
    ASSERT_EQ(back.size(), all.size() - 1); // the start point stands in the header only
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].lat, all[i + 1].lat, 1e-5) << i;
        EXPECT_NEAR(back[i].lon, all[i + 1].lon, 1e-5) << i;
        EXPECT_DOUBLE_EQ(back[i].depth, wantDepth[i]) << i;
    }
}

// A track that stands still at depth 0 (a boat lying at anchor, a line without depths) gives
// records of six zero bytes; eleven of them in a row end the track for every reader, so a run
// that long keeps no more points at the same place than the readers go past. Before and after
// the stop the track is the same.
TEST(StTrack, AStopKeepsTheTrackAfterIt) {
    for (const int still : {9, 10, 11, 25}) {
        std::vector<CKvrData> pts = {At(58.0, 11.0), Offset(58.0, 11.0, 30, 10)};
        for (int i = 0; i < still; ++i) pts.push_back(pts.back());
        pts.push_back(Offset(58.0, 11.0, 130, 10));
        pts.push_back(Offset(58.0, 11.0, 130, 90));
        const StSegment seg{pts, 0, {}};
        const Bytes b = Stored(
            [&](CArchive& ar) { CStTrackWriter::Write(ar, std::span(&seg, 1), QStringLiteral("s"), 0); });
        const std::vector<ReadPoint> back = ReadTrack(b);
        // At most ten records at the stop: C counts the points the file holds.
        const int kept = std::min(still, sttrack::kZeroRecordsEndingTrack - 1);
        EXPECT_EQ(TrackWritersBe16(b, 8), 4 + kept) << still;
        ASSERT_EQ(back.size(), static_cast<std::size_t>(3 + kept)) << still;
        for (int i = 0; i <= kept; ++i) {
            EXPECT_NEAR(back[static_cast<std::size_t>(i)].lat, pts[1].lat, 1e-5) << still;
            EXPECT_NEAR(back[static_cast<std::size_t>(i)].lon, pts[1].lon, 1e-5) << still;
        }
        for (int k = 1; k <= 2; ++k) {
            const ReadPoint& r = back[back.size() - static_cast<std::size_t>(3 - k)];
            EXPECT_NEAR(r.lat, pts[pts.size() - static_cast<std::size_t>(3 - k)].lat, 1e-5) << still;
            EXPECT_NEAR(r.lon, pts[pts.size() - static_cast<std::size_t>(3 - k)].lon, 1e-5) << still;
        }
    }
}

TEST(StTrack, NameIsCutTo19Characters) {
    const std::vector<CKvrData> pts = {At(58, 11)};
    const StSegment seg{pts, 0, {}};
    for (const auto& [text, want] : std::vector<std::pair<QString, std::string>>{
             {QStringLiteral("Fourteen chars"), "Fourteen chars"},
             {QStringLiteral("A name of twenty-five ch."), "A name of twenty-fi"},
             {QStringLiteral("Sjö"), "Sj\xF6"}}) {
        const QString& name = text; // a lambda takes a plain name, not a binding
        const Bytes b =
            Stored([&](CArchive& ar) { CStTrackWriter::Write(ar, std::span(&seg, 1), name, 0); });
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), want);
        EXPECT_EQ(b[67], 0);
        CArchive ar(b.data(), b.size());
        EXPECT_EQ(sttrack::ReadHeader(ar).name.toStdString(), want);
    }
}

TEST(StTrack, StepLimitAndMarkers) {
    struct Case {
        int64_t de, dn;
        bool fits;
    };
    for (const Case& c : {Case{32767, -32767, true}, Case{32768, 0, false}, Case{0, -32768, false},
                          Case{32767, 32767, false}, Case{-32767, -32767, true}})
        EXPECT_EQ(sttrack::StepFits(c.de, c.dn), c.fits) << c.de << " " << c.dn;

    // The first four bytes decide a marker; six zero bytes are a zero record.
    EXPECT_EQ(sttrack::Classify({0x7FFF, 0x7FFF, 500}), sttrack::RecordKind::Marker);
    EXPECT_EQ(sttrack::Classify({INT16_MIN, INT16_MIN, 0}), sttrack::RecordKind::Marker);
    EXPECT_EQ(sttrack::Classify({0x7FFF, INT16_MIN, 0}), sttrack::RecordKind::Step);
    EXPECT_EQ(sttrack::Classify({0, 0, 0}), sttrack::RecordKind::Zero);
    EXPECT_EQ(sttrack::Classify({0, 0, 1}), sttrack::RecordKind::Step);

    // A jump of about 75 Mercator km, also across a pen-up pair, is found at the point that makes it.
    const std::vector<CKvrData> a = {At(58, 11), Offset(58, 11, 15000, 0)};
    const std::vector<CKvrData> c = {Offset(58, 11, 15000, 40000), Offset(58, 11, 15010, 40000)};
    const StSegment near[] = {{a, 0, {}}};
    const StSegment far[] = {{a, 0, {}}, {c, 0, {}}};
    EXPECT_EQ(CStTrackWriter::FindUnstorableStep(near), std::nullopt);
    EXPECT_EQ(CStTrackWriter::FindUnstorableStep(far), std::optional<int>(2));
}

TEST(SntTrack, ThinKeepsAtMost352Points) {
    struct Case {
        int count, kept, lastIndex;
    };
    CSntTrackWriter w;
    for (const Case& c :
         {Case{352, 352, 351}, Case{353, 177, 352}, Case{702, 351, 700}, Case{1000, 334, 999}}) {
        CKvrDataArray pts;
        for (int i = 0; i < c.count; ++i) pts.Add(At(58.0 + i * 1e-5, 11.0));
        EXPECT_EQ(w.Thin(pts), c.kept) << c.count;
        ASSERT_EQ(pts.GetSize(), c.kept);
        EXPECT_DOUBLE_EQ(pts.back().lat, 58.0 + c.lastIndex * 1e-5) << c.count;
        EXPECT_DOUBLE_EQ(pts[1].lat,
                         c.count > 352 ? 58.0 + (c.count + 350) / 351 * 1e-5 : 58.00001);
    }
}

TEST(SntTrack, DensifySplitsPairsFurtherThan300Metres) {
    CSntTrackWriter w;
    struct Case {
        double metres;
        int inserted;
    };
    for (const Case& c : {Case{301, 1}, Case{900.5, 3}, Case{300, 0}, Case{299.99, 0}}) {
        CKvrDataArray pts;
        pts.Add(At(58, 11));
        CKvrData b = Offset(58, 11, 0, c.metres);
        b.depth = 7;
        pts.Add(b);
        pts.Add(Offset(58, 11, 0, c.metres + 10)); // a near pair stays as it is
        pts[0].depth = 3;
        EXPECT_EQ(w.Densify(pts), 3 + c.inserted) << c.metres;
        for (int j = 1; j <= c.inserted; ++j) {
            const CKvrData& p = pts[static_cast<std::size_t>(j)];
            EXPECT_NEAR(p.lat, 58 + (b.lat - 58) * j / (c.inserted + 1), 1e-12);
            EXPECT_EQ(p.depth, 3); // copied from the first of the pair
        }
        EXPECT_EQ(pts[static_cast<std::size_t>(c.inserted) + 1].depth, 7);
    }
}

TEST(SntTrack, FileLayout) {
    CSntTrackWriter w;
    CKvrDataArray pts;
    for (int i = 0; i < 10; ++i) pts.Add(Offset(58, 11, 0, 100.0 * i));
    const Bytes b = Stored([&](CArchive& ar) {
        w.WriteHeader(ar, pts.GetSize());
        w.WriteInfoBlock(ar, pts, QStringLiteral("Fourteen chars"), 0x11223344u);
        w.WritePoints(ar, pts);
    });
    ASSERT_EQ(b.size(), 3080u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{4, 1, 12, 8, 0, 0, 0, 0}));
    const std::size_t block = 8;
    EXPECT_EQ(Be32(b, block + 0), 10);
    EXPECT_EQ(Be32(b, block + 4), 0x11223344);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[block + 8]), 12), "Fourteen cha");
    EXPECT_EQ(b[block + 20], 0);
    EXPECT_EQ(Be32(b, block + 28), 2953); // nine distances of 100 m in feet
    EXPECT_EQ(Be32(b, block + 32), 0x11223344);
    EXPECT_EQ(b[block + 39], 1);
    EXPECT_EQ(b[block + 43], 1);
    EXPECT_EQ(b[block + 47], 0x11);
    EXPECT_EQ(b[block + 76], 1);
    const auto sw = Merc(pts.front()), ne = Merc(pts.back());
    EXPECT_EQ(Be32(b, block + 48), sw.easting);
    EXPECT_EQ(Be32(b, block + 52), sw.northing);
    EXPECT_EQ(Be32(b, block + 56), ne.easting);
    EXPECT_EQ(Be32(b, block + 60), ne.northing);
    EXPECT_EQ(Be32(b, block + 64), sw.easting);
    EXPECT_EQ(Be32(b, block + 68), sw.northing);
    int nonZero = 0;
    for (std::size_t i = block + 77; i < block + 256; ++i) nonZero += b[i] != 0;
    EXPECT_EQ(nonZero, 0);
    EXPECT_EQ(Be32(b, 264 + 8 * 9), Merc(pts[9]).easting);
    EXPECT_EQ(Be32(b, 268 + 8 * 9), Merc(pts[9]).northing);
    for (std::size_t i = 264 + 8 * 10; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}
