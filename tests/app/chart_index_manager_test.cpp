#include "app/chart_index.h"
#include "byte_writers.h"
#include "chart_test_files.h"
#include "platform/disk_stamp.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/second_copy.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <cstring>
#include <memory>

namespace {

using testfiles::Soundings;
using testfiles::WriteMvd;
using testsupport::TempDir;

struct Manager : ::testing::Test {
    TempDir tmp;
    platform::ScriptedPrompts prompts;
    platform::Profile profile{tmp.file("profile.ini")};
    CDataBase db;
    std::vector<bool> waits;

    void SetUp() override {
        db.SetPrompts(&prompts);
        db.SetProfile(&profile);
        db.SetWaitHook([this](bool on) { waits.push_back(on); });
        db.m_editPath = tmp.file("index.mvi");
    }
    QStringList Messages() const {
        QStringList m;
        for (const auto& s : prompts.Messages()) m.append(s.text);
        return m;
    }
    //! A chart data file of `n` soundings starting at the given latitude.
    QString Mvd(const QString& name, int n, double lat0 = 58.0) {
        WriteMvd(tmp.file(name), Soundings(n, lat0));
        return tmp.file(name);
    }
    QString Refused(const QString& name) {
        testfiles::Bytes b = testfiles::MvdBytes(Soundings(2));
        testfiles::Put<int32_t>(b, 0, 2); // version 2
        testfiles::WriteBytes(tmp.file(name), b);
        return tmp.file(name);
    }
    //! What the index file holds now.
    std::unique_ptr<CDataBase> OnDisk() {
        auto d = std::make_unique<CDataBase>();
        d->m_editPath = db.m_editPath;
        EXPECT_TRUE(d->LoadIndex());
        return d;
    }
};

// Add File(s) and Add Directory with no index open say why they add nothing, and open no
// chooser, in the chart and the Flankview manager alike.
TEST_F(Manager, WithoutAnIndexTheAddButtonsSaySoAndAddNothing) {
    for (const int chart : {1, 0}) {
        for (const char* path : {"", "x"}) {
            SCOPED_TRACE(testing::Message() << "chart " << chart << " path '" << path << "'");
            platform::ScriptedPrompts p;
            db.SetPrompts(&p);
            db.m_isChartIndex = chart;
            db.m_editPath = QString::fromLatin1(path);
            p.QueueFiles({Mvd("a.mvd", 3)}, 1);
            p.QueuePath(tmp.path());
            db.OnAddFiles();
            db.OnAddDirectory();
            EXPECT_TRUE(p.ChooserTitles().isEmpty());
            EXPECT_TRUE(db.m_fileList.isEmpty());
            ASSERT_EQ(p.Messages().size(), 2u);
            // Each manager names its own buttons: the FV manager has no Open Default.
            const QString said = chart ? QStringLiteral("No index is open to add files to. Open one "
                                                        "with Open or Open Default, or make one "
                                                        "with New, first.")
                                       : QStringLiteral("No FV file index is open to add files to. "
                                                        "Open one with Open, or make one with "
                                                        "New, first.");
            for (const auto& m : p.Messages()) EXPECT_EQ(m.text, said);
        }
    }
}

TEST_F(Manager, ARefusedFileAmongOthersIsNamedAndTheRestAreAdded) {
    const QString a = Mvd("a.mvd", 3, 58.0), b = Refused("b.mvd"), c = Mvd("c.mvd", 2, 59.0);
    prompts.QueueFiles({a, b, c}, 1);
    db.OnAddFiles();
    EXPECT_EQ(prompts.ChooserTitles(), QStringList{"Select file(s) to be included in database"});
    EXPECT_EQ(Messages(), QStringList{b + ": The data format is not supported."});
    EXPECT_EQ(db.m_fileList, (QStringList{a, c}));
    ASSERT_EQ(db.m_editCount, 2);
    EXPECT_EQ(db.m_editExtents[0].quality, 3);
    EXPECT_DOUBLE_EQ(db.m_editExtents[0].lat, 58.0);
    EXPECT_DOUBLE_EQ(db.m_editExtents[0].aux2, 58.002);
    EXPECT_DOUBLE_EQ(db.m_editExtents[1].lat, 59.0);
    EXPECT_EQ(OnDisk()->m_fileList, db.m_fileList);

    // One refused file alone is named all the same. Listed names are not offered again.
    const QString d = Refused("d.mvd");
    prompts.QueueFiles({d, a}, 1);
    db.OnAddFiles();
    EXPECT_EQ(Messages().back(), d + ": The data format is not supported.");
    prompts.QueueFiles({a.toUpper()}, 1); // listed, in another letter case
    db.OnAddFiles();
    EXPECT_EQ(Messages().back(), "No new files were selected");
}

// A data file without records has no box: it is passed over and the files after it still come.
TEST_F(Manager, AFileWithoutRecordsIsPassedOverAndTheListGoesOn) {
    const QString empty = Mvd("empty.mvd", 0), truncated = tmp.file("cut.mvd");
    testfiles::Bytes cut = testfiles::MvdBytes(Soundings(4));
    ASSERT_GT(cut.size(), 10u);
    cut.erase(cut.end() - 10, cut.end());
    testfiles::WriteBytes(truncated, cut);
    const QString after = Mvd("after.mvd", 2);
    db.AddChartFiles({empty, truncated, tmp.file("missing.mvd"), after});
    EXPECT_EQ(db.m_fileList, QStringList{after});
    EXPECT_EQ(Messages(), QStringList{truncated + ": The file ends before its data does (cut "
                                                  "short or damaged)."});
}

TEST_F(Manager, TooManyNamesForTheChoosersBufferAddNothing) {
    QStringList many;
    for (int i = 0; i < 300; ++i) many.append(tmp.file(QString("file-number-%1.mvd").arg(i)));
    prompts.QueueFiles(many, 1);
    db.OnAddFiles();
    EXPECT_EQ(Messages(), QStringList{"Too many files selected, please select\r\n a smaller "
                                      "number of files."});
    EXPECT_TRUE(db.m_fileList.isEmpty());
}

TEST_F(Manager, RemovingLinesKeepsTheOtherBoxesInOrderAndMovesSwapNeighbours) {
    QStringList files;
    for (int i = 0; i < 6; ++i) files.append(Mvd(QString("f%1.mvd").arg(i), 1 + i, 50.0 + i));
    db.AddChartFiles(files);
    ASSERT_EQ(db.m_editCount, 6);
    db.OnRemove({1, 4}); // lines 2 and 5
    EXPECT_EQ(db.m_fileList, (QStringList{files[0], files[2], files[3], files[5]}));
    ASSERT_EQ(db.m_editExtents.GetSize(), 4);
    const int expectQuality[] = {1, 3, 4, 6};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(db.m_editExtents[i].quality, expectQuality[i]);
    EXPECT_EQ(db.m_editCount, 4);
    EXPECT_EQ(OnDisk()->m_fileList, db.m_fileList);

    db.OnMoveUp(0);
    db.OnMoveDown(3);
    db.OnMoveDown(-1);
    EXPECT_EQ(db.m_fileList, (QStringList{files[0], files[2], files[3], files[5]}));
    db.OnMoveUp(2);
    EXPECT_EQ(db.m_fileList, (QStringList{files[0], files[3], files[2], files[5]}));
    EXPECT_EQ(db.m_editExtents[1].quality, 4);
    EXPECT_EQ(db.m_editExtents[2].quality, 3);
    EXPECT_EQ(OnDisk()->m_editExtents[1].quality, 4);
}

// An index that cannot be written is reported with its path and the system's reason, and the
// list shows the file again.
TEST_F(Manager, AFailedSaveIsReportedAndTheListReloadedFromTheFile) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    db.AddChartFiles({a});
    const testfiles::Bytes before = testfiles::FileBytes(db.m_editPath);
    {
        // The new index is longer than the old one: its write fails part-way.
        testfiles::FileSizeLimit limit(before.size() + 8);
        db.AddChartFiles({b});
    }
    EXPECT_EQ(Messages().join(" | ").toStdString(),
              ("The chart file index could not be saved:\r\n" + db.m_editPath + ": " +
               QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_EQ(testfiles::FileBytes(db.m_editPath), before);
    EXPECT_EQ(db.m_fileList, QStringList{a});
    EXPECT_EQ(db.m_editCount, 1);
    EXPECT_EQ(db.m_editExtents.GetSize(), 1);
}

TEST_F(Manager, NewOpenAndDefaultChooseTheEditedIndex) {
    prompts.QueuePath(tmp.file("new"));
    db.OnNewIndex();
    EXPECT_EQ(db.m_editPath, tmp.file("new.mvi"));
    EXPECT_TRUE(QFile::exists(tmp.file("new.mvi")));
    db.AddChartFiles({Mvd("a.mvd", 2)});

    db.m_editPath.clear();
    db.m_fileList.clear();
    prompts.QueuePath(tmp.file("new.mvi"));
    db.OnOpenIndex();
    EXPECT_EQ(db.m_fileList, QStringList{tmp.file("a.mvd")});

    profile.WriteProfileString("Version 1.0", "AAddDBPathFile", tmp.file("new.mvi"));
    db.InitManager();
    EXPECT_TRUE(db.m_fileList.isEmpty());
    EXPECT_TRUE(db.m_editPath.isEmpty());
    db.OnOpenDefault();
    EXPECT_EQ(db.m_fileList, QStringList{tmp.file("a.mvd")});

    db.m_activePath = tmp.file("new.mvi");
    db.m_openActive = 1;
    db.InitManager();
    EXPECT_EQ(db.m_editPath, tmp.file("new.mvi"));
    EXPECT_EQ(db.m_editCount, 1);
    EXPECT_EQ(prompts.ChooserTitles(),
              (QStringList{"Enter name of new chart file index", "Select chart file index"}));
}

TEST_F(Manager, AddDirectoryTakesNewChartFilesOfTheTreeOnly) {
    ASSERT_TRUE(QDir(tmp.path()).mkpath("tree/sub"));
    const QString a = Mvd("tree/a.mvd", 2), b = Mvd("tree/sub/b.MVD", 3);
    Mvd("tree/c.txt", 1);
    prompts.QueuePath(tmp.file("tree"));
    db.OnAddDirectory();
    QStringList sorted = db.m_fileList;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{a, b}));
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    prompts.QueuePath(tmp.file("tree"));
    db.OnAddDirectory();
    EXPECT_EQ(Messages(), QStringList{"No new files were found"});
    EXPECT_EQ(db.m_editCount, 2);
}

TEST_F(Manager, TheFlankviewModeTakesRecordingsAndRefusesOtherFirstNames) {
    db.m_isChartIndex = 0;
    db.m_editPath = tmp.file("scan.fvi");
    profile.WriteProfileInt("Version 1.0", "SBAddType", 2);
    prompts.QueueFiles({tmp.file("a.xtf"), tmp.file("b.son")}, 1);
    db.OnAddFiles();
    EXPECT_EQ(Messages(), QStringList{"File type not supported."});
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(prompts.ChooserTitles(), QStringList{"Select file(s) to be included in scanbase"});
    EXPECT_EQ(profile.GetProfileInt("Version 1.0", "SBAddType", 0), 1); // the filter chosen

    prompts.QueueFiles({tmp.file("none.son")}, 2);
    db.OnAddFiles();
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    EXPECT_TRUE(db.m_fileList.isEmpty());
}


// ---- Only an index is opened, and only an index it read is written ----

//! An index of the given paths (boxes all zero).
testfiles::Bytes IndexBytes(const QStringList& paths) {
    CDataBase d;
    d.m_fileList = paths;
    d.m_editCount = static_cast<int>(paths.size());
    d.m_editExtents.SetSize(d.m_editCount);
    TempDir t;
    d.m_editPath = t.file("x.mvi");
    EXPECT_TRUE(d.WriteIndexFile());
    return testfiles::FileBytes(d.m_editPath);
}

// Open (and Open Default) refuse every file that is no whole index of the manager's kind,
// naming it and why; the index open before stays open, the refused file is never written, and
// Add File(s) goes on adding to the index open before. Before, such a file opened empty and the
// next Add File(s) wrote a 98-byte index over it.
TEST_F(Manager, OpenRefusesAFileThatIsNoIndexAndKeepsTheIndexOpenBefore) {
    const QString a = Mvd("a.mvd", 2);
    testfiles::Bytes truncated = IndexBytes({a, Mvd("b.mvd", 3), Mvd("c.mvd", 4)});
    truncated.resize(truncated.size() / 2);
    testfiles::Bytes trailing = IndexBytes({a});
    trailing.push_back(0);
    const QString son = tmp.file("Rec0001/B003.SON");
    ASSERT_TRUE(QDir().mkpath(tmp.file("Rec0001")));
    synthetic::SonPing ping;
    ping.easting = 1300000;
    ping.northing = 7800000;
    ping.frequency = 455000;
    ping.samples.assign(120, 7);
    testfiles::WriteBytes(son, synthetic::SonFile(synthetic::kSon67, {ping, ping}));
    struct Case {
        const char* name;
        int chart;
        testfiles::Bytes bytes;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"lake.mvd", 1, testfiles::MvdBytes(testfiles::Soundings(20)), "It is a chart data file."},
        // A cut index gets the sentence every reader gives a cut file (File > Open's too).
        {"cut.mvi", 1, truncated, "The file ends before its data does (cut short or damaged)."},
        {"empty.mvi", 1, {}, "The file ends before its data does (cut short or damaged)."},
        {"more.mvi", 1, trailing, "do not fit the layout"},
        {"scan.fvi", 1, IndexBytes({son}), "is a sonar recording"},
        {"B003.SON", 0, testfiles::FileBytes(son), "It is a sonar recording."},
        {"charts.mvi", 0, IndexBytes({a}), "is a chart data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedPrompts p;
        db.SetPrompts(&p);
        db.m_isChartIndex = c.chart;
        db.m_editPath = tmp.file(c.chart ? "good.mvi" : "good.fvi");
        QFile::remove(db.m_editPath);
        db.InitManager();
        db.m_editPath = tmp.file(c.chart ? "good.mvi" : "good.fvi");
        if (c.chart) db.AddChartFiles({a});
        else db.SaveIndex();
        const testfiles::Bytes good = testfiles::FileBytes(db.m_editPath);
        const QString bad = std::string(c.name) == "B003.SON" ? son : tmp.file(c.name);
        if (bad != son) testfiles::WriteBytes(bad, c.bytes);
        const testfiles::Bytes before = testfiles::FileBytes(bad);

        p.QueuePath(bad);
        db.OnOpenIndex();
        ASSERT_EQ(p.Messages().size(), 1u);
        const QString text = p.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(bad + " was not opened: it is not a readable " +
                                    (c.chart ? "chart file index." : "FV file index.")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString(c.chart ? "The chart file index" : "The FV file index") +
                                  " shown before stays open: " + db.m_editPath))
            << text.toStdString();
        EXPECT_EQ(db.m_editPath, tmp.file(c.chart ? "good.mvi" : "good.fvi"));

        // Open Default names the same file and refuses it alike.
        profile.WriteProfileString("Version 1.0", "AAddDBPathFile", bad);
        db.OnOpenDefault();
        EXPECT_EQ(p.Messages().size(), 2u);
        EXPECT_EQ(db.m_editPath, tmp.file(c.chart ? "good.mvi" : "good.fvi"));

        if (c.chart) {
            db.AddChartFiles({Mvd("d.mvd", 2)});
            EXPECT_EQ(db.m_fileList, (QStringList{a, tmp.file("d.mvd")}));
            EXPECT_NE(testfiles::FileBytes(db.m_editPath), good);
        }
        EXPECT_EQ(testfiles::FileBytes(bad), before);
        // The manager opened on it as the active index does not open it either.
        db.m_activePath = bad;
        db.m_openActive = 1;
        db.InitManager();
        db.m_openActive = 0;
        EXPECT_TRUE(db.m_editPath.isEmpty());
        EXPECT_EQ(p.Messages().size(), 3u);
        p.QueueFiles({Mvd("e.mvd", 2)}, 1);
        db.OnAddFiles();
        EXPECT_EQ(testfiles::FileBytes(bad), before);
    }
}

// The automatic adds (import, a saved new chart) read the index they add to whole first: a file
// there that is no chart file index is named in the exception and not written over.
TEST_F(Manager, AddFileToIndexWritesNoIndexOverAFileThatIsNone) {
    const QString lake = Mvd("lake.mvd", 20);
    const testfiles::Bytes before = testfiles::FileBytes(lake);
    try {
        db.AddFileToIndex(lake, Mvd("a.mvd", 2));
        ADD_FAILURE() << "a chart data file was taken for an index";
    } catch (const CArchiveException& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(lake + " is not a readable chart "
                                                                     "file index. It is a chart "
                                                                     "data file."))
            << e.what();
    }
    EXPECT_EQ(testfiles::FileBytes(lake), before);
    // A missing index is still made new.
    EXPECT_TRUE(db.AddFileToIndex(tmp.file("new.mvi"), Mvd("a.mvd", 2)));
    EXPECT_TRUE(QFile::exists(tmp.file("new.mvi")));
}

// New refuses a name a window holds, in the chooser; no index is written over a window's file
// by any write.
TEST_F(Manager, NoIndexIsWrittenOverAFileAWindowHolds) {
    const QString held = Mvd("held.mvi", 3); // a chart someone named .mvi, open in a window
    const testfiles::Bytes before = testfiles::FileBytes(held);
    db.SetFileHolder([held](const QString& path) {
        return path == held ? QStringLiteral("Main: held.mvi") : QString();
    });
    prompts.QueuePath(held);
    prompts.QueueAnswer(platform::IDYES);
    db.OnNewIndex();
    EXPECT_EQ(testfiles::FileBytes(held), before);
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages()[0].contains("is open in the window \"Main: held.mvi\""));
    db.m_editPath = held;
    EXPECT_FALSE(db.SaveIndex());
    EXPECT_EQ(testfiles::FileBytes(held), before);
}

// A file of another kind put in the edited index's place (an FV file index renamed over it, one
// cut short) is named and never written: not by the change that finds it, not after a reload
// that reads it as the manager's Open does, not by any change after.
TEST_F(Manager, AnotherKindOfFileInTheIndexsPlaceIsNamedAndNeverWritten) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    const testfiles::Bytes fvIndex = testsupport::Stored([](CArchive& ar) {
        ar.WriteInt32(1);
        ar.WriteInt32(1);
        ar.WriteString(u"/logs/R1/B002.SON");
        ar.WriteInt32(1);
        CKvrData box;
        box.Serialize(ar);
    });
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "FV file index");
        QFile::remove(db.m_editPath);
        db.InitManager();
        db.m_editPath = tmp.file("index.mvi");
        db.AddChartFiles({a});
        const testfiles::Bytes other =
            cut ? testfiles::Bytes(fvIndex.begin(), fvIndex.begin() + 12) : fvIndex;
        testfiles::WriteBytes(tmp.file("other"), other);
        ASSERT_TRUE(QFile::remove(db.m_editPath));
        ASSERT_TRUE(QFile::rename(tmp.file("other"), db.m_editPath));
        const size_t before = prompts.Messages().size();
        for (int k = 0; k < 3; ++k) prompts.QueueAnswer(platform::IDYES);
        db.AddChartFiles({b});
        db.OnRemove({0});
        EXPECT_THROW(db.LoadIndex(), CArchiveException);
        db.AddChartFiles({b});
        EXPECT_EQ(testfiles::FileBytes(db.m_editPath), other);
        ASSERT_GT(prompts.Messages().size(), before);
        for (size_t k = before; k < prompts.Messages().size(); ++k) {
            const auto& m = prompts.Messages()[k];
            EXPECT_NE(m.type, platform::kChangedOnDiskQuestionType) << m.text.toStdString();
            EXPECT_TRUE(m.text.startsWith(db.m_editPath)) << m.text.toStdString();
        }
        while (prompts.MessageBox(QString()) != platform::IDCANCEL) {} // answers left over
    }
}

// A write that is refused (a window holds the index's file, another kind of file lies in its
// place) leaves the list as it was: the manager never lists an entry the file does not hold.
TEST_F(Manager, ARefusedWriteLeavesTheListAsItWas) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    const QString index = tmp.file("index.mvi");
    const testfiles::Bytes fvIndex = testsupport::Stored([](CArchive& ar) {
        ar.WriteInt32(1);
        ar.WriteInt32(1);
        ar.WriteString(u"/logs/R1/B002.SON");
        ar.WriteInt32(1);
        CKvrData box;
        box.Serialize(ar);
    });
    const struct {
        const char* name;
        std::function<void()> disturb;
    } cases[] = {
        {"a window holds the index",
         [&] {
             db.SetFileHolder([index](const QString& path) {
                 return path == index ? QStringLiteral("Main: index.mvi") : QString();
             });
         }},
        {"an FV file index in its place",
         [&] {
             testfiles::WriteBytes(tmp.file("other"), fvIndex);
             ASSERT_TRUE(QFile::remove(index));
             ASSERT_TRUE(QFile::rename(tmp.file("other"), index));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(index);
        db.SetFileHolder({});
        db.InitManager();
        db.m_editPath = index;
        db.AddChartFiles({a});
        ASSERT_EQ(db.m_fileList, QStringList{a});
        c.disturb();
        const testfiles::Bytes before = testfiles::FileBytes(index);
        const std::size_t said = prompts.Messages().size();
        db.AddChartFiles({b});
        db.OnRemove({0});
        EXPECT_EQ(prompts.Messages().size(), said + 2); // each refusal named
        EXPECT_EQ(db.m_fileList, QStringList{a});
        EXPECT_EQ(db.m_editCount, 1);
        ASSERT_EQ(db.m_editExtents.GetSize(), 1);
        EXPECT_EQ(db.m_editExtents[0].quality, 2);
        EXPECT_EQ(testfiles::FileBytes(index), before);
    }
}

// After No to writing over an index changed on disk, the list shows the file as it is now; a
// file that is no index by then (renamed over it while the question was up) is named with the
// reader's own sentence, as Open names it.
TEST_F(Manager, AReloadAfterNoNamesAFileThatIsNoIndexAsOpenDoes) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    db.AddChartFiles({a});
    {
        CDataBase other;
        other.m_editPath = tmp.file("other.mvi");
        other.AddChartFiles({b});
    }
    ASSERT_TRUE(QFile::remove(db.m_editPath));
    ASSERT_TRUE(QFile::copy(tmp.file("other.mvi"), db.m_editPath));
    const testfiles::Bytes notAnIndex = testfiles::MvdBytes(Soundings(2));
    prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
        if (shown.type != platform::kChangedOnDiskQuestionType) return;
        testfiles::WriteBytes(tmp.file("chart"), notAnIndex);
        QFile::remove(db.m_editPath);
        QFile::rename(tmp.file("chart"), db.m_editPath);
        prompts.QueueAnswer(platform::IDNO);
    });
    db.AddChartFiles({a});
    EXPECT_EQ(testfiles::FileBytes(db.m_editPath), notAnIndex);
    const QString last = prompts.Messages().back().text;
    CDataBase opener;
    opener.SetPrompts(&prompts);
    opener.SetProfile(&profile);
    prompts.QueuePath(db.m_editPath);
    opener.OnOpenIndex();
    EXPECT_EQ(last.toStdString(), prompts.Messages().back().text.toStdString());
}

// The second copy of the program in the test below: adds the chart data file of its job (the
// index path, a line feed, the chart's path) to that index.
TEST_F(Manager, DISABLED_SecondCopy) {
    const QStringList job = testsupport::SecondCopyJob().split(QLatin1Char('\n'));
    ASSERT_EQ(job.size(), 2) << "runs only as the second copy of a two-process test";
    ASSERT_TRUE(db.AddFileToIndex(job[0], job[1]));
}

// The manager has an index open while another running copy adds a file to it: the next change
// here asks before it writes over the other's version. No keeps it (and shows it); Yes writes.
TEST_F(Manager, AnIndexChangedByAnotherCopyIsAskedAboutBeforeItIsWritten) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    db.AddChartFiles({a});
    db.InitManager();
    prompts.QueuePath(tmp.file("index.mvi"));
    db.OnOpenIndex();
    ASSERT_EQ(db.m_fileList, QStringList{a});

    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("Manager.DISABLED_SecondCopy"),
                                           tmp.file("index.mvi") + "\n" + b));
    const testfiles::Bytes theirs = testfiles::FileBytes(tmp.file("index.mvi"));

    prompts.QueueAnswer(platform::IDNO);
    db.AddChartFiles({Mvd("c.mvd", 2)});
    EXPECT_EQ(testfiles::FileBytes(tmp.file("index.mvi")), theirs);
    EXPECT_EQ(db.m_fileList, (QStringList{a, b})); // the other version, as the file holds it
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith(tmp.file("index.mvi") + " has been changed on disk"));

    // Read again, it is written without a question; changed again, Yes writes over it.
    db.AddChartFiles({tmp.file("c.mvd")});
    EXPECT_EQ(OnDisk()->m_fileList, (QStringList{a, b, tmp.file("c.mvd")}));
    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("Manager.DISABLED_SecondCopy"),
                                           tmp.file("index.mvi") + "\n" + Mvd("d.mvd", 2)));
    prompts.QueueAnswer(platform::IDYES);
    db.OnRemove({0});
    EXPECT_EQ(OnDisk()->m_fileList, (QStringList{b, tmp.file("c.mvd")}));
    EXPECT_EQ(Messages().size(), 2u);
}

} // namespace
