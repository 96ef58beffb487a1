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
#include <tuple>
#include <vector>

namespace scenovar_bench {

using namespace scenovar;

// Builds a synthetic chart folder on disk. `WriteChartFolder` creates the directory, the set-up,
// the level table, the tiles of one level and their index files; `WriteChartTexts` adds the text
// files and creates no directory, so it runs second. Both take the same path for bulk data:
// `Stored` collects archive writes in memory, `WriteFile` puts them into a temporary stream of
// records (level id, key, length, payload), and a merging writer turns that stream into the final
// file.
constexpr int kZone = 33;
constexpr int32_t kOriginX = 400000, kOriginY = 6000000, kExtent = 102400;
constexpr int kTileLevel = 9;
// Must agree with the level table: level 9 has the id 163840 >> 9 = 320 and tiles of 10 * 320 =
// 3200 m. `WriteChartTexts` derives its tile count from this constant.
constexpr int32_t kTileWidth = 3200;

// Replaces an existing file. The stream is a temporary that closes at the end of the statement, so
// the merging writers can open the file as soon as this returns.
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    write(ar);
    // The archive writes into `out`, so it is closed before the vector is handed back.
    ar.Close();
    return out;
}

// A tile record with bands of depth codes and a shore: a realistic amount of LZO work.
inline std::vector<uint8_t> SampleRecord() {
    // Zeroed first: bytes outside the 40 palette entries and the cells stay 0.
    std::vector<uint8_t> r(kTileRecordBytes, 0);
    for (int i = 0; i < 40; ++i) {
        uint8_t* e = r.data() + kTileRecordPaletteOffset + 4 * i;
        // The value goes in high byte first, between a leading 0xFF and a trailing 1: entry 5
        // becomes FF 80 05 01.
        const int v = 32768 + i;
        e[0] = 0xFF, e[1] = static_cast<uint8_t>(v >> 8), e[2] = static_cast<uint8_t>(v), e[3] = 1;
    }
    // Rings 6 cells wide around row 100, column 140. The farthest corner (row 255, column 0) is
    // about 209 cells away and gets 34, so each cell's value has an entry among the 40 written
    // above.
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
                  // The fields add up to 24 bytes. The "mv" and 'A' written here are the same
                  // prefix and letter that the tile file name is built from below.
                  ar.WriteInt32(kZone);
                  ar.WriteInt32(3);
                  ar.Write("mv", 2);
                  ar.WriteUInt8('A');
                  ar.WriteUInt8(0);
                  // Ten characters without a terminator; the two zeros after them complete the
                  // record.
                  ar.Write("BENCHCHART", 10);
                  ar.WriteZeros(2);
              }));
    std::vector<BRVGridDef> defs;
    for (int k = 0; k < 16; ++k) {
        BRVGridDef g;
        // Ids halve from 163840 down to 5, so each level has tiles half as wide as the one before.
        g.levelId = 163840 >> k;
        g.originX = kOriginX;
        g.originY = kOriginY;
        g.maxX = kOriginX + kExtent;
        g.maxY = kOriginY + kExtent;
        g.tileWidth = g.tileHeight = 10 * g.levelId;
        // Rounded up, so a tile wider than the whole extent still counts as one: level 0 has
        // 1,638,400 m tiles and 1 column, level 5 has 51,200 m and 2, level 9 has 3,200 m and 32.
        g.tileColumns = g.tileRows = (kExtent + g.tileWidth - 1) / g.tileWidth;
        g.scale = g.tileWidth / 256.0; // metres per cell
        defs.push_back(g);
    }
    WriteFile(path + "/mvgrddef.bin", Stored([&](CArchive& ar) {
                  ar.WriteUInt32(static_cast<uint32_t>(defs.size()));
                  for (const BRVGridDef& g : defs) {
                      // The order of the nine integers is the file's layout: with the double after
                      // them a level takes 44 bytes.
                      for (int32_t v : {g.levelId, g.originX, g.originY, g.maxX, g.maxY,
                                        g.tileWidth, g.tileHeight, g.tileColumns, g.tileRows})
                          ar.WriteInt32(v);
                      ar.WriteDouble(g.scale);
                  }
              }));
    const std::vector<uint8_t> record = SampleRecord();
    std::vector<uint8_t> payload;
    // Encoded once; all tiles get the same payload under different keys.
    EncodeTilePayload(record.data(), record.size(), &payload);
    const BRVGridDef& level = defs[kTileLevel];
    const int count = level.tileColumns * level.tileRows;
    WriteFile(path + "/stream.tmp", Stored([&](CArchive& ar) {
                  // Keys ascend from 0 to 1023, each record with a 12-byte header before its
                  // payload.
                  for (int key = 0; key < count; ++key) {
                      ar.WriteInt32(level.levelId);
                      ar.WriteInt32(key);
                      ar.WriteInt32(static_cast<int32_t>(payload.size()));
                      ar.Write(payload.data(), payload.size());
                  }
              }));
    MergeGridTilesIntoFile(TileFileName((path + "/").c_str(), "mv", level.levelId, 'A'),
                           path + "/stream.tmp", level.levelId, count);
    // Comes after the merge, when the level's tile file has been written. It gets the whole level
    // table but the id of this one level.
    WriteTileIndexFiles(path.c_str(), "mv", defs.data(), static_cast<int>(defs.size()),
                        level.levelId, level.levelId, false);
}

//! The texts over every tile of level 9: eight contour labels (two of them held back), a chart
//! text, a lake name and a city, each file through the merging writer.
inline void WriteChartTexts(const std::string& path) {
    const int32_t levelId = 163840 >> kTileLevel;
    // 32 * 32 = 1024, the same number of keys as the tiles have.
    const int count = (kExtent / kTileWidth) * (kExtent / kTileWidth);
    auto writeRecords = [&](const std::string& file,
                            const std::function<void(CArchive&, int)>& record) {
        WriteFile(path + "/texts.tmp", Stored([&](CArchive& ar) {
                      for (int key = 0; key < count; ++key) {
                          // The payload is built in memory first because its length has to stand
                          // in front of it.
                          const std::vector<uint8_t> payload =
                              Stored([&](CArchive& r) { record(r, key); });
                          ar.WriteInt32(levelId);
                          ar.WriteInt32(key);
                          ar.WriteInt32(static_cast<int32_t>(payload.size()));
                          ar.Write(payload.data(), payload.size());
                      }
                  }));
        // The merge must be done before the next call, which overwrites texts.tmp.
        MergeRecordsIntoFile(path + "/" + file, path + "/texts.tmp", levelId, count);
    };
    writeRecords("mvctextA.bin", [](CArchive& ar, int key) {
        for (int label = 0; label < 8; ++label) {
            // Labels 0 to 5 read 5, 10 .. 30; labels 6 and 7 read 13 and 14, off the steps of
            // five.
            const int depth = label < 6 ? 5 * (label + 1) : 7 + label;
            const std::string text = std::to_string(depth);
            for (size_t c = 0; c < text.size(); ++c) {
                // Three words a character. The first holds the character code above its index: the
                // "0" of "10" gives 0x00300001. The cast to uint8_t keeps a negative char from
                // spilling into the upper bits.
                ar.WriteUInt32(uint32_t(uint8_t(text[c])) << 16 | uint32_t(c));
                const uint32_t x = 600 + 1100 * uint32_t(label) + 80 * uint32_t(c);
                const uint32_t y = 1000 + 1000 * uint32_t((label + key) % 8);
                // x fills the lower half and y the upper. They can't overlap, since x reaches 8380
                // at most and y 8000. Adding the key to the label moves the rows from tile to
                // tile.
                ar.WriteUInt32(x | y << 16);
                ar.WriteUInt32(uint32_t(label * 20) << 16 | 18u);
            }
        }
    });
    auto text64 = [](CArchive& ar, const std::string& text) {
        char field[64] = {};
        // Copies at most 63 characters into a zeroed field. `copy` adds no terminator, so the last
        // byte stays 0 and ends the text.
        text.copy(field, sizeof field - 1);
        ar.Write(field, sizeof field);
    };
    writeRecords("mvpnts.bin", [&](CArchive& ar, int key) {
        ar.WriteInt32(key);
        ar.WriteInt32(0);
        ar.WriteInt32(1);
        ar.WriteZeros(20);
        ar.WriteInt32(-1);
        ar.WriteInt16(1);
        ar.WriteInt16(1);
        ar.WriteInt16(3000);
        ar.WriteInt16(7000);
        text64(ar, "Landing " + std::to_string(key));
    });
    for (const auto& [file, type, name] :
         {std::tuple{"mvlnames.bin", 2, "Lake"}, std::tuple{"mvcities.bin", 1, "Town"}}) {
        // Captures the loop's names by reference, which works because `writeRecords` has finished
        // with the callback before it returns.
        writeRecords(file, [&](CArchive& ar, int key) {
            const std::string text = std::string(name) + " " + std::to_string(key);
            ar.WriteInt32(key);
            ar.WriteInt32(0);
            ar.WriteInt32(1);
            ar.WriteZeros(24);
            ar.WriteInt32(1000000 + key);
            ar.WriteInt16(static_cast<int16_t>(type));
            // The length of the text itself, not of the 68-byte field at the end: "Lake 17" gives
            // 7.
            ar.WriteInt16(static_cast<int16_t>(text.size()));
            ar.WriteInt16(5000);
            ar.WriteInt16(5000);
            ar.Write("01", 2);
            ar.WriteZeros(2);
            char field[68] = {};
            text.copy(field, sizeof field - 1);
            ar.Write(field, sizeof field);
        });
    }
}

} // namespace scenovar_bench
