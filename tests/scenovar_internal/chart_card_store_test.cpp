// The chart-card store operations through their exports: custom coverage into a new card
// folder, the depth store into a prepared folder (read back by the tile readers and by an
// independent LZO), cancelling, write failures, and damaged coverage and grid definition files.
#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/chart_folder.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRVScene.h"

#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <random>

using namespace scenovar;
using namespace testsupport;

namespace {

constexpr int kGrid = 2001;

// The area west, south, east, north around a base point, `half` metres each way.
struct CardArea {
    double north, west, south, east;
};
CardArea AreaAround(double x, double y, double half) {
    double sw[2] = {x - half, y - half}, ne[2] = {x + half, y + half};
    BaseToGeoInPlace(kBuilderZone, 1, sw);
    BaseToGeoInPlace(kBuilderZone, 1, ne);
    return {ne[1], sw[0], sw[1], ne[0]};
}

class CardStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        // Streams and other temporary files of the library go under the test's own folder.
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", (m_tmp.path() + "/tmp").toUtf8());
        QDir().mkpath(m_tmp.path() + "/tmp");
        Sources() = DataSourceTable{};
        GridWrite() = GridWriteContext{};
        TileFileIo() = TileFileIoStats{};
        built = BuildTileFolder(m_tmp.path() + "/src");
        ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk);
        scene.currentSource = 0;
        scene.baseZone = kBuilderZone;
        scene.hemisphere = 1;
        QDir().mkpath(m_tmp.path() + "/card");
        target = (m_tmp.path() + "/card/Brevantix").toStdString();
    }
    void TearDown() override {
        // No stream or work folder outlives an operation.
        EXPECT_TRUE(QDir(m_tmp.path() + "/tmp")
                        .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        if (m_hadTmp)
            qputenv("TMPDIR", m_oldTmp);
        else
            qunsetenv("TMPDIR");
        Sources() = DataSourceTable{};
        GridWrite() = GridWriteContext{};
        TileFileIo() = TileFileIoStats{};
    }
    int Coverage(const CardArea& a, int mode, BRVProgressCallback cb = nullptr) {
        std::string folder = target;
        return BRV3dlibCheckAddCustomCoverage(&scene, a.north, a.west, a.south, a.east, mode,
                                              folder.data(), cb, nullptr, 3, false);
    }
    QString T(const char* name) const { return QString::fromStdString(target) + "/" + name; }

    TempDir m_tmp;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    BuiltTileFolder built;
    BRVScene scene;
    std::string target;
};

const CardArea kArea = AreaAround(kBuilderOriginX + 3000, kBuilderOriginY + 3000, 400);

TEST_F(CardStore, CoverageAddsOnceAndPreparesTheFolder) {
    // Mode 0 on a folder without a setup file: nothing to check, nothing written.
    EXPECT_EQ(Coverage(kArea, 0), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));

    EXPECT_EQ(Coverage(kArea, 2), kCoverageAdded);
    const Bytes setup = FileBytes(T("setup.bin"));
    ASSERT_GE(setup.size(), 24u);
    EXPECT_EQ(setup[10], 'A');
    const Bytes grid = FileBytes(T("mvgrddef.bin"));
    ASSERT_GE(grid.size(), 8u);
    CArchive tail(grid.data() + grid.size() - 8, 8);
    EXPECT_EQ(tail.ReadUInt32(), kMarkerIsotrace);
    EXPECT_EQ(tail.ReadUInt32(), kMarkerMetricEncoded);
    CoverageFile cov;
    ASSERT_TRUE(ReadCoverageFile(target + "/mvccova.bin", &cov));
    ASSERT_EQ(cov.areas.size(), 1u);
    // The recorded area is the given one widened by 0.1 minute.
    EXPECT_NEAR(cov.areas[0].north - kArea.north, 0.1 / 60, 1e-12);
    EXPECT_LT(cov.areas[0].west, kArea.west);

    // The source's tiles of levels 8 and 9 under the widened area were copied, every palette
    // entry in use flagged.
    for (int level : {8, 9}) {
        const std::string file =
            TileFileName((target + "/").c_str(), "mv", BuilderLevels()[level].levelId, 'A');
        TileFileReader r;
        ASSERT_TRUE(r.Open(file)) << file;
        TileFileFooter f;
        ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
        EXPECT_EQ(f.recordCount, 2); // keys 0 and 1 (5 lies outside the margin)
        std::vector<uint8_t> payload;
        ASSERT_TRUE(r.FindRecord(f, 0, &payload, 1 << 20));
        std::vector<uint8_t> rec(kTileRecordBytes + kTileRecordExtraBytes);
        ASSERT_EQ(DecompressTile(payload.data(), payload.size(), rec.data(), rec.size()),
                  kTileRecordBytes);
        EXPECT_EQ(rec[kTileRecordPaletteOffset + 3], 1);
        EXPECT_EQ(rec[kTileRecordPaletteOffset + 7], 1);
    }
    EXPECT_TRUE(QFile::exists(T("mv640X.bin")));

    // The same area again lies inside the recorded one.
    EXPECT_EQ(Coverage(kArea, 2), kCoverageCovered);
    EXPECT_EQ(Coverage(kArea, 0), kCoverageCovered);
    // Mode 0: outside the chart box, and a new area inside it.
    EXPECT_EQ(Coverage(AreaAround(kBuilderOriginX - 5000, kBuilderOriginY + 3000, 400), 0),
              kCoverageOutside);
    EXPECT_EQ(Coverage(AreaAround(kBuilderOriginX + 50000, kBuilderOriginY + 50000, 400), 0),
              kCoverageCanAdd);
    ASSERT_TRUE(ReadCoverageFile(target + "/mvccova.bin", &cov));
    EXPECT_EQ(cov.areas.size(), 1u);
}

TEST_F(CardStore, DamagedCoverageOrGridDefinitionsWriteNoTile) {
    ASSERT_EQ(Coverage(kArea, 2), kCoverageAdded);
    const CardArea other = AreaAround(kBuilderOriginX + 9000, kBuilderOriginY + 3000, 400);
    const QString tiles = T("mv640A.bin");
    const Bytes tileBytes = FileBytes(tiles);
    const Bytes good = FileBytes(T("mvccova.bin"));
    // Every truncation, and a count the file cannot hold: 13, nothing changed.
    std::vector<Bytes> bad;
    for (size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n);
    Bytes huge = good;
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F;
    bad.push_back(huge);
    for (const Bytes& b : bad) {
        WriteBytes(T("mvccova.bin"), b);
        EXPECT_EQ(Coverage(other, 1), kStoreFailed) << b.size();
        EXPECT_EQ(FileBytes(T("mvccova.bin")), b);
    }
    EXPECT_EQ(FileBytes(tiles), tileBytes);
    WriteBytes(T("mvccova.bin"), good);

    // Damaged grid definitions of the folder.
    const Bytes grid = FileBytes(T("mvgrddef.bin"));
    WriteBytes(T("mvgrddef.bin"), Bytes(grid.begin(), grid.begin() + 100));
    EXPECT_EQ(Coverage(other, 1), kStoreNoGridDefs);
    EXPECT_EQ(FileBytes(tiles), tileBytes);

    // Random bytes in either file crash nothing.
    std::mt19937 rng(41);
    for (int round = 0; round < 40; ++round) {
        Bytes junk(rng() % 200);
        for (uint8_t& v : junk) v = static_cast<uint8_t>(rng());
        WriteBytes(round % 2 ? T("mvccova.bin") : T("mvgrddef.bin"), junk);
        if (round % 2)
            WriteBytes(T("mvgrddef.bin"), grid);
        else
            WriteBytes(T("mvccova.bin"), good);
        const int r = Coverage(other, 1);
        EXPECT_TRUE(r == kCoverageAdded || r == kStoreFailed || r == kStoreNoGridDefs ||
                    r == kCoverageOutside || r == kCoverageCovered)
            << r;
    }
}

TEST_F(CardStore, MergeFailureKeepsThePreviousTiles) {
    ASSERT_EQ(Coverage(kArea, 2), kCoverageAdded);
    const Bytes before = FileBytes(T("mv640A.bin"));
    const Bytes coverage = FileBytes(T("mvccova.bin"));
    TileFileIo().bytesWritten = 0;
    TileFileIo().failWritesAfter = 100; // coverage tiles pack small
    EXPECT_EQ(Coverage(AreaAround(kBuilderOriginX + 9000, kBuilderOriginY + 3000, 400), 1),
              kStoreFailed);
    TileFileIo().failWritesAfter = -1;
    EXPECT_EQ(FileBytes(T("mv640A.bin")), before);
    EXPECT_EQ(FileBytes(T("mvccova.bin")), coverage);
}

// A 2001 x 2001 grid in centimetres, 10 m everywhere.
struct DepthGrid {
    std::vector<int> cells = std::vector<int>(size_t(kGrid) * kGrid, 1000);
    std::vector<int*> rows;
    DepthGrid() {
        for (int i = 0; i < kGrid; ++i) rows.push_back(cells.data() + size_t(i) * kGrid);
    }
};

class DepthStore : public CardStore {
protected:
    void SetUp() override {
        CardStore::SetUp();
        ASSERT_EQ(Coverage(kArea, 2), kCoverageAdded);
        // The prepared card folder as a source, selected as the bridge does before a store. A
        // coverage folder gets no symbol list of its own; a card's layer folder has one.
        QFile::copy(QString::fromStdString(built.path) + "/mvsymls2.bin", T("mvsymls2.bin"));
        ASSERT_EQ(AddChartSource(target.c_str(), 1), kAddOk);
        scene.currentSource = 1;
        centre[0] = kBuilderOriginX + 20000, centre[1] = kBuilderOriginY + 20000;
        double g[2] = {centre[0], centre[1]};
        BaseToGeoInPlace(kBuilderZone, 1, g);
        lat = g[1], lon = g[0];
    }
    int Store(BRVProgressCallback cb) {
        std::string folder = target;
        return BRV3dlibStoreNewGridData(&scene, kGrid, grid.rows.data(), lat, lon, -5, kGrid + 7, 0,
                                        kGrid, 0, 0.0328083f, folder.data(), cb, nullptr, 3, 0);
    }
    DepthGrid grid;
    double centre[2];
    double lat = 0, lon = 0;
};

TEST_F(DepthStore, WritesBandsReadBackByKey) {
    ASSERT_EQ(Store(nullptr), kStoreDone);
    // The cell at the grid centre on level 14: metric quarters, 10 m is 40, band (40, 41) of
    // the symbol list (contours 0..100 first, then bands from 0).
    // A point 300 m north-east of the grid centre on level 14.
    SelectGridLevel(&scene, 14);
    const int64_t px = int64_t(centre[0]) + 300, py = int64_t(centre[1]) + 300;
    const int key2 = TileKeyAtPoint(scene.level, px, py, nullptr);
    ASSERT_GE(key2, 0);
    int64_t cbox[4];
    ASSERT_TRUE(TileBounds(scene.level, key2, 0, cbox));
    int status = -1;
    std::vector<uint8_t> record;
    ASSERT_TRUE(ReadChartTile(&scene, 14, key2, &status, &record));
    const double step = double(cbox[2] - cbox[0]) / 256;
    const int c2 = int((px - cbox[0]) / step), r2 = int((py - cbox[1]) / step);
    const uint32_t band = SymbolCode(101 + 40);
    EXPECT_EQ(RecordCellValue(record.data(), c2, r2), band);
    // Every level 14 .. 8 has its file and index file.
    for (int level = 8; level <= 14; ++level) {
        const int id = BuilderLevels()[level].levelId;
        EXPECT_TRUE(QFile::exists(T(("mv" + std::to_string(id) + "A.bin").c_str()))) << id;
    }
    EXPECT_TRUE(QFile::exists(T("mv320X.bin")));

    // An independent LZO and byte-run decoder reads the same cell.
    if (QProcess::execute("/usr/bin/python3", {"-c", "import lzo"}) != 0)
        GTEST_SKIP() << "python3-lzo is not installed";
    std::vector<uint8_t> payload;
    ASSERT_GT(ReadChartTileForMerge(&scene, 14, key2, &status, &payload), 0);
    WriteBytes(m_tmp.file("tile.lzo"), payload);
    const char* script = R"(
import sys, lzo
packed = lzo.decompress(open(sys.argv[1], 'rb').read(), False, 67638)
out = bytearray(); i = 0
while i < len(packed):
    c = packed[i] - 256 if packed[i] >= 128 else packed[i]
    i += 1
    if c > 0:
        out += packed[i:i + c]; i += c
    else:
        out += bytes([packed[i]]) * (-c); i += 1
col, row = int(sys.argv[2]), int(sys.argv[3])
e = out[54 + 4 * out[1078 + 256 * row + col]:][:4]
sys.exit(0 if (e[0], e[1], e[2], e[3]) == (255, 128 + (141 >> 8), 141 & 255, 0) else 3)
)";
    EXPECT_EQ(QProcess::execute("/usr/bin/python3", {"-c", script, m_tmp.file("tile.lzo"),
                                                     QString::number(c2), QString::number(r2)}),
              0);
}

int g_calls = 0, g_cancelAt = 0;
bool CountingCallback(int, int) {
    ++g_calls;
    return g_cancelAt == 0 || g_calls < g_cancelAt;
}

TEST_F(DepthStore, CancelKeepsEarlierLevels) {
    // The first level written (index 14) has n tiles; cancelling at the first progress call
    // past n + 9 tiles stops on the second level.
    const int id14 = BuilderLevels()[14].levelId, id13 = BuilderLevels()[13].levelId;
    const std::string f14 = TileFileName((target + "/").c_str(), "mv", id14, 'A');
    const std::string f13 = TileFileName((target + "/").c_str(), "mv", id13, 'A');
    g_calls = 0, g_cancelAt = 0;
    {
        // Count level 14's tiles with a dry run into a copy of the folder.
        ASSERT_EQ(Store(&CountingCallback), kStoreDone);
    }
    TileFileReader r;
    ASSERT_TRUE(r.Open(f14));
    TileFileFooter f;
    ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
    const int n14 = f.recordCount;
    ASSERT_GT(n14, 100);
    QFile::remove(QString::fromStdString(f14));
    QFile::remove(QString::fromStdString(f13));
    g_calls = 0, g_cancelAt = (n14 + 10 + 9) / 10;
    EXPECT_EQ(Store(&CountingCallback), kStoreCancelled);
    EXPECT_EQ(g_calls, g_cancelAt);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(f14)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(f13)));
    g_cancelAt = 0;
}

} // namespace
