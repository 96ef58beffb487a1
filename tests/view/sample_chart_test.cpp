// The shipped sample chart as a new user meets it: tools/user-sample copies it with its shore
// lines and their index into the data folder, every opening of the copy makes that index the
// active one (never the one files are added to), the first frame shows the whole survey, and
// Create Map keeps to the shore.
#include "app/chart_data_file.h"
#include "app/view_document.h"
#include "chart_view_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kSampleIndex = QStringLiteral("synthetic-lake.mvi");

struct Plane {
    double x, y; // decimetres east and south of the view's origin
};

class SampleChartTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // The data folder is where tools/user-sample puts the user's copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.file(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.file(QStringLiteral("xdg")));
        QProcess copy;
        copy.setProcessEnvironment(env);
        copy.start(QStringLiteral(MAREVO_SOURCE_DIR "/tools/user-sample"), {});
        ASSERT_TRUE(copy.waitForFinished(30000));
        ASSERT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
        m_chart = QString::fromLocal8Bit(copy.readAllStandardOutput()).trimmed();
        m_folder = m_dir.file(QStringLiteral("xdg/Marevo/UserData/"));
        ASSERT_EQ(m_chart, m_folder + QStringLiteral("synthetic-lake.mvd"));
        Context().m_dataFolder = m_folder;
        platform::SetDataFolder(m_folder);
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    //! Starts the program's view on the settings written so far and opens the user's copy, as
    //! tools/run does.
    void OpenSample() {
        if (m_view) m_doc.RemoveView(m_view.get());
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->OnSize(0, 1024, 768);
        ASSERT_TRUE(m_doc.OnOpenDocument(m_chart));
        m_view->OnInitialUpdate();
    }

    //! A shore line of the copy, in the view's plane.
    std::vector<Plane> Shore(const char* name) {
        CBvDataHeader header;
        CBvDataArray records;
        EXPECT_EQ(ReadChartDataFile(m_folder + QLatin1String(name), header, records),
                  ChartFileRead::kRead);
        std::vector<Plane> out;
        for (int i = 0; i < records.GetSize(); ++i) {
            const IntPoint p = m_view->LatLonToLocal(records[i].ToKvrData(), m_view->m_origin, 10);
            out.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        }
        return out;
    }

    QString m_chart, m_folder;
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

bool Inside(const std::vector<Plane>& polygon, Plane p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Plane a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

double DistanceToEdge(const std::vector<Plane>& polygon, Plane p) {
    double best = 1e300;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Plane a = polygon[j], b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t =
            std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

} // namespace

TEST_F(SampleChartTest, TheFirstFrameAtTheDefaultZoomShowsEverySoundingAndTheShore) {
    OpenSample();
    m_view->OnDraw();
    ASSERT_GT(m_view->m_chartWidth, 0);
    ASSERT_GT(m_view->m_chartHeight, 0);
    // Where painting puts a position: its offset from the frame's top-left corner at the scale.
    const auto onScreen = [&](const CKvrData& p) {
        const IntPoint q = m_view->LatLonToLocal(p, m_view->m_referencePos, m_view->m_drawScale);
        return q.x >= 0 && q.y >= 0 && q.x < m_view->m_chartWidth && q.y < m_view->m_chartHeight;
    };
    ASSERT_GT(m_doc.m_soundings.GetSize(), 1);
    for (int i = 0; i < m_doc.m_soundings.GetSize(); ++i)
        ASSERT_TRUE(onScreen(m_doc.m_soundings[i].ToKvrData())) << "sounding " << i;
    for (const char* name : {"synthetic-lake-shore.mvd", "synthetic-lake-island.mvd"}) {
        CBvDataHeader header;
        CBvDataArray records;
        ASSERT_EQ(ReadChartDataFile(m_folder + QLatin1String(name), header, records),
                  ChartFileRead::kRead);
        for (int i = 0; i < records.GetSize(); ++i)
            ASSERT_TRUE(onScreen(records[i].ToKvrData())) << name << " point " << i;
    }
}

TEST_F(SampleChartTest, CreateMapKeepsToTheShippedShoreAndLeavesTheIslandOutAtEveryStart) {
    // Each start is a new view over the profile the earlier ones left.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        OpenSample();
        ASSERT_EQ(m_view->m_cfiActive, 1);
        ASSERT_GT(m_view->m_lineStarts.GetSize(), 2); // both shore lines are in the area
        m_view->OnCreateMap();
        ASSERT_TRUE(m_view->WaitForMapJob(120000));
        QCoreApplication::processEvents();
        ASSERT_EQ(m_view->m_mapExists.load(), 1);

        const std::vector<Plane> lake = Shore("synthetic-lake-shore.mvd");
        const std::vector<Plane> island = Shore("synthetic-lake-island.mvd");
        const CMapGrid& grid = *m_view->m_depthGrid;
        const ActiveWindow w = m_view->m_activeWindow;
        const int h = (m_view->m_gridSize - 1) / 2;
        double nearestShore = 1e300; // of the water cells [dm]
        for (int r = w.firstRow; r < w.rowEnd; ++r)
            for (int c = w.firstCol; c < w.colEnd; ++c) {
                if (grid[r][c] < 0) continue;
                // A cell's centre, in decimetres east and south of the origin, lies in the lake and
                // off the island; a cell the shore passes through may keep its centre half a cell
                // beyond it.
                const Plane p{(r - h) * 10.0, (c - h) * 10.0};
                const double toShore = DistanceToEdge(lake, p);
                nearestShore = std::min(nearestShore, toShore);
                if (toShore > 7.1) {
                    ASSERT_TRUE(Inside(lake, p))
                        << "cell " << r << ", " << c << " beyond the shore";
                }
                if (DistanceToEdge(island, p) > 7.1) {
                    ASSERT_FALSE(Inside(island, p))
                        << "cell " << r << ", " << c << " on the island";
                }
            }
        // The map reaches the shore, not merely the tracks.
        EXPECT_LT(nearestShore, 30.0);
    }
}

TEST_F(SampleChartTest, TheSampleOpensWithItsShoreIndexButFilesAreNeverAddedToIt) {
    const QString other = m_folder + QStringLiteral("MyCharts.mvi");
    const QString own = m_folder + QStringLiteral("ChartFileIndex.mvi");
    struct Case {
        const char* name;
        QString storedIndex; // AAddDBPathFile before the start; empty: a first run
        bool sampleIndexCopied;
        int storedShorelineSource; // -1: none stored
        QString index;             // the index files are added to afterwards
        int active;                // the sample's index is active on the opened sample
        int shorelineSource;
    };
    const Case cases[] = {
        {"first start", QString(), true, -1, own, 1, 1},
        {"first start, chart-card shore lines chosen", QString(), true, 0, own, 1, 0},
        {"the profile names an index", other, true, -1, other, 1, 0},
        {"an earlier run made the sample's index the one added to", m_folder + kSampleIndex, true,
         1, own, 1, 1},
        {"no sample index copied", QString(), false, -1, own, 0, 0},
    };
    const QString kept = m_folder + QStringLiteral("kept.mvi");
    ASSERT_TRUE(QFile::copy(m_folder + kSampleIndex, kept));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_view) m_doc.RemoveView(m_view.get());
        m_view.reset();
        m_services = std::make_unique<ScriptedViewServices>(
            m_dir.file(QStringLiteral("%1.ini").arg(QLatin1String(c.name))));
        if (!c.storedIndex.isEmpty())
            Profile().WriteProfileString(platform::kProgramSection,
                                         QStringLiteral("AAddDBPathFile"), c.storedIndex);
        if (c.storedShorelineSource >= 0) WriteSetting("ShorelineSource", c.storedShorelineSource);
        QFile::remove(m_folder + kSampleIndex);
        if (c.sampleIndexCopied) {
            ASSERT_TRUE(QFile::copy(kept, m_folder + kSampleIndex));
        }

        // The second and third openings stand for a later start and for the sample reopened
        // from the recent list: each finds the index as the first did.
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(testing::Message() << "opening " << opening);
            OpenSample();
            EXPECT_EQ(m_view->m_autoSave.m_aAddDBPathFile, c.index);
            EXPECT_EQ(Profile().GetProfileString(platform::kProgramSection,
                                                 QStringLiteral("AAddDBPathFile"), QString()),
                      c.index);
            EXPECT_EQ(m_view->m_genSet.m_shorelineSource, c.shorelineSource);
            EXPECT_EQ(m_view->m_cfiActive, c.active);
            EXPECT_EQ(m_view->m_chartIndex.m_activeCount, c.active ? 2 : 0);
            if (c.active) {
                EXPECT_EQ(m_view->m_chartIndex.m_activePath, m_folder + kSampleIndex);
                // A first run's choice of user shore lines is stored; nothing else is.
                EXPECT_EQ(ReadSetting("ShorelineSource"), c.storedShorelineSource >= 0
                                                              ? c.storedShorelineSource
                                                          : c.shorelineSource == 1 ? 1
                                                                                   : -12345);
            }
        }
    }
}

TEST_F(SampleChartTest, AnotherChartOpensWithoutTheSampleIndex) {
    OpenSample();
    ASSERT_EQ(m_view->m_cfiActive, 1);
    // A chart of the user's own beside the sample, here a copy of it under another name.
    const QString mine = m_folder + QStringLiteral("mine.mvd");
    ASSERT_TRUE(QFile::copy(m_chart, mine));
    ASSERT_TRUE(m_doc.OnOpenDocument(mine));
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_view->m_cfiActive, 0);
    EXPECT_EQ(m_view->m_lineStarts.GetSize(), 0);
    // Reopening the sample brings its shore lines back.
    ASSERT_TRUE(m_doc.OnOpenDocument(m_chart));
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_view->m_cfiActive, 1);
    EXPECT_GT(m_view->m_lineStarts.GetSize(), 2);
}
