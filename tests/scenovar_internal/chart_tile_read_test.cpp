// Reading tiles through a scene's data source: a folder written by the tile writers, read back
// by key and level, with the reads it takes, its index files, a bad payload, and an encoder that
// keeps the existing tile where it has no data.
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRVScene.h"

#include "support/tile_folder_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace scenovar;
using namespace testsupport;

namespace {

class ChartTiles : public ::testing::Test {
protected:
    void SetUp() override {
        Sources() = DataSourceTable{};
        GridWrite() = GridWriteContext{};
        ASSERT_TRUE(m_dir.isValid());
        built = BuildTileFolder(m_dir.path());
        ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk);
        scene.currentSource = 0;
        scene.baseZone = kBuilderZone;
        scene.hemisphere = 1;
    }
    void TearDown() override {
        Sources() = DataSourceTable{};
        GridWrite() = GridWriteContext{};
    }
    std::string TileFile(int level) const {
        return TileFileName((built.path + "/").c_str(), "mv", BuilderLevels()[level].levelId, 'A');
    }

    TempDir m_dir;
    BuiltTileFolder built;
    BRVScene scene;
};

TEST_F(ChartTiles, ReadByLevelAndKey) {
    for (size_t i = 0; i < built.levelIndexes.size(); ++i) {
        const int level = built.levelIndexes[i];
        const Bytes want =
            level == 8 ? PlainRecord(0x00FF8010, kLandValue) : PlainRecord(kLandValue, 0x00FF8010);
        for (int key : built.keys[i]) {
            TileFileIo() = TileFileIoStats{};
            int status = -1;
            std::vector<uint8_t> record;
            ASSERT_TRUE(ReadChartTile(&scene, level, key, &status, &record)) << level << "/" << key;
            EXPECT_EQ(status, 0);
            EXPECT_EQ(record, want);
            // The footer, one node per index level (depth 1), the record head, its payload.
            EXPECT_EQ(TileFileIo().opens, 1);
            EXPECT_EQ(TileFileIo().reads, 4);
            std::vector<uint8_t> payload;
            EXPECT_EQ(ReadChartTileForMerge(&scene, level, key, &status, &payload),
                      static_cast<int>(built.payloads[i].size()));
            EXPECT_EQ(payload, built.payloads[i]);
        }
    }
    int status = -1;
    std::vector<uint8_t> record;
    EXPECT_FALSE(ReadChartTile(&scene, 8, 2, &status, &record)); // absent key
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(ReadChartTile(&scene, 3, 0, &status, &record)); // no file on this level
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(ReadChartTile(&scene, 17, 0, &status, &record)); // no such level: no columns
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(ReadChartTile(nullptr, 8, 0, &status, &record));
}

TEST(ChartTilesMercator, WrittenWithTheSignedLevelKeyAndReadBack) {
    Sources() = DataSourceTable{};
    TempDir dir;
    const BuiltTileFolder built = BuildTileFolder(dir.path(), 0x00FF8010, kLandValue, 0);
    ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk);
    ASSERT_EQ(Sources().sources[0].zone, 0);
    BRVScene scene;
    scene.currentSource = 0;
    scene.baseZone = 0;
    int status = -1;
    std::vector<uint8_t> record;
    ASSERT_TRUE(ReadChartTile(&scene, 8, 5, &status, &record));
    EXPECT_LT(scene.level.levelKey, 0);
    EXPECT_EQ(record, PlainRecord(0x00FF8010, kLandValue));
    Sources() = DataSourceTable{};
}

TEST_F(ChartTiles, BadPayloadReportsStatusOne) {
    Bytes file = FileBytes(QString::fromStdString(TileFile(8)));
    // The first record: separator, key 0, length, then its payload from byte 16.
    ASSERT_EQ(At<int32_t>(file, 8), 0);
    for (int i = 0; i < 16; ++i) file[16 + i] = 0xFF;
    WriteBytes(QString::fromStdString(TileFile(8)), file);
    int status = -1;
    std::vector<uint8_t> record;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadChartTile(&scene, 8, 0, &status, &record));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("Param: Decompress Tile 3172 failed \n"), std::string::npos) << err;
    EXPECT_TRUE(ReadChartTile(&scene, 8, 1, &status, &record)); // its neighbours are intact
}

TEST_F(ChartTiles, ContourTextRecordsComeFromFileA) {
    const std::string text = ContourTextFileName((built.path + "/").c_str(), "mv", 'A');
    const std::string stream = m_dir.fileStd("ctext.stream");
    const Bytes entry = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    WriteBytes(QString::fromStdString(stream), Stored([&](CArchive& ar) {
                   ar.WriteInt32(BuilderLevels()[11].levelId);
                   ar.WriteInt32(7);
                   ar.WriteInt32(12);
                   ar.Write(entry.data(), entry.size());
               }));
    ASSERT_TRUE(MergeTilesIntoFile(text, stream, BuilderLevels()[11].levelId, 1, true,
                                   TileFooterKind::records));
    std::vector<uint8_t> payload;
    EXPECT_EQ(ReadContourTextRecord(&scene, 11, 7, &payload), 12);
    EXPECT_EQ(payload, entry);
    EXPECT_EQ(ReadContourTextRecord(&scene, 11, 8, &payload), 0);
    const auto defs = Sources().sources[0].levels;
    EXPECT_TRUE(WriteTileIndexFiles(built.path.c_str(), "mv", defs, kBuilderLevels, 40, 40, true));
    TileIndexRect rects[kMaxTileIndexRecords];
    ASSERT_EQ(
        ReadTileIndexRecords(ContourTextIndexFileName((built.path + "/").c_str(), "mv"), rects), 1);
    // Key 7 on level id 40 (tiles of 400 m): column 7 of row 0.
    EXPECT_EQ(rects[0].xmin, kBuilderOriginX + 7 * 400);
    EXPECT_EQ(rects[0].xmax, kBuilderOriginX + 8 * 400);
    // A level id not in the table writes nothing.
    EXPECT_FALSE(WriteTileIndexFiles(built.path.c_str(), "mv", defs, kBuilderLevels, 7, 7, false));
}

TEST_F(ChartTiles, IndexFilesHoldTheExtentOfFileA) {
    const auto levels = BuilderLevels();
    const int32_t w8 = levels[8].tileWidth;
    TileIndexRect rects[kMaxTileIndexRecords];
    ASSERT_EQ(ReadTileIndexRecords(
                  TileIndexFileName((built.path + "/").c_str(), "mv", levels[8].levelId), rects),
              1);
    EXPECT_EQ(rects[0].xmin, kBuilderOriginX);
    EXPECT_EQ(rects[0].ymin, kBuilderOriginY);
    EXPECT_EQ(rects[0].xmax, kBuilderOriginX + 6 * w8); // key 5 is column 5 of row 0
    EXPECT_EQ(rects[0].ymax, kBuilderOriginY + w8);

    std::vector<int32_t> table;
    int last = -1;
    EXPECT_EQ(LoadLevelTileIndex(&scene, 9, &table, &last), 1);
    EXPECT_EQ(table[2], kBuilderOriginX + 6 * levels[9].tileWidth);
    TileFileIo() = TileFileIoStats{};
    EXPECT_EQ(LoadLevelTileIndex(&scene, 9, &table, &last), 1); // the same level: not read again
    EXPECT_EQ(table.size(), 4u);
}

TEST_F(ChartTiles, EncoderKeepsTheExistingTileWhereItHasNoData) {
    // No grid: every cell is no data, and no neighbour is shallow enough for a shore.
    int64_t box[4];
    SelectGridLevel(&scene, 8);
    ASSERT_TRUE(TileBounds(scene.level, 1, 0, box));
    std::vector<uint8_t> payload;
    ASSERT_GT(EncodeDepthTile(&scene, 8, 1, box, &payload), 0);
    std::vector<uint8_t> record(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    EXPECT_EQ(record, PlainRecord(0x00FF8010, kLandValue));
    // Without an existing tile (key 2) the same cells are land.
    ASSERT_TRUE(TileBounds(scene.level, 2, 0, box));
    ASSERT_GT(EncodeDepthTile(&scene, 8, 2, box, &payload), 0);
    record.resize(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    ASSERT_EQ(record.size(), kTileRecordBytes);
    EXPECT_EQ(RecordCellValue(record.data(), 128, 128), kLandValue);

    // The coverage encoder: flags set, codes blacked out; with the blank flag all land.
    ASSERT_GT(EncodeCoverageTile(&scene, 8, 1, &payload, false), 0);
    record.resize(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    EXPECT_EQ(RecordCellValue(record.data(), 0, 0), kEmptyMark); // blue 255: a code
    EXPECT_EQ(RecordCellValue(record.data(), 128, 128), kLandValue);
    ASSERT_GT(EncodeCoverageTile(&scene, 8, 1, &payload, true), 0);
    record.resize(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    EXPECT_EQ(RecordCellValue(record.data(), 0, 0), kLandValue);
    EXPECT_EQ(RecordCellValue(record.data(), 128, 128), kLandValue);
    EXPECT_EQ(EncodeCoverageTile(&scene, 8, 2, &payload, true), 0); // nothing to cover
}

} // namespace
