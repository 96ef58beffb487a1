// The sonar lab's writes into channel files: the corrected-depth trailers with the backup copy,
// their removal, and the PV channel built from the FV pair, with the failures that must leave
// every file as it was.
#include "sonar/sonar_lab.h"
#include "sonar/sonar_lab_doc.h"

#include "app/chart_data_file.h"
#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"

#include "byte_writers.h"
#include "sample_import.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <memory>

namespace {

using synthetic::Bytes;
using synthetic::SonPing;

class SonarLabWriteTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath(QStringLiteral("p.ini"))};
    platform::ManualClock clock;
    platform::ScriptedPrompts prompts;
    QStringList opened;

    static SonPing Ping(int i, int samples, int timeMs = -1, uint8_t level = 10) {
        SonPing p;
        p.timeMs = timeMs < 0 ? 100 * i : timeMs;
        p.depthDm = 20 + i;
        p.frequency = 455000;
        p.samples.resize(size_t(samples));
        for (int k = 0; k < samples; ++k) p.samples[size_t(k)] = uint8_t(level + 3 * k + i);
        return p;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const Bytes& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    Bytes Read(const QString& name) const {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
    std::unique_ptr<CSonarLab> Open(const QString& name) {
        auto lab = std::make_unique<CSonarLab>(&profile, &clock);
        lab->m_prompts = &prompts;
        lab->m_openSonarDocument = [this](const QString& p) { opened << p; };
        EXPECT_TRUE(lab->OpenSonarFile(Path(name), false));
        return lab;
    }
    static std::vector<SonPing> Pings(int n) {
        std::vector<SonPing> v;
        for (int i = 0; i < n; ++i) v.push_back(Ping(i, 50 + 10 * (i % 3)));
        return v;
    }
};

TEST_F(SonarLabWriteTest, SaveWritesEveryTrailerInPlace) {
    std::vector<SonPing> pings = Pings(7);
    Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon72, pings));
    auto lab = Open(QStringLiteral("B001.SON"));
    for (int i = 0; i < 7; ++i) lab->m_pings[i].aux1 = 1.25 + i;
    lab->m_edited = 1;
    prompts.QueueAnswer(platform::IDNO);
    ASSERT_TRUE(lab->Save());
    for (int i = 0; i < 7; ++i) synthetic::PutTrailer(pings[size_t(i)].samples, float(1.25 + i));
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), synthetic::SonFile(synthetic::kSon72, pings));
    EXPECT_EQ(lab->m_edited, 0);
    EXPECT_EQ(lab->m_noUpdatedDepth, 0);
    EXPECT_TRUE(lab->m_file.isOpen());
    EXPECT_FALSE(lab->m_file.isWritable());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, QStringLiteral("Copy File?"));
    // No second question; the tools still read the reopened file.
    lab->m_pings[2].aux1 = 9.5;
    ASSERT_TRUE(lab->Save());
    EXPECT_EQ(prompts.Messages().size(), 1u);
    lab->SetAreaWidth(7);
    lab->RefineDepthBySearch(true);
    auto again = Open(QStringLiteral("B001.SON"));
    EXPECT_EQ(again->m_noUpdatedDepth, 0);
    EXPECT_FLOAT_EQ(float(again->m_pings[2].aux1), 9.5f);
    EXPECT_FLOAT_EQ(float(again->m_pings[6].aux1), 7.25f);
}

//! The bytes this process has handed to write calls so far, or -1 where the system does not say.
int64_t BytesWrittenSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Save writes its trailers by runs of pings: the file it leaves is the one that writing each
// trailer on its own gives, for any choice of pings edited, and Remove Updated Depth zeroes them
// again the same way. Only the trailers' bytes are written: the echoes between them are never
// written back from a copy read before, which would undo what another program wrote there
// meanwhile.
TEST_F(SonarLabWriteTest, TrailersWrittenInRunsAreThoseWrittenOneByOne) {
    // 120 pings of about 40,000 samples: a channel of 4.8 MB, more than one run long.
    constexpr int kPings = 120;
    std::vector<SonPing> pings;
    std::vector<size_t> ends; // where each ping's samples end
    for (int i = 0; i < kPings; ++i) {
        SonPing p;
        p.timeMs = 100 * i;
        p.depthDm = 20 + i;
        p.frequency = 455000;
        p.samples.assign(size_t(40000 - (i % 5)), uint8_t(i));
        ends.push_back((ends.empty() ? 0 : ends.back()) + 67 + p.samples.size());
        pings.push_back(std::move(p));
    }
    const Bytes original = synthetic::SonFile(synthetic::kSon67, pings);
    const struct {
        const char* edit;
        std::function<bool(int)> edited;
    } edits[] = {
        {"every ping", [](int) { return true; }},
        {"every seventh", [](int i) { return i % 7 == 3; }},
        {"the first and the last", [](int i) { return i == 0 || i == kPings - 1; }},
        {"around the end of the first run", [](int i) { return i >= 95 && i <= 115; }},
        {"two far apart", [](int i) { return i == 10 || i == 117; }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        Write(QStringLiteral("B001.SON"), original);
        auto lab = Open(QStringLiteral("B001.SON"));
        // Each trailer written on its own into the bytes.
        Bytes one = original;
        for (int i = 0; i < kPings; ++i) {
            if (!e.edited(i)) continue;
            lab->m_pings[i].aux1 = 2.5 + 0.01 * i;
            Bytes trailer(12);
            synthetic::PutTrailer(trailer, float(2.5 + 0.01 * i));
            std::copy(trailer.begin(), trailer.end(), one.begin() + ptrdiff_t(ends[size_t(i)] - 12));
        }
        int64_t trailerBytes = 0;
        for (int i = 0; i < kPings; ++i) trailerBytes += e.edited(i) ? 12 : 0;
        // At most the trailers' bytes go through write calls.
        const auto writesOnlyTrailers = [&](const std::function<bool()>& write) {
            const int64_t before = BytesWrittenSoFar();
            ASSERT_TRUE(write());
            if (before >= 0) {
                EXPECT_LE(BytesWrittenSoFar() - before, trailerBytes);
            }
        };
        prompts.QueueAnswer(platform::IDNO);
        writesOnlyTrailers([&] { return lab->Save(); });
        EXPECT_TRUE(Read(QStringLiteral("B001.SON")) == one);
        prompts.QueueAnswer(platform::IDYES);
        writesOnlyTrailers([&] { return lab->RemoveUpdatedDepth(); });
        for (int i = 0; i < kPings; ++i)
            if (e.edited(i)) std::fill_n(one.begin() + ptrdiff_t(ends[size_t(i)] - 12), 12, 0);
        EXPECT_TRUE(Read(QStringLiteral("B001.SON")) == one);
    }
}

TEST_F(SonarLabWriteTest, BackupCopyIsNamedByTheLocalTime) {
    const Bytes original = synthetic::SonFile(synthetic::kSon67, Pings(5));
    Write(QStringLiteral("B001.SON"), original);
    clock.SetNow(int32_t(QDateTime(QDate(2016, 6, 3), QTime(14, 5, 9)).toSecsSinceEpoch()));
    EXPECT_EQ(sonarlab::BackupName(QStringLiteral("/a/R1/B000.SON"), clock.Now()),
              QStringLiteral("/a/R1/B000_bak20160603_140509.SON"));
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->m_pings[3].aux1 = 6.5;
    lab->m_edited = 1;
    prompts.QueueAnswer(platform::IDYES);
    ASSERT_TRUE(lab->Save());
    EXPECT_EQ(Read(QStringLiteral("B001_bak20160603_140509.SON")), original);
    EXPECT_NE(Read(QStringLiteral("B001.SON")), original);
}

TEST_F(SonarLabWriteTest, RemoveZeroesEveryTrailer) {
    std::vector<SonPing> pings = Pings(6);
    for (SonPing& p : pings) synthetic::PutTrailer(p.samples, 3.5f);
    Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon152, pings));
    auto lab = Open(QStringLiteral("B001.SON"));
    EXPECT_DOUBLE_EQ(lab->m_pings[0].aux1, 3.5);
    lab->m_edited = 1;
    prompts.QueueAnswer(platform::IDYES);
    ASSERT_TRUE(lab->RemoveUpdatedDepth());
    EXPECT_EQ(lab->m_edited, 0);
    // The file holds no saved depths now: the next save offers the backup copy again.
    EXPECT_EQ(lab->m_noUpdatedDepth, 1);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    for (SonPing& p : pings) std::memset(p.samples.data() + p.samples.size() - 12, 0, 12);
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), synthetic::SonFile(synthetic::kSon152, pings));
    for (const CKvrData& p : lab->m_pings) EXPECT_DOUBLE_EQ(p.aux1, p.depth);
    auto again = Open(QStringLiteral("B001.SON"));
    EXPECT_EQ(again->m_noUpdatedDepth, 1);
    EXPECT_DOUBLE_EQ(again->m_pings[4].aux1, 2.4);
}

// The removal destroys what a save wrote: it asks first, and No leaves the file and the
// window's depth line as they were. After a Yes the window's depth line brought back (as Undo
// does) is saved only after the backup question, since the file holds no saved depths again.
TEST_F(SonarLabWriteTest, RemoveAsksFirstAndTheNextSaveOffersTheBackupAgain) {
    std::vector<SonPing> pings = Pings(6);
    for (int i = 0; i < 6; ++i) synthetic::PutTrailer(pings[size_t(i)].samples, 3.5f + i);
    const Bytes saved = synthetic::SonFile(synthetic::kSon67, pings);
    for (const int answer : {platform::IDNO, platform::IDCANCEL, platform::IDYES}) {
        SCOPED_TRACE(answer);
        Write(QStringLiteral("B001.SON"), saved);
        auto lab = Open(QStringLiteral("B001.SON"));
        lab->m_pings[1].aux1 = 8.0; // an edit not saved yet
        lab->m_edited = 1;
        const size_t before = prompts.Messages().size();
        prompts.QueueAnswer(answer);
        EXPECT_EQ(lab->RemoveUpdatedDepth(), answer == platform::IDYES);
        ASSERT_EQ(prompts.Messages().size(), before + 1);
        const auto& asked = prompts.Messages().back();
        EXPECT_EQ(asked.caption, QStringLiteral("Remove Updated Depth From File"));
        EXPECT_TRUE(asked.text.contains(Path(QStringLiteral("B001.SON"))));
        EXPECT_EQ(asked.type & 0xF, unsigned(platform::MB_YESNO));
        if (answer != platform::IDYES) {
            EXPECT_EQ(Read(QStringLiteral("B001.SON")), saved);
            EXPECT_DOUBLE_EQ(lab->m_pings[1].aux1, 8.0);
            EXPECT_DOUBLE_EQ(lab->m_pings[2].aux1, 5.5);
            EXPECT_EQ(lab->m_edited, 1);
            EXPECT_EQ(lab->m_noUpdatedDepth, 0);
            continue;
        }
        EXPECT_NE(Read(QStringLiteral("B001.SON")), saved);
        EXPECT_EQ(lab->m_noUpdatedDepth, 1);
        lab->m_pings[2].aux1 = 5.5;
        lab->m_edited = 1;
        prompts.QueueAnswer(platform::IDNO);
        ASSERT_TRUE(lab->Save());
        EXPECT_EQ(prompts.Messages().back().caption, QStringLiteral("Copy File?"));
    }
}

TEST_F(SonarLabWriteTest, RefusedBackupChangesNothingAndAsksAgain) {
    const Bytes original = synthetic::SonFile(synthetic::kSon67, Pings(5));
    Write(QStringLiteral("B001.SON"), original);
    clock.SetNow(int32_t(QDateTime(QDate(2016, 6, 3), QTime(14, 5, 9)).toSecsSinceEpoch()));
    Write(QStringLiteral("B001_bak20160603_140509.SON"), Bytes{1, 2, 3});
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->m_edited = 1;
    lab->m_pings[0].aux1 = 7.0;
    prompts.QueueAnswer(platform::IDYES);
    EXPECT_FALSE(lab->Save());
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), original);
    EXPECT_EQ(Read(QStringLiteral("B001_bak20160603_140509.SON")), (Bytes{1, 2, 3}));
    EXPECT_EQ(lab->m_edited, 1);
    EXPECT_EQ(lab->m_noUpdatedDepth, 1);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_TRUE(prompts.Messages()[1].text.contains(Path(QStringLiteral("B001_bak20160603_140509.SON"))));
    prompts.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(lab->Save());
    EXPECT_EQ(prompts.Messages()[2].caption, QStringLiteral("Copy File?"));
}

TEST_F(SonarLabWriteTest, RefusedReadWriteOpenKeepsTheEdits) {
    Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(5)));
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->m_pings[1].aux1 = 6.5;
    lab->m_edited = 1;
    // The path now names a folder: no read-write open, not even for the superuser.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("B001.SON")), Path(QStringLiteral("kept.SON"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("B001.SON")));
    // Something else under the name is a change on disk; overwriting it is chosen here, so that
    // the open itself fails.
    prompts.QueueAnswer(platform::IDNO);  // no backup copy
    prompts.QueueAnswer(platform::IDYES); // overwrite the changed file
    EXPECT_FALSE(lab->Save());
    EXPECT_EQ(lab->m_edited, 1);
    prompts.QueueAnswer(platform::IDYES);
    prompts.QueueAnswer(platform::IDYES); // overwrite the changed file
    EXPECT_FALSE(lab->RemoveUpdatedDepth());
    EXPECT_EQ(lab->m_edited, 1);
    // Both writes reach the open, whatever size the file system gives a folder, and say the
    // system's reason.
    int reported = 0;
    for (const auto& m : prompts.Messages())
        reported += m.text.contains(QStringLiteral("could not be opened for writing")) &&
                    m.text.contains(platform::ErrnoString(EISDIR));
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(Read(QStringLiteral("kept.SON")), synthetic::SonFile(synthetic::kSon67, Pings(5)));
}

// A channel of seven pings: 0, 3 and 6 recorded without depth (-10000 dm), 1 with a saved depth
// of 3.5 m, the others with their recorded depth only.
//! The lab's two writes into its channel file.
enum class Step { Save, Remove };

// A channel file another program (or another running copy) changed since the lab read it, its
// pings still where the lab read them (other echoes, other saved depths), is asked about before
// any in-place write, the question offering only what the write does: No leaves the other file
// byte for byte and keeps the window's edits; Yes writes. Rewritten in place and replaced under
// the same name alike.
TEST_F(SonarLabWriteTest, AChannelChangedSinceItWasReadIsAskedAboutBeforeItIsWritten) {
    std::vector<SonPing> pings = Pings(6);
    for (int i = 0; i < 6; ++i) synthetic::PutTrailer(pings[size_t(i)].samples, 3.5f + i);
    const Bytes saved = synthetic::SonFile(synthetic::kSon67, pings);
    std::vector<SonPing> others;
    for (int i = 0; i < 6; ++i) {
        others.push_back(Ping(i, 50 + 10 * (i % 3), 100 * i, 40));
        synthetic::PutTrailer(others.back().samples, 1.5f + i);
    }
    const Bytes other = synthetic::SonFile(synthetic::kSon67, others);
    const QString path = Path(QStringLiteral("B001.SON"));
    enum class Change { Rewritten, Replaced };
    for (const Change change : {Change::Rewritten, Change::Replaced})
        for (const Step write : {Step::Save, Step::Remove})
            for (const int answer : {platform::IDNO, platform::IDYES}) {
                SCOPED_TRACE(testing::Message() << "change " << int(change) << " write "
                                                << int(write) << " answer " << answer);
                Write(QStringLiteral("B001.SON"), saved);
                auto lab = Open(QStringLiteral("B001.SON"));
                lab->m_pings[1].aux1 = 8.0;
                lab->m_edited = 1;
                if (change == Change::Rewritten) {
                    Write(QStringLiteral("B001.SON"), other);
                } else {
                    Write(QStringLiteral("other.SON"), other);
                    ASSERT_EQ(std::rename(QFile::encodeName(Path(QStringLiteral("other.SON"))),
                                          QFile::encodeName(path)),
                              0);
                }
                const size_t before = prompts.Messages().size();
                if (write == Step::Remove) prompts.QueueAnswer(platform::IDYES); // its own question
                prompts.QueueAnswer(answer);
                const bool done = write == Step::Save ? lab->Save() : lab->RemoveUpdatedDepth();
                EXPECT_EQ(done, answer == platform::IDYES);
                ASSERT_EQ(prompts.Messages().size(), before + (write == Step::Remove ? 2 : 1));
                // Each write asks in its own words: Remove says that Yes removes every saved
                // depth the file holds, another copy's too.
                const auto& asked = prompts.Messages().back();
                EXPECT_EQ(asked.text, write == Step::Save
                                          ? sonarlab::ChangedChannelQuestion(path)
                                          : sonarlab::ChangedChannelRemoveQuestion(path));
                EXPECT_EQ(asked.type, platform::kChangedOnDiskQuestionType);
                if (answer == platform::IDNO) {
                    EXPECT_EQ(Read(QStringLiteral("B001.SON")), other);
                    EXPECT_DOUBLE_EQ(lab->m_pings[1].aux1, 8.0);
                    EXPECT_DOUBLE_EQ(lab->m_pings[2].aux1, 5.5);
                    EXPECT_EQ(lab->m_edited, 1);
                    EXPECT_EQ(lab->m_noUpdatedDepth, 0);
                    EXPECT_TRUE(lab->HasUnsavedDepths());
                    continue;
                }
                EXPECT_NE(Read(QStringLiteral("B001.SON")), other);
                EXPECT_EQ(Read(QStringLiteral("B001.SON")).size(), other.size());
                // What the lab wrote itself is no change: the next write asks nothing more.
                lab->m_pings[3].aux1 = 9.0;
                if (lab->m_noUpdatedDepth) prompts.QueueAnswer(platform::IDNO); // no backup
                const size_t answered = prompts.Messages().size();
                EXPECT_TRUE(lab->Save());
                for (size_t k = answered; k < prompts.Messages().size(); ++k)
                    EXPECT_NE(prompts.Messages()[k].text, sonarlab::ChangedChannelQuestion(path));
            }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.SON")}, QDir::Files),
              QStringList({QStringLiteral("B001.SON")}));
}

// A changed file that is now shorter than the pings the lab read would take trailers past its
// end (a gap of zeros, a longer file): it is named and nothing is written, without offering to
// overwrite it. The backup question of a file without saved depths comes first, but no backup
// copy is made of the other file, and the next save still offers one.
TEST_F(SonarLabWriteTest, AChangedChannelShorterThanItsPingsIsNotWrittenPastItsEnd) {
    for (const bool savedDepths : {true, false}) {
        std::vector<SonPing> pings = Pings(8);
        if (savedDepths) synthetic::PutTrailer(pings[7].samples, 3.0f);
        Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, pings));
        for (const Step write : {Step::Save, Step::Remove}) {
            if (write == Step::Remove && !savedDepths) continue; // nothing to remove
            SCOPED_TRACE(testing::Message() << int(write) << " saved depths " << savedDepths);
            auto lab = Open(QStringLiteral("B001.SON"));
            lab->m_pings[7].aux1 = 6.0;
            lab->m_edited = 1;
            const Bytes shorter = synthetic::SonFile(synthetic::kSon67, Pings(6));
            Write(QStringLiteral("B001.SON"), shorter);
            const size_t before = prompts.Messages().size();
            // Remove's own question, or the backup copy: Yes.
            const bool firstQuestion = write == Step::Remove || !savedDepths;
            if (firstQuestion) prompts.QueueAnswer(platform::IDYES);
            EXPECT_FALSE(write == Step::Save ? lab->Save() : lab->RemoveUpdatedDepth());
            EXPECT_EQ(Read(QStringLiteral("B001.SON")), shorter);
            ASSERT_EQ(prompts.Messages().size(), before + (firstQuestion ? 2 : 1));
            // Remove's own question keeps the file by default, as the changed-on-disk question
            // does: told apart by its text.
            for (size_t k = before; k < prompts.Messages().size(); ++k)
                EXPECT_NE(prompts.Messages()[k].text,
                          sonarlab::ChangedChannelQuestion(Path(QStringLiteral("B001.SON"))));
            EXPECT_EQ(prompts.Messages().back().text,
                      QStringLiteral("The file %1 was changed on disk and is now shorter than "
                                     "when it was read; nothing was written.")
                          .arg(Path(QStringLiteral("B001.SON"))));
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.SON")}, QDir::Files),
                      QStringList({QStringLiteral("B001.SON")}));
            EXPECT_DOUBLE_EQ(lab->m_pings[7].aux1, 6.0);
            EXPECT_EQ(lab->m_edited, 1);
            EXPECT_EQ(lab->m_noUpdatedDepth, savedDepths ? 0 : 1);
            Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, pings));
        }
    }
}

// An unchanged file, and one the lab itself wrote last (a save, a removal), is written without
// the question; a file changed on disk is asked about after the backup question, right before
// the write, and No makes no backup copy either.
TEST_F(SonarLabWriteTest, OnlyAChangeByAnotherProgramIsAskedAbout) {
    std::vector<SonPing> pings = Pings(6);
    const Bytes original = synthetic::SonFile(synthetic::kSon67, pings);
    Write(QStringLiteral("B001.SON"), original);
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->m_pings[0].aux1 = 7.0;
    prompts.QueueAnswer(platform::IDNO); // no backup copy
    ASSERT_TRUE(lab->Save());
    lab->m_pings[1].aux1 = 7.5;
    ASSERT_TRUE(lab->Save());
    prompts.QueueAnswer(platform::IDYES);
    ASSERT_TRUE(lab->RemoveUpdatedDepth());
    lab->m_pings[2].aux1 = 6.0;
    prompts.QueueAnswer(platform::IDNO);
    ASSERT_TRUE(lab->Save());
    QStringList captions;
    for (const auto& m : prompts.Messages()) captions << m.caption;
    EXPECT_EQ(captions, QStringList({QStringLiteral("Copy File?"),
                                     QStringLiteral("Remove Updated Depth From File"),
                                     QStringLiteral("Copy File?")}));

    // Back to a file without saved depths, changed behind the lab (longer, its first pings as
    // read): the backup question, then the changed file's.
    prompts.QueueAnswer(platform::IDYES);
    ASSERT_TRUE(lab->RemoveUpdatedDepth());
    ASSERT_EQ(lab->m_noUpdatedDepth, 1);
    const Bytes other = synthetic::SonFile(synthetic::kSon67, Pings(7));
    Write(QStringLiteral("B001.SON"), other);
    lab->m_pings[4].aux1 = 2.0;
    const size_t before = prompts.Messages().size();
    prompts.QueueAnswer(platform::IDYES); // a backup copy
    prompts.QueueAnswer(platform::IDNO);  // keep the changed file
    EXPECT_FALSE(lab->Save());
    ASSERT_EQ(prompts.Messages().size(), before + 2);
    EXPECT_EQ(prompts.Messages()[before].caption, QStringLiteral("Copy File?"));
    EXPECT_EQ(prompts.Messages().back().type, platform::kChangedOnDiskQuestionType);
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), other);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.SON")}, QDir::Files),
              QStringList({QStringLiteral("B001.SON")}));
    EXPECT_EQ(lab->m_noUpdatedDepth, 1);
}

// A channel file gone since the lab read it (moved or deleted) is not made again with nothing
// but the trailers in it: Save and Remove name it and write nothing, the edits kept.
TEST_F(SonarLabWriteTest, AChannelGoneSinceItWasReadIsNotMadeAgain) {
    std::vector<SonPing> pings = Pings(6);
    synthetic::PutTrailer(pings[2].samples, 4.0f);
    Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, pings));
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->m_pings[0].aux1 = 7.0;
    lab->m_edited = 1;
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("B001.SON"))));
    EXPECT_FALSE(lab->Save());
    prompts.QueueAnswer(platform::IDYES); // Remove's own question
    EXPECT_FALSE(lab->RemoveUpdatedDepth());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("B001.SON"))));
    ASSERT_EQ(prompts.Messages().size(), 3u);
    for (size_t k : {size_t(0), size_t(2)}) {
        EXPECT_TRUE(prompts.Messages()[k].text.contains(Path(QStringLiteral("B001.SON"))));
        EXPECT_TRUE(prompts.Messages()[k].text.contains(QStringLiteral("nothing was written")));
        EXPECT_EQ(prompts.Messages()[k].type & 0xF, unsigned(platform::MB_OK));
    }
    EXPECT_DOUBLE_EQ(lab->m_pings[0].aux1, 7.0);
    EXPECT_EQ(lab->m_edited, 1);
    EXPECT_TRUE(lab->HasUnsavedDepths());
    EXPECT_EQ(lab->m_noUpdatedDepth, 0);
}

class SavedDepthsTest : public SonarLabWriteTest {
protected:
    std::vector<SonPing> pings = [] {
        std::vector<SonPing> v = Pings(7);
        for (int i : {0, 3, 6}) v[size_t(i)].depthDm = -10000;
        synthetic::PutTrailer(v[1].samples, 3.5f);
        return v;
    }();
    Bytes original = synthetic::SonFile(synthetic::kSon72, pings);
    //! The original with ping i's last 12 bytes the trailer of `depth`.
    Bytes With(std::vector<std::pair<int, float>> trailers) const {
        std::vector<SonPing> v = pings;
        for (const auto& [i, depth] : trailers) synthetic::PutTrailer(v[size_t(i)].samples, depth);
        return synthetic::SonFile(synthetic::kSon72, v);
    }
};

// A ping recorded without depth has none in the window too, never 0 m; Save writes the trailer
// of a ping only where the window's depth differs from the file's, and a depth taken away again
// is written as the format's "no depth" value.
TEST_F(SavedDepthsTest, SaveWritesOnlyChangedPingsAndNeverAZeroForNoDepth) {
    Write(QStringLiteral("B001.SON"), original);
    auto lab = Open(QStringLiteral("B001.SON"));
    for (int i : {0, 3, 6}) EXPECT_EQ(lab->m_pings[i].aux1, CSonarLab::kNoDepth) << i;
    EXPECT_DOUBLE_EQ(lab->m_pings[1].aux1, 3.5);
    EXPECT_EQ(lab->m_noUpdatedDepth, 0);
    EXPECT_FALSE(lab->HasUnsavedDepths());

    // Nothing edited, or an edit taken back: nothing asked, nothing written.
    ASSERT_TRUE(lab->Save());
    lab->m_pings[2].aux1 = 9.0;
    lab->m_pings[2].aux1 = lab->m_pings[2].depth;
    lab->m_edited = 1;
    EXPECT_FALSE(lab->HasUnsavedDepths());
    ASSERT_TRUE(lab->Save());
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), original);
    EXPECT_TRUE(prompts.Messages().empty());

    lab->m_pings[2].aux1 = 4.25;
    lab->m_pings[3].aux1 = 6.0;
    lab->m_edited = 1;
    EXPECT_TRUE(lab->DepthUnsaved(2));
    EXPECT_FALSE(lab->DepthUnsaved(0));
    ASSERT_TRUE(lab->Save());
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), With({{2, 4.25f}, {3, 6.0f}}));
    EXPECT_FALSE(lab->HasUnsavedDepths());

    // Ping 3 without a depth again: its trailer says so.
    lab->m_pings[3].aux1 = CSonarLab::kNoDepth;
    ASSERT_TRUE(lab->Save());
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), With({{2, 4.25f}, {3, -1000.0f}}));
    EXPECT_TRUE(prompts.Messages().empty()); // the file held saved depths: no backup question
    auto again = Open(QStringLiteral("B001.SON"));
    for (int i : {0, 3, 6}) EXPECT_EQ(again->m_pings[i].aux1, CSonarLab::kNoDepth) << i;
    EXPECT_DOUBLE_EQ(again->m_pings[2].aux1, 4.25);
}

// The depth tools leave a ping without depth without one where they find nothing for it, and
// never average its -1000 m into its neighbours.
TEST_F(SavedDepthsTest, ToolsKeepPingsWithoutDepthOutOfTheLine) {
    // Pings too short for the edge search to look anywhere.
    for (SonPing& p : pings) p.samples.assign(25, uint8_t(7));
    original = synthetic::SonFile(synthetic::kSon72, pings);
    Write(QStringLiteral("B001.SON"), original);
    auto lab = Open(QStringLiteral("B001.SON"));
    lab->SetAreaWidth(7);
    lab->RefineDepthBySearch(true);
    for (int i : {0, 3, 6}) EXPECT_EQ(lab->m_pings[i].aux1, CSonarLab::kNoDepth) << i;
    lab->SmoothDepth(true, true);
    for (int i = 0; i < 7; ++i) {
        if (i == 0 || i == 3 || i == 6)
            EXPECT_EQ(lab->m_pings[i].aux1, CSonarLab::kNoDepth) << i;
        else
            EXPECT_GT(lab->m_pings[i].aux1, 2.0) << i;
    }
}

// The backup question has a Cancel: Cancel, Escape and the close box (all IDCANCEL) write
// nothing, make no copy, keep the edits, and the next save asks again.
TEST_F(SavedDepthsTest, TheBackupQuestionCanStopTheSave) {
    for (SonPing& p : pings) p.samples = Pings(1)[0].samples; // no saved depth anywhere
    original = synthetic::SonFile(synthetic::kSon72, pings);
    Write(QStringLiteral("B001.SON"), original);
    auto lab = Open(QStringLiteral("B001.SON"));
    ASSERT_EQ(lab->m_noUpdatedDepth, 1);
    lab->m_pings[4].aux1 = 8.5;
    lab->m_edited = 1;
    prompts.QueueAnswer(platform::IDCANCEL);
    EXPECT_FALSE(lab->Save());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, QStringLiteral("Copy File?"));
    EXPECT_EQ(prompts.Messages()[0].type & 0xF, unsigned(platform::MB_YESNOCANCEL));
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("_bak")).size(), 0);
    EXPECT_EQ(lab->m_edited, 1);
    EXPECT_EQ(lab->m_noUpdatedDepth, 1);
    EXPECT_TRUE(lab->HasUnsavedDepths());

    prompts.QueueAnswer(platform::IDNO);
    ASSERT_TRUE(lab->Save());
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[1].caption, QStringLiteral("Copy File?"));
    std::vector<SonPing> v = pings;
    synthetic::PutTrailer(v[4].samples, 8.5f);
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), synthetic::SonFile(synthetic::kSon72, v));
}

// The removal zeroes the trailers of the pings that carry a saved depth and no other byte.
TEST_F(SavedDepthsTest, RemoveTouchesOnlyPingsWithASavedDepth) {
    original = With({{4, 2.0f}});
    Write(QStringLiteral("B001.SON"), original);
    auto lab = Open(QStringLiteral("B001.SON"));
    prompts.QueueAnswer(platform::IDYES);
    ASSERT_TRUE(lab->RemoveUpdatedDepth());
    std::vector<SonPing> v = pings;
    for (int i : {1, 4}) std::memset(v[size_t(i)].samples.data() + v[size_t(i)].samples.size() - 12, 0, 12);
    EXPECT_EQ(Read(QStringLiteral("B001.SON")), synthetic::SonFile(synthetic::kSon72, v));
    EXPECT_EQ(lab->m_noUpdatedDepth, 1);
    EXPECT_FALSE(lab->HasUnsavedDepths());
    for (int i : {0, 3, 6}) EXPECT_EQ(lab->m_pings[i].aux1, CSonarLab::kNoDepth) << i;
}

// Import/Convert of a recording with drop-outs saved by the lab gives the soundings of the
// untouched recording, but for the one ping edited.
TEST_F(SonarLabWriteTest, ASavedRecordingImportsAsTheUntouchedOneButForTheEdit) {
    std::vector<SonPing> pings;
    for (int i = 0; i < 30; ++i) {
        SonPing p = Ping(i, 200);
        p.timeMs = 1000 * i;
        p.northing = 7800000 + 3 * i;
        p.frequency = 200000;
        if (i % 5 == 2) p.depthDm = -10000; // drop-outs: no depth
        pings.push_back(p);
    }
    const Bytes recording = synthetic::SonFile(synthetic::kSon67, pings);
    for (const char* folder : {"untouched", "saved"}) {
        QDir().mkpath(Path(QStringLiteral("%1/R1").arg(QLatin1String(folder))));
        Write(QStringLiteral("%1/R1/B001.SON").arg(QLatin1String(folder)), recording);
    }
    auto lab = Open(QStringLiteral("saved/R1/B001.SON"));
    lab->m_pings[8].aux1 = 12.5;
    lab->m_edited = 1;
    prompts.QueueAnswer(platform::IDNO);
    ASSERT_TRUE(lab->Save());
    lab.reset();

    const auto import = [&](const QString& folder) {
        synthetic::ImportWithDefaults({Path(folder + QStringLiteral("/R1/B001.SON"))}, 2,
                                      Path(folder + QStringLiteral(".ini")));
        const QStringList made =
            QDir(Path(folder + QStringLiteral("/R1"))).entryList({QStringLiteral("*.mvd")});
        EXPECT_EQ(made.size(), 1) << folder.toStdString();
        CBvDataArray records;
        if (made.isEmpty()) return records;
        platform::FileHandle file = platform::FileHandle::OpenForReading(
            Path(folder + QStringLiteral("/R1/") + made[0]));
        CArchive ar(file.Fd(), CArchive::load);
        CBvDataHeader header;
        EXPECT_TRUE(header.SerializeWithRecords(ar, records));
        return records;
    };
    const CBvDataArray untouched = import(QStringLiteral("untouched"));
    const CBvDataArray saved = import(QStringLiteral("saved"));
    ASSERT_EQ(saved.size(), untouched.size());
    ASSERT_GE(untouched.size(), 20u);
    int noDepth = 0, edited = 0;
    for (size_t k = 0; k < untouched.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(saved[k].attr, untouched[k].attr);
        EXPECT_EQ(saved[k].lat, untouched[k].lat);
        EXPECT_EQ(saved[k].lon, untouched[k].lon);
        if (untouched[k].depth == -1000.0f) ++noDepth;
        if (untouched[k].attr == 8000) {
            ++edited;
            EXPECT_EQ(saved[k].depth, 12.5f);
        } else {
            EXPECT_EQ(saved[k].depth, untouched[k].depth);
        }
    }
    EXPECT_GE(noDepth, 4);
    EXPECT_EQ(edited, 1);
}

class PvTest : public SonarLabWriteTest {
protected:
    //! FV-2 and FV-3 of a recording; the lab opened on FV-2.
    std::unique_ptr<CSonarLab> Fv(const std::vector<SonPing>& two, const std::vector<SonPing>& three) {
        Write(QStringLiteral("B002.SON"), synthetic::SonFile(synthetic::kSon67, two));
        Write(QStringLiteral("B003.SON"), synthetic::SonFile(synthetic::kSon67, three));
        Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(5)));
        return Open(QStringLiteral("B001.SON"));
    }
};

TEST_F(PvTest, OlderFv3PingsAreSkippedAndSamplesAveraged) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 6; ++i) {
        two.push_back(Ping(i, 40, 1000 + 100 * i, 10));
        synthetic::PutTrailer(two.back().samples, 2.5f + i);
    }
    three.push_back(Ping(0, 24, 700, 90)); // older than FV-2's first, other counts
    three.push_back(Ping(1, 40, 900, 91));
    for (int i = 0; i < 6; ++i) three.push_back(Ping(i, 40, 1000 + 100 * i + 50, 101));
    auto lab = Fv(two, three);
    EXPECT_EQ(lab->m_hasFvPair, 1);
    ASSERT_TRUE(lab->CreatePVFromFV());
    EXPECT_EQ(opened, QStringList{Path(QStringLiteral("B00PV.SON"))});
    std::vector<SonPing> pv = two;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 28; ++k)
            pv[size_t(i)].samples[size_t(k)] = uint8_t(
                (unsigned(two[size_t(i)].samples[size_t(k)]) + three[size_t(i) + 2].samples[size_t(k)]) / 2);
    EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), synthetic::SonFile(synthetic::kSon67, pv));
}

TEST_F(PvTest, OlderFv2PingsArePairedFromTheStart) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 5; ++i) two.push_back(Ping(i, 30, -5000 + 100 * i, 10));
    for (int i = 0; i < 5; ++i) three.push_back(Ping(i, 30, 2000 + 100 * i, 31));
    auto lab = Fv(two, three);
    ASSERT_TRUE(lab->CreatePVFromFV());
    std::vector<SonPing> pv = two;
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 30; ++k)
            pv[size_t(i)].samples[size_t(k)] = uint8_t(
                (unsigned(two[size_t(i)].samples[size_t(k)]) + three[size_t(i)].samples[size_t(k)]) / 2);
    EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), synthetic::SonFile(synthetic::kSon67, pv));
}

TEST_F(PvTest, DifferentCountsGiveAnEmptyPvThatOpens) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 5; ++i) two.push_back(Ping(i, 30));
    for (int i = 0; i < 5; ++i) three.push_back(Ping(i, 31));
    auto lab = Fv(two, three);
    ASSERT_TRUE(lab->CreatePVFromFV());
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("B00PV.SON"))));
    EXPECT_TRUE(Read(QStringLiteral("B00PV.SON")).empty());
    EXPECT_EQ(opened.size(), 1);
}

// An FV channel cut within a ping ends the PV channel there: it is made and opened, and the
// user is told it is short, which channel is incomplete and how many pings it holds. A whole
// pair says nothing.
TEST_F(PvTest, AnFvChannelCutWithinAPingMakesAShortPvThatSaysSo) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 30; ++i) two.push_back(Ping(i, 40));
    three = two;
    for (const bool cutThree : {false, true}) {
        SCOPED_TRACE(cutThree ? "FV-3 cut" : "FV-2 cut");
        auto lab = Fv(two, three);
        Bytes cut = synthetic::SonFile(synthetic::kSon67, cutThree ? three : two);
        cut.resize(12 * (67 + 40) + 67 + 20); // twelve whole pings, then inside the thirteenth
        Write(cutThree ? QStringLiteral("B003.SON") : QStringLiteral("B002.SON"), cut);
        QFile::remove(Path(QStringLiteral("B00PV.SON")));
        const std::size_t said = prompts.Messages().size();
        ASSERT_TRUE(lab->CreatePVFromFV());
        EXPECT_EQ(Read(QStringLiteral("B00PV.SON")).size(), 12u * (67 + 40));
        ASSERT_EQ(prompts.Messages().size(), said + 1);
        const QString message = prompts.Messages().back().text;
        const QString channel = Path(cutThree ? QStringLiteral("B003.SON") : QStringLiteral("B002.SON"));
        EXPECT_EQ(message, QStringLiteral("The PV channel %1 holds only 12 of the 30 pings of the FV "
                                          "channels: the channel file %2 ends within a ping.")
                               .arg(Path(QStringLiteral("B00PV.SON")), channel));
        EXPECT_EQ(opened.back(), Path(QStringLiteral("B00PV.SON")));
    }
    auto lab = Fv(two, three);
    QFile::remove(Path(QStringLiteral("B00PV.SON")));
    const std::size_t said = prompts.Messages().size();
    ASSERT_TRUE(lab->CreatePVFromFV());
    EXPECT_EQ(prompts.Messages().size(), said);
    EXPECT_EQ(Read(QStringLiteral("B00PV.SON")).size(), 30u * (67 + 40));
}

TEST_F(PvTest, AnExistingPvOpensOnNoAndSurvivesAFailedRecreate) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 5; ++i) two.push_back(Ping(i, 30));
    three = two;
    three[0].sampleCount = 100001; // the first FV-3 count is past the limit
    auto lab = Fv(two, three);
    Write(QStringLiteral("B00PV.SON"), Bytes{9, 9, 9});
    prompts.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(lab->CreatePVFromFV());
    EXPECT_EQ(opened, QStringList{Path(QStringLiteral("B00PV.SON"))});
    EXPECT_EQ(prompts.Messages().back().caption, QStringLiteral("Create PV from FV"));
    prompts.QueueAnswer(platform::IDYES);
    EXPECT_FALSE(lab->CreatePVFromFV());
    EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), (Bytes{9, 9, 9}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(prompts.Messages().back().text.contains(QStringLiteral("could not be made")));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    for (const QString& f : left) EXPECT_FALSE(f.contains(QStringLiteral(".tmp-"))) << f.toStdString();
    // A short FV-2 fails too and leaves the PV alone.
    Write(QStringLiteral("B002.SON"), Bytes(40, 1));
    prompts.QueueAnswer(platform::IDYES);
    EXPECT_FALSE(lab->CreatePVFromFV());
    EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), (Bytes{9, 9, 9}));
}

// A PV channel another window holds is not made anew behind its back (that window would go on
// with its old ping table and write its depths at the old file's offsets): refused, naming the
// window, before the question whether to recreate it.
TEST_F(PvTest, APvChannelAnotherWindowHoldsIsRefusedBeforeTheQuestion) {
    std::vector<SonPing> two, three;
    for (int i = 0; i < 5; ++i) two.push_back(Ping(i, 30));
    three = two;
    auto lab = Fv(two, three);
    const QString pv = Path(QStringLiteral("B00PV.SON"));
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists);
        QFile::remove(pv);
        if (exists) Write(QStringLiteral("B00PV.SON"), Bytes{9, 9, 9});
        QStringList asked;
        lab->m_fileHolder = [&](const QString& path) {
            asked << path;
            return path == pv ? QStringLiteral("Sonar: R1/B00PV.SON") : QString();
        };
        const size_t before = prompts.Messages().size();
        prompts.QueueAnswer(platform::IDYES);
        EXPECT_FALSE(lab->CreatePVFromFV());
        ASSERT_EQ(prompts.Messages().size(), before + 1);
        EXPECT_EQ(prompts.Messages().back().text,
                  QStringLiteral("%1 is open in the window \"Sonar: R1/B00PV.SON\", and making it "
                                 "anew would lose what that window holds.\r\nNothing was written. "
                                 "Close that window first.")
                      .arg(pv));
        EXPECT_EQ(asked, QStringList{pv});
        EXPECT_EQ(QFileInfo::exists(pv), exists);
        if (exists) {
            EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), (Bytes{9, 9, 9}));
        }
        EXPECT_TRUE(opened.isEmpty());
    }
    // Held by no window, it is made as before.
    lab->m_fileHolder = [](const QString&) { return QString(); };
    ASSERT_TRUE(lab->CreatePVFromFV());
    EXPECT_EQ(opened, QStringList{pv});
}

// The saved depths at the end of a ping are no echo: whichever FV channel carries them, they
// stay out of the averaging. The PV ping keeps FV-2's, else FV-3's.
TEST_F(PvTest, SavedDepthsOfEitherChannelStayOutOfTheEcho) {
    struct Case {
        bool inTwo, inThree;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.inTwo << c.inThree);
        std::vector<SonPing> two, three;
        for (int i = 0; i < 5; ++i) {
            two.push_back(Ping(i, 40, 1000 + 100 * i, 10));
            three.push_back(Ping(i, 40, 1000 + 100 * i, 101));
            if (c.inTwo) synthetic::PutTrailer(two.back().samples, 2.5f + i);
            if (c.inThree) synthetic::PutTrailer(three.back().samples, 7.5f + i);
        }
        QFile::remove(Path(QStringLiteral("B00PV.SON")));
        auto lab = Fv(two, three);
        ASSERT_TRUE(lab->CreatePVFromFV());
        const bool saved = c.inTwo || c.inThree;
        std::vector<SonPing> pv = two;
        for (size_t i = 0; i < 5; ++i) {
            const size_t echo = saved ? 28 : 40;
            for (size_t k = 0; k < echo; ++k)
                pv[i].samples[k] =
                    uint8_t((unsigned(two[i].samples[k]) + three[i].samples[k]) / 2);
            if (saved && !c.inTwo)
                std::copy(three[i].samples.begin() + 28, three[i].samples.end(),
                          pv[i].samples.begin() + 28);
        }
        EXPECT_EQ(Read(QStringLiteral("B00PV.SON")), synthetic::SonFile(synthetic::kSon67, pv));
    }
}

TEST_F(PvTest, MissingFvChannels) {
    Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(5)));
    auto lab = Open(QStringLiteral("B001.SON"));
    EXPECT_EQ(lab->m_hasFvPair, 0);
    EXPECT_FALSE(lab->CreatePVFromFV());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              QStringLiteral("The FV channels (2&3) do not exist, cannot generate PV."));
    EXPECT_TRUE(opened.isEmpty());
    Write(QStringLiteral("B00PV.SON"), Bytes{1});
    EXPECT_FALSE(lab->CreatePVFromFV());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

//! A clock whose every reading is 1.5 s after the one before: every progress step is shown.
class StridingClock : public platform::Clock {
public:
    uint32_t TickCount() const override { return m_tick += 1500; }
    int32_t Now() const override { return 0; }

private:
    mutable uint32_t m_tick = 0;
};

//! `bytes` with the last 12 bytes of ping i's samples (pings laid out by `layout` and `pings`)
//! made the trailer of `depth`, or zero where `depth` is NaN.
Bytes WithTrailer(Bytes bytes, const synthetic::SonLayout& layout,
                  const std::vector<SonPing>& pings, int i, float depth) {
    size_t end = 0;
    for (int k = 0; k <= i; ++k) end += size_t(layout.length) + pings[size_t(k)].samples.size();
    synthetic::Bytes trailer(12, 0);
    if (!std::isnan(depth)) synthetic::PutTrailer(trailer, depth);
    std::copy(trailer.begin(), trailer.end(), bytes.begin() + std::ptrdiff_t(end - 12));
    return bytes;
}

// The backup copy takes seconds on a large channel. It is made before the write-back check, so
// that nothing slow stands between the check and the write: depths another writer puts into the
// channel while the copy is made are never written over unasked.
TEST_F(SonarLabWriteTest, DepthsWrittenByAnotherWhileTheBackupIsMadeAreNotWrittenOver) {
    const std::vector<SonPing> pings = Pings(8);
    const Bytes original = synthetic::SonFile(synthetic::kSon67, pings);
    const Bytes theirs = WithTrailer(original, synthetic::kSon67, pings, 5, 7.25f);
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        SCOPED_TRACE(answer);
        Write(QStringLiteral("B001.SON"), original);
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("*_bak*")}))
            QFile::remove(Path(f));
        StridingClock striding;
        auto lab = std::make_unique<CSonarLab>(&profile, &striding);
        lab->m_prompts = &prompts;
        ASSERT_TRUE(lab->OpenSonarFile(Path(QStringLiteral("B001.SON")), false));
        lab->m_pings[2].aux1 = 6.5;
        lab->m_edited = 1;
        // The other writer puts a depth into ping 5 while the lab shows the copy's progress.
        bool written = false;
        lab->m_progress = [&](int percent) {
            if (written || percent == 0) return;
            written = true;
            Write(QStringLiteral("B001.SON"), theirs);
        };
        const size_t before = prompts.Messages().size();
        prompts.QueueAnswer(platform::IDYES); // a backup copy
        EXPECT_FALSE(lab->Save());
        EXPECT_EQ(Read(QStringLiteral("B001.SON")), theirs);
        // A copy of neither version is no backup: none is left, and the file is named.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*_bak*")}).isEmpty());
        ASSERT_EQ(prompts.Messages().size(), before + 2);
        EXPECT_TRUE(prompts.Messages().back().text.contains(Path(QStringLiteral("B001.SON"))));
        EXPECT_EQ(lab->m_edited, 1);
        // Saved again, the other writer's depth is asked about before it is written over.
        lab->m_progress = nullptr;
        prompts.QueueAnswer(platform::IDNO); // no backup copy
        prompts.QueueAnswer(answer);
        EXPECT_EQ(lab->Save(), answer == platform::IDYES);
        EXPECT_EQ(prompts.Messages().back().text,
                  sonarlab::ChangedChannelQuestion(Path(QStringLiteral("B001.SON"))));
        if (answer == platform::IDNO) {
            EXPECT_EQ(Read(QStringLiteral("B001.SON")), theirs);
            continue;
        }
        // Yes writes the depths edited in this window: ping 2's. Ping 5, not edited here, keeps
        // the other writer's depth, which the window takes.
        EXPECT_EQ(Read(QStringLiteral("B001.SON")),
                  WithTrailer(WithTrailer(original, synthetic::kSon67, pings, 2, 6.5f),
                              synthetic::kSon67, pings, 5, 7.25f));
        EXPECT_DOUBLE_EQ(lab->m_pings[5].aux1, 7.25);
        EXPECT_FALSE(lab->HasUnsavedDepths());
    }
}

// "Still that recording" is judged by what identifies the pings, their headers' time, position
// and sample count, not by their sizes alone: a channel replaced by another recording whose pings
// have the same sizes is named and nothing is written into it, by Save and by Remove, whether it
// was replaced before the command or while Remove's question was up.
TEST_F(SonarLabWriteTest, AnotherRecordingOfPingsAsLongIsNeverWrittenInto) {
    std::vector<SonPing> pings = Pings(8);
    for (int i : {1, 4}) synthetic::PutTrailer(pings[size_t(i)].samples, 3.5f + i);
    const Bytes read = synthetic::SonFile(synthetic::kSon67, pings);
    const auto replaced = [&](const std::function<void(SonPing&, int)>& change) {
        std::vector<SonPing> v = pings;
        for (int i = 0; i < int(v.size()); ++i) change(v[size_t(i)], i);
        return synthetic::SonFile(synthetic::kSon67, v);
    };
    const struct {
        const char* what;
        Bytes other;
    } recordings[] = {
        {"other times", replaced([](SonPing& p, int i) { p.timeMs = 90000 + 100 * i; })},
        {"other positions", replaced([](SonPing& p, int i) { p.northing += 40 + i; })},
        {"one ping's time", replaced([](SonPing& p, int i) { p.timeMs += i == 6 ? 1 : 0; })},
    };
    const QString other = QStringLiteral("The file %1 was changed on disk and is now another "
                                         "recording (its pings no longer lie where they were "
                                         "read); nothing was written.")
                              .arg(Path(QStringLiteral("B001.SON")));
    for (const auto& r : recordings)
        for (const Step write : {Step::Save, Step::Remove})
            for (const bool whileAsked : {false, true}) {
                if (whileAsked && write == Step::Save) continue; // Save asks nothing here
                SCOPED_TRACE(testing::Message() << r.what << " write " << int(write)
                                                << " while asked " << whileAsked);
                ASSERT_EQ(r.other.size(), read.size());
                Write(QStringLiteral("B001.SON"), read);
                auto lab = Open(QStringLiteral("B001.SON"));
                platform::ScriptedPrompts asked;
                lab->m_prompts = &asked;
                lab->m_pings[6].aux1 = 9.0;
                lab->m_edited = 1;
                bool replaced = false;
                const auto replace = [&] {
                    if (!std::exchange(replaced, true)) Write(QStringLiteral("B001.SON"), r.other);
                };
                if (whileAsked)
                    asked.SetWhileShown([&](const platform::ScriptedPrompts::Shown&) { replace(); });
                else
                    replace();
                if (write == Step::Remove) asked.QueueAnswer(platform::IDYES);
                asked.QueueAnswer(platform::IDYES); // were it asked, overwrite
                EXPECT_FALSE(write == Step::Save ? lab->Save() : lab->RemoveUpdatedDepth());
                EXPECT_EQ(Read(QStringLiteral("B001.SON")), r.other);
                ASSERT_FALSE(asked.Messages().empty());
                EXPECT_EQ(asked.Messages().back().text, other);
                EXPECT_DOUBLE_EQ(lab->m_pings[6].aux1, 9.0);
            }
}

// Two copies of the program on one channel: after B removed the saved depths and saved its own
// line, A's Remove and Save work from the depths on disk now, not from those A knew: Remove
// zeroes every saved depth the file holds, and Save leaves on disk the line A's window shows.
TEST_F(SonarLabWriteTest, AfterAnotherCopysChangeRemoveAndSaveWorkFromTheDepthsOnDisk) {
    constexpr int kPings = 400;
    std::vector<SonPing> pings;
    for (int i = 0; i < kPings; ++i) pings.push_back(Ping(i, 60));
    for (int i = 0; i < 16; ++i) synthetic::PutTrailer(pings[size_t(20 * i)].samples, 2.5f);
    const Bytes start = synthetic::SonFile(synthetic::kSon67, pings);
    for (const Step write : {Step::Remove, Step::Save}) {
        SCOPED_TRACE(int(write));
        Write(QStringLiteral("B001.SON"), start);
        auto a = Open(QStringLiteral("B001.SON"));
        auto b = Open(QStringLiteral("B001.SON"));
        prompts.QueueAnswer(platform::IDYES);
        ASSERT_TRUE(b->RemoveUpdatedDepth());
        for (int i = 0; i < kPings; ++i) b->m_pings[i].aux1 = 4.0 + 0.01 * i;
        prompts.QueueAnswer(platform::IDNO); // no backup copy
        ASSERT_TRUE(b->Save());
        if (write == Step::Remove) {
            prompts.QueueAnswer(platform::IDYES); // remove
            prompts.QueueAnswer(platform::IDYES); // the file changed: write all the same
            ASSERT_TRUE(a->RemoveUpdatedDepth());
            std::vector<SonPing> none = pings;
            for (SonPing& p : none) std::memset(p.samples.data() + p.samples.size() - 12, 0, 12);
            EXPECT_EQ(Read(QStringLiteral("B001.SON")), synthetic::SonFile(synthetic::kSon67, none));
            // The file holds no saved depth: nothing to remove, and nothing unsaved.
            EXPECT_EQ(a->m_noUpdatedDepth, 1);
            EXPECT_FALSE(a->HasUnsavedDepths());
        } else {
            a->m_pings[7].aux1 = 8.0;
            prompts.QueueAnswer(platform::IDYES); // the file changed: write all the same
            ASSERT_TRUE(a->Save());
            EXPECT_FALSE(a->HasUnsavedDepths());
            auto reopened = Open(QStringLiteral("B001.SON"));
            for (int i = 0; i < kPings; ++i)
                ASSERT_FLOAT_EQ(float(reopened->m_pings[i].aux1), float(a->m_pings[i].aux1)) << i;
        }
    }
}


// Two windows on one channel, each open since before the other saved: A saves its depth of ping
// 10, then B saves its depth of ping 20 after the question about the changed file. B writes the
// pings edited in its window only: ping 10 keeps A's depth unless B changed it too (an edit put
// back is none), and every other ping stays byte for byte. B goes on from the file's depths for
// the pings it did not edit, and its Undo and Redo take back and redo its own edit only, so a
// later save does not write the depth it read of ping 10 over A's either.
TEST_F(SonarLabWriteTest, ASaveWritesOnlyThePingsEditedInItsWindow) {
    const std::vector<SonPing> pings = Pings(30);
    const Bytes start = synthetic::SonFile(synthetic::kSon67, pings);
    const QString path = Path(QStringLiteral("B001.SON"));
    enum class PingTenInB { Untouched, EditedAndPutBack, Edited };
    for (const PingTenInB inB :
         {PingTenInB::Untouched, PingTenInB::EditedAndPutBack, PingTenInB::Edited}) {
        SCOPED_TRACE(int(inB));
        Write(QStringLiteral("B001.SON"), start);
        auto a = Open(QStringLiteral("B001.SON"));
        auto b = Open(QStringLiteral("B001.SON"));
        CKelvorPCSonarLabDoc history;
        history.m_lab = b.get();
        history.TakeSnapshot(); // as opened
        a->m_pings[10].aux1 = 6.25;
        prompts.QueueAnswer(platform::IDNO); // no backup copy
        ASSERT_TRUE(a->Save());
        const Bytes afterA = WithTrailer(start, synthetic::kSon67, pings, 10, 6.25f);
        ASSERT_EQ(Read(QStringLiteral("B001.SON")), afterA);

        const double read10 = b->m_pings[10].aux1;
        if (inB != PingTenInB::Untouched) b->m_pings[10].aux1 = 7.75;
        if (inB == PingTenInB::EditedAndPutBack) b->m_pings[10].aux1 = read10;
        b->m_pings[20].aux1 = 4.5;
        history.TakeSnapshot();
        prompts.QueueAnswer(platform::IDNO);  // no backup copy: B read no saved depth
        prompts.QueueAnswer(platform::IDYES); // the file changed: write all the same
        ASSERT_TRUE(b->Save());
        EXPECT_EQ(prompts.Messages().back().text, sonarlab::ChangedChannelQuestion(path));
        const float ten = inB == PingTenInB::Edited ? 7.75f : 6.25f;
        const Bytes afterB = WithTrailer(WithTrailer(start, synthetic::kSon67, pings, 10, ten),
                                         synthetic::kSon67, pings, 20, 4.5f);
        EXPECT_EQ(Read(QStringLiteral("B001.SON")), afterB);
        EXPECT_FLOAT_EQ(float(b->m_pings[10].aux1), ten);
        EXPECT_FALSE(b->HasUnsavedDepths());

        // Undo takes back B's edits, not A's depth, also past an edit made after the save:
        // saved, ping 20 gets its recorded depth back and ping 10 keeps the depth on disk.
        b->m_pings[25].aux1 = 2.25;
        history.TakeSnapshot();
        ASSERT_TRUE(history.Undo());
        EXPECT_FLOAT_EQ(float(b->m_pings[10].aux1), ten);
        EXPECT_FALSE(b->HasUnsavedDepths());
        ASSERT_TRUE(history.Undo());
        const float tenAfterUndo = inB == PingTenInB::Edited ? float(read10) : 6.25f;
        EXPECT_FLOAT_EQ(float(b->m_pings[10].aux1), tenAfterUndo);
        EXPECT_DOUBLE_EQ(b->m_pings[20].aux1, b->m_pings[20].depth);
        EXPECT_TRUE(b->HasUnsavedDepths());
        const size_t asked = prompts.Messages().size();
        ASSERT_TRUE(b->Save());
        EXPECT_EQ(prompts.Messages().size(), asked); // its own write is no change on disk
        EXPECT_EQ(Read(QStringLiteral("B001.SON")),
                  WithTrailer(WithTrailer(start, synthetic::kSon67, pings, 10, tenAfterUndo),
                              synthetic::kSon67, pings, 20, float(b->m_pings[20].depth)));
        ASSERT_TRUE(history.Redo());
        EXPECT_FLOAT_EQ(float(b->m_pings[10].aux1), ten);
        EXPECT_DOUBLE_EQ(b->m_pings[20].aux1, 4.5);
        ASSERT_TRUE(history.Redo());
        EXPECT_DOUBLE_EQ(b->m_pings[25].aux1, 2.25);
        ASSERT_TRUE(b->Save());
        EXPECT_EQ(Read(QStringLiteral("B001.SON")),
                  WithTrailer(afterB, synthetic::kSon67, pings, 25, 2.25f));
    }
}

} // namespace
