// Writers of small chart folders for the renderer's tests: setup files, grid definitions, tile
// index files, chart store marker files and lake lists, byte by byte through the archive.
#pragma once

#include "support/byte_helpers.h"
// Constants only: the marker values every chart store carries.
#include "scenovar/data/data_sources.h"

#include <QDir>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct TestGridLevel {
    int32_t levelId = 0;
    int32_t originX = 0, originY = 0, maxX = 0, maxY = 0;
    int32_t tileWidth = 0, tileHeight = 0, tileColumns = 0, tileRows = 0;
    double scale = 0.0;
};

struct TestRect {
    int32_t xmin, ymin, xmax, ymax;
};

//! The 24-byte setup header and an optional tail.
inline Bytes SetupBytes(int32_t zone, const Bytes& tail = {}, const char* prefix = "mv",
                        int32_t firstDepthLevel = 3, char lastLetter = 'B',
                        const char* name = "TESTCHART1") {
    return Stored([&](CArchive& ar) {
        ar.WriteInt32(zone);
        ar.WriteInt32(firstDepthLevel);
        ar.Write(prefix, 2);
        ar.WriteUInt8(static_cast<uint8_t>(lastLetter));
        ar.WriteUInt8(0);
        ar.Write(name, 10);
        ar.WriteZeros(2);
        ar.Write(tail.data(), tail.size());
    });
}

//! A level count, the 44-byte level records and the trailing markers.
inline Bytes GridDefBytes(const std::vector<TestGridLevel>& levels,
                          const std::vector<uint32_t>& markers, int64_t count = -1) {
    return Stored([&](CArchive& ar) {
        ar.WriteUInt32(count >= 0 ? static_cast<uint32_t>(count)
                                  : static_cast<uint32_t>(levels.size()));
        for (const TestGridLevel& g : levels) {
            for (int32_t v : {g.levelId, g.originX, g.originY, g.maxX, g.maxY, g.tileWidth,
                              g.tileHeight, g.tileColumns, g.tileRows})
                ar.WriteInt32(v);
            ar.WriteDouble(g.scale);
        }
        for (uint32_t m : markers) ar.WriteUInt32(m);
    });
}

inline Bytes TileIndexBytes(const std::vector<TestRect>& rects) {
    return Stored([&](CArchive& ar) {
        for (const TestRect& r : rects) {
            ar.WriteInt32(r.xmin);
            ar.WriteInt32(r.ymin);
            ar.WriteInt32(r.xmax);
            ar.WriteInt32(r.ymax);
        }
    });
}

inline Bytes StoreMarkerBytes(int16_t m16 = scenovar::kChartStoreMarker16,
                              int32_t m32 = scenovar::kChartStoreMarker32,
                              double real = scenovar::kChartStoreMarkerReal) {
    return Stored([&](CArchive& ar) {
        ar.WriteInt16(m16);
        ar.WriteInt32(m32);
        ar.WriteDouble(real);
    });
}

inline Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

//! Four levels with scales 100, 50, 20 and 10 and ids 5, 10, 20, 40.
inline std::vector<TestGridLevel> FourLevels() {
    std::vector<TestGridLevel> levels;
    const double scales[] = {100.0, 50.0, 20.0, 10.0};
    int id = 5;
    for (double s : scales) {
        TestGridLevel g;
        g.levelId = id;
        g.originX = 400000;
        g.originY = 6000000;
        g.maxX = 500000;
        g.maxY = 6100000;
        g.tileWidth = 1000 * id;
        g.tileHeight = 1000 * id;
        g.tileColumns = 4;
        g.tileRows = 4;
        g.scale = s;
        levels.push_back(g);
        id *= 2;
    }
    return levels;
}

//! A tile folder "<parent>/<name>" with a setup file, grid definitions (prefix "mv") and the
//! given markers; returns its path.
inline std::string MakeTileFolder(const QString& parent, const QString& name, int32_t zone,
                                  const std::vector<uint32_t>& markers = {},
                                  const std::vector<TestGridLevel>& levels = FourLevels(),
                                  const Bytes& setupTail = {}) {
    const QString dir = parent + "/" + name;
    QDir().mkpath(dir);
    WriteBytes(dir + "/setup.bin", SetupBytes(zone, setupTail));
    WriteBytes(dir + "/mvgrddef.bin", GridDefBytes(levels, markers));
    return dir.toStdString();
}

//! A chart store folder with its marker file (when `marked`); returns its path.
inline std::string MakeChartStore(const QString& parent, const QString& name, bool marked = true) {
    const QString dir = parent + "/" + name;
    QDir().mkpath(dir);
    if (marked) WriteBytes(dir + "/bvinit.bin", StoreMarkerBytes());
    return dir.toStdString();
}

} // namespace testsupport
