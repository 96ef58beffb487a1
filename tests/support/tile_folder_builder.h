// A small UTM tile folder ".../Brevantix" written through the library's own tile writers, for
// tests of the readers, encoders and store operations: setup, 16 grid levels, tiles on two
// levels with their index files, and a symbol list.
#pragma once

#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"

#include "support/byte_helpers.h"
#include "support/chart_folder_writer.h"

#include <QDir>
#include <string>
#include <vector>

namespace testsupport {

constexpr int32_t kBuilderZone = 33;
constexpr int kBuilderLevels = 16;
constexpr int32_t kBuilderOriginX = 400000, kBuilderOriginY = 6000000;
constexpr int32_t kBuilderExtent = 102400; // metres across and down

//! Level k (0 the coarsest) has id 163,840 >> k and tiles 10 x id metres wide.
inline std::vector<TestGridLevel> BuilderLevels() {
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < kBuilderLevels; ++k) {
        TestGridLevel g;
        g.levelId = 163840 >> k;
        g.originX = kBuilderOriginX;
        g.originY = kBuilderOriginY;
        g.maxX = kBuilderOriginX + kBuilderExtent;
        g.maxY = kBuilderOriginY + kBuilderExtent;
        g.tileWidth = g.tileHeight = 10 * g.levelId;
        g.tileColumns = g.tileRows = (kBuilderExtent + g.tileWidth - 1) / g.tileWidth;
        g.scale = 1000.0 / (k + 1);
        levels.push_back(g);
    }
    return levels;
}

//! A record whose cells are `value` with a square of `inner` around the middle.
inline Bytes PlainRecord(uint32_t value, uint32_t inner) {
    Bytes r(scenovar::kTileRecordBytes, 0);
    const uint32_t entries[2] = {value, inner};
    for (int i = 0; i < 2; ++i) {
        uint8_t* e = r.data() + scenovar::kTileRecordPaletteOffset + 4 * i;
        e[0] = uint8_t(entries[i] >> 16), e[1] = uint8_t(entries[i] >> 8);
        e[2] = uint8_t(entries[i]), e[3] = uint8_t(entries[i] >> 24);
    }
    for (int row = 96; row < 160; ++row)
        for (int col = 96; col < 160; ++col)
            r[scenovar::kTileRecordCellsOffset + row * 256 + col] = 1;
    return r;
}

struct BuiltTileFolder {
    std::string path;                   // the folder, without a trailing "/"
    std::vector<int> levelIndexes;      // levels that hold tiles
    std::vector<std::vector<int>> keys; // their keys
    std::vector<Bytes> payloads;        // the payload of each level's tiles
};

//! The symbol list "mvsymls2.bin": minCode 0, then (from, to) int16 pairs.
inline Bytes SymbolListBytes(const std::vector<std::pair<int16_t, int16_t>>& entries) {
    return Stored([&](CArchive& ar) {
        ar.WriteInt16(0);
        ar.WriteInt16(static_cast<int16_t>(entries.size() - 1));
        for (const auto& [from, to] : entries) {
            ar.WriteInt16(from);
            ar.WriteInt16(to);
        }
    });
}

//! Writes the folder under `parent`: tiles on levels 8 and 9, keys 0, 1 and 5 on each, level 8
//! plain `value`-with-`inner` records, level 9 the same with the colours swapped. With zone 0
//! (Web-Mercator base coordinates) the stream carries the negated level key, as a store writes
//! it, and the files are still named by the positive level id.
inline BuiltTileFolder BuildTileFolder(const QString& parent, uint32_t value = 0x00FF8010,
                                       uint32_t inner = 0x0196EFF1, int32_t zone = kBuilderZone) {
    BuiltTileFolder out;
    const QString dir = parent + "/Brevantix";
    QDir().mkpath(dir);
    out.path = dir.toStdString();
    const std::vector<TestGridLevel> levels = BuilderLevels();
    WriteBytes(dir + "/setup.bin", SetupBytes(zone, {}, "mv", 3, 'A'));
    WriteBytes(dir + "/mvgrddef.bin", GridDefBytes(levels, {}));
    std::vector<std::pair<int16_t, int16_t>> symbols;
    for (int16_t d = 0; d <= 100; ++d) symbols.push_back({d, 0});
    for (int16_t lo = 0; lo < 100; ++lo) symbols.push_back({lo, static_cast<int16_t>(lo + 1)});
    WriteBytes(dir + "/mvsymls2.bin", SymbolListBytes(symbols));

    std::vector<scenovar::BRVGridDef> defs;
    for (const TestGridLevel& g : levels) {
        scenovar::BRVGridDef d;
        d.levelId = g.levelId, d.originX = g.originX, d.originY = g.originY;
        d.maxX = g.maxX, d.maxY = g.maxY, d.tileWidth = g.tileWidth, d.tileHeight = g.tileHeight;
        d.tileColumns = g.tileColumns, d.tileRows = g.tileRows, d.scale = g.scale;
        defs.push_back(d);
    }
    for (int level : {8, 9}) {
        const Bytes record = level == 8 ? PlainRecord(value, inner) : PlainRecord(inner, value);
        Bytes payload;
        EXPECT_TRUE(scenovar::EncodeTilePayload(record.data(), record.size(), &payload));
        const std::vector<int> keys = {5, 0, 1};
        const int32_t levelKey = zone == 0 ? -levels[level].levelId : levels[level].levelId;
        const Bytes stream = Stored([&](CArchive& ar) {
            for (int key : keys) {
                ar.WriteInt32(levelKey);
                ar.WriteInt32(key);
                ar.WriteInt32(static_cast<int32_t>(payload.size()));
                ar.Write(payload.data(), payload.size());
            }
        });
        const QString streamPath = dir + "/stream.tmp";
        WriteBytes(streamPath, stream);
        const std::string file =
            scenovar::TileFileName((out.path + "/").c_str(), "mv", levels[level].levelId, 'A');
        EXPECT_TRUE(scenovar::MergeGridTilesIntoFile(file, streamPath.toStdString(), levelKey,
                                                     static_cast<int>(keys.size())));
        out.levelIndexes.push_back(level);
        out.keys.push_back({0, 1, 5});
        out.payloads.push_back(payload);
    }
    EXPECT_TRUE(scenovar::WriteTileIndexFiles(out.path.c_str(), "mv", defs.data(),
                                              static_cast<int>(defs.size()), levels[8].levelId,
                                              levels[9].levelId, false));
    return out;
}

} // namespace testsupport
