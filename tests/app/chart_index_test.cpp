/*
 * Checks how CDataBase keeps an index of chart files, in memory and on disk. The object holds two
 * sets of state: the edit index (m_editPath, m_fileList, m_editCount, m_editExtents) and the
 * active index (m_activePath, m_activePaths, m_activeCount, m_activeExtents). Both use one file
 * format, so a test can write through one set and read through the other. Many tests fill path,
 * list, count and boxes by hand before a write. Damaged files are expected to raise
 * CArchiveException, while a missing file shows in the return value.
 */
#include "app/chart_index.h"
#include "support/byte_helpers.h"

#include "chart_test_files.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace testfiles;

namespace {

using testsupport::CauseOf;

// The parameters follow the order on disk: south, west, east, north, count. The fields do not:
// east goes to aux1 and north to aux2, so swapping those two gives a box that still looks
// plausible.
CKvrData Box(double south, double west, double east, double north, int count) {
    CKvrData b;
    b.lat = south;
    b.lon = west;
    b.aux1 = east;
    b.aux2 = north;
    b.quality = count;
    b.attr = 1;
    return b;
}

class ChartIndex : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_index.SetPrompts(&m_prompts);
    }
    QString File(const char* name) const { return m_dir.file(QString::fromUtf8(name)); }

    testsupport::TempDir m_dir;
    // Declared before m_index so that it outlives it, since SetUp hands m_index a pointer to it.
    platform::ScriptedPrompts m_prompts;
    CDataBase m_index;
};

} // namespace

TEST_F(ChartIndex, SavedIndexSizesAndLayout) {
    struct Case {
        QStringList paths;
        std::size_t bytes;
    };
    // One slash and 299 letters make 300 characters, too many for a length of one byte. The length
    // then takes 3 bytes, a 0xFF marker and 16 bits.
    const QString longPath = QStringLiteral("/").append(QString(299, QLatin1Char('p')));
    const Case cases[] = {
        {{}, 12},                               // version, count 0, extent count 0
        {{QStringLiteral("/a/b.mvd")}, 69},     // 4 + 4 + 1 + 8 + 4 + 48
        {{longPath}, 4 + 4 + 3 + 300 + 4 + 48}, // a 300-character path takes 3 + 300
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        m_index.m_editPath = File("saved.mvi");
        m_index.m_fileList = c.paths;
        m_index.m_editCount = static_cast<int>(c.paths.size());
        m_index.m_editExtents.RemoveAll();
        for (int i = 0; i < c.paths.size(); ++i)
            m_index.m_editExtents.Add(Box(57.5, 11.25, 11.75, 58.5, 42));
        ASSERT_TRUE(m_index.SaveIndex());

        const Bytes b = FileBytes(m_index.m_editPath);
        ASSERT_EQ(b.size(), c.bytes);
        EXPECT_EQ(At<int32_t>(b, 0), 1);
        EXPECT_EQ(At<int32_t>(b, 4), c.paths.size());
        // The offsets below hold only for the path of 8 characters. The long path would move
        // everything after it by 294 bytes, from 1 + 8 to 3 + 300.
        if (c.paths.size() == 1 && c.paths[0].size() == 8) {
            EXPECT_EQ(b[8], 8);
            EXPECT_EQ(std::string(b.begin() + 9, b.begin() + 17), "/a/b.mvd");
            // Offset 17 is 4 + 4 + 1 + 8, the number of extents. The box starts at 21 and takes 48
            // bytes: five doubles and two 32-bit integers.
            EXPECT_EQ(At<int32_t>(b, 17), 1);
            EXPECT_EQ(At<double>(b, 21), 10.0);  // depth
            EXPECT_EQ(At<double>(b, 29), 57.5);  // south
            EXPECT_EQ(At<double>(b, 37), 11.25); // west
            EXPECT_EQ(At<double>(b, 45), 11.75); // east
            EXPECT_EQ(At<double>(b, 53), 58.5);  // north
            EXPECT_EQ(At<int32_t>(b, 61), 42);   // record count
            EXPECT_EQ(At<int32_t>(b, 65), 1);
        }
    }
}

TEST_F(ChartIndex, EveryReaderGetsWhatTheWritersWrote) {
    // Windows-1252 on disk: one byte per character of "Sjö".
    const QStringList paths = {QStringLiteral("/maps/Sjö.mvd"), QStringLiteral("/maps/bay.mvd")};
    m_index.m_editPath = File("work.mvi");
    m_index.m_fileList = paths;
    m_index.m_editCount = 2;
    m_index.m_editExtents = {Box(1, 2, 3, 4, 5), Box(6, 7, 8, 9, 10)};
    ASSERT_TRUE(m_index.WriteIndexFile());
    // Byte 8 is the length of the first path: 13 characters in 13 bytes. In UTF-8 the ö would take
    // two bytes and make it 14.
    EXPECT_EQ(FileBytes(m_index.m_editPath)[8], 13);

    CDataBase other;
    other.m_editPath = m_index.m_editPath;
    // This object has only a path, so everything checked from here on must have come from the
    // file.
    ASSERT_TRUE(other.ReadWorkIndex());
    EXPECT_EQ(other.m_fileList, paths);
    EXPECT_EQ(other.m_editCount, 2);
    ASSERT_EQ(other.m_editExtents.GetSize(), 2);
    EXPECT_EQ(other.m_editExtents[1].aux2, 9.0);

    ASSERT_TRUE(other.LoadIndex());
    EXPECT_EQ(other.m_fileList, paths);
    // LoadIndex also measures the list: the widest path in the application font plus 10. The test
    // measures with the same font, so the result does not depend on the fonts installed.
    const QFontMetrics metrics(QGuiApplication::font());
    EXPECT_EQ(other.m_listWidth,
              std::max(metrics.horizontalAdvance(paths[0]), metrics.horizontalAdvance(paths[1])) +
                  10);

    // The same file now goes into the active set, which is then written to a new path. Equal bytes
    // show that both writers agree and that reading loses nothing.
    other.m_activePath = m_index.m_editPath;
    ASSERT_TRUE(other.ReadIndexFile());
    EXPECT_EQ(other.m_activePaths, paths);
    EXPECT_EQ(other.m_activeCount, 2);
    EXPECT_EQ(other.m_activeExtents[0].quality, 5);

    // The active index written back is the same file.
    other.m_activePath = File("active.mvi");
    ASSERT_TRUE(other.WriteActiveIndexFile());
    EXPECT_EQ(FileBytes(other.m_activePath), FileBytes(m_index.m_editPath));
}

// The path has letters that Windows-1252 lacks, so it cannot be stored with one byte per
// character. The index is put together by hand to fix the reader's side of the format
// independently of the writers.
TEST_F(ChartIndex, ReadsAUtf16Path) {
    // 0xFF 0xFFFE marks UTF-16 text; its length (in 16-bit units) follows in the same form.
    const QString path = QStringLiteral("/kartor/Łódź.mvd");
    Bytes b;
    {
        CArchive ar(b, CArchive::store);
        ar.WriteInt32(1);
        ar.WriteInt32(1);
        ar.WriteUInt8(0xFF);
        ar.WriteUInt16(0xFFFE);
        // The path has 16 units, below the 0xFF marker, so its length fits in one byte. A path of
        // 255 units or more would need the longer form here.
        ar.WriteUInt8(static_cast<uint8_t>(path.size()));
        for (QChar c : path) ar.WriteUInt16(c.unicode());
        ar.WriteInt32(1);
        Box(1, 2, 3, 4, 5).Serialize(ar);
    }
    WriteBytes(File("wide.mvi"), b);
    m_index.m_activePath = File("wide.mvi");
    ASSERT_TRUE(m_index.ReadIndexFile());
    EXPECT_EQ(m_index.m_activePaths, QStringList{path});
}

TEST_F(ChartIndex, AddingAFileCreatesTheIndexWithTheBoxOfItsRecords) {
    const QString index = File("auto.mvi");
    const QString lake = File("lake.mvd");
    CBvDataArray records = Soundings(4);
    // Moves the south edge to record 2 and, with the next line, the east edge to record 1, while
    // north and west stay with record 3. A box taken from the first and last records alone would
    // fail.
    records[2].lat = 57.0; // the box comes from the records, whatever their order
    records[1].lon = 13.5;
    WriteMvd(lake, records, 1);

    ASSERT_TRUE(m_index.AddFileToIndex(index, lake));

    CDataBase read;
    read.m_activePath = index;
    ASSERT_TRUE(read.ReadIndexFile());
    ASSERT_EQ(read.m_activePaths, QStringList{lake});
    ASSERT_EQ(read.m_activeExtents.GetSize(), 1);
    const CKvrData& box = read.m_activeExtents[0];
    EXPECT_EQ(box.lat, 57.0);            // south
    EXPECT_EQ(box.aux2, records[3].lat); // north
    EXPECT_EQ(box.lon, records[3].lon);  // west
    EXPECT_EQ(box.aux1, 13.5);           // east
    EXPECT_EQ(box.quality, 4);
    EXPECT_EQ(box.attr, 1);
    EXPECT_EQ(box.depth, 10.0);

    // A file of one record is a point.
    const QString buoy = File("buoy.mvd");
    WriteMvd(buoy, Soundings(1, 60.0, 15.0), 3);
    // The index exists by now, so this call must keep the lake entry and put the new one behind
    // it.
    ASSERT_TRUE(m_index.AddFileToIndex(index, buoy));
    ASSERT_TRUE(read.ReadIndexFile());
    ASSERT_EQ(read.m_activeCount, 2);
    EXPECT_EQ(read.m_activePaths[1], buoy);
    EXPECT_EQ(read.m_activeExtents[1].lat, 60.0);
    EXPECT_EQ(read.m_activeExtents[1].aux2, 60.0);
    EXPECT_EQ(read.m_activeExtents[1].lon, 15.0);
    EXPECT_EQ(read.m_activeExtents[1].aux1, 15.0);
}

// AddFileToIndex returns false for a path already listed and leaves the file alone. Paths are
// compared with letter case, so lake.mvd and LAKE.mvd become two entries.
TEST_F(ChartIndex, AddingAListedPathWritesNothingButAnotherLetterCaseIsAnotherFile) {
    const QString index = File("auto.mvi");
    const QString lake = File("lake.mvd");
    const QString upper = File("LAKE.mvd");
    WriteMvd(lake, Soundings(3));
    WriteMvd(upper, Soundings(3));
    ASSERT_TRUE(m_index.AddFileToIndex(index, lake));
    const Bytes before = FileBytes(index);
    // Equal bytes alone would also result from writing the same index again; the time of change
    // helps to tell that from no write.
    const auto modified = QFileInfo(index).lastModified();

    EXPECT_FALSE(m_index.AddFileToIndex(index, lake));
    EXPECT_EQ(FileBytes(index), before);
    EXPECT_EQ(QFileInfo(index).lastModified(), modified);

    EXPECT_TRUE(m_index.AddFileToIndex(index, upper));
    EXPECT_EQ(m_index.m_fileList, (QStringList{lake, upper}));
}

// True from AddFileToIndex does not mean that an entry was added. A missing, empty or unsupported
// data file also returns true and does not even create the index; only the unsupported one tells
// the user.
TEST_F(ChartIndex, DataFilesWithoutABoxAddNothingAndSucceed) {
    WriteMvd(File("empty.mvd"), CBvDataArray());
    Bytes newer = MvdBytes(Soundings(2));
    Put<int32_t>(newer, 4, 2); // version 3.2
    WriteBytes(File("newer.mvd"), newer);
    struct Case {
        const char* name;
        bool refusedMessage;
    };
    for (const Case& c :
         {Case{"missing.mvd", false}, Case{"empty.mvd", false}, Case{"newer.mvd", true}}) {
        SCOPED_TRACE(c.name);
        // Fresh prompts for each case, so that a message from one case is not counted in the next.
        platform::ScriptedPrompts prompts;
        m_index.SetPrompts(&prompts);
        const QString index = File("auto.mvi");

        EXPECT_TRUE(m_index.AddFileToIndex(index, File(c.name)));

        EXPECT_FALSE(QFileInfo::exists(index));
        ASSERT_EQ(prompts.Messages().size(), c.refusedMessage ? 1u : 0u);
        if (c.refusedMessage) {
            EXPECT_EQ(prompts.Messages()[0].text,
                      File(c.name) + QStringLiteral(": The data format is not supported."));
        }
    }
}

// Goes through three ways of writing an index, each with content too large for the limit. All must
// return false, leave the old bytes in place and leave no partial file behind.
TEST_F(ChartIndex, AFailedWriteReportsFailureAndKeepsTheOldIndex) {
    const QString index = File("auto.mvi");
    const QString lake = File("lake.mvd");
    WriteMvd(lake, Soundings(2));
    m_index.m_editPath = index;
    m_index.m_fileList = {QStringLiteral("/old/one.mvd")};
    m_index.m_editCount = 1;
    m_index.m_editExtents = {Box(1, 2, 3, 4, 5)};
    ASSERT_TRUE(m_index.WriteIndexFile());
    const Bytes old = FileBytes(index);

    // The index with a second path no longer fits; the write fails part-way.
    FileSizeLimit limit(old.size() + 20);
    EXPECT_FALSE(m_index.AddFileToIndex(index, lake));
    m_index.m_fileList = QStringList{QString(300, QLatin1Char('x'))};
    EXPECT_FALSE(m_index.SaveIndex());
    m_index.m_activePath = index;
    m_index.m_activePaths = QStringList{QString(300, QLatin1Char('y'))};
    EXPECT_FALSE(m_index.WriteActiveIndexFile());

    EXPECT_EQ(FileBytes(index), old);
    // The full listing of the folder would also show a leftover temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("auto.mvi"), QStringLiteral("lake.mvd")}));
}

// Each case claims more than the file holds, and each reader must answer with endOfFile. A count
// has to be checked against the bytes left before it sizes a list, or a damaged file could ask for
// gigabytes.
TEST_F(ChartIndex, CountsLargerThanTheFileRaiseEndOfFileBeforeAllocating) {
    struct Case {
        const char* what;
        std::function<void(CArchive&)> write;
    };
    const Case cases[] = {
        {"file count",
         [](CArchive& ar) {
             ar.WriteInt32(1);
             // Claims 2147483647 paths with a single byte left to read.
             ar.WriteInt32(0x7FFFFFFF);
             ar.WriteUInt8(1);
         }},
        {"negative file count",
         [](CArchive& ar) {
             ar.WriteInt32(1);
             // A negative count must end in the same exception and not pass as an empty list.
             ar.WriteInt32(-1);
         }},
        {"string length",
         [](CArchive& ar) {
             ar.WriteInt32(1);
             ar.WriteInt32(1);
             ar.WriteUInt8(0xFF);
             // 0xFF and then 0xFFFF lead to the 32-bit form of the length, the only one that can
             // state a size this large.
             ar.WriteUInt16(0xFFFF);
             ar.WriteUInt32(0x7FFFFFF0u);
         }},
        {"extent count",
         [](CArchive& ar) {
             ar.WriteInt32(1);
             ar.WriteInt32(1);
             ar.WriteString(u"/a.mvd");
             // At 48 bytes a box this would be 2,400,000,000 bytes, while one box follows.
             ar.WriteInt32(50000000);
             Box(1, 2, 3, 4, 5).Serialize(ar);
         }},
    };
    const QString path = File("damaged.mvi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b;
        {
            CArchive ar(b, CArchive::store);
            c.write(ar);
        }
        WriteBytes(path, b);
        CDataBase db;
        db.m_editPath = path;
        db.m_activePath = path;
        EXPECT_EQ(CauseOf([&] { db.ReadWorkIndex(); }), CArchiveException::endOfFile);
        EXPECT_EQ(CauseOf([&] { db.LoadIndex(); }), CArchiveException::endOfFile);
        EXPECT_EQ(CauseOf([&] { db.ReadIndexFile(); }), CArchiveException::endOfFile);
        // The failed read must not leave a count or paths taken from the damaged file.
        EXPECT_EQ(db.m_activeCount, 0);
        EXPECT_TRUE(db.m_activePaths.isEmpty());
        if (std::string(c.what) != "extent count") { // the file infos read no extents
            EXPECT_EQ(CauseOf([&] { db.LoadFileInfos(path); }), CArchiveException::endOfFile);
        }

        // Adding to a damaged index leaves it as it was.
        WriteMvd(File("lake.mvd"), Soundings(2));
        // The data file itself is valid, so the exception can only come from reading the index. It
        // has to be raised before anything is written, which the comparison with b confirms.
        EXPECT_EQ(CauseOf([&] { db.AddFileToIndex(path, File("lake.mvd")); }),
                  CArchiveException::endOfFile);
        EXPECT_EQ(FileBytes(path), b);
    }
}

// ReadWorkIndex returns true for a missing file and clears the old list, count and boxes, which
// fits AddFileToIndex creating an index that does not exist yet. Stale entries left here would end
// up in the new index.
TEST_F(ChartIndex, AMissingWorkIndexCountsAsANewEmptyOne) {
    // An ordinary file in the place of a folder, so that plain/below.mvi fails with ENOTDIR.
    WriteBytes(File("plain"), Bytes{1});
    for (const char* name : {"none.mvi", "plain/below.mvi"}) { // ENOENT, ENOTDIR
        SCOPED_TRACE(name);
        m_index.m_editPath = File(name);
        m_index.m_fileList = {QStringLiteral("/stale.mvd")};
        m_index.m_editCount = 1;
        m_index.m_editExtents = {Box(1, 2, 3, 4, 5)};
        EXPECT_TRUE(m_index.ReadWorkIndex());
        EXPECT_TRUE(m_index.m_fileList.isEmpty());
        EXPECT_EQ(m_index.m_editCount, 0);
        EXPECT_TRUE(m_index.m_editExtents.IsEmpty());
    }
    // The other readers fail on a missing file; the active index then counts as empty.
    m_index.m_activePath = File("none.mvi");
    m_index.m_activePaths = {QStringLiteral("/stale.mvd")};
    m_index.m_activeCount = 1;
    EXPECT_FALSE(m_index.ReadIndexFile());
    EXPECT_EQ(m_index.m_activeCount, 0);
    EXPECT_TRUE(m_index.m_activePaths.isEmpty());
    m_index.m_editPath = File("none.mvi");
    m_index.m_fileList = {QStringLiteral("/kept.mvd")};
    // LoadIndex returns false as well but, unlike ReadIndexFile, keeps the list it had.
    EXPECT_FALSE(m_index.LoadIndex());
    EXPECT_EQ(m_index.m_fileList, QStringList{QStringLiteral("/kept.mvd")});
    EXPECT_FALSE(m_index.LoadFileInfos(File("none.mvi")));
}

// Paths and extents are matched by position, so both must lose the same entry. The path /a.mvd is
// listed twice to show that one call removes one entry.
TEST_F(ChartIndex, RemovingFromTheActiveIndexTakesTheFirstExactMatchAndItsExtent) {
    m_index.m_activePath = File("active.mvi");
    m_index.m_activePaths = {QStringLiteral("/a.mvd"), QStringLiteral("/b.mvd"),
                             QStringLiteral("/a.mvd")};
    m_index.m_activeExtents = {Box(1, 1, 1, 1, 1), Box(2, 2, 2, 2, 2), Box(3, 3, 3, 3, 3)};
    m_index.m_activeCount = 3;

    // Differs only in letter case, so nothing is removed and the index file is not created.
    EXPECT_FALSE(m_index.RemoveFromActiveIndex(QStringLiteral("/A.mvd")));
    EXPECT_FALSE(QFileInfo::exists(m_index.m_activePath));

    ASSERT_TRUE(m_index.RemoveFromActiveIndex(QStringLiteral("/a.mvd")));
    EXPECT_EQ(m_index.m_activeCount, 2);
    CDataBase read;
    read.m_activePath = m_index.m_activePath;
    ASSERT_TRUE(read.ReadIndexFile());
    EXPECT_EQ(read.m_activePaths,
              (QStringList{QStringLiteral("/b.mvd"), QStringLiteral("/a.mvd")}));
    ASSERT_EQ(read.m_activeExtents.GetSize(), 2);
    // The qualities serve as labels: 2 and 3 remain, so the box of the first /a.mvd went and the
    // order was kept.
    EXPECT_EQ(read.m_activeExtents[0].quality, 2);
    EXPECT_EQ(read.m_activeExtents[1].quality, 3);
}

// LoadFileInfos takes the paths from the index and the details from each data file. A file that is
// missing, too short or of an unsupported version still gets an entry with its path and default
// values, so the infos stay in step with the list.
TEST_F(ChartIndex, FileInfosComeFromEachFilesHeader) {
    const QString lake = File("lake.mvd");
    CBvDataArray records = Soundings(3);
    Bytes shore = MvdBytes(records);
    Put<int32_t>(shore, 172, 1); // a shore line
    WriteBytes(lake, shore);
    WriteBytes(File("short.mvd"), Bytes(100, 0));
    Bytes newer = MvdBytes(records);
    Put<int32_t>(newer, 4, 2);
    WriteBytes(File("newer.mvd"), newer);

    m_index.m_editPath = File("list.mvi");
    m_index.m_fileList = {lake, File("gone.mvd"), File("short.mvd"), File("newer.mvd")};
    m_index.m_editCount = 4;
    ASSERT_TRUE(m_index.WriteIndexFile());
    // Cleared so that the 4 expected below has to come from the file.
    m_index.m_editCount = 0;

    ASSERT_TRUE(m_index.LoadFileInfos(m_index.m_editPath));
    EXPECT_EQ(m_index.m_editCount, 4);
    ASSERT_EQ(m_index.m_fileInfos.GetSize(), 4);
    const CCFIFileInfo& info = m_index.m_fileInfos[0];
    EXPECT_EQ(info.m_path, lake);
    EXPECT_EQ(info.m_recordCount, 3);
    EXPECT_EQ(info.m_dataKind, 1);
    // Here the last record is the north-west corner and the first the south-east one.
    EXPECT_EQ(info.m_northWest.lat, records[2].lat);
    EXPECT_EQ(info.m_northWest.lon, records[2].lon);
    EXPECT_EQ(info.m_southEast.lat, records[0].lat);
    EXPECT_EQ(info.m_southEast.lon, records[0].lon);
    EXPECT_EQ(info.m_northWest.depth, 10.0); // the other fields at their defaults
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CCFIFileInfo& unread = m_index.m_fileInfos[i];
        EXPECT_EQ(unread.m_path, m_index.m_fileList[i]);
        EXPECT_EQ(unread.m_northWest.lat, 57.0);
        EXPECT_EQ(unread.m_northWest.lon, 11.0);
        EXPECT_EQ(unread.m_recordCount, 0);
    }
}

// ReadIndexFile changes paths, count and extents on this thread while the reader calls
// CopyActiveIndex. The change has to appear to the reader as a single step.
TEST_F(ChartIndex, AReaderOnAnotherThreadNeverSeesTheActiveIndexHalfChanged) {
    // Two indexes of different lengths, read in turn while a worker copies the active state.
    const QString one = File("one.mvi");
    const QString three = File("three.mvi");
    m_index.m_editPath = one;
    m_index.m_fileList = {QStringLiteral("/1.mvd")};
    m_index.m_editCount = 1;
    m_index.m_editExtents = {Box(1, 1, 1, 1, 1)};
    ASSERT_TRUE(m_index.WriteIndexFile());
    m_index.m_editPath = three;
    m_index.m_fileList = {QStringLiteral("/1.mvd"), QStringLiteral("/2.mvd"),
                           QStringLiteral("/3.mvd")};
    m_index.m_editCount = 3;
    m_index.m_editExtents = {Box(1, 1, 1, 1, 1), Box(2, 2, 2, 2, 2), Box(3, 3, 3, 3, 3)};
    ASSERT_TRUE(m_index.WriteIndexFile());

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const CDataBase::ActiveIndex copy = m_index.CopyActiveIndex();
            // The indexes hold 1 and 3 entries, so a mix of the two, such as three paths with a
            // count of 1, shows as unequal sizes. The empty state at the start has three zeros and
            // passes.
            if (copy.paths.size() != copy.count || copy.extents.GetSize() != copy.count) ++torn;
        }
    });
    for (int i = 0; i < 300; ++i) {
        // Only this thread uses m_activePath directly; the reader goes through CopyActiveIndex
        // alone.
        m_index.m_activePath = (i % 2) ? one : three;
        m_index.ReadIndexFile();
    }
    // Must come before join, which would otherwise wait forever. Joining before the check makes
    // the total final.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}
