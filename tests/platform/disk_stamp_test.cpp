#include "platform/disk_stamp.h"

#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::DiskStamp;

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

//! Gives the file the modification time of `from`, to the nanosecond.
void CopyTime(const QString& from, const QString& to) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &st), 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0), 0);
}

//! Moves the file's modification time by `ns` nanoseconds.
void ShiftTime(const QString& path, long ns) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    struct timespec m = st.st_mtim;
    m.tv_nsec += ns;
    if (m.tv_nsec >= 1000000000L) {
        m.tv_nsec -= 1000000000L;
        ++m.tv_sec;
    }
    const struct timespec times[2] = {st.st_atim, m};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// Each way a file can change behind a program's back shows: its size, its time alone (to the
// nanosecond), its identity alone (a file of the same size and time renamed into its place), a
// file coming or going. Reading the same file again is no change.
TEST(DiskStamp, SeesSizeTimeAndIdentity) {
    testsupport::TempDir tmp;
    const QString path = tmp.file("a.mvd");
    EXPECT_FALSE(DiskStamp().Unchanged());
    const DiskStamp missing = DiskStamp::Of(path);
    EXPECT_TRUE(missing.Taken());
    EXPECT_FALSE(missing.Existed());
    EXPECT_TRUE(missing.Unchanged());

    Write(path, "12345678");
    EXPECT_FALSE(missing.Unchanged()); // a file came
    const DiskStamp s = DiskStamp::Of(path);
    EXPECT_TRUE(s.Unchanged());
    EXPECT_TRUE(s.IsOf(path));
    EXPECT_TRUE(s.IsOf(tmp.file("./a.mvd")));
    EXPECT_FALSE(s.IsOf(tmp.file("b.mvd")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(DiskStamp::OfOpenFile(f.handle(), path), s);
    }

    ShiftTime(path, 1); // one nanosecond
    EXPECT_FALSE(s.Unchanged());
    const DiskStamp t = DiskStamp::Of(path);

    const QString other = tmp.file("other");
    Write(other, "12345678");
    CopyTime(path, other);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path)); // same size and time, another file
    EXPECT_FALSE(t.Unchanged());

    const DiskStamp u = DiskStamp::Of(path);
    Write(path, "123456789");
    EXPECT_FALSE(u.Unchanged()); // longer
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(u.Unchanged()); // gone
}

// The question before a write back: none for another file, an unchanged one or one gone; for a
// changed one Yes goes ahead and No (the answer of a box closed otherwise too) does not.
TEST(DiskStamp, ConfirmWriteBackAsksOnlyAboutAChangedFile) {
    testsupport::TempDir tmp;
    const QString path = tmp.file("index.mvi");
    Write(path, "one");
    const DiskStamp s = DiskStamp::Of(path);
    platform::ScriptedPrompts p;
    EXPECT_TRUE(platform::ConfirmWriteBack(p, s, path));
    EXPECT_TRUE(platform::ConfirmWriteBack(p, DiskStamp(), path));
    Write(path, "two!");
    EXPECT_TRUE(platform::ConfirmWriteBack(p, s, tmp.file("elsewhere.mvi")));
    EXPECT_TRUE(p.Messages().empty());

    p.QueueAnswer(platform::IDNO);
    EXPECT_FALSE(platform::ConfirmWriteBack(p, s, path));
    p.QueueAnswer(platform::IDYES);
    EXPECT_TRUE(platform::ConfirmWriteBack(p, s, path));
    EXPECT_FALSE(platform::ConfirmWriteBack(p, s, path)); // no answer: a box closed
    ASSERT_EQ(p.Messages().size(), 3u);
    EXPECT_EQ(p.Messages()[0].text, platform::ChangedOnDiskQuestion(path));
    EXPECT_TRUE(p.Messages()[0].text.startsWith(path));
    EXPECT_EQ(p.Messages()[0].type & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_TRUE(p.Messages()[0].type & platform::MB_DEFBUTTON2); // Enter keeps the other version

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(platform::ConfirmWriteBack(p, s, path)); // gone: nothing to lose
    EXPECT_EQ(p.Messages().size(), 3u);
}
