#include "platform/archive.h"
#include "support/byte_helpers.h"
#include "platform/file_handle.h"
#include "platform/safe_file_writer.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

using testsupport::Bytes;
using testsupport::CauseOf;
using testsupport::FileBytes;
using testsupport::Stored;
using testsupport::WriteBytes;

} // namespace

TEST(CArchive, StoresFixedSizeValuesLittleEndianAndLoadsThemBack) {
    const Bytes bytes = Stored([](CArchive& ar) {
        ar << int8_t(-2) << uint8_t(0xAB) << int16_t(-2) << uint16_t(0x1234) << int32_t(0x01020304)
           << uint32_t(0xA0B0C0D0) << 1.5f << -2.0;
    });
    const Bytes expected = {0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x04, 0x03, 0x02,
                            0x01, 0xD0, 0xC0, 0xB0, 0xA0, 0x00, 0x00, 0xC0, 0x3F,
                            0,    0,    0,    0,    0,    0,    0x00, 0xC0};
    EXPECT_EQ(bytes, expected);

    CArchive ar(bytes);
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f;
    double d;
    ar >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> f >> d;
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(u32, 0xA0B0C0D0u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(ar.Position(), bytes.size());
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(CArchive, ShortReadsAndWrongDirectionRaise) {
    const Bytes three = {1, 2, 3};
    CArchive ar(three);
    EXPECT_EQ(CauseOf([&] { ar.ReadInt32(); }), CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] { ar.WriteInt32(1); }), CArchiveException::readOnly);

    Bytes out;
    CArchive st(out, CArchive::store);
    EXPECT_EQ(CauseOf([&] { st.ReadInt8(); }), CArchiveException::writeOnly);
    st.Close();
    EXPECT_EQ(CauseOf([&] { st.WriteInt8(1); }), CArchiveException::generic);
}

TEST(CArchive, MemoryStoreAppendsToTheCallersBuffer) {
    Bytes buffer = {9, 9};
    {
        CArchive ar(buffer, CArchive::store);
        ar.WriteInt16(7);
        EXPECT_EQ(ar.Position(), 2u);
        ar.Flush();
        EXPECT_EQ(buffer, (Bytes{9, 9, 7, 0}));
        // Growing past several doublings keeps what was written.
        for (int i = 0; i < 100000; ++i) ar.WriteInt32(i);
        EXPECT_EQ(ar.Position(), 400002u);
    }
    ASSERT_EQ(buffer.size(), 400004u); // cut to the data when the archive ends
    CArchive in(buffer);
    in.Skip(4);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(in.ReadInt32(), i);
}

TEST(CArchive, MemoryStoreFillsReservedSpaceWithoutMovingTheBuffer) {
    Bytes buffer;
    buffer.reserve(1000000);
    const uint8_t* start = buffer.data();
    {
        CArchive ar(buffer, CArchive::store);
        for (int i = 0; i < 250000; ++i) ar.WriteInt32(i);
    }
    EXPECT_EQ(buffer.size(), 1000000u);
    EXPECT_EQ(buffer.data(), start);
    EXPECT_EQ(buffer.capacity(), 1000000u);
    CArchive in(buffer);
    in.Skip(4 * 249999);
    EXPECT_EQ(in.ReadInt32(), 249999);
}

// Announcing the bytes ahead keeps every byte stored, appended or over an old buffer, and the
// buffer stays where the announcement put it while the announced bytes arrive.
TEST(CArchive, ReservingAheadStoresTheSameBytesWithoutMovingTheBuffer) {
    struct Case {
        std::size_t oldSize;
        bool overwrite;
        std::size_t ahead;
        int values;
    };
    for (const Case c :
         {Case{0, false, 400000, 100000}, Case{2, false, 40, 10000}, Case{5000, false, 4000, 1000},
          Case{300, true, 40000, 10000}, Case{50000, true, 40000, 10000}, Case{10, true, 0, 5}}) {
        SCOPED_TRACE(testing::Message() << c.oldSize << " " << c.ahead);
        Bytes buffer(c.oldSize, 0x77);
        Bytes expected = c.overwrite ? Bytes{} : buffer;
        expected.push_back(3);
        for (int i = 0; i < c.values; ++i)
            for (int k = 0; k < 4; ++k)
                expected.push_back(static_cast<uint8_t>((i * 7) >> (8 * k)));
        {
            std::unique_ptr<CArchive> ar =
                c.overwrite ? std::make_unique<CArchive>(buffer, CArchive::Overwrite{})
                            : std::make_unique<CArchive>(buffer, CArchive::store);
            ar->WriteUInt8(3);
            ar->ReserveAhead(c.ahead);
            const uint8_t* placed = buffer.data();
            for (int i = 0; i < c.values; ++i) {
                ar->WriteInt32(i * 7);
                if (4u * static_cast<unsigned>(i + 1) <= c.ahead) {
                    ASSERT_EQ(buffer.data(), placed);
                }
            }
            EXPECT_EQ(ar->Position(), expected.size() - (c.overwrite ? 0 : c.oldSize));
        }
        EXPECT_EQ(buffer, expected);
    }
    const Bytes data = {1, 2, 3};
    CArchive in(data);
    in.ReserveAhead(1000); // a loading archive ignores it
    EXPECT_EQ(in.ReadUInt8(), 1);
}

// Storing over a buffer drops its old bytes whether the new data is shorter or longer, and a
// shorter store leaves the buffer where it was.
TEST(CArchive, OverwriteStoresFromTheStartOfTheBuffer) {
    struct Case {
        std::size_t oldSize;
        int values;
    };
    for (const Case c : {Case{40, 3}, Case{12, 3}, Case{0, 5}, Case{8, 3000}}) {
        SCOPED_TRACE(c.oldSize);
        Bytes buffer(c.oldSize, 0x77);
        const uint8_t* start = buffer.data();
        {
            CArchive ar(buffer, CArchive::Overwrite{});
            for (int i = 0; i < c.values; ++i) ar.WriteInt32(i + 1);
            EXPECT_EQ(ar.Position(), 4u * static_cast<unsigned>(c.values));
        }
        ASSERT_EQ(buffer.size(), 4u * static_cast<unsigned>(c.values));
        if (4u * static_cast<unsigned>(c.values) <= c.oldSize) {
            EXPECT_EQ(buffer.data(), start);
        }
        CArchive in(buffer);
        for (int i = 0; i < c.values; ++i) ASSERT_EQ(in.ReadInt32(), i + 1);
    }
}

// Room handed out is stored like the same fields written one by one, in memory and through
// a file buffer; more than the limit, or room from an archive that cannot store, raises.
TEST(CArchive, RoomFilledInPlaceStoresLikeSeparateWrites) {
    auto write = [](CArchive& ar, bool inRoom) {
        ar.WriteUInt8(5); // the rooms start off any alignment
        for (int block = 0; block < 40; ++block) {
            constexpr int kFields = 1000;
            if (inRoom) {
                uint8_t* at = ar.WriteRoom(12 * kFields);
                for (int k = 0; k < kFields; ++k, at += 12) {
                    CArchive::PutValue(at, block * kFields + k);
                    CArchive::PutValue(at + 4, 0.5 * k);
                }
            } else {
                for (int k = 0; k < kFields; ++k) {
                    ar.WriteInt32(block * kFields + k);
                    ar.WriteDouble(0.5 * k);
                }
            }
        }
    };
    const Bytes expected = Stored([&](CArchive& ar) { write(ar, false); });
    ASSERT_EQ(expected.size(), 1u + 40u * 12000u);
    EXPECT_EQ(Stored([&](CArchive& ar) { write(ar, true); }), expected);

    testsupport::TempDir dir;
    const QString path = dir.file("room.bin");
    {
        platform::SafeFileWriter out(path);
        ASSERT_TRUE(out.Open());
        CArchive ar(out.Fd(), CArchive::store);
        write(ar, true);
        EXPECT_EQ(ar.Position(), expected.size());
        ar.Close();
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(FileBytes(path), expected);

    Bytes buffer;
    CArchive ar(buffer, CArchive::store);
    EXPECT_EQ(CauseOf([&] { ar.WriteRoom(CArchive::kRoomLimit + 1); }), CArchiveException::generic);
    ar.Close();
    EXPECT_EQ(CauseOf([&] { ar.WriteRoom(4); }), CArchiveException::generic);
    CArchive in(expected);
    EXPECT_EQ(CauseOf([&] { in.WriteRoom(4); }), CArchiveException::readOnly);
}

TEST(CArchive, CountFormAtItsBoundaries) {
    struct Case {
        uint32_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {65534, {0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        CArchive in(bytes);
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(CArchive, StringFormAtItsLengthBoundaries) {
    struct Case {
        int length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QString text(c.length, QLatin1Char('x'));
        if (c.length > 0) {
            text[0] = QChar(u'€'); // 0x80 in the code page, still one byte
        }
        const Bytes bytes = Stored([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<std::size_t>(c.length));
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        if (c.length > 0) {
            EXPECT_EQ(bytes[c.prefix.size()], 0x80);
        }
        CArchive in(bytes);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST(CArchive, ReadsUtf16StringsAfterTheWideMarker) {
    // Short length after the marker, then the long form of the length after the marker.
    const Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0xAC, 0x20, 'b', 0};
    CArchive a(shortForm);
    EXPECT_EQ(a.ReadString(), QStringLiteral("a€b"));

    Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01}; // 256 units
    for (int i = 0; i < 256; ++i) {
        longForm.push_back(0xA9);
        longForm.push_back(0x03); // Greek omega, not in the code page
    }
    CArchive b(longForm);
    EXPECT_EQ(b.ReadString(), QString(256, QChar(0x03A9)));
}

TEST(CArchive, WritesTextOutsideTheCodePageInTheWideForm) {
    const QString text = QStringLiteral("Balaton_ő");
    const Bytes bytes = Stored([&](CArchive& ar) { ar << text; });
    const Bytes head = {0xFF, 0xFE, 0xFF, 0x09, 'B', 0};
    ASSERT_EQ(bytes.size(), 4u + 2u * 9u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_EQ(bytes[bytes.size() - 2], 0x51); // U+0151
    EXPECT_EQ(bytes[bytes.size() - 1], 0x01);
    CArchive in(bytes);
    EXPECT_EQ(in.ReadString(), text);

    // Text the code page holds keeps the single-byte form.
    EXPECT_EQ(Stored([](CArchive& ar) { ar << QStringLiteral("Kärnten€"); }),
              Bytes({8, 'K', 0xE4, 'r', 'n', 't', 'e', 'n', 0x80}));
}

TEST(CArchive, StringLongerThanTheDataRaisesBeforeAllocating) {
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    CArchive a(huge);
    EXPECT_EQ(CauseOf([&] { a.ReadString(); }), CArchiveException::endOfFile);
    const Bytes wide = {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'};
    CArchive b(wide);
    EXPECT_EQ(CauseOf([&] { b.ReadString(); }), CArchiveException::endOfFile);
}

TEST(CArchive, ReadsTextLines) {
    const std::string text = "first\r\nsecond\n\n\xE9t\xE9\nlast\r";
    const Bytes bytes(text.begin(), text.end());
    CArchive ar(bytes);
    QString line;
    std::vector<QString> lines;
    while (ar.ReadTextLine(&line)) lines.push_back(line);
    const std::vector<QString> expected = {QStringLiteral("first"), QStringLiteral("second"),
                                           QString(), QStringLiteral("été"),
                                           QStringLiteral("last")};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(ar.ReadTextLine(&line));
}

TEST(CArchive, FileRoundTripThroughTheBuffer) {
    testsupport::TempDir dir;
    const QString path = dir.file("data.bin");
    // Larger than the file buffer, mixing small fields, a big block and a long text line.
    Bytes block(600 * 1024);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    const std::string longLine(300 * 1024, 'q');
    {
        platform::SafeFileWriter out(path);
        ASSERT_TRUE(out.Open());
        CArchive ar(out.Fd(), CArchive::store);
        for (int i = 0; i < 100000; ++i) ar.WriteInt32(i);
        ar.Write(block.data(), block.size());
        ar.WriteDouble(3.25);
        ar.Write(longLine.data(), longLine.size());
        ar.Write("\nend", 4);
        EXPECT_EQ(ar.Position(), 400000 + block.size() + 8 + longLine.size() + 4);
        ar.Close();
        ASSERT_TRUE(out.Commit()) << out.ErrorString().toStdString();
    }
    platform::FileHandle in = platform::FileHandle::OpenForReading(path);
    ASSERT_TRUE(in.IsOpen());
    CArchive ar(in.Fd(), CArchive::load);
    const uint64_t total = ar.BytesLeft();
    EXPECT_EQ(total, static_cast<uint64_t>(QFileInfo(path).size()));
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(ar.ReadInt32(), i);
    EXPECT_EQ(ar.BytesLeft(), total - 400000);
    Bytes back(block.size());
    ar.Read(back.data(), back.size());
    EXPECT_EQ(back, block);
    EXPECT_EQ(ar.ReadDouble(), 3.25);
    std::string line;
    ASSERT_TRUE(ar.ReadTextLine(&line));
    EXPECT_EQ(line, longLine);
    ASSERT_TRUE(ar.ReadTextLine(&line));
    EXPECT_EQ(line, "end");
    EXPECT_FALSE(ar.ReadTextLine(&line));
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(CauseOf([&] { ar.ReadInt8(); }), CArchiveException::endOfFile);
}

TEST(CArchive, BytesLeftCountsFromTheDescriptorsOffset) {
    testsupport::TempDir dir;
    const QString path = dir.file("offset.bin");
    WriteBytes(path, Bytes(100, 1));
    platform::FileHandle in = platform::FileHandle::OpenForReading(path);
    ASSERT_EQ(::lseek(in.Fd(), 30, SEEK_SET), 30);
    CArchive ar(in.Fd(), CArchive::load);
    EXPECT_EQ(ar.BytesLeft(), 70u);
    ar.Skip(69);
    EXPECT_EQ(ar.BytesLeft(), 1u);
    EXPECT_EQ(CauseOf([&] { ar.ReadInt16(); }), CArchiveException::endOfFile);
}

TEST(CArchive, WriteErrorsAreReported) {
    // A full disk.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        CArchive ar(full, CArchive::store);
        ar.WriteInt32(1);
        EXPECT_EQ(CauseOf([&] { ar.Close(); }), CArchiveException::ioError);
        EXPECT_EQ(CauseOf([&] { ar.Flush(); }), CArchiveException::ioError);
        ::close(full);
    }
    // A descriptor the system refuses to write; large writes bypass the buffer.
    testsupport::TempDir dir;
    WriteBytes(dir.file("ro.bin"), Bytes{1});
    platform::FileHandle readOnly = platform::FileHandle::OpenForReading(dir.file("ro.bin"));
    CArchive ar(readOnly.Fd(), CArchive::store);
    Bytes big(1024 * 1024);
    EXPECT_EQ(CauseOf([&] { ar.Write(big.data(), big.size()); }), CArchiveException::ioError);
    EXPECT_EQ(CauseOf([&] { ar.WriteInt8(1); }), CArchiveException::ioError);
}

// What a message says of a failed read or write: the system's own words where it refused, else
// the cause as a sentence of the interface; never the English of what(), which names the cause
// and a detail meant for the developer ("bad data format: record count out of range").
TEST(CArchiveException, TheReasonIsTheSystemsWordsOrASentenceOfTheInterface) {
    const struct {
        CArchiveException::Cause cause;
        const char* detail;
        const char* reason;
    } cases[] = {
        {CArchiveException::ioError, "No space left on device", "No space left on device"},
        {CArchiveException::ioError, "", "The system refused to read or write the file."},
        {CArchiveException::endOfFile, "string longer than the data left",
         "The file ends before its data does (cut short or damaged)."},
        {CArchiveException::badFormat, "record count out of range",
         "The data format is not supported."},
        {CArchiveException::generic, "archive closed",
         "An internal error stopped the work on the file."},
        {CArchiveException::writeOnly, "", "An internal error stopped the work on the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        const CArchiveException e(c.cause, c.detail);
        EXPECT_EQ(e.Reason(), c.reason);
        EXPECT_EQ(e.Detail(), c.detail);
    }
}

// The system's reason of a failed write is what every later write and the close say, so that a
// writer that lets its commit report the failure names the reason too ("No space left on
// device"), not only that something failed before.
TEST(CArchive, ALaterWriteGivesTheFailedWritesReason) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    const std::string reason = std::strerror(ENOSPC);
    CArchive ar(full, CArchive::store);
    Bytes big(1024 * 1024);
    std::string first, later, closing;
    try {
        ar.Write(big.data(), big.size());
    } catch (const CArchiveException& e) {
        first = e.Reason();
    }
    try {
        ar.WriteInt32(1);
        ar.Flush();
    } catch (const CArchiveException& e) {
        later = e.Reason();
    }
    try {
        ar.Close();
    } catch (const CArchiveException& e) {
        closing = e.Reason();
    }
    ::close(full);
    EXPECT_EQ(first, reason);
    EXPECT_EQ(later, reason);
    EXPECT_EQ(closing, reason);
}

TEST(SafeFileWriter, ReplacesTheTargetOnlyOnCommit) {
    testsupport::TempDir dir;
    const QString path = dir.file("target.txt");
    WriteBytes(path, Bytes{'o', 'l', 'd'});
    {
        platform::SafeFileWriter out(path);
        ASSERT_TRUE(out.Open());
        ASSERT_EQ(::write(out.Fd(), "new", 3), 3);
        EXPECT_EQ(FileBytes(path), (Bytes{'o', 'l', 'd'}));
        // Dropped without Commit: the target stays, the temporary goes.
    }
    EXPECT_EQ(FileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.txt"});

    platform::SafeFileWriter out(path);
    ASSERT_TRUE(out.Open());
    // A short name of its own in the target's folder.
    EXPECT_EQ(QFileInfo(out.TempPath()).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_LE(QFileInfo(out.TempPath()).fileName().size(), platform::kTemporaryNameLength);
    ASSERT_EQ(::write(out.Fd(), "new", 3), 3);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(FileBytes(path), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.txt"});
}

// A save through a symbolic link writes the file the link points to, its temporary file beside
// that file, and leaves the link: a link in the same folder, one to another folder, a chain of
// links, and a link to a file not made yet.
TEST(SafeFileWriter, WritesThroughASymbolicLinkAndLeavesTheLink) {
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("links"));
    const struct {
        const char* link;
        const char* pointsTo; //!< as the link holds it
        const char* file;     //!< the file written, below the test folder
        bool exists;
    } cases[] = {
        {"links/same.mvd", "same-target.mvd", "links/same-target.mvd", true},
        {"links/other.mvd", "../data/lake.mvd", "data/lake.mvd", true},
        {"links/chain.mvd", "other.mvd", "data/lake.mvd", true},
        {"links/new.mvd", "../data/new.mvd", "data/new.mvd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = dir.file(c.link), file = dir.file(c.file);
        if (c.exists && !QFileInfo::exists(file)) WriteBytes(file, Bytes{'o', 'l', 'd'});
        if (!QFileInfo(link).isSymLink()) {
            ASSERT_EQ(::symlink(c.pointsTo, QFile::encodeName(link).constData()), 0);
        }
        const auto folderOf = [](const QString& path) {
            return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        };
        platform::SafeFileWriter out(link);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(folderOf(out.TempPath()), folderOf(file));
        ASSERT_EQ(::write(out.Fd(), "new", 3), 3);
        ASSERT_TRUE(out.Commit());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(FileBytes(file), (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(FileBytes(link), (Bytes{'n', 'e', 'w'}));
        WriteBytes(file, Bytes{'o', 'l', 'd'});
    }
    // No temporary file is left anywhere.
    EXPECT_TRUE(QDir(dir.file("data")).entryList({"mv.tmp-*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(dir.file("links")).entryList({"mv.tmp-*"}, QDir::Files).isEmpty());
}

TEST(SafeFileWriter, FailuresLeaveNoFileBehind) {
    testsupport::TempDir dir;
    platform::SafeFileWriter noFolder(dir.file("missing/target.bin"));
    EXPECT_FALSE(noFolder.Open());
    EXPECT_FALSE(noFolder.ErrorString().isEmpty());

    // The target is a non-empty folder: the rename fails and the temporary is removed.
    ASSERT_TRUE(QDir(dir.path()).mkpath("busy/inner"));
    platform::SafeFileWriter out(dir.file("busy"));
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(out.Commit());
    EXPECT_FALSE(out.ErrorString().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

// A name as long as the file system allows is written: the temporary file beside it has a
// short name of its own, not the target's with more added.
TEST(SafeFileWriter, WritesANameAsLongAsTheFileSystemAllows) {
    testsupport::TempDir dir;
    const long max = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(max, 20);
    // In bytes: plain letters, and letters of two bytes each in UTF-8 ("ä").
    const QString plain = QString(static_cast<qsizetype>(max) - 4, QLatin1Char('n')) + ".png";
    const QString umlauts = QString(static_cast<qsizetype>(max - 5) / 2, QChar(0xE4)) + ".mvd";
    for (const QString& name : {plain, umlauts}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(QFile::encodeName(name).size(), max);
        ASSERT_GE(QFile::encodeName(name).size(), max - 1);
        const QString path = dir.file(name);
        platform::SafeFileWriter out(path);
        ASSERT_TRUE(out.Open()) << out.ErrorString().toStdString();
        ASSERT_TRUE(out.Write(QByteArray("long")));
        ASSERT_TRUE(out.Commit()) << out.ErrorString().toStdString();
        EXPECT_EQ(FileBytes(path), (Bytes{'l', 'o', 'n', 'g'}));
        // Again over the file now there: replaced, and nothing else left in the folder.
        platform::SafeFileWriter again(path);
        ASSERT_TRUE(again.Open()) << again.ErrorString().toStdString();
        ASSERT_TRUE(again.Write(QByteArray("new")));
        ASSERT_TRUE(again.Commit());
        EXPECT_EQ(FileBytes(path), (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QFile::remove(path);
    }
}

// A write the system refuses says why, in the system's words, and leaves the target as it was.
TEST(SafeFileWriter, AFailedWriteSaysTheSystemsReason) {
    testsupport::TempDir dir;
    const QString path = dir.file("target.bin");
    WriteBytes(path, Bytes{'o', 'l', 'd'});
    platform::SafeFileWriter out(path);
    ASSERT_TRUE(out.Open());
    {
        testsupport::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_FALSE(out.Write(QByteArray(64, 'x')));
    }
    EXPECT_EQ(out.ErrorString().toStdString(), testsupport::FileSizeLimit::Reason());
    out.Discard();
    EXPECT_EQ(FileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"});
}
