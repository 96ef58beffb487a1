// Preparing a chart folder: the window of level-3 tiles kept around a centre, the grid
// definitions and markers written, the coverage file, the setup copy and the support copies.
#include "scenovar/data/chart_folder.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRVScene.h"

#include "support/chart_folder_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace scenovar;
using namespace testsupport;

namespace {

TEST(ChartFolderWindow, Cases) {
    const struct {
        int columns, rows, cx, cy;
        bool whole;
        int c0, c1, r0, r1;
    } cases[] = {
        {8, 16, 3, 3, true, 0, 8, 0, 16},      // 128 tiles: the whole chart
        {43, 3, 20, 1, false, 0, 42, 0, 3},    // 129 tiles: 42 columns around the centre
        {10, 40, 4, 20, false, 0, 10, 14, 26}, // 12 rows (128 / 10) around the centre row
        {10, 40, 4, 2, false, 0, 10, 0, 12},
        {10, 40, 4, 39, false, 0, 10, 28, 40},
        {30, 30, 29, 15, false, 19, 30, 10, 21}, // last column: columns 19 .. 29
        {30, 30, 0, 0, false, 0, 11, 0, 11},
        {30, 30, 15, 29, false, 10, 20, 19, 30}, // ten columns in the middle case
        {9, 15, 4, 7, false, 0, 9, 0, 14},       // 135 tiles; 14 rows, odd n: cy + h + 1 capped
    };
    for (const auto& c : cases) {
        const FolderWindow w = ChooseFolderWindow(c.columns, c.rows, c.cx, c.cy);
        SCOPED_TRACE(testing::Message()
                     << c.columns << "x" << c.rows << " at " << c.cx << "," << c.cy);
        EXPECT_EQ(w.wholeChart, c.whole);
        EXPECT_EQ(w.c0, c.c0);
        EXPECT_EQ(w.c1, c.c1);
        EXPECT_EQ(w.r0, c.r0);
        EXPECT_EQ(w.r1, c.r1);
    }
}

constexpr int32_t kX0 = 400000, kY0 = 6000000, kTile = 1000;

// Eight levels; level 3 has `columns` x `rows` tiles of 1,000 m, the others tiles of 250 m over
// the same extent.
std::vector<TestGridLevel> Levels(int columns, int rows) {
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < 8; ++k) {
        TestGridLevel g;
        g.levelId = 640 >> k;
        g.originX = kX0, g.originY = kY0;
        g.maxX = kX0 + columns * kTile - 1;
        g.maxY = kY0 + rows * kTile - 1;
        g.tileWidth = g.tileHeight = k == 3 ? kTile : kTile / 4;
        g.tileColumns = k == 3 ? columns : columns * 4;
        g.tileRows = k == 3 ? rows : rows * 4;
        g.scale = 100.0 / (k + 1);
        levels.push_back(g);
    }
    return levels;
}

class ChartFolder : public ::testing::Test {
protected:
    void SetUp() override { Sources() = DataSourceTable{}; }
    void TearDown() override { Sources() = DataSourceTable{}; }

    void UseSource(int columns, int rows, const Bytes& setupTail = {}) {
        const std::string path = MakeTileFolder(m_dir.path() + "/src", "Brevantix", 33, {},
                                                Levels(columns, rows), setupTail);
        WriteBytes(QString::fromStdString(path) + "/fonts.txt", TextBytes("fonts"));
        WriteBytes(QString::fromStdString(path) + "/11pt.fnt", TextBytes("eleven"));
        WriteBytes(QString::fromStdString(path) + "/Anchor.BMP", TextBytes("BM anchor"));
        WriteBytes(QString::fromStdString(path) + "/note.txt", TextBytes("not copied"));
        ASSERT_EQ(AddChartSource(path.c_str(), 1), kAddOk);
        scene.currentSource = 0;
        scene.baseZone = 33;
        scene.hemisphere = setupTail.empty() ? 1 : 0;
        sourcePath = path;
    }
    // (latitude, longitude) of a base point.
    std::pair<double, double> Geo(double x, double y) const {
        double p[2] = {x, y};
        BaseToGeoInPlace(33, scene.hemisphere, p);
        return {p[1], p[0]};
    }
    bool Prepare(double x, double y, bool metric, const std::string& target) {
        const auto [lat, lon] = Geo(x, y);
        return WriteChartFolderFiles(&scene, metric, lat, lon, target.c_str(), "mv");
    }
    std::string Target() const { return m_dir.path().toStdString() + "/card/Brevantix"; }

    TempDir m_dir;
    BRVScene scene;
    std::string sourcePath;
};

TEST_F(ChartFolder, WholeChartFiles) {
    // The hemisphere tail of value 0 (a southern chart read as such).
    UseSource(8, 16, Stored([](CArchive& ar) { ar.WriteInt32(0); }));
    QDir().mkpath(m_dir.path() + "/card");
    ASSERT_TRUE(Prepare(kX0 + 3500, kY0 + 3500, false, Target()));
    const QString t = QString::fromStdString(Target());
    // Grid definitions: the source's records unchanged, then the single marker.
    const Bytes want = GridDefBytes(Levels(8, 16), {kMarkerIsotrace});
    EXPECT_EQ(FileBytes(t + "/mvgrddef.bin"), want);
    // Setup: the source's 24 bytes with letter 'A', then the zero hemisphere tail.
    const Bytes setup = FileBytes(t + "/setup.bin");
    ASSERT_EQ(setup.size(), 28u);
    EXPECT_EQ(setup[10], 'A');
    Bytes src = FileBytes(QString::fromStdString(sourcePath) + "/setup.bin");
    src[10] = 'A';
    EXPECT_EQ(setup, src);
    EXPECT_EQ(FileBytes(t + "/fonts.txt"), TextBytes("fonts"));
    EXPECT_EQ(FileBytes(t + "/11pt.fnt"), TextBytes("eleven"));
    EXPECT_EQ(FileBytes(t + "/Anchor.BMP"), TextBytes("BM anchor"));
    EXPECT_FALSE(QFile::exists(t + "/note.txt"));
    EXPECT_FALSE(QFile::exists(t + "/9pt.fnt")); // missing in the source: ignored
    // Coverage file: version 1, no areas, the chart box inside level 7's extent.
    CoverageFile cov;
    ASSERT_TRUE(ReadCoverageFile(Target() + "/mvccova.bin", &cov));
    EXPECT_EQ(FileBytes(t + "/mvccova.bin").size(), 48u);
    EXPECT_TRUE(cov.areas.empty());
    const auto [south, west] = Geo(kX0, kY0);
    const auto [north, east] = Geo(kX0 + 8 * kTile - 1, kY0 + 16 * kTile - 1);
    EXPECT_NEAR(cov.chart.west, west, 0.01);
    EXPECT_NEAR(cov.chart.east, east, 0.01);
    EXPECT_NEAR(cov.chart.south, south, 0.001);
    EXPECT_NEAR(cov.chart.north, north, 0.001);
    EXPECT_LT(cov.chart.west, cov.chart.east);
    EXPECT_LT(cov.chart.south, cov.chart.north);
}

TEST_F(ChartFolder, WindowRewritesEveryLevel) {
    UseSource(30, 30);
    // The metric flag adds the second marker; the folder is created one level deep.
    QDir().mkpath(m_dir.path() + "/card");
    ASSERT_TRUE(Prepare(kX0 + 29 * kTile + 500, kY0 + 15 * kTile + 500, true, Target()));
    BRVGridDef levels[kMaxGridLevels];
    int count = 0;
    ASSERT_TRUE(ReadGridDefinitionFile(Target() + "/mvgrddef.bin", levels, &count));
    ASSERT_EQ(count, 8);
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(levels[k].levelId, 640 >> k);
        EXPECT_EQ(levels[k].originX, kX0 + 19 * kTile);
        EXPECT_EQ(levels[k].maxX, kX0 + 30 * kTile - 1);
        EXPECT_EQ(levels[k].originY, kY0 + 10 * kTile);
        EXPECT_EQ(levels[k].maxY, kY0 + 21 * kTile - 1);
        const int tw = k == 3 ? kTile : kTile / 4;
        EXPECT_EQ(levels[k].tileColumns, (11 * kTile - 1) / tw + 1);
        EXPECT_EQ(levels[k].tileRows, (11 * kTile - 1) / tw + 1);
    }
    const Bytes bytes = FileBytes(QString::fromStdString(Target()) + "/mvgrddef.bin");
    ASSERT_EQ(bytes.size(), 4u + 8 * 44 + 8);
    CArchive ar(bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(ar.ReadUInt32(), kMarkerIsotrace);
    EXPECT_EQ(ar.ReadUInt32(), kMarkerMetricEncoded);
}

TEST_F(ChartFolder, RefusedCentresAndPaths) {
    UseSource(8, 16);
    QDir().mkpath(m_dir.path() + "/card");
    const int32_t x1 = kX0 + 8 * kTile - 1, y1 = kY0 + 16 * kTile - 1;
    // The conversion round trip is exact to millimetres: a centre on level 7's far corner is
    // taken, one unit beyond is not.
    EXPECT_TRUE(Prepare(x1 - 0.01, y1 - 0.01, false, Target()));
    EXPECT_FALSE(Prepare(x1 + 1, y1 - 10, false, Target() + "2"));
    EXPECT_FALSE(Prepare(x1 - 10, y1 + 1, false, Target() + "3"));
    EXPECT_FALSE(Prepare(kX0 - 1, kY0 + 10, false, Target() + "4"));
    // The folder step comes first and is not undone.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Target() + "2")).isDir());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Target() + "2/mvgrddef.bin")));
    // A path naming a file, and a folder two levels below nothing.
    WriteBytes(m_dir.file("plain"), TextBytes("x"));
    EXPECT_FALSE(Prepare(kX0 + 100, kY0 + 100, false, m_dir.fileStd("plain")));
    EXPECT_FALSE(Prepare(kX0 + 100, kY0 + 100, false, m_dir.fileStd("a/b/Brevantix")));
    // Without a readable source setup the preparation fails.
    QFile::remove(QString::fromStdString(sourcePath) + "/setup.bin");
    EXPECT_FALSE(Prepare(kX0 + 100, kY0 + 100, false, Target() + "5"));
}

TEST(CoverageFileRead, LengthMustMatchCount) {
    TempDir dir;
    const std::string path = dir.fileStd("mvccova.bin");
    CoverageFile f;
    f.chart = {10, 50, 11, 51};
    f.areas = {{10.2, 50.2, 10.3, 50.3}, {10.5, 50.5, 10.6, 50.6}};
    ASSERT_TRUE(WriteCoverageFile(path, f));
    const Bytes good = FileBytes(QString::fromStdString(path));
    ASSERT_EQ(good.size(), 48u + 64u);
    CoverageFile back;
    ASSERT_TRUE(ReadCoverageFile(path, &back));
    EXPECT_EQ(back.areas.size(), 2u);
    EXPECT_EQ(back.areas[1].east, 10.6);
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(QString::fromStdString(path), Bytes(good.begin(), good.begin() + n));
        EXPECT_FALSE(ReadCoverageFile(path, &back)) << n;
    }
    Bytes huge = good;
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F;
    WriteBytes(QString::fromStdString(path), huge);
    EXPECT_FALSE(ReadCoverageFile(path, &back));
}

} // namespace
