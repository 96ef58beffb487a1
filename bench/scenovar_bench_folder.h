// A UTM tile folder for the renderer benchmarks: zone 33, sixteen levels over 102.4 km, and every
// tile of level 9 (12.5 m cells, 3,200 m tiles, 32 x 32) holding one sample record, with its
// index files. Written through the library's own writers.
#pragma once

#include "platform/archive.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"

#include <QDir>
#include <QString>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace scenovar_bench {

using namespace scenovar;

constexpr int kZone = 33;
constexpr int32_t kOriginX = 400000, kOriginY = 6000000, kExtent = 102400;
constexpr int kTileLevel = 9;
constexpr int32_t kTileWidth = 3200;

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    write(ar);
    ar.Close();
    return out;
}

// A tile record with bands of depth codes and a shore: a realistic amount of LZO work.
inline std::vector<uint8_t> SampleRecord() {
    std::vector<uint8_t> r(kTileRecordBytes, 0);
    for (int i = 0; i < 40; ++i) {
        uint8_t* e = r.data() + kTileRecordPaletteOffset + 4 * i;
        const int v = 32768 + i;
        e[0] = 0xFF, e[1] = static_cast<uint8_t>(v >> 8), e[2] = static_cast<uint8_t>(v), e[3] = 1;
    }
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 256; ++col)
            r[kTileRecordCellsOffset + row * 256 + col] =
                static_cast<uint8_t>(std::hypot(row - 100.0, col - 140.0) / 6.0) % 40;
    return r;
}

//! Writes the folder at `path` (created when missing).
inline void WriteChartFolder(const std::string& path) {
    QDir().mkpath(QString::fromStdString(path));
    WriteFile(path + "/setup.bin", Stored([](CArchive& ar) {
                  ar.WriteInt32(kZone);
                  ar.WriteInt32(3);
                  ar.Write("mv", 2);
                  ar.WriteUInt8('A');
                  ar.WriteUInt8(0);
                  ar.Write("BENCHCHART", 10);
                  ar.WriteZeros(2);
              }));
    std::vector<BRVGridDef> defs;
    for (int k = 0; k < 16; ++k) {
        BRVGridDef g;
        g.levelId = 163840 >> k;
        g.originX = kOriginX;
        g.originY = kOriginY;
        g.maxX = kOriginX + kExtent;
        g.maxY = kOriginY + kExtent;
        g.tileWidth = g.tileHeight = 10 * g.levelId;
        g.tileColumns = g.tileRows = (kExtent + g.tileWidth - 1) / g.tileWidth;
        g.scale = g.tileWidth / 256.0; // metres per cell
        defs.push_back(g);
    }
    WriteFile(path + "/mvgrddef.bin", Stored([&](CArchive& ar) {
                  ar.WriteUInt32(static_cast<uint32_t>(defs.size()));
                  for (const BRVGridDef& g : defs) {
                      for (int32_t v : {g.levelId, g.originX, g.originY, g.maxX, g.maxY,
                                        g.tileWidth, g.tileHeight, g.tileColumns, g.tileRows})
                          ar.WriteInt32(v);
                      ar.WriteDouble(g.scale);
                  }
              }));
    const std::vector<uint8_t> record = SampleRecord();
    std::vector<uint8_t> payload;
    EncodeTilePayload(record.data(), record.size(), &payload);
    const BRVGridDef& level = defs[kTileLevel];
    const int count = level.tileColumns * level.tileRows;
    WriteFile(path + "/stream.tmp", Stored([&](CArchive& ar) {
                  for (int key = 0; key < count; ++key) {
                      ar.WriteInt32(level.levelId);
                      ar.WriteInt32(key);
                      ar.WriteInt32(static_cast<int32_t>(payload.size()));
                      ar.Write(payload.data(), payload.size());
                  }
              }));
    MergeGridTilesIntoFile(TileFileName((path + "/").c_str(), "mv", level.levelId, 'A'),
                           path + "/stream.tmp", level.levelId, count);
    WriteTileIndexFiles(path.c_str(), "mv", defs.data(), static_cast<int>(defs.size()),
                        level.levelId, level.levelId, false);
}

} // namespace scenovar_bench
