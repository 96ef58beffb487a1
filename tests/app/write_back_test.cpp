// Every write back to a file read earlier meets the same cases: a document saved to its own file,
// a chart file index the manager writes after a change, a sonar channel the lab writes its depths
// into, the waypoint store saved after a waypoint was added. Each is read, edited and written back
// after its file was replaced (by another file of the same size and another layout, by a longer
// one), cut, emptied, replaced while a question before the write was up (by a second running copy
// where one would do it), changed and then replaced again while the changed-on-disk question
// about it was up, or opened through a symbolic link; every answer is Yes, the answer that lets
// the most happen. A write lands only where the file can take it; every file involved is checked
// by its bytes.
#include "app/chart_index.h"
#include "app/document_base.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/disk_stamp.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/folders.h"
#include "sonar/sonar_lab.h"
#include "waypoints/waypoints.h"

#include "byte_writers.h"
#include "chart_test_files.h"
#include "support/second_copy.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using testfiles::Bytes;
using testfiles::FileBytes;
using testfiles::WriteBytes;

//! A document whose file is its bytes.
class BytesDocument : public CDocumentBase {
public:
    QByteArray content;
    bool Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.Write(content.constData(), std::size_t(content.size()));
        } else {
            content.resize(qsizetype(ar.BytesLeft()));
            ar.Read(content.data(), std::size_t(content.size()));
        }
        return true;
    }
};

Bytes BytesOf(const QByteArray& b) {
    return Bytes(b.begin(), b.end());
}

//! The file made anew in its place, as a saving program does: another file even with the same
//! bytes and within the same tick of the clock.
void WriteAnew(const QString& path, const Bytes& bytes) {
    const QString made = path + QStringLiteral(".anew");
    WriteBytes(made, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()),
              0);
}

enum class Case {
    Untouched,
    SameSizeOtherLayout,
    Longer,
    Cut,
    Emptied,
    DuringQuestion,
    AskedAgain, //!< changed (askedFirst), then other(AskedAgain) while that is asked about
    Symlink
};

//! What is on disk after the write: this window's version, or the other file kept.
enum class Lands { Ours, Kept };

//! One kind of write back: its file as first written, the other files of the cases, and the
//! read, edit and write of one window.
struct Kind {
    const char* name;
    QString file; //!< the file's name in the test folder
    std::function<Bytes()> original;
    //! The file another program or copy puts in its place in case `c`.
    std::function<Bytes(Case c)> other;
    //! Reads `path`, runs `between`, edits and writes back.
    std::function<void(const QString& path, platform::ScriptedPrompts& prompts,
                       const std::function<void()>& between)>
        readEditWrite;
    std::map<Case, Lands> lands;
    //! How often the changed-on-disk question is asked in the case (else it is named, or silent).
    std::map<Case, int> asked;
    //! The change of the file that brings the changed-on-disk question in case AskedAgain; empty:
    //! the file as read, written anew.
    Bytes askedFirst = {};
};

struct WriteBack : ::testing::Test {
    testsupport::TempDir tmp;
    platform::Profile profile{tmp.file("profile.ini")};
    platform::ManualClock clock;

    static std::vector<synthetic::SonPing> Pings(int n, int samples, uint8_t level) {
        std::vector<synthetic::SonPing> v;
        for (int i = 0; i < n; ++i) {
            synthetic::SonPing p;
            p.timeMs = 100 * i;
            p.depthDm = 20 + i;
            p.frequency = 455000;
            p.samples.assign(std::size_t(samples), uint8_t(level + i));
            v.push_back(p);
        }
        return v;
    }
};

// The second running copy of the program: saves the document or adds to the index its job names
// ("document", the path, the content; or "index", the path, a chart data file).
TEST_F(WriteBack, DISABLED_SecondCopy) {
    const QStringList job = testsupport::SecondCopyJob().split(QLatin1Char('\n'));
    ASSERT_EQ(job.size(), 3) << "runs only as the second copy of a two-process test";
    platform::ScriptedPrompts prompts;
    if (job[0] == QLatin1String("document")) {
        BytesDocument doc;
        doc.SetPrompts(&prompts);
        ASSERT_TRUE(doc.OnOpenDocument(job[1]));
        doc.content = job[2].toUtf8();
        ASSERT_TRUE(doc.DoSave(job[1]));
    } else {
        CDataBase db;
        db.SetPrompts(&prompts);
        ASSERT_TRUE(db.AddFileToIndex(job[1], job[2]));
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(WriteBack, LandsOnlyWhereTheFileCanTakeIt) {
    const QString folder = tmp.path();
    std::vector<Kind> kinds;

    // A document: a whole new version of its file, which any file there can take after Yes.
    kinds.push_back(Kind{
        "document",
        QStringLiteral("lake.mvd"),
        [] { return BytesOf("as read here, 33 bytes long ....."); },
        [](Case c) {
            switch (c) {
            case Case::SameSizeOtherLayout:
                return BytesOf("another one, as long as before ..");
            case Case::Longer:
                return BytesOf("a longer file another program made in its place");
            case Case::Cut:
                return BytesOf("as read here");
            case Case::AskedAgain:
                return BytesOf("saved again by another copy meanwhile");
            default:
                return Bytes();
            }
        },
        [](const QString& path, platform::ScriptedPrompts& prompts,
           const std::function<void()>& between) {
            BytesDocument doc;
            doc.SetPrompts(&prompts);
            ASSERT_TRUE(doc.OnOpenDocument(path));
            between();
            doc.content = "the version shown here";
            doc.SetModifiedFlag();
            doc.AskToSave();
        },
        {{Case::Untouched, Lands::Ours},
         {Case::SameSizeOtherLayout, Lands::Ours},
         {Case::Longer, Lands::Ours},
         {Case::Cut, Lands::Ours},
         {Case::Emptied, Lands::Ours},
         {Case::DuringQuestion, Lands::Ours},
         {Case::AskedAgain, Lands::Ours},
         {Case::Symlink, Lands::Ours}},
        {{Case::SameSizeOtherLayout, 1},
         {Case::Longer, 1},
         {Case::Cut, 1},
         {Case::Emptied, 1},
         {Case::DuringQuestion, 1},
         {Case::AskedAgain, 2}},
    });

    // A chart file index: written over only while it is a whole chart file index.
    const QString a = tmp.file("a.mvd"), b = tmp.file("b.mvd"), c = tmp.file("c.mvd");
    testfiles::WriteMvd(a, testfiles::Soundings(2));
    testfiles::WriteMvd(b, testfiles::Soundings(3, 58.5));
    testfiles::WriteMvd(c, testfiles::Soundings(2, 59.0));
    const auto indexOf = [this](const QStringList& files) {
        const QString scratch = tmp.file("scratch.mvi");
        QFile::remove(scratch);
        CDataBase db;
        db.m_editPath = scratch;
        db.AddChartFiles(files);
        const Bytes bytes = FileBytes(scratch);
        QFile::remove(scratch);
        return bytes;
    };
    const Bytes indexRead = indexOf({a});
    // An FV file index of the same size: the same path length, a channel file listed.
    const auto fvIndexOf = [this, a, indexRead]() {
        Bytes fv = indexRead;
        const QByteArray from = QFile::encodeName(a).right(4), to = QByteArrayLiteral(".SON");
        const std::string hay(fv.begin(), fv.end());
        // The path is stored as 8-bit or 16-bit characters: replace the suffix in either form.
        for (int wide = 0; wide < 2; ++wide) {
            std::string needle, with;
            for (int k = 0; k < 4; ++k) {
                needle += from[k];
                with += to[k];
                if (wide) {
                    needle += '\0';
                    with += '\0';
                }
            }
            if (const auto at = hay.find(needle); at != std::string::npos) {
                std::copy(with.begin(), with.end(), fv.begin() + std::ptrdiff_t(at));
                return fv;
            }
        }
        ADD_FAILURE() << "no path suffix in the index bytes";
        return fv;
    };
    kinds.push_back(Kind{
        "chart file index",
        QStringLiteral("index.mvi"),
        [indexRead] { return indexRead; },
        [=](Case k) {
            switch (k) {
            case Case::SameSizeOtherLayout:
                return fvIndexOf();
            case Case::Longer:
                return indexOf({a, b});
            case Case::Cut:
                return Bytes(indexRead.begin(), indexRead.begin() + 20);
            case Case::DuringQuestion:
                return fvIndexOf();
            case Case::AskedAgain:
                return indexOf({a, b});
            default:
                return Bytes();
            }
        },
        [c](const QString& path, platform::ScriptedPrompts& prompts,
            const std::function<void()>& between) {
            CDataBase db;
            db.SetPrompts(&prompts);
            prompts.QueuePath(path);
            db.OnOpenIndex();
            ASSERT_EQ(db.m_editPath, path);
            between();
            db.AddChartFiles({c});
        },
        {{Case::Untouched, Lands::Ours},
         {Case::SameSizeOtherLayout, Lands::Kept},
         {Case::Longer, Lands::Ours},
         {Case::Cut, Lands::Kept},
         {Case::Emptied, Lands::Kept},
         {Case::DuringQuestion, Lands::Kept},
         {Case::AskedAgain, Lands::Ours},
         {Case::Symlink, Lands::Ours}},
        {{Case::Longer, 1}, {Case::DuringQuestion, 1}, {Case::AskedAgain, 2}},
    });

    // A sonar channel: the lab writes 12-byte depth trailers at the offsets it read, so only into
    // the recording it read.
    using synthetic::kSon67;
    using synthetic::kSon72;
    const Bytes channel = synthetic::SonFile(kSon67, Pings(6, 100, 10));
    const Bytes otherSameSize = synthetic::SonFile(kSon72, Pings(6, 95, 40));
    const Bytes otherLonger = synthetic::SonFile(kSon72, Pings(9, 120, 70));
    EXPECT_EQ(otherSameSize.size(), channel.size());
    kinds.push_back(Kind{
        "sonar channel",
        QStringLiteral("B001.SON"),
        [channel] { return channel; },
        [=](Case k) {
            switch (k) {
            case Case::SameSizeOtherLayout:
                return otherSameSize;
            case Case::Longer:
                return otherLonger;
            case Case::Cut:
                return Bytes(channel.begin(), channel.begin() + 400);
            case Case::DuringQuestion:
                return otherLonger;
            case Case::AskedAgain:
                return channel; // the recording read, written anew once more
            default:
                return Bytes();
            }
        },
        [this](const QString& path, platform::ScriptedPrompts& prompts,
               const std::function<void()>& between) {
            CSonarLab lab(&profile, &clock);
            lab.m_prompts = &prompts;
            ASSERT_TRUE(lab.OpenSonarFile(path, false));
            between();
            lab.m_pings[4].aux1 = 7.25;
            lab.m_edited = 1;
            lab.Save(); // its first question: the backup copy
        },
        {{Case::Untouched, Lands::Ours},
         {Case::SameSizeOtherLayout, Lands::Kept},
         {Case::Longer, Lands::Kept},
         {Case::Cut, Lands::Kept},
         {Case::Emptied, Lands::Kept},
         {Case::DuringQuestion, Lands::Kept},
         {Case::AskedAgain, Lands::Ours},
         {Case::Symlink, Lands::Ours}},
        {{Case::AskedAgain, 2}},
    });

    // The waypoint store: another copy's whole store is merged (its own tests); a file that is
    // not one, or a cut or emptied one, is asked about, and Yes writes this copy's whole list.
    const QString storeName = QStringLiteral("kvrwptv2.kwp");
    const std::string storeLines = "A, 57.100000, 11.200000, 0.00, 0, 3, 0\r\n"
                                   "B, 57.200000, 11.300000, 0.00, 0, 3, 0\r\n"
                                   "C, 57.300000, 11.400000, 0.00, 0, 3, 0\r\n";
    const std::string store = "Kvr wp data version 2\r\n" + storeLines + "End\r\n";
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    // A waypoint list of another program, as long as the store and longer, with no "End".
    std::string otherList = "name;lat;lon\r\n";
    while (otherList.size() < store.size()) otherList += "A;57.1;11.2\r\n";
    otherList.resize(store.size());
    const Bytes storeCutInB = text(store.substr(0, store.find("B, ") + 6));
    kinds.push_back(Kind{
        "waypoint store",
        storeName,
        [=] { return text(store); },
        [=](Case k) {
            switch (k) {
            case Case::SameSizeOtherLayout:
                return text(otherList);
            case Case::Longer:
                return text(otherList + otherList);
            case Case::Cut:
                return storeCutInB;
            case Case::DuringQuestion:
            case Case::AskedAgain:
                return text(store.substr(0, store.find("C, ") + 4));
            default:
                return Bytes();
            }
        },
        [this, storeName](const QString& path, platform::ScriptedPrompts& prompts,
                          const std::function<void()>& between) {
            // The store has its fixed name in the data folder: opened through a link, the link
            // is that name in a folder of its own.
            QString folder = QFileInfo(path).absolutePath();
            if (QFileInfo(path).fileName() != storeName) {
                folder += QStringLiteral("/data");
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_TRUE(QFile::link(path, folder + QLatin1Char('/') + storeName));
            }
            platform::SetDataFolder(folder + QLatin1Char('/'));
            platform::Prompts::SetDefault(&prompts);
            {
                CWaypoints waypoints;
                waypoints.Initialize(profile);
                ASSERT_EQ(waypoints.m_lines.size(), 3);
                between();
                waypoints.m_lines.append(QStringLiteral("D, 57.4, 11.5, 0.00, 0, 3, 0"));
                waypoints.m_positions.Add(CWaypoints::ParseLine(waypoints.m_lines.last()));
                waypoints.SaveFile();
            }
            platform::Prompts::SetDefault(nullptr);
            platform::SetDataFolder(QString());
        },
        {{Case::Untouched, Lands::Ours},
         {Case::SameSizeOtherLayout, Lands::Ours},
         {Case::Longer, Lands::Ours},
         {Case::Cut, Lands::Ours},
         {Case::Emptied, Lands::Ours},
         {Case::DuringQuestion, Lands::Ours},
         {Case::AskedAgain, Lands::Ours},
         {Case::Symlink, Lands::Ours}},
        {{Case::SameSizeOtherLayout, 1},
         {Case::Longer, 1},
         {Case::Cut, 1},
         {Case::Emptied, 1},
         {Case::DuringQuestion, 2},
         {Case::AskedAgain, 2}},
        storeCutInB,
    });

    const Case cases[] = {Case::Untouched, Case::SameSizeOtherLayout, Case::Longer,
                          Case::Cut,       Case::Emptied,             Case::DuringQuestion,
                          Case::AskedAgain, Case::Symlink};
    for (Kind& kind : kinds) {
        // This window's version: what the write gives on an untouched file, checked first.
        Bytes ours;
        for (const Case row : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << ", case " << int(row));
            const QString rowFolder = tmp.file(QStringLiteral("case%1-%2")
                                                   .arg(int(row))
                                                   .arg(QString::fromLatin1(kind.name).left(5)));
            ASSERT_TRUE(QDir().mkpath(rowFolder));
            const QString path = rowFolder + QLatin1Char('/') + kind.file;
            QString opened = path;
            WriteBytes(path, kind.original());
            if (row == Case::Symlink) {
                opened = rowFolder + QStringLiteral("/link-") + kind.file;
                ASSERT_TRUE(QFile::link(kind.file, opened));
            }
            Bytes other = kind.other(row);
            platform::ScriptedPrompts prompts;
            for (int k = 0; k < 6; ++k) prompts.QueueAnswer(platform::IDYES);
            const auto replace = [&] {
                if (row == Case::DuringQuestion && kind.file.endsWith(QLatin1String(".mvd"))) {
                    // Another running copy saves the same document.
                    ASSERT_TRUE(testsupport::RunSecondCopy(
                        QStringLiteral("WriteBack.DISABLED_SecondCopy"),
                        QStringLiteral("document\n") + path +
                            QStringLiteral("\nsaved by the other copy")));
                    other = FileBytes(path);
                    return;
                }
                WriteAnew(path, other);
            };
            std::function<void()> between = [] {};
            bool replaced = false;
            if (row == Case::DuringQuestion) {
                // At the first question before the write (saving the changes, the backup copy,
                // the index changed by another copy).
                prompts.SetWhileShown([&replaced, &replace](const auto&) {
                    if (!replaced) replace();
                    replaced = true;
                });
                if (kind.file.endsWith(QLatin1String(".mvi")))
                    between = [&] {
                        ASSERT_TRUE(testsupport::RunSecondCopy(
                            QStringLiteral("WriteBack.DISABLED_SecondCopy"),
                            QStringLiteral("index\n") + path + QLatin1Char('\n') + b));
                    };
                if (kind.file.endsWith(QLatin1String(".kwp")))
                    between = [&] { WriteAnew(path, kind.askedFirst); };
            } else if (row == Case::AskedAgain) {
                // The file changes again while the question about its first change is up.
                prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
                    if (replaced || shown.type != platform::kChangedOnDiskQuestionType) return;
                    WriteAnew(path, other);
                    replaced = true;
                });
                between = [&] {
                    WriteAnew(path, kind.askedFirst.empty() ? kind.original() : kind.askedFirst);
                };
            } else if (row != Case::Untouched && row != Case::Symlink) {
                between = replace;
            }
            kind.readEditWrite(opened, prompts, between);

            const Bytes now = FileBytes(path);
            if (row == Case::Untouched) ours = now;
            ASSERT_FALSE(ours.empty());
            if (kind.lands.at(row) == Lands::Ours) {
                EXPECT_EQ(now, ours);
            } else {
                EXPECT_EQ(now, other);
            }
            if (row == Case::Untouched) {
                EXPECT_NE(now, kind.original());
            }
            // Nothing else is written: no backup of another file, no temporary file left; a
            // link stays a link.
            QStringList expected = {kind.file};
            if (row == Case::Symlink) {
                expected << QFileInfo(opened).fileName();
                EXPECT_TRUE(QFileInfo(opened).isSymLink());
                EXPECT_EQ(FileBytes(opened), ours);
            }
            QStringList there = QDir(rowFolder).entryList(QDir::Files | QDir::System);
            expected.sort();
            there.sort();
            if (kind.file.endsWith(QLatin1String(".SON")) && kind.lands.at(row) == Lands::Ours) {
                // The backup copy asked for, of the file read, made only where it was written.
                there.removeAll(kind.file);
                there.removeAll(QFileInfo(opened).fileName());
                ASSERT_EQ(there.size(), 1);
                EXPECT_EQ(FileBytes(rowFolder + QLatin1Char('/') + there[0]), kind.original());
                there = expected;
            }
            EXPECT_EQ(there, expected);
            int asked = 0;
            bool named = false;
            for (const auto& m : prompts.Messages()) {
                asked += m.type == platform::kChangedOnDiskQuestionType ? 1 : 0;
                named |= (m.type & platform::MB_TYPEMASK) == platform::MB_OK &&
                         (m.text.contains(path) || m.text.contains(opened));
            }
            const auto wasAsked = kind.asked.find(row);
            EXPECT_EQ(asked, wasAsked != kind.asked.end() ? wasAsked->second : 0);
            EXPECT_EQ(named, kind.lands.at(row) == Lands::Kept);
        }
    }
}

// Another program writes to the file while it is read: the version read is not the one on disk
// then, so a save asks before writing over it, and No keeps what the other program wrote.
TEST_F(WriteBack, AFileWrittenWhileItIsReadIsAskedAboutBeforeItIsWrittenOver) {
    struct JoinedWhileRead : BytesDocument {
        QString path;
        bool Serialize(CArchive& ar) override {
            const bool read = BytesDocument::Serialize(ar);
            if (!ar.IsStoring()) {
                QFile f(path);
                if (f.open(QIODevice::Append)) f.write(" and more");
            }
            return read;
        }
    };
    const QString path = tmp.file("lake.mvd");
    WriteBytes(path, BytesOf("as read here"));
    platform::ScriptedPrompts prompts;
    prompts.QueueAnswer(platform::IDNO);
    JoinedWhileRead doc;
    doc.path = path;
    doc.SetPrompts(&prompts);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.content = "the version shown here";
    ASSERT_FALSE(doc.DoSave(path));
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().front().type, platform::kChangedOnDiskQuestionType);
    EXPECT_EQ(FileBytes(path), BytesOf("as read here and more"));
}

} // namespace
