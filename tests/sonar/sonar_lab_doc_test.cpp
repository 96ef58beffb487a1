// The sonar-lab document: its caption, the save through the lab (a failed one is reported as
// such), Save As to a copy of the channel file, and the save question on closing.
#include "sonar/sonar_lab_doc.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/sonar_lab.h"

#include "byte_writers.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class SonarLabDocTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath(QStringLiteral("p.ini"))};
    platform::ManualClock clock;
    platform::ScriptedPrompts prompts;

    QString Write(const QString& name, int pings) {
        std::vector<synthetic::SonPing> v;
        for (int i = 0; i < pings; ++i) {
            synthetic::SonPing p;
            p.timeMs = 100 * i;
            p.northing = 7800000 + 2 * i;
            p.depthDm = 30 + i;
            p.frequency = 455000;
            p.samples.assign(300, 5);
            for (int k = 120 + i; k < 160 + i; ++k) p.samples[size_t(k)] = 200;
            v.push_back(p);
        }
        const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, v);
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    //! A document on `path` with its lab opened and the first snapshot taken.
    void Open(CKelvorPCSonarLabDoc& doc, CSonarLab& lab, const QString& path) {
        doc.SetPrompts(&prompts);
        lab.m_prompts = &prompts;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.m_lab = &lab;
        ASSERT_TRUE(lab.OpenSonarFile(path, false));
        lab.InitAfterOpen(nullptr, nullptr);
        lab.SetAreaWidth(100);
        doc.TakeSnapshot();
    }
};

// The ping table is read once per opening: the window's lab takes over what the document read
// at opening, unless the file changed in between, when it reads the file as it is now.
TEST_F(SonarLabDocTest, TheWindowTakesOverThePingTableTheDocumentRead) {
    const QString path = Write(QStringLiteral("REC/B001.SON"), 9);
    for (bool changedBetween : {false, true}) {
        SCOPED_TRACE(changedBetween);
        CKelvorPCSonarLabDoc doc;
        doc.SetPrompts(&prompts);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_TRUE(doc.m_opened);
        const CKvrDataArray read = doc.m_opened->m_pings;
        if (changedBetween) Write(QStringLiteral("REC/B001.SON"), 12);
        CSonarLab lab(&profile, &clock);
        ASSERT_TRUE(lab.OpenSonarFile(path, false, doc.m_opened.get()));
        if (!changedBetween) {
            ASSERT_EQ(lab.m_pingCount, 9);
            EXPECT_TRUE(doc.m_opened->m_pings.empty()); // taken, not copied
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(lab.m_pings[i].aux1, read[i].aux1);
                EXPECT_EQ(lab.m_pings[i].quality, read[i].quality);
            }
        } else {
            EXPECT_EQ(lab.m_pingCount, 12);
        }
        EXPECT_TRUE(lab.m_file.isOpen());
        EXPECT_TRUE(lab.m_diskStamp.IsOf(path));
    }
}

TEST_F(SonarLabDocTest, TheCaptionNamesTheRecordingFolderAndTheFile) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/data/logs/REC0001/B001.SON", "Sonar: REC0001/B001.SON"},
        {"relative/REC2/B004.SON", "Sonar: REC2/B004.SON"},
        {"/B001.SON", "Sonar: /"},
    };
    for (const auto& c : cases) {
        CKelvorPCSonarLabDoc doc;
        doc.SetPathName(QString::fromLatin1(c.path));
        EXPECT_EQ(doc.GetTitle(), QString::fromLatin1(c.title)) << c.path;
        doc.SetTitle(QStringLiteral("ignored"));
        EXPECT_EQ(doc.GetTitle(), QString::fromLatin1(c.title));
        EXPECT_FALSE(doc.IsModified());
    }
    const QString opened = Write(QStringLiteral("REC0001/B001.SON"), 20);
    CKelvorPCSonarLabDoc doc;
    doc.SetPrompts(&prompts);
    ASSERT_TRUE(doc.OnOpenDocument(opened));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Sonar: REC0001/B001.SON"));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SonarLabDocTest, AFileTheLabCannotReadIsRefusedWithAMessage) {
    QFile random(dir.filePath(QStringLiteral("R/random.SON")));
    QDir().mkpath(dir.filePath(QStringLiteral("R")));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5000; ++i) random.write(QByteArray::number(i * 7919 % 65521));
    random.close();
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("R/none.SON"))},
        {"not a channel file", random.fileName()},
        {"four pings", Write(QStringLiteral("R/B004.SON"), 4)},
        {"a folder", dir.filePath(QStringLiteral("R"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedPrompts said;
        CKelvorPCSonarLabDoc doc;
        doc.SetPrompts(&said);
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        ASSERT_EQ(said.Messages().size(), 1u);
        EXPECT_TRUE(said.Messages()[0].text.startsWith(c.path + QLatin1Char('\n')))
            << said.Messages()[0].text.toStdString();
        EXPECT_TRUE(doc.GetPathName().isEmpty());
    }
}

// The opening of a large channel keeps the windows drawn and can be stopped: stopped, it opens
// nothing and says nothing (no window, no message, no table kept); let go on, it opens.
TEST_F(SonarLabDocTest, AnOpeningStoppedByTheUserOpensNothingAndSaysNothing) {
    std::vector<synthetic::SonPing> pings(9000);
    for (size_t i = 0; i < pings.size(); ++i) {
        pings[i].timeMs = int32_t(100 * i);
        pings[i].samples.assign(60, uint8_t(i));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    const QString path = dir.filePath(QStringLiteral("B001.SON"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    f.close();
    CKelvorPCSonarLabDoc stopped;
    stopped.SetPrompts(&prompts);
    int asked = 0;
    stopped.m_keepGoing = [&] { return ++asked < 1; };
    EXPECT_FALSE(stopped.OnOpenDocument(path));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_TRUE(stopped.GetPathName().isEmpty());
    EXPECT_EQ(stopped.m_opened, nullptr);
    CKelvorPCSonarLabDoc opened;
    opened.SetPrompts(&prompts);
    opened.m_keepGoing = [&] { return ++asked > 0; };
    EXPECT_TRUE(opened.OnOpenDocument(path));
    ASSERT_NE(opened.m_opened, nullptr);
    EXPECT_EQ(opened.m_opened->m_pingCount, 9000);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SonarLabDocTest, ASaveThatFailsReturnsFalseAndTheDocumentStaysModified) {
    const QString path = Write(QStringLiteral("R1/B001.SON"), 20);
    CKelvorPCSonarLabDoc doc;
    CSonarLab lab(&profile, &clock);
    Open(doc, lab, path);
    lab.RefineDepthBySearch(true);
    doc.SetModifiedFlag(true);
    // The recording's folder is gone: the file is not there to be written (and is not made
    // again), which is said after the backup question, right before the write.
    ASSERT_TRUE(QDir().rename(dir.filePath(QStringLiteral("R1")), dir.filePath(QStringLiteral("R1x"))));
    prompts.QueueAnswer(platform::IDYES); // a backup copy, which is not made either
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(lab.m_edited, 1);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0].caption, QStringLiteral("Copy File?"));
    EXPECT_TRUE(prompts.Messages()[1].text.contains(path));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("R1x"))).entryList(QDir::Files).size(), 1);
    prompts.QueueAnswer(platform::IDNO); // no backup copy

    // Back in place, the same save succeeds and clears both flags.
    ASSERT_TRUE(QDir().rename(dir.filePath(QStringLiteral("R1x")), dir.filePath(QStringLiteral("R1"))));
    EXPECT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(lab.m_edited, 0);
}

TEST_F(SonarLabDocTest, SaveAsWritesTheDepthLineIntoACopyAndGoesOnWithIt) {
    const QString path = Write(QStringLiteral("R1/B001.SON"), 25);
    const QByteArray original = ReadAll(path);
    CKelvorPCSonarLabDoc doc;
    CSonarLab lab(&profile, &clock);
    Open(doc, lab, path);
    lab.SmoothDepth(true, true);
    lab.RefineDepthBySearch(true);
    std::vector<double> edited;
    for (const CKvrData& p : lab.m_pings) edited.push_back(p.aux1);

    const QString copy = dir.filePath(QStringLiteral("R2/B001.SON"));
    QDir().mkpath(QFileInfo(copy).path());
    ASSERT_TRUE(doc.DoSave(copy));
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(ReadAll(copy).size(), original.size());
    EXPECT_EQ(doc.GetPathName(), copy);
    EXPECT_EQ(doc.GetTitle(), "Sonar: R2/B001.SON");
    EXPECT_EQ(lab.m_path, copy);
    EXPECT_EQ(lab.m_file.fileName(), copy);
    EXPECT_TRUE(lab.m_file.isOpen());
    EXPECT_EQ(lab.m_noUpdatedDepth, 0);
    EXPECT_TRUE(prompts.Messages().empty()); // no backup question: the original is untouched

    CSonarLab check(&profile, &clock);
    ASSERT_TRUE(check.OpenSonarFile(copy, false));
    EXPECT_EQ(check.m_noUpdatedDepth, 0);
    ASSERT_EQ(check.m_pingCount, 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_FLOAT_EQ(float(check.m_pings[i].aux1), float(edited[size_t(i)])) << i;
        EXPECT_DOUBLE_EQ(check.m_pings[i].depth, lab.m_pings[i].depth);
    }

    // A copy into a folder that does not exist fails with its path and changes nothing.
    const QString nowhere = dir.filePath(QStringLiteral("none/B001.SON"));
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(nowhere));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(lab.m_path, copy);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_TRUE(prompts.Messages()[0].text.contains(nowhere));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// Save As onto a disk that fills up while the copy is written: the message names the copy and
// gives the system's reason; no copy is left, and the window goes on with its file.
TEST_F(SonarLabDocTest, SaveAsOntoAFullDiskGivesTheSystemsReason) {
    const QString path = Write(QStringLiteral("R1/B001.SON"), 25);
    const QByteArray original = ReadAll(path);
    CKelvorPCSonarLabDoc doc;
    CSonarLab lab(&profile, &clock);
    Open(doc, lab, path);
    lab.RefineDepthBySearch(true);
    const QString copy = dir.filePath(QStringLiteral("R2/B001.SON"));
    QDir().mkpath(QFileInfo(copy).path());
    bool saved = true;
    {
        testsupport::FileSizeLimit full(original.size() / 2);
        ASSERT_TRUE(full.IsSet());
        saved = doc.DoSave(copy);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              QStringLiteral("Failed to save document.\r\n%1: %2")
                  .arg(copy, QString::fromStdString(testsupport::FileSizeLimit::Reason())));
    EXPECT_TRUE(QDir(QFileInfo(copy).path()).isEmpty());
    EXPECT_EQ(lab.m_path, path);
    EXPECT_EQ(ReadAll(path), original);
}

// Save As lays the trailers into the copy as its pieces pass: the copy is the file with each
// trailer written on its own, also for a trailer that lies across two pieces (ping 104's, at
// the 4 MB mark).
TEST_F(SonarLabDocTest, SaveAsLaysTheTrailersAsTheyWouldBeWrittenOneByOne) {
    std::vector<synthetic::SonPing> pings;
    std::vector<size_t> ends;
    for (int i = 0; i < 120; ++i) {
        synthetic::SonPing p;
        p.timeMs = 100 * i;
        p.depthDm = 20 + i;
        p.frequency = 455000;
        p.samples.assign(i == 0 ? 27275 : 40000, uint8_t(i));
        ends.push_back((ends.empty() ? 0 : ends.back()) + 67 + p.samples.size());
        pings.push_back(std::move(p));
    }
    ASSERT_EQ(ends[104] - 6, size_t(4) << 20);
    const synthetic::Bytes original = synthetic::SonFile(synthetic::kSon67, pings);
    const QString path = dir.filePath(QStringLiteral("R1/B001.SON"));
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(original.data()), qint64(original.size()));
    }
    for (int every : {1, 7}) {
        SCOPED_TRACE(every);
        CKelvorPCSonarLabDoc doc;
        CSonarLab lab(&profile, &clock);
        Open(doc, lab, path);
        synthetic::Bytes one = original;
        for (int i = 0; i < 120; ++i) {
            if (i % every != 104 % every) continue;
            lab.m_pings[i].aux1 = 3.5 + 0.01 * i;
            synthetic::Bytes trailer(12);
            synthetic::PutTrailer(trailer, float(3.5 + 0.01 * i));
            std::copy(trailer.begin(), trailer.end(), one.begin() + ptrdiff_t(ends[size_t(i)] - 12));
        }
        const QString copy = dir.filePath(QStringLiteral("R%1/B001.SON").arg(every + 1));
        QDir().mkpath(QFileInfo(copy).path());
        ASSERT_TRUE(doc.DoSave(copy));
        EXPECT_TRUE(ReadAll(copy) == QByteArray(reinterpret_cast<const char*>(one.data()),
                                                qsizetype(one.size())));
        EXPECT_FALSE(lab.HasUnsavedDepths());
    }
}

// Save As copies the channel file only while it is the recording the window read: one replaced
// by another recording (another layout of the same size, a longer one, pings as long with other
// times or positions) or cut is named, nothing is
// copied, and the window goes on with the file it read. One whose echoes alone changed is copied.
TEST_F(SonarLabDocTest, SaveAsCopiesTheChannelOnlyWhileItIsTheRecordingRead) {
    const auto pingsOf = [](int n, int samples, uint8_t level) {
        std::vector<synthetic::SonPing> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[size_t(i)].samples.assign(size_t(samples), uint8_t(level + i));
        return v;
    };
    const synthetic::Bytes read = synthetic::SonFile(synthetic::kSon67, pingsOf(25, 300, 5));
    const auto moved = [&pingsOf](int metres, int ms) {
        std::vector<synthetic::SonPing> v = pingsOf(25, 300, 5);
        for (synthetic::SonPing& p : v) {
            p.northing += metres;
            p.timeMs += ms;
        }
        return v;
    };
    const struct {
        const char* what;
        synthetic::Bytes replacement;
        bool copied;
    } cases[] = {
        {"other layout, same size", synthetic::SonFile(synthetic::kSon72, pingsOf(25, 295, 9)),
         false},
        {"longer", synthetic::SonFile(synthetic::kSon72, pingsOf(30, 400, 9)), false},
        {"cut", synthetic::Bytes(read.begin(), read.begin() + 3000), false},
        {"other echoes", synthetic::SonFile(synthetic::kSon67, pingsOf(25, 300, 60)), true},
        // Another recording of pings as long: what identifies the pings differs.
        {"other times", synthetic::SonFile(synthetic::kSon67, moved(0, 5000)), false},
        {"other positions", synthetic::SonFile(synthetic::kSon67, moved(30, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("R1/B001.SON"));
        const QString copy = dir.filePath(QStringLiteral("R2/B001.SON"));
        QDir().mkpath(QFileInfo(path).path());
        QDir().mkpath(QFileInfo(copy).path());
        QFile::remove(copy);
        const auto put = [](const QString& to, const synthetic::Bytes& bytes) {
            QFile f(to);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        };
        put(path, read);
        CKelvorPCSonarLabDoc doc;
        CSonarLab lab(&profile, &clock);
        Open(doc, lab, path);
        lab.m_pings[3].aux1 = 4.5;
        put(path, c.replacement);
        const size_t before = prompts.Messages().size();
        EXPECT_EQ(doc.DoSave(copy), c.copied);
        EXPECT_EQ(ReadAll(path), QByteArray(reinterpret_cast<const char*>(c.replacement.data()),
                                            qsizetype(c.replacement.size())));
        EXPECT_EQ(QFileInfo::exists(copy), c.copied);
        EXPECT_EQ(lab.m_path, c.copied ? copy : path);
        if (c.copied) continue;
        ASSERT_EQ(prompts.Messages().size(), before + 1);
        EXPECT_TRUE(prompts.Messages().back().text.startsWith(QStringLiteral("The file ") + path));
        EXPECT_TRUE(
            prompts.Messages().back().text.endsWith(QStringLiteral("nothing was written.")));
    }
}

TEST_F(SonarLabDocTest, UndoSnapshotsCarryTheDepthLineAndClosingAsksOnlyAfterEdits) {
    const QString path = Write(QStringLiteral("R1/B001.SON"), 15);
    CKelvorPCSonarLabDoc doc;
    CSonarLab lab(&profile, &clock);
    Open(doc, lab, path);
    EXPECT_EQ(doc.m_levels, 16);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompts.Messages().empty());

    const double before = lab.m_pings[7].aux1;
    lab.m_pings[7].aux1 = 42.0;
    lab.m_edited = 1;
    doc.TakeSnapshot();
    ASSERT_TRUE(doc.Undo());
    EXPECT_DOUBLE_EQ(lab.m_pings[7].aux1, before);
    ASSERT_TRUE(doc.Redo());
    EXPECT_DOUBLE_EQ(lab.m_pings[7].aux1, 42.0);

    prompts.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(
        prompts.Messages()[0].text,
        QStringLiteral("Save the changes in the window \"Sonar: R1/B001.SON\" to %1?").arg(path));
}

} // namespace

namespace sonarlabdraw {

//! A clock whose every reading is 1.5 s after the one before: every step of a long command
//! draws the window (asks m_keepGoing) and shows its progress.
class EveryStepClock : public platform::Clock {
public:
    uint32_t TickCount() const override { return m_tick += 1500; }
    int32_t Now() const override { return 0; }

private:
    mutable uint32_t m_tick = 0;
};

} // namespace sonarlabdraw

// The checks that a write relies on read every ping header of the channel (a fifth of a second a
// gigabyte), and Save As's copy goes to the disk before it replaces anything (half a second a
// gigabyte): the window is drawn meanwhile. Save and Remove draw it while they check the file,
// before their first byte is written; Save As while it checks and flushes its whole copy, before
// the copy takes its name, and Esc there leaves no copy and the window on its file.
TEST_F(SonarLabDocTest, TheWindowIsDrawnWhileAWriteChecksTheChannelAndFlushesItsCopy) {
    std::vector<synthetic::SonPing> pings(9000);
    for (size_t i = 0; i < pings.size(); ++i) {
        pings[i].timeMs = int32_t(100 * i);
        pings[i].depthDm = 30;
        // Echoes, and 12 zero bytes where a saved depth would go.
        pings[i].samples.assign(60, uint8_t(i));
        std::fill(pings[i].samples.end() - 12, pings[i].samples.end(), uint8_t(0));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    const QByteArray original(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const QString path = dir.filePath(QStringLiteral("R1/B001.SON"));
    const QString copy = dir.filePath(QStringLiteral("R2/B001.SON"));
    QDir().mkpath(QFileInfo(path).path());
    QDir().mkpath(QFileInfo(copy).path());
    const auto put = [&path](const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    // The copy whole under its temporary name, nothing of it under the name chosen.
    const auto copyWholeUnderItsTemporaryName = [&] {
        if (QFileInfo::exists(copy)) return false;
        const QFileInfoList made = QDir(QFileInfo(copy).path()).entryInfoList(QDir::Files);
        return made.size() == 1 && made[0].size() == original.size();
    };

    enum class Command { Save, Remove, SaveAsStopped, SaveAs };
    for (const Command command :
         {Command::Save, Command::Remove, Command::SaveAsStopped, Command::SaveAs}) {
        SCOPED_TRACE(int(command));
        put(original);
        QFile::remove(copy);
        sonarlabdraw::EveryStepClock everyStep;
        CKelvorPCSonarLabDoc doc;
        CSonarLab lab(&profile, &everyStep);
        Open(doc, lab, path);
        for (int i : {10, 4500, 8990}) lab.m_pings[i].aux1 = 4.25;
        lab.m_edited = 1;
        doc.SetModifiedFlag(true);
        if (command == Command::Remove) {
            prompts.QueueAnswer(platform::IDNO); // no backup copy
            ASSERT_TRUE(doc.OnSaveDocument(path));
        }
        const QByteArray before = ReadAll(path);
        // The window drawn while what the command will change is as it was.
        int drawnBeforeTheChange = 0;
        lab.m_keepGoing = [&] {
            const bool unchanged = command == Command::Save || command == Command::Remove
                                       ? ReadAll(path) == before
                                       : copyWholeUnderItsTemporaryName();
            if (unchanged) ++drawnBeforeTheChange;
            // Esc once the copy is whole and being checked.
            return !(command == Command::SaveAsStopped && drawnBeforeTheChange == 2);
        };
        const size_t said = prompts.Messages().size();
        switch (command) {
        case Command::Save:
            prompts.QueueAnswer(platform::IDNO); // no backup copy
            EXPECT_TRUE(doc.OnSaveDocument(path));
            EXPECT_NE(ReadAll(path), before);
            // Before the write: its check on a handle of its own, and again on the handle that
            // writes, each over 9,000 pings.
            EXPECT_GE(drawnBeforeTheChange, 2);
            break;
        case Command::Remove:
            prompts.QueueAnswer(platform::IDYES);
            EXPECT_TRUE(lab.RemoveUpdatedDepth());
            EXPECT_EQ(ReadAll(path), original);
            EXPECT_GE(drawnBeforeTheChange, 2);
            break;
        case Command::SaveAsStopped:
            EXPECT_FALSE(doc.DoSave(copy));
            EXPECT_TRUE(lab.m_stopped);
            EXPECT_FALSE(QFileInfo::exists(copy));
            EXPECT_TRUE(QDir(QFileInfo(copy).path()).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(lab.m_path, path);
            EXPECT_EQ(doc.GetPathName(), path);
            EXPECT_EQ(ReadAll(path), original);
            break;
        case Command::SaveAs:
            EXPECT_TRUE(doc.DoSave(copy));
            EXPECT_EQ(lab.m_path, copy);
            EXPECT_EQ(ReadAll(copy).size(), original.size());
            EXPECT_EQ(ReadAll(path), original);
            // The copy's own last step draws the window once; its check and its flush draw it
            // again.
            EXPECT_GE(drawnBeforeTheChange, 3);
            break;
        }
        // Save's backup question and Remove's question; nothing else is said.
        const bool asks = command == Command::Save || command == Command::Remove;
        EXPECT_EQ(prompts.Messages().size(), said + (asks ? 1 : 0));
        lab.m_keepGoing = nullptr;
    }
}
