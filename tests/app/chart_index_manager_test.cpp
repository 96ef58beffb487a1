#include "app/chart_index.h"
#include "chart_test_files.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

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
    EXPECT_EQ(Messages(), QStringList{"Data format not supported in file: \r\n" + b});
    EXPECT_EQ(db.m_fileList, (QStringList{a, c}));
    ASSERT_EQ(db.m_editCount, 2);
    EXPECT_EQ(db.m_editExtents[0].quality, 3);
    EXPECT_DOUBLE_EQ(db.m_editExtents[0].lat, 58.0);
    EXPECT_DOUBLE_EQ(db.m_editExtents[0].aux2, 58.002);
    EXPECT_DOUBLE_EQ(db.m_editExtents[1].lat, 59.0);
    EXPECT_EQ(OnDisk()->m_fileList, db.m_fileList);

    // One refused file alone: the short message. Listed names are not offered again.
    prompts.QueueFiles({Refused("d.mvd"), a}, 1);
    db.OnAddFiles();
    EXPECT_EQ(Messages().back(), "Data format not supported");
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
    EXPECT_EQ(Messages(), QStringList{"Data format not supported in file: \r\n" + truncated});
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

// An index that cannot be written is reported with its path, and the list shows the file again.
TEST_F(Manager, AFailedSaveIsReportedAndTheListReloadedFromTheFile) {
    const QString a = Mvd("a.mvd", 2), b = Mvd("b.mvd", 3);
    db.AddChartFiles({a});
    const testfiles::Bytes before = testfiles::FileBytes(db.m_editPath);
    {
        // The new index is longer than the old one: its write fails part-way.
        testfiles::FileSizeLimit limit(before.size() + 8);
        db.AddChartFiles({b});
    }
    EXPECT_EQ(Messages(),
              QStringList{"The chart file index could not be saved:\r\n" + db.m_editPath});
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

} // namespace
