// The safe writer's flush in pieces (Sync): a large file goes to the disk a piece at a time with
// the caller called between the pieces (its window drawn), the target untouched until Commit.
#include "platform/safe_file_writer.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QByteArray SafeWriterTestRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every piece is reported once it is on the disk, in order, the last with the whole file; while
// the caller is called, the target still holds its old content and the temporary file all of
// the new; Commit then puts the new content in place.
TEST(SafeFileWriterSync, FlushesInPiecesCallingBetweenThemBeforeAnythingIsReplaced) {
    constexpr int64_t kPiece = 64 * 1024;
    const struct {
        const char* what;
        int64_t bytes;
        std::vector<int64_t> reported;
    } cases[] = {
        {"empty", 0, {0}},
        {"one byte", 1, {1}},
        {"one whole piece", kPiece, {kPiece}},
        {"a piece and a byte", kPiece + 1, {kPiece, kPiece + 1}},
        {"many pieces, the last cut", 16 * kPiece + 100,
         {kPiece, 2 * kPiece, 3 * kPiece, 4 * kPiece, 5 * kPiece, 6 * kPiece, 7 * kPiece,
          8 * kPiece, 9 * kPiece, 10 * kPiece, 11 * kPiece, 12 * kPiece, 13 * kPiece,
          14 * kPiece, 15 * kPiece, 16 * kPiece, 16 * kPiece + 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.file("lake.SON");
        const QByteArray old("the good file");
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QByteArray content(qsizetype(c.bytes), '\0');
        for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 4096);
        platform::SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(content));
        std::vector<int64_t> reported;
        bool untouched = true;
        ASSERT_TRUE(writer.Sync(
            [&](int64_t done, int64_t total) {
                reported.push_back(done);
                EXPECT_EQ(total, c.bytes);
                untouched = untouched && SafeWriterTestRead(target) == old &&
                            SafeWriterTestRead(writer.TempPath()) == content;
            },
            kPiece))
            << writer.ErrorString().toStdString();
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(untouched);
        EXPECT_EQ(SafeWriterTestRead(target), old);
        ASSERT_TRUE(writer.Commit()) << writer.ErrorString().toStdString();
        EXPECT_EQ(SafeWriterTestRead(target), content);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lake.SON"});
    }
}

// A writer that has no file open flushes nothing, calls nothing and says why.
TEST(SafeFileWriterSync, AWriterWithoutItsFileSaysSo) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::SafeFileWriter writer(dir.file("lake.SON"));
    int called = 0;
    EXPECT_FALSE(writer.Sync([&](int64_t, int64_t) { ++called; }));
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(writer.ErrorString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("lake.SON")));
}
