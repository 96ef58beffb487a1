// The chart view's export commands run through the command table with scripted services: the
// contour lines (ST with labels, GPX with its options dialog), the shoreline base map from an
// index and the merge of MP files; the files they write, the messages they show, the busy
// state, status and progress, and the refusals and failures that write nothing.
#include "acquire/import_dialogs_dialog.h"
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "chart_view_fixture.h"
#include "engine/contour_line_set.h"
#include "engine/coordinates.h"
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/polish_mp.h"
#include "export/st_track_layout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <cmath>

namespace {

constexpr int kCreateContourLines = 595;
constexpr int kCreateBaseMap = 596;
constexpr int kCreateLcmMap = 597;

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ViewExportTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_services->m_clock.SetNow(1700000000);
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    //! A fresh view with fresh services over the same folder and profile.
    void Reset() {
        m_view.reset();
        m_dialogs.reset();
        m_dialogTitles.clear();
        m_services =
            std::make_unique<ScriptedViewServices>(m_dir.file(QStringLiteral("profile.ini")));
        m_services->m_clock.SetNow(1700000000);
        m_view = MakeView();
    }

    //! A round basin 8 m deep in the middle, metric, contours every metre.
    void FillBasin() {
        CKelvorPCView& view = *m_view;
        view.m_origin.lat = 57.0;
        view.m_origin.lon = 11.0;
        view.m_metricDepth = 1;
        view.m_genSet.m_contourIntervalSetting = 2; // 1 m
        view.m_genSet.m_isoLines2D = 1;
        CMapGrid& depth = *view.m_depthGrid;
        depth.Fill(MAPGRID_EMPTY);
        const int h = (view.m_gridSize - 1) / 2;
        for (int i = h - 120; i <= h + 120; ++i)
            for (int j = h - 120; j <= h + 120; ++j) {
                const double r = std::hypot(i - h, j - h);
                if (r < 100) depth[i][j] = static_cast<int32_t>(800 * (1 - r / 100));
            }
        view.m_activeWindow = ActiveWindow{h - 130, h + 130, h - 130, h + 130};
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& m : m_services->m_prompts.Messages()) texts << m.text;
        return texts;
    }
    QStringList StatusTexts() const {
        QStringList texts;
        for (const auto& [pane, text] : m_services->m_statusTexts) {
            EXPECT_EQ(pane, 4);
            texts << text;
        }
        return texts;
    }
    //! The command's handler, whatever its menu rule says: its own refusals are tested too.
    bool Run(int id) {
        m_view->m_logging = 1;
        const bool ran = RunCommandHandler(*m_view, id);
        EXPECT_EQ(m_view->m_busyFlag.load(), 0) << id; // the view is never left busy
        return ran;
    }
    //! Plays the user in the option dialogs: ticks the named boxes or radio buttons, then the
    //! close box; records the dialogs' titles.
    void ScriptDialogs(QStringList tick) {
        m_dialogs = std::make_unique<QtImportDialogs>(*m_services);
        m_services->SetDialogs(m_dialogs.get());
        m_services->m_dialogScript = [this, tick](QDialog& dialog) {
            m_dialogTitles << dialog.windowTitle();
            dialog.show();
            for (const QString& name : tick) {
                if (auto* box = dialog.findChild<QCheckBox*>(name)) box->setChecked(true);
                if (auto* radio = dialog.findChild<QRadioButton*>(name)) radio->setChecked(true);
            }
            dialog.accept();
            return dialog.result();
        };
    }

    std::unique_ptr<CKelvorPCView> m_view;
    std::unique_ptr<QtImportDialogs> m_dialogs;
    QStringList m_dialogTitles;
};

// ---- Create Contour Lines ----

TEST_F(ViewExportTest, ContourLinesToStWithLabelsAsTheViewTracesThem) {
    FillBasin();
    const QString st = m_dir.file(QStringLiteral("lake.ST"));
    m_services->m_prompts.QueuePath(st);
    m_services->m_prompts.QueueAnswer(platform::IDYES); // the label file
    WriteSetting("ISOFileType", 2);

    ASSERT_TRUE(Run(kCreateContourLines));
    EXPECT_EQ(m_view->m_logging, 0); // recording stopped

    EXPECT_EQ(MessageTexts(), (QStringList{QString::fromLatin1(contourexport::kLabelQuestion),
                                           QStringLiteral("Iso line extraction done")}));
    EXPECT_EQ(StatusTexts(), QStringList{QStringLiteral("Creating contours...")});
    EXPECT_EQ(m_services->m_progress, (std::vector<int>{10, 75, 100}));
    EXPECT_EQ(ReadSetting("ISOFileType"), 1);
    EXPECT_EQ(m_services->m_prompts.ChooserTitles(),
              QStringList{QStringLiteral("Select output format and file name")});

    // The same file as the writer makes of the view's every-level trace and its labels.
    CContourLineSet set;
    CKvrDataArray labels;
    m_view->TraceContoursInPasses(&set.points, &set.pointCounts, &set.levelCodes, 1, 0);
    m_view->MakeContourLabelPoints(&labels, set.points, set.pointCounts, set.levelCodes);
    ASSERT_GE(set.GetLineCount(), 7);
    const contourexport::Lines lines{.set = set, .labels = labels};
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ref")));
    const QString expected = m_dir.file(QStringLiteral("ref/lake.ST")); // the same title
    ASSERT_TRUE(contourexport::WriteStFile(lines, expected, 1700000000).ok);
    const QByteArray written = Contents(st);
    EXPECT_EQ(written.size(), sttrack::kFileSize);
    EXPECT_EQ(written, Contents(expected));

    // One label per line in routes of twelve, between the first and last record.
    const int n = set.GetLineCount();
    const int routes = (n + 11) / 12 + (n % 12 == 0 ? 1 : 0);
    EXPECT_EQ(Contents(m_dir.file(QStringLiteral("lake.swr"))).size(), 36 * (2 + n + routes));
}

TEST_F(ViewExportTest, ContourLinesToGpxTakeTheOptionsDialogsChoice) {
    FillBasin();
    ScriptDialogs({QStringLiteral("TrackOptGpxLabels")});
    const QString gpx = m_dir.file(QStringLiteral("lake.gpx"));
    m_services->m_prompts.QueuePath(gpx);

    ASSERT_TRUE(Run(kCreateContourLines));

    EXPECT_EQ(m_dialogTitles, QStringList{QStringLiteral("GPX options")});
    EXPECT_EQ(ReadSetting("TrackOptGpxLabels"), 1);
    EXPECT_EQ(ReadSetting("TrackOptGpxSep"), 0);
    EXPECT_EQ(ReadSetting("ISOFileType"), 2);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Iso line extraction done")});
    const QString text = QString::fromUtf8(Contents(gpx));
    const qsizetype tracks = text.count(QStringLiteral("<trkseg>"));
    EXPECT_GE(tracks, 7);
    EXPECT_EQ(text.count(QStringLiteral("<wpt ")), tracks); // a label per line
    EXPECT_EQ(text.count(QStringLiteral("<trk>")), 1);      // one track of segments
    EXPECT_TRUE(text.contains(QStringLiteral("<time>2023-11-14T22:13:20Z</time>")));

    // Without the shell's dialogs the stored options hold.
    m_services->SetDialogs(nullptr);
    WriteSetting("TrackOptGpxSep", 1);
    m_services->m_prompts.QueuePath(gpx);
    m_services->m_prompts.QueueAnswer(platform::IDYES); // to replacing the first export
    ASSERT_TRUE(Run(kCreateContourLines));
    EXPECT_EQ(m_dialogTitles.size(), 1);
    EXPECT_EQ(QString::fromUtf8(Contents(gpx)).count(QStringLiteral("<trk>")), tracks);
}

TEST_F(ViewExportTest, ContourLinesRefusedOrFailedWriteNothingAndReportNoSuccess) {
    const QString noLines = QStringLiteral("There are no contour lines of more than two points "
                                           "to write to an .st file.");
    struct Case {
        QString name;    // the chosen file, in the temporary folder
        bool basin;      // a map to trace
        QString message; // the one message shown, or a text it starts with
        std::vector<int> progress;
    };
    const QString missingFolder = QStringLiteral("no/such/folder/lake.st");
    for (const Case& c : {
             Case{QStringLiteral("empty.st"), false, noLines, {10, 75, 0}},
             Case{missingFolder, true, QString(), {10, 75, 0}},
         }) {
        SCOPED_TRACE(c.name.toStdString());
        Reset();
        if (c.basin) FillBasin();
        const QString path = m_dir.file(c.name);
        m_services->m_prompts.QueuePath(path);
        EXPECT_TRUE(Run(kCreateContourLines));
        EXPECT_EQ(m_view->m_logging, 0);
        // The label question of an ST file comes before either file is written.
        QStringList messages = MessageTexts();
        messages.removeAll(QString::fromLatin1(contourexport::kLabelQuestion));
        ASSERT_EQ(messages.size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages[0], c.message);
        }
        EXPECT_FALSE(messages[0].contains(QStringLiteral("done")));
        if (c.name == missingFolder) {
            EXPECT_TRUE(messages[0].contains(QStringLiteral("lake.st")));
        }
        EXPECT_EQ(m_services->m_progress, c.progress);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.st")}).isEmpty());
    }

    // Cancel: nothing more happens, but logging stays off.
    Reset();
    EXPECT_TRUE(Run(kCreateContourLines));
    EXPECT_EQ(m_view->m_logging, 0); // recording stops even so
    EXPECT_TRUE(MessageTexts().isEmpty());
    EXPECT_TRUE(m_services->m_statusTexts.empty());
    EXPECT_TRUE(m_services->m_progress.empty());
}

// ---- Create Shoreline/base Map ----

class ViewBaseMapTest : public ViewExportTest {
protected:
    void SetUp() override {
        ViewExportTest::SetUp();
        m_index = m_dir.file(QStringLiteral("shore.mvi"));
    }

    static CKvrData At(double x, double y) {
        CKvrData p;
        coords::LocalToLatLon(58.0, 12.0, x, y, 0, &p.lat, &p.lon);
        return p;
    }
    void Add(const QString& name, const std::vector<std::pair<double, double>>& xy, int kind) {
        CKvrDataArray line;
        for (const auto& [x, y] : xy) line.Add(At(x, y));
        line[0].quality = kind;
        ASSERT_TRUE(WriteLineFile(m_dir.file(name), line));
        CDataBase db;
        ASSERT_TRUE(db.AddFileToIndex(m_index, m_dir.file(name)));
    }
    //! Two open lines and a loop of five records (four corners and the first again).
    void AddShores() {
        Add(QStringLiteral("a.mvd"), {{0, 0}, {10, 5}, {20, 0}}, 1001);
        Add(QStringLiteral("b.mvd"), {{0, 50}, {10, 55}, {20, 50}}, 1002);
        Add(QStringLiteral("c.mvd"), {{100, 0}, {100, 30}, {130, 30}, {130, 0}, {100, 0}}, 1004);
    }

    QString m_index;
};

TEST_F(ViewBaseMapTest, ShoreLinesOfAnIndexToGpx) {
    AddShores();
    const QString gpx = m_dir.file(QStringLiteral("shore.Gpx"));
    m_services->m_prompts.QueuePath(m_index);
    m_services->m_prompts.QueuePath(gpx);

    ASSERT_TRUE(Run(kCreateBaseMap));
    EXPECT_EQ(m_view->m_logging, 0); // recording stopped once the shore lines were loaded

    EXPECT_EQ(m_services->m_prompts.ChooserTitles(),
              (QStringList{QStringLiteral("Select index"),
                           QStringLiteral("Select output format and file name")}));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Shoreline extraction done")});
    EXPECT_EQ(StatusTexts(), QStringList{QStringLiteral("Creating base map...")});
    EXPECT_EQ(m_services->m_progress, (std::vector<int>{10, 75, 100}));
    EXPECT_EQ(ReadSetting("BaseMapFileType"), 2);
    const QString text = QString::fromUtf8(Contents(gpx));
    EXPECT_EQ(text.count(QStringLiteral("<trkseg>")), 3);
    EXPECT_EQ(text.count(QStringLiteral("<trkpt ")), 3 + 3 + 6);
}

TEST_F(ViewBaseMapTest, BaseMapOptionsComeFromTheDialogAndLcmIsNotWritten) {
    AddShores();
    ScriptDialogs({QStringLiteral("LcmMpBaseStyle1")}); // lake outlines as areas
    const QString mp = m_dir.file(QStringLiteral("shore.mp"));
    m_services->m_prompts.QueuePath(m_index);
    m_services->m_prompts.QueuePath(mp);
    ASSERT_TRUE(Run(kCreateBaseMap));
    EXPECT_EQ(m_dialogTitles, QStringList{QStringLiteral(".lcm/.mp Options")});
    EXPECT_EQ(ReadSetting("LcmMpBaseStyle"), 1);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Shoreline extraction done")});
    CKvrDataArray objects;
    QStringList labels;
    EXPECT_EQ(polishmp::ReadPolishMp(objects, labels, mp), 3 + 3 + 4); // the loop as an area
    int areas = 0;
    for (const CKvrData& r : objects) areas += r.attr == polishmp::kArea ? 1 : 0;
    EXPECT_EQ(areas, 4);

    // No type offered writes an lcm map: a typed .lcm gets the chosen type's extension.
    Reset();
    const QString lcm = m_dir.file(QStringLiteral("shore.lcm"));
    m_services->m_prompts.QueuePath(m_index);
    m_services->m_prompts.QueuePath(lcm);
    ASSERT_TRUE(Run(kCreateBaseMap));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Shoreline extraction done")});
    EXPECT_FALSE(QFileInfo::exists(lcm));
    EXPECT_TRUE(QFileInfo::exists(lcm + QStringLiteral(".mp")));
}

TEST_F(ViewBaseMapTest, NoShorelinesUnsupportedTypeAndCancelWriteNothing) {
    // An index of sounding files only: the message, and no output dialog.
    Add(QStringLiteral("s.mvd"), {{5, 5}, {6, 6}}, 10);
    m_services->m_prompts.QueuePath(m_index);
    ASSERT_TRUE(Run(kCreateBaseMap));
    EXPECT_EQ(m_view->m_logging, 1); // nothing loaded, recording goes on
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("No shorelines found.")});
    EXPECT_EQ(m_services->m_prompts.ChooserTitles(), QStringList{QStringLiteral("Select index")});
    EXPECT_TRUE(m_services->m_statusTexts.empty());

    // A typed extension of no format gets the chosen type's.
    Reset();
    m_index = m_dir.file(QStringLiteral("shore2.mvi"));
    AddShores();
    const QString txt = m_dir.file(QStringLiteral("shore.txt"));
    m_services->m_prompts.QueuePath(m_index);
    m_services->m_prompts.QueuePath(txt);
    ASSERT_TRUE(Run(kCreateBaseMap));
    EXPECT_FALSE(QFileInfo::exists(txt));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("shore.txt.*")}).size(), 1);

    // Cancel in either chooser.
    for (int answered : {0, 1}) {
        Reset();
        if (answered) m_services->m_prompts.QueuePath(m_index);
        const int repaints = m_services->m_invalidateCount;
        ASSERT_TRUE(Run(kCreateBaseMap));
        EXPECT_TRUE(MessageTexts().isEmpty());
        EXPECT_EQ(m_services->m_invalidateCount, repaints); // never busy
    }
}

// A write that fails leaves no "Creating ..." in the status bar nor a bar part-way: the message
// told what happened, and the status bar no longer says the file is being made.
TEST_F(ViewBaseMapTest, AFailedWriteTakesTheCommandsStatusAndProgressBack) {
    const QString missing = QStringLiteral("no/such/folder/");
    struct Case {
        const char* name;
        int command;
        std::function<void()> prepare; // the view's data and the index chooser's answer
        QString file;
    };
    const Case cases[] = {
        {"base map", kCreateBaseMap,
         [this] {
             AddShores();
             m_services->m_prompts.QueuePath(m_index);
         },
         missing + QStringLiteral("shore.gpx")},
        {"contour lines", kCreateContourLines, [this] { FillBasin(); },
         missing + QStringLiteral("lake.gpx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.prepare();
        m_services->m_prompts.QueuePath(m_dir.file(c.file));
        ASSERT_TRUE(Run(c.command));
        ASSERT_EQ(MessageTexts().size(), 1);
        EXPECT_TRUE(MessageTexts()[0].contains(QFileInfo(c.file).fileName()))
            << MessageTexts()[0].toStdString();
        ASSERT_FALSE(m_services->m_statusTexts.empty());
        EXPECT_EQ(m_services->m_statusTexts.back().first, 4);
        EXPECT_EQ(m_services->m_statusTexts.back().second.toStdString(), "");
        ASSERT_FALSE(m_services->m_progress.empty());
        EXPECT_EQ(m_services->m_progress.back(), 0);
    }
}

// ---- Merging MP files ----

class ViewMergeMpTest : public ViewExportTest {
protected:
    //! An MP file of one line of `vertices` vertices.
    QString WriteMp(const QString& name, int vertices) {
        CKvrDataArray objects;
        for (int i = 0; i < vertices; ++i) {
            CKvrData r;
            r.attr = polishmp::kLine;
            r.quality = polishmp::kShoreLineSelector;
            r.lat = 58.0 + i * 0.001;
            r.lon = 12.0;
            r.aux1 = i == 0 ? 1.0 : 0.0;
            objects.Add(r);
        }
        const QString path = m_dir.file(name);
        EXPECT_TRUE(polishmp::WritePolishMp(objects, {}, path, true));
        return path;
    }
    QString WriteText(const QString& name, const QByteArray& text) {
        const QString path = m_dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
};

TEST_F(ViewMergeMpTest, MergesFilesIntoOneMpFile) {
    const QString a = WriteMp(QStringLiteral("a.mp"), 3);
    const QString b = WriteMp(QStringLiteral("b.mp"), 4);
    const QString out = m_dir.file(QStringLiteral("merged.mp"));
    m_services->m_prompts.QueueFiles({a, b}, 1);
    m_services->m_prompts.QueuePath(out);

    ASSERT_TRUE(Run(kCreateLcmMap));

    EXPECT_EQ(m_services->m_prompts.ChooserTitles(),
              (QStringList{QStringLiteral("Select mp file(s) to merge to lcm map"),
                           QStringLiteral("Select lcm (mp) output map filename")}));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Conversion done")});
    EXPECT_EQ(StatusTexts(), QStringList{QStringLiteral("Merging .mp files...")});
    EXPECT_EQ(m_services->m_progress, (std::vector<int>{0, 25, 50}));
    CKvrDataArray objects;
    QStringList labels;
    EXPECT_EQ(polishmp::ReadPolishMp(objects, labels, out), 7);
}

TEST_F(ViewMergeMpTest, LcmUnsupportedTypesAndTooManyFilesWriteNothing) {
    const QString a = WriteMp(QStringLiteral("a.mp"), 3);
    const QString unsupported =
        WriteText(QStringLiteral("u.mp"),
                  "[POLYLINE]\r\nType=0x25\r\nLabel=0\r\nData0=(58.1,12.1)\r\n[END]\r\n");
    const QString lcm = m_dir.file(QStringLiteral("merged.lcm"));
    const QString bare = m_dir.file(QStringLiteral("merged"));
    const QString longName = m_dir.file(QString(200, QLatin1Char('x')) + QStringLiteral(".mp"));
    QStringList tooMany;
    for (int i = 0; i < 25; ++i) tooMany << longName;

    struct Case {
        QStringList inputs;
        QString output; // empty: no save dialog expected
        QString message;
    };
    const QString lcmNotSupported = QString::fromLatin1(polishmp::kLcmNotSupported);
    for (const Case& c : {
             Case{{a}, lcm, lcmNotSupported},
             // The lcm map is refused in the chooser, in any case of its extension; the
             // chooser opens on the MP file, which a bare name is.
             Case{{a}, m_dir.file(QStringLiteral("merged.LCM")), lcmNotSupported},
             Case{{unsupported},
                  m_dir.file(QStringLiteral("u-out.mp")),
                  QString::fromLatin1(polishmp::kNoSupportedTypes)},
             Case{tooMany, QString(), QString::fromLatin1(polishmp::kTooManyFiles)},
         }) {
        SCOPED_TRACE(c.message.toStdString());
        Reset();
        m_services->m_prompts.QueueFiles(c.inputs, 1);
        if (!c.output.isEmpty()) m_services->m_prompts.QueuePath(c.output);
        ASSERT_TRUE(Run(kCreateLcmMap));
        EXPECT_EQ(MessageTexts(), QStringList{c.message});
        EXPECT_EQ(m_services->m_prompts.ChooserTitles().size(), c.output.isEmpty() ? 1 : 2);
        EXPECT_TRUE(QDir(m_dir.path())
                        .entryList({QStringLiteral("merged*"), QStringLiteral("u-out*")})
                        .isEmpty());
    }
    Reset();
    m_services->m_prompts.QueueFiles({a}, 1);
    m_services->m_prompts.QueuePath(bare);
    ASSERT_TRUE(Run(kCreateLcmMap));
    EXPECT_EQ(MessageTexts(), QStringList{QString::fromLatin1(polishmp::kConversionDone)});
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("merged*")}),
              QStringList{QStringLiteral("merged.mp")});
}

} // namespace
