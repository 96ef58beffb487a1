// Choosing sonar logs and scan indexes: the dialogs and their filter indexes, the messages of
// every refusal, the first fix, the scan index around the centre, and the start of the run.
#include "app/chart_index.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "side_scan_survey.h"
#include "sonar/side_scan.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using synthetic::SideScanOptions;

constexpr int kLogChoosersGrid = 101;
const QString kTooMany =
    QStringLiteral("Too many files selected, please select\r\n a smaller number of files.");

struct Choosers : ::testing::Test {
    testsupport::TempDir dir;
    platform::ScriptedPrompts prompts;
    platform::Profile profile{dir.file(QStringLiteral("p.ini"))};
    CSideScan s;
    CMosaicRows rows = CMosaicRows(kLogChoosersGrid, std::vector<uint8_t>(104, 0));
    CKvrData origin;
    std::atomic<int> busy{0};
    std::vector<std::pair<QString, int>> status;

    Choosers() {
        CSideScan::SettingsTable().SetDefaults(s);
        s.m_mosaicFactor = 1;
        s.m_prompts = &prompts;
        s.m_profile = &profile;
        s.m_runBusy = &busy;
        s.m_sleeper = [](int) {};
        s.m_showStatus = [this](const QString& t, int p) { status.emplace_back(t, p); };
    }
    ~Choosers() override { s.StopDrawingThread(); }

    QString Recording(const SideScanOptions& o, const QString& name = QStringLiteral("R0001")) {
        EXPECT_TRUE(synthetic::WriteSideScanRecording(dir.path(), name, o));
        return dir.file(name + QStringLiteral(".DAT"));
    }
    void WaitForRun() {
        while (s.m_drawRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.StopDrawingThread();
    }
    QStringList Texts() const {
        QStringList t;
        for (const auto& m : prompts.Messages()) t << m.text;
        return t;
    }
    //! "scan.fvi": each recording with the box of its survey (south, west, east, north).
    bool WriteScanIndex(const std::vector<std::pair<QString, SideScanOptions>>& recordings) {
        CDataBase index;
        index.m_isChartIndex = 0;
        index.m_activePath = dir.file("scan.fvi");
        for (const auto& [path, r] : recordings) {
            index.m_activePaths << path;
            CKvrData box;
            box.lat = r.lat;
            box.lon = r.lon - 0.001;
            box.aux1 = r.lon + 0.001;
            box.aux2 = r.lat + 0.001;
            index.m_activeExtents.push_back(box);
        }
        index.m_activeCount = static_cast<int>(recordings.size());
        return index.WriteActiveIndexFile();
    }
    int Profiled(const char* key, int missing) {
        return profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                     QString::fromLatin1(key), missing);
    }
};

} // namespace

TEST_F(Choosers, LogsToDrawStartTheRunAtTheirFirstFix) {
    SideScanOptions o;
    const QString dat = Recording(o);
    prompts.QueueFiles({dat}, 1);
    ASSERT_TRUE(s.SelectFilesToDraw(rows, kLogChoosersGrid, origin, 0));
    EXPECT_NEAR(origin.lat, o.lat, 1e-5); // the first ping's position
    EXPECT_NEAR(origin.lon, o.lon, 1e-5);
    WaitForRun();
    EXPECT_EQ(s.m_runPings, 39); // the prepared track: the last record dropped
    EXPECT_EQ(s.m_mosaicExists.load(), 1);
    EXPECT_EQ(busy.load(), 0);
    EXPECT_EQ(prompts.ChooserTitles(), QStringList{"Select Flankview file(s) to draw"});
    EXPECT_EQ(Profiled("SideScanFileType", -1), 1);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], std::make_pair(QStringLiteral("Drawing FV data..."), 50));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(Choosers, RefusalsShowTheirMessageAndStartNothing) {
    SideScanOptions o;
    const QString dat = Recording(o);
    SideScanOptions wrong = o;
    wrong.frequency = 200000;
    const QString wrongDat = Recording(wrong, QStringLiteral("R0002"));
    Recording(o, QStringLiteral("R0003"));
    const QString mixed = dir.file("R0003.Dat");
    ASSERT_TRUE(QFile::rename(dir.file("R0003.DAT"), mixed));
    QStringList many;
    for (int i = 0; i < 40; ++i) many << dir.file(QString(100, QLatin1Char('x')) + ".dat");

    struct Case {
        const char* what;
        QStringList files;
        QStringList messages;
    };
    const Case cases[] = {
        {"not a sonar log", {dir.file("notes.txt"), dat}, {"File type not supported."}},
        {"mixed-case extension",
         {mixed},
         {QStringLiteral("No position data found in %1.").arg(QDir::toNativeSeparators(mixed))}},
        {"two logs without a position",
         {mixed, dir.file("R0004.DAT")},
         {QStringLiteral("No position data found in these files:\r\n%1\r\n%2")
              .arg(QDir::toNativeSeparators(mixed),
                   QDir::toNativeSeparators(dir.file("R0004.DAT")))}},
        {"wrong beam: its own box only", {wrongDat, dat}, {}},
        {"too many names", many, {kTooMany}},
        {"a name too short", {QStringLiteral("/a.da")}, {kTooMany}},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompts p;
        s.m_prompts = &p;
        p.QueueFiles(c.files, 2);
        EXPECT_FALSE(s.SelectFilesToDraw(rows, kLogChoosersGrid, origin, 0)) << c.what;
        QStringList texts;
        for (const auto& m : p.Messages()) texts << m.text;
        if (QString(c.what).startsWith("wrong beam")) {
            ASSERT_EQ(texts.size(), 1) << c.what;
            EXPECT_TRUE(texts[0].contains("Wrong beam!")) << c.what;
        } else {
            EXPECT_EQ(texts, c.messages) << c.what;
        }
        EXPECT_EQ(s.m_drawRunning.load(), 0) << c.what;
    }
    // Cancel: nothing at all.
    platform::ScriptedPrompts p;
    s.m_prompts = &p;
    EXPECT_FALSE(s.SelectFilesToDraw(rows, kLogChoosersGrid, origin, 0));
    EXPECT_TRUE(p.Messages().empty());
}

TEST_F(Choosers, AFailedReplayChoiceEndsReplayMode) {
    SideScanOptions o;
    const QString dat = Recording(o);
    for (const QString& chosen : {QString(), dir.file("notes.txt"), QStringLiteral("/a.da")}) {
        s.m_fvReplayRunning = 1;
        s.m_perFile = 1;
        prompts.QueuePath(chosen);
        EXPECT_FALSE(s.SelectFileToReplay(rows, kLogChoosersGrid, origin, 0));
        EXPECT_EQ(s.m_fvReplayRunning.load(), 0) << chosen.toStdString();
        EXPECT_EQ(s.m_perFile.load(), 0);
    }
    s.m_fvReplayRunning = 1;
    s.m_perFile = 1;
    prompts.QueuePath(dat);
    ASSERT_TRUE(s.SelectFileToReplay(rows, kLogChoosersGrid, origin, 0));
    EXPECT_EQ(prompts.ChooserTitles().last(), "Select Flankview file to replay");
    WaitForRun();
    EXPECT_EQ(s.m_fvReplayRunning.load(), 0); // the run ends replay mode
    EXPECT_EQ(s.m_replayShown.load(), 1);
    EXPECT_EQ(status.back(), std::make_pair(QStringLiteral("Replaying FV data..."), 50));
}

TEST_F(Choosers, AScanIndexDrawsTheLogsAroundTheCentre) {
    SideScanOptions o;
    const QString near = Recording(o);
    SideScanOptions far = o;
    far.lat = 58.5;
    const QString distant = Recording(far, QStringLiteral("R0009"));
    ASSERT_TRUE(WriteScanIndex({{near, o}, {distant, far}}));

    origin.lat = o.lat + 0.0001;
    origin.lon = o.lon;
    prompts.QueueFiles({dir.file("scan.fvi")}, 1);
    ASSERT_TRUE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    WaitForRun();
    EXPECT_EQ(s.m_scanIndexActive, 1);
    EXPECT_EQ(s.m_files, QStringList{near});
    EXPECT_GT(s.m_runPings, 0);
    EXPECT_EQ(Profiled("SideScanFileTypeT", -1), 1);
    EXPECT_EQ(prompts.ChooserTitles().last(), "Select Flankview index or file(s) to draw");

    // The redraw around the centre; away from every log it starts nothing.
    s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1);
    WaitForRun();
    EXPECT_EQ(s.m_files, QStringList{near});
    CKvrData away = origin;
    away.lat = 50.0;
    s.m_runPings = -1;
    s.RedrawFromIndex(rows, kLogChoosersGrid, away, 1);
    EXPECT_TRUE(s.m_files.isEmpty());
    EXPECT_EQ(s.m_drawRunning.load(), 0);
    EXPECT_EQ(s.m_runPings, -1);

    // Logs or an index chosen while the index is active: asked first; Cancel keeps the index
    // and the profile's bytes (neither the type nor the folder chosen is remembered).
    prompts.RememberFoldersIn(&profile);
    const struct {
        QString chosen;
        int type;
        const char* question;
    } cancelled[] = {
        {near, 2, "A scanbase is active.\r\nIf you proceed, it will be removed.\r\nProceed?"},
        {dir.file("scan.fvi"), 3,
         "A scanbase is already active.\r\nIf you proceed, it will be replaced.\r\nProceed?"},
    };
    for (const auto& c : cancelled) {
        SCOPED_TRACE(c.question);
        QFile ini(profile.FilePath());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QByteArray before = ini.readAll();
        ini.close();
        prompts.QueueFiles({c.chosen}, c.type);
        prompts.QueueAnswer(platform::IDCANCEL);
        EXPECT_FALSE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
        EXPECT_EQ(s.m_scanIndexActive, 1);
        EXPECT_EQ(prompts.Messages().back().text, c.question);
        EXPECT_EQ(prompts.Messages().back().caption, "Warning");
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), before);
    }
    prompts.QueueFiles({near}, 2);
    prompts.QueueAnswer(platform::IDOK);
    EXPECT_TRUE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    WaitForRun();
    EXPECT_EQ(s.m_scanIndexActive, 0);
    EXPECT_EQ(Profiled("SideScanFileTypeT", -1), 2);
}

TEST_F(Choosers, ReplayingOffersNoIndexAndCountsItsFilterOneHigher) {
    SideScanOptions o;
    const QString dat = Recording(o);
    s.m_fvReplayRunning = 1;
    prompts.QueuePath(dat);
    prompts.QueueFilterIndex(1); // ".dat" of the replay dialog: filter 2 of the index dialog
    ASSERT_TRUE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    EXPECT_EQ(prompts.FilterIndexesShown(), std::vector<int>{1}); // "SideScanFileTypeR" default
    WaitForRun();
    EXPECT_EQ(s.m_scanIndexActive, 0);
    EXPECT_EQ(s.m_files, QStringList{dat});
    EXPECT_EQ(status.back(), std::make_pair(QStringLiteral("Replaying FV data..."), 0));
}

// What is chosen in "Select Flankview index or file(s) to draw" is taken by its name, whichever
// type the dialog showed: an index chosen under the logs' type is drawn as the index, and an
// index that cannot be read, or a file of another kind, is named with why nothing is drawn.
TEST_F(Choosers, AChosenIndexOrLogIsTakenByItsNameAndOneThatCannotBeReadIsNamed) {
    SideScanOptions o;
    const QString near = Recording(o);
    ASSERT_TRUE(WriteScanIndex({{near, o}}));
    const QString damaged = dir.file("damaged.fvi");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(9, 'x'));
    file.close();
    origin.lat = o.lat + 0.0001;
    origin.lon = o.lon;

    const struct {
        const char* what;
        QString chosen;
        int filter;         //!< 1 the index, 2 ".dat", 3 ".son"
        const char* reason; //!< what is said besides the name; null: drawn without a word
    } cases[] = {
        {"index under the logs' type", dir.file("scan.fvi"), 2, nullptr},
        {"index under its own type", dir.file("scan.fvi"), 1, nullptr},
        {"damaged index", damaged, 1, "cannot be read"},
        {"missing index", dir.file("gone.fvi"), 1, "cannot be read"},
        {"another kind under the index type", dir.file("notes.txt"), 1, "cannot be drawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedPrompts p;
        s.m_prompts = &p;
        s.m_scanIndexActive = 0;
        s.m_files.clear();
        p.QueueFiles({c.chosen}, c.filter);
        const bool started = s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1);
        WaitForRun();
        if (!c.reason) {
            EXPECT_TRUE(started);
            EXPECT_EQ(s.m_scanIndexActive, 1);
            EXPECT_EQ(s.m_files, QStringList{near});
            EXPECT_TRUE(p.Messages().empty());
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(s.m_drawRunning.load(), 0);
            ASSERT_EQ(p.Messages().size(), 1u);
            EXPECT_TRUE(p.Messages()[0].text.contains(c.chosen)) << p.Messages()[0].text.toStdString();
            EXPECT_TRUE(p.Messages()[0].text.contains(QLatin1String(c.reason)))
                << p.Messages()[0].text.toStdString();
        }
    }
}

// The active scan index is read again at every Redraw and re-centre: gone, cut short or
// damaged since it was chosen, it is named with why and nothing is drawn, and the program goes
// on. A re-centre does not tell it again; the next Redraw does.
TEST_F(Choosers, ARedrawOverAnIndexThatCannotBeReadNamesItOncePerRedraw) {
    SideScanOptions o;
    const QString near = Recording(o);
    ASSERT_TRUE(WriteScanIndex({{near, o}}));
    origin.lat = o.lat + 0.0001;
    origin.lon = o.lon;
    prompts.QueueFiles({dir.file("scan.fvi")}, 1);
    ASSERT_TRUE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    WaitForRun();
    ASSERT_TRUE(prompts.Messages().empty());
    QFile whole(dir.file("scan.fvi"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();

    const struct {
        const char* what;
        QByteArray content; //!< empty: the file is removed
        const char* reason;
    } cases[] = {
        {"cut short", bytes.left(bytes.size() - 20), "cut short, damaged or of another kind"},
        {"only its version", bytes.left(4), "cut short, damaged or of another kind"},
        {"gone", QByteArray(), "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.file("scan.fvi"));
        if (!c.content.isEmpty()) {
            QFile file(dir.file("scan.fvi"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const std::size_t said = prompts.Messages().size();
        s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1); // Redraw Active FV FileIndex
        EXPECT_EQ(s.m_drawRunning.load(), 0);
        EXPECT_TRUE(s.m_files.isEmpty());
        ASSERT_EQ(prompts.Messages().size(), said + 1);
        const QString message = prompts.Messages().back().text;
        EXPECT_TRUE(message.contains(dir.file("scan.fvi"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        // Re-centres read it again and say nothing new.
        s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1, CSideScan::RedrawCause::Recentre);
        s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1, CSideScan::RedrawCause::Recentre);
        EXPECT_EQ(prompts.Messages().size(), said + 1);
        EXPECT_EQ(s.m_scanIndexActive, 1); // the index is still the chosen one
    }
    // Whole again: the next re-centre draws it.
    QFile::remove(dir.file("scan.fvi"));
    ASSERT_TRUE(WriteScanIndex({{near, o}}));
    const std::size_t said = prompts.Messages().size();
    s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1, CSideScan::RedrawCause::Recentre);
    WaitForRun();
    EXPECT_EQ(s.m_files, QStringList{near});
    EXPECT_GT(s.m_runPings, 0);
    EXPECT_EQ(prompts.Messages().size(), said);
}

// A chart file index (its files are charts, not sonar logs) chosen as an FV file index is named
// and never becomes the active one: an index active before stays active.
TEST_F(Choosers, AChartIndexChosenAsAnFvIndexIsNamedAndNotMadeActive) {
    SideScanOptions o;
    const QString near = Recording(o);
    ASSERT_TRUE(WriteScanIndex({{dir.file("lake.mvd"), o}}));
    ASSERT_TRUE(QFile::rename(dir.file("scan.fvi"), dir.file("charts.fvi")));
    ASSERT_TRUE(WriteScanIndex({{near, o}}));
    origin.lat = o.lat + 0.0001;
    origin.lon = o.lon;

    // Nothing active before.
    prompts.QueueFiles({dir.file("charts.fvi")}, 1);
    EXPECT_FALSE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    EXPECT_EQ(s.m_drawRunning.load(), 0);
    EXPECT_EQ(s.m_scanIndexActive, 0);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const QString message = prompts.Messages()[0].text;
    EXPECT_TRUE(message.contains(dir.file("charts.fvi"))) << message.toStdString();
    EXPECT_TRUE(message.contains(dir.file("lake.mvd"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("is not an FV file index"))) << message.toStdString();
    s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1); // not read again: it is not active
    EXPECT_EQ(prompts.Messages().size(), 1u);

    // An index active before stays active and drawn.
    prompts.QueueFiles({dir.file("scan.fvi")}, 1);
    ASSERT_TRUE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    WaitForRun();
    prompts.QueueFiles({dir.file("charts.fvi")}, 1);
    prompts.QueueAnswer(platform::IDOK); // replace the active one
    EXPECT_FALSE(s.SelectIndexOrFilesToDraw(rows, kLogChoosersGrid, origin, 1));
    EXPECT_EQ(s.m_scanIndexActive, 1);
    EXPECT_EQ(s.ScanIndex().m_activePath, dir.file("scan.fvi"));
    s.RedrawFromIndex(rows, kLogChoosersGrid, origin, 1);
    WaitForRun();
    EXPECT_EQ(s.m_files, QStringList{near});
}
