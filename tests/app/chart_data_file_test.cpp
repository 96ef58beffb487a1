/*
 * Pins the chart data file format by its bytes: a 188-byte header, then records whose size follows
 * from the record type in the header. The tests store headers and soundings through an archive,
 * into memory or into a file, compare raw offsets and load the result back. Others patch or cut a
 * good image to see how the loader refuses it: false for an unsupported version, record type or
 * negative count, an end-of-file exception when bytes are missing. A manual clock, installed
 * before a test makes its first header, keeps the time stamps fixed.
 */
#include "app/chart_data_file.h"
#include "support/byte_helpers.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/safe_file_writer.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using testsupport::At;
using testsupport::Bytes;
using testsupport::CauseOf;
using testsupport::FileBytes;
using testsupport::Put;

// Latitude rises and longitude falls with the index, so the first record is the south-east corner
// of the bounds and the last one the north-west corner. The other fields are set away from their
// defaults, and reserved56 differs per record, so that a field lost or mixed up in a round trip
// shows.
CBvDataArray DataFileSoundings(int n) {
    CBvDataArray a(n);
    for (int i = 0; i < n; ++i) {
        CBvData& r = a[i];
        r.lat = 58.0 + i * 0.001;
        r.lon = 12.0 - i * 0.002;
        r.depth = 1.0f + i;
        r.attr = i * 100;
        r.quality = 10;
        r.hardness = 0.5f;
        r.reserved56 = 0x01020304u + i;
    }
    return a;
}

// Replaces the system clock for the length of a test, since a new header takes its time stamps
// from it. TearDown puts the normal clock back before m_clock is destroyed, so no pointer to a
// dead clock stays behind.
class ChartDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock.SetNow(1700000000);
        platform::Clock::SetSystem(&m_clock);
    }
    void TearDown() override { platform::Clock::SetSystem(nullptr); }

    // Saves as a document does: through a temporary file that replaces the target.
    void Save(const QString& path, CBvDataHeader& h, CBvDataArray& records) {
        platform::SafeFileWriter out(path);
        ASSERT_TRUE(out.Open());
        CArchive ar(out.Fd(), CArchive::store);
        ASSERT_TRUE(h.SerializeWithRecords(ar, records));
        // Closed before the commit, so that bytes still held by the archive are in the temporary
        // file when it replaces the target.
        ar.Close();
        ASSERT_TRUE(out.Commit()) << out.ErrorString().toStdString();
    }

    // Returns the serializer's own verdict and lets archive exceptions through; the truncation
    // test depends on both. ASSERT macros need a void function, hence the EXPECT here.
    bool Load(const QString& path, CBvDataHeader& h, CBvDataArray& records) {
        platform::FileHandle in = platform::FileHandle::OpenForReading(path);
        EXPECT_TRUE(in.IsOpen());
        CArchive ar(in.Fd(), CArchive::load);
        return h.SerializeWithRecords(ar, records);
    }

    platform::ManualClock m_clock;
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(ChartDataFile, NewEmptyDocumentIs188Bytes) {
    CBvDataHeader h;
    h.SetPositions(CKvrData(), CKvrData());
    CBvDataArray none;
    const QString path = m_dir.file("new.mvd");
    Save(path, h, none);

    const Bytes b = FileBytes(path);
    ASSERT_EQ(b.size(), 188u);
    EXPECT_EQ(At<int32_t>(b, 0), 3);
    EXPECT_EQ(At<int32_t>(b, 4), 1);
    EXPECT_EQ(At<int32_t>(b, 8), 1700000000);
    EXPECT_EQ(At<int32_t>(b, 20), 50181);
    EXPECT_EQ(At<int32_t>(b, 24), 0);
    EXPECT_EQ(At<int32_t>(b, 28), 1700000000);
    EXPECT_EQ(At<int32_t>(b, 40), 50181);
    EXPECT_EQ(At<int32_t>(b, 48), 1);
    // Without records the bounds stay inverted: north -91 lies below south 91, and east -181 below
    // west 181, so they enclose no position.
    EXPECT_EQ(At<double>(b, 52), -91.0);
    EXPECT_EQ(At<double>(b, 60), 91.0);
    EXPECT_EQ(At<double>(b, 68), -181.0);
    EXPECT_EQ(At<double>(b, 76), 181.0);
    EXPECT_EQ(At<double>(b, 88), 57.0);
    EXPECT_EQ(At<double>(b, 96), 11.0);
    EXPECT_EQ(At<double>(b, 104), 57.0);
    EXPECT_EQ(At<double>(b, 112), 11.0);
    EXPECT_EQ(At<int32_t>(b, 164), 2);
    EXPECT_EQ(At<int32_t>(b, 168), 0);
    for (std::size_t off : {12u, 16u, 32u, 36u, 44u, 84u, 172u, 176u, 180u, 184u})
        EXPECT_EQ(At<int32_t>(b, off), 0) << "offset " << off;
}

TEST_F(ChartDataFile, HeaderFieldsSitAtTheirOffsets) {
    CBvDataHeader h;
    h.sourceCode = 13;
    // The seven arguments land in order in the integers at 120 to 144. They all differ, so two
    // swapped fields would be noticed.
    h.SetViewParams(20, 150, -30, 40, 55, 6, 1);
    h.SetModeValue(2, 0.25f);
    // The first argument is reduced to a flag: 7 is stored as 1 at offset 156, while the value 1.5
    // goes to 160 unchanged.
    h.SetExtraValue(7, 1.5f);
    h.recordType = 3;
    h.dataKind = 1;
    h.lineStyle = 2;
    h.lineCode = 1003;
    CBvDataArray records = DataFileSoundings(2);
    Bytes b;
    {
        CArchive ar(b, CArchive::store);
        ASSERT_TRUE(h.SerializeWithRecords(ar, records));
    }
    ASSERT_EQ(b.size(), 188u + 2 * 72);
    const std::pair<std::size_t, int32_t> ints[] = {
        {24, 13}, {120, 20}, {124, 150}, {128, -30}, {132, 40}, {136, 55}, {140, 6},    {144, 1},
        {148, 2}, {156, 1},  {164, 3},   {168, 2},   {172, 1},  {176, 2},  {180, 1003},
    };
    for (const auto& [off, value] : ints) EXPECT_EQ(At<int32_t>(b, off), value) << "offset " << off;
    EXPECT_EQ(At<float>(b, 152), 0.25f);
    EXPECT_EQ(At<float>(b, 160), 1.5f);
    // No bounds were set on h: storing works them out from the records, and likewise writes the
    // record count at 168.
    EXPECT_EQ(At<double>(b, 52), records[1].lat);  // north
    EXPECT_EQ(At<double>(b, 60), records[0].lat);  // south
    EXPECT_EQ(At<double>(b, 68), records[0].lon);  // east
    EXPECT_EQ(At<double>(b, 76), records[1].lon);  // west
    EXPECT_EQ(At<double>(b, 188), records[0].lat); // first record follows the header

    CBvDataHeader back;
    CBvDataArray loaded;
    CArchive in(b);
    ASSERT_TRUE(back.SerializeWithRecords(in, loaded));
    EXPECT_EQ(back.tideValue, 0.25f);
    EXPECT_EQ(back.lineCode, 1003);
    EXPECT_EQ(back.offsetX, -30);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded[1].reserved56, records[1].reserved56);
}

TEST_F(ChartDataFile, SavedSizesFollowTheRecordType) {
    const int n = 5;
    struct Case {
        int type;
        std::size_t recordBytes;
    };
    // With five records the files take 468, 548, 408 and 288 bytes, for example 188 + 5 * 56 = 468
    // for type 2.
    for (const Case& c : {Case{2, 56}, Case{3, 72}, Case{1, 44}, Case{0, 20}}) {
        SCOPED_TRACE(c.type);
        // A file of the type is loaded and saved again as a document does.
        CBvDataHeader h;
        h.recordType = c.type;
        CBvDataArray records = DataFileSoundings(n);
        const QString first = m_dir.file(QStringLiteral("first%1.mvd").arg(c.type));
        Save(first, h, records);

        CBvDataHeader loadedHeader;
        CBvDataArray loaded;
        ASSERT_TRUE(Load(first, loadedHeader, loaded));
        ASSERT_EQ(loaded.GetSize(), n);
        // The clock has not moved, so the new stamp equals the old one and the two files can be
        // compared byte for byte.
        loadedHeader.StampModified();
        const QString again = m_dir.file(QStringLiteral("again%1.mvd").arg(c.type));
        Save(again, loadedHeader, loaded);
        const Bytes b = FileBytes(again);
        EXPECT_EQ(b.size(), 188 + c.recordBytes * n);
        EXPECT_EQ(b, FileBytes(first)); // bit for bit, reserved values included
    }
}

// A type 0 record takes 20 bytes and brings back the depth but not attr, quality or hardness. The
// second sounding is stored with attr 100, quality 10 and hardness 0.5, so finding 0, 0 and
// NO_VALUE after the load shows that they were never in the file.
TEST_F(ChartDataFile, TypeZeroRecordsKeepTheDefaults) {
    CBvDataHeader h;
    h.recordType = 0;
    CBvDataArray records = DataFileSoundings(2);
    Bytes b;
    {
        CArchive ar(b, CArchive::store);
        ASSERT_TRUE(h.SerializeWithRecords(ar, records));
    }
    CBvDataArray loaded;
    CArchive in(b);
    ASSERT_TRUE(CBvDataHeader().SerializeWithRecords(in, loaded));
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded[1].depth, records[1].depth);
    EXPECT_EQ(loaded[1].attr, 0);
    EXPECT_EQ(loaded[1].quality, 0);
    EXPECT_EQ(loaded[1].hardness, NO_VALUE);
}

// Only the pair 3 and 1 is accepted. The check comes right after those two integers are read, so a
// refused file leaves the archive at byte 8 and the caller's array at its old size.
TEST_F(ChartDataFile, OtherVersionsAreRefusedAfterEightBytes) {
    CBvDataHeader h;
    CBvDataArray records = DataFileSoundings(1);
    Bytes good;
    {
        CArchive ar(good, CArchive::store);
        ASSERT_TRUE(h.SerializeWithRecords(ar, records));
    }
    for (auto [version, sub] : {std::pair{3, 2}, std::pair{2, 1}, std::pair{4, 1}}) {
        SCOPED_TRACE(version * 10 + sub);
        Bytes b = good;
        Put<int32_t>(b, 0, version);
        Put<int32_t>(b, 4, sub);
        CArchive a(b);
        EXPECT_FALSE(CBvDataHeader().Serialize(a));
        EXPECT_EQ(a.Position(), 8u);
        CArchive c(b);
        CBvDataArray keep(4);
        EXPECT_FALSE(CBvDataHeader().SerializeWithRecords(c, keep));
        EXPECT_EQ(c.Position(), 8u);
        EXPECT_EQ(keep.GetSize(), 4);
    }
}

TEST_F(ChartDataFile, TruncatedFilesRaiseEndOfFile) {
    CBvDataHeader h;
    CBvDataArray records = DataFileSoundings(3);
    const QString path = m_dir.file("whole.mvd");
    Save(path, h, records);
    const Bytes whole = FileBytes(path);
    ASSERT_EQ(whole.size(), 188u + 3 * 56);

    // The cuts fall in an empty file, inside the version pair, in mid-header, one byte before the
    // header ends, inside the second record (188 + 56 + 30 = 274) and one byte before the end of
    // the file (355).
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{100}, std::size_t{187},
                            std::size_t{188 + 56 + 30}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const QString part = m_dir.file("part.mvd");
        QFile f(part);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(whole.data()), static_cast<qint64>(cut));
        f.close();
        CBvDataHeader back;
        CBvDataArray loaded;
        EXPECT_EQ(CauseOf([&] { Load(part, back, loaded); }), CArchiveException::endOfFile);
    }
}

TEST_F(ChartDataFile, CountsAndTypesTheFileCannotHoldAreRefused) {
    CBvDataHeader h;
    CBvDataArray records = DataFileSoundings(2);
    Bytes good;
    {
        CArchive ar(good, CArchive::store);
        ASSERT_TRUE(h.SerializeWithRecords(ar, records));
    }
    CBvDataArray keep(1);

    // A huge count in a small file: refused before anything is allocated.
    Bytes huge = good;
    // Two thousand million records of 56 bytes would need 112 GB, but only 112 bytes follow the
    // header. This counts as missing data and raises the exception instead of returning false; the
    // caller's array keeps its one element.
    Put<int32_t>(huge, 168, 2000000000);
    CArchive a(huge);
    EXPECT_EQ(CauseOf([&] { CBvDataHeader().SerializeWithRecords(a, keep); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(keep.GetSize(), 1);

    // An unknown record type or a negative count: not a supported format.
    for (auto [type, count] : {std::pair{7, 2}, std::pair{-1, 2}, std::pair{2, -5}}) {
        SCOPED_TRACE(type);
        Bytes b = good;
        Put<int32_t>(b, 164, type);
        Put<int32_t>(b, 168, count);
        CArchive in(b);
        EXPECT_FALSE(CBvDataHeader().SerializeWithRecords(in, keep));
        // The header is read to its end before type and count are judged, unlike a wrong version,
        // which stops at byte 8.
        EXPECT_EQ(in.Position(), 188u);
        EXPECT_EQ(keep.GetSize(), 1);

        // Read in two steps, the header alone is accepted, since Serialize does not judge type or
        // count; the refusal then comes from LoadRecords.
        CArchive in2(b);
        CBvDataHeader header;
        ASSERT_TRUE(header.Serialize(in2));
        EXPECT_FALSE(header.LoadRecords(in2, keep));
        EXPECT_EQ(keep.GetSize(), 1);
    }

    // Nor is such a header written.
    CBvDataHeader bad;
    bad.recordType = 7;
    Bytes out;
    CArchive st(out, CArchive::store);
    EXPECT_FALSE(bad.SerializeWithRecords(st, records));
    EXPECT_TRUE(out.empty());
}

TEST_F(ChartDataFile, HeaderOperations) {
    CBvDataHeader h;
    EXPECT_EQ(h.createTime, 1700000000);
    EXPECT_EQ(h.boundsFlag, 0);
    // Moving the clock on by 500 seconds tells the two stamps apart: StampModified changes
    // modifyTime, leaves createTime alone and clears reserved32.
    m_clock.SetNow(1700000500);
    h.reserved32 = 9;
    h.StampModified();
    EXPECT_EQ(h.createTime, 1700000000);
    EXPECT_EQ(h.modifyTime, 1700000500);
    EXPECT_EQ(h.reserved32, 0);

    CKvrData a, b;
    a.lat = 60.0;
    a.lon = 20.0;
    b.lat = 61.0;
    b.lon = 21.0;
    h.SetPositions(a, b);
    CKvrData x, y;
    x.depth = 4.0;
    x.attr = 9;
    h.GetPositions(x, y);
    EXPECT_EQ(x.lat, 60.0);
    EXPECT_EQ(y.lon, 21.0);
    EXPECT_EQ(x.depth, 4.0); // only the position is copied
    EXPECT_EQ(x.attr, 9);

    // Longitudes are compared as plain numbers, with no wrap at 180 degrees: 170 becomes east and
    // -170 west, although the points are 20 degrees apart across the date line.
    CKvrDataArray points(2);
    points[0].lat = -10.0;
    points[0].lon = 170.0;
    points[1].lat = 10.0;
    points[1].lon = -170.0;
    h.ComputeBoundsFromKvrData(points);
    EXPECT_EQ(h.boundsFlag, 1);
    EXPECT_EQ(h.north, 10.0);
    EXPECT_EQ(h.south, -10.0);
    EXPECT_EQ(h.east, 170.0);
    EXPECT_EQ(h.west, -170.0);

    h.SetExtraValue(0, 2.0f);
    EXPECT_EQ(h.saltWater, 0);
}

TEST_F(ChartDataFile, LineSavedFromTheView) {
    struct Case {
        int quality;
        int attr;
        int kind;
        int style;
        int code;
    };
    // The first point's quality decides the line fields. Codes 1001 and 1004 give kind 1, 1005 and
    // 1006 kind 2, and the style is taken from attr. With 1007 or 10 all three fields are zero,
    // whatever attr holds.
    const Case cases[] = {
        {1001, 1, 1, 1, 1001}, {1004, 0, 1, 0, 1004}, {1005, 2, 2, 2, 1005},
        {1006, 3, 2, 3, 1006}, {1007, 3, 0, 0, 0},    {10, 500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        CKvrDataArray points(3);
        points[0].quality = c.quality;
        points[0].attr = c.attr;
        // Values not set here keep the CKvrData defaults, latitude 57 and longitude 11. The
        // latitudes are thus 57, 56.5 and 57.5 and the longitudes 11, 11 and 12.5, which gives the
        // bounds checked below.
        points[1].lat = 56.5;
        points[2].lat = 57.5;
        points[2].lon = 12.5;
        points[2].depth = 2.0;
        const QString path = m_dir.file("line.mvd");
        QString error;
        ASSERT_TRUE(WriteLineFile(path, points, &error)) << error.toStdString();
        const Bytes b = FileBytes(path);
        ASSERT_EQ(b.size(), 188u + 3 * 44);
        EXPECT_EQ(At<int32_t>(b, 24), 50);
        EXPECT_EQ(At<int32_t>(b, 164), 1);
        EXPECT_EQ(At<int32_t>(b, 168), 3);
        EXPECT_EQ(At<int32_t>(b, 172), c.kind);
        EXPECT_EQ(At<int32_t>(b, 176), c.style);
        EXPECT_EQ(At<int32_t>(b, 180), c.code);
        EXPECT_EQ(At<double>(b, 52), 57.5); // north
        EXPECT_EQ(At<double>(b, 60), 56.5); // south
        EXPECT_EQ(At<double>(b, 68), 12.5); // east
        EXPECT_EQ(At<double>(b, 76), 11.0); // west
        EXPECT_EQ(At<double>(b, 88), 57.5); // both positions = the last point
        EXPECT_EQ(At<double>(b, 112), 12.5);
        // The record keeps the point's own quality, even for 1007 and 10, where the header's code
        // is zero.
        EXPECT_EQ(At<int32_t>(b, 188 + 24), c.quality);

        CBvDataHeader h;
        CBvDataArray loaded;
        ASSERT_TRUE(Load(path, h, loaded));
        ASSERT_EQ(loaded.GetSize(), 3);
        EXPECT_EQ(loaded[2].depth, 2.0f);
        // The 44-byte record of type 1 has no water temperature, so the loaded value is the
        // default.
        EXPECT_EQ(loaded[2].waterTemp, NO_VALUE);
    }
    // A target in a folder that does not exist must give false and an error text. The listing then
    // shows just line.mvd, which each pass of the loop has replaced.
    QString error;
    EXPECT_FALSE(WriteLineFile(m_dir.file("no/such/folder.mvd"), CKvrDataArray(1), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"line.mvd"});
}
