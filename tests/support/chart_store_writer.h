// Writes small chart stores for tests and seeds: the marker file of the store folder and, in the
// lake's folder, "index.bin" (a top block over second-level blocks of up to 64 entries, closed by
// an entry above every key) and "data.bin" (LZO1X records), from tile bytes built here.
// Independent of the reader: liblzo2 directly and byte writers.
#pragma once

#include "platform/archive.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace storetest {

inline std::vector<uint8_t> Bytes(const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    write(ar);
    ar.Close();
    return out;
}

//! A chain of plain points.
inline std::vector<uint8_t> PlainChain(const std::vector<std::pair<int, int>>& points) {
    return Bytes([&](CArchive& ar) {
        ar.WriteInt16(static_cast<int16_t>(2 * points.size()));
        ar.WriteInt16(static_cast<int16_t>(points.size()));
        for (auto [x, y] : points) {
            ar.WriteUInt8(static_cast<uint8_t>(x));
            ar.WriteUInt8(static_cast<uint8_t>(y));
        }
    });
}

//! A delta-coded chain: the first point, then the step bytes as they are.
inline std::vector<uint8_t> DeltaChain(int x, int y, const std::vector<uint8_t>& steps) {
    return Bytes([&](CArchive& ar) {
        ar.WriteInt16(static_cast<int16_t>(2 + steps.size()));
        ar.WriteInt16(-1);
        ar.WriteUInt8(static_cast<uint8_t>(x));
        ar.WriteUInt8(static_cast<uint8_t>(y));
        ar.Write(steps.data(), steps.size());
    });
}

//! An area: flags, code, count and references in the widths the flags select.
inline std::vector<uint8_t> Area(uint16_t flags, uint32_t code, const std::vector<int>& refs) {
    return Bytes([&](CArchive& ar) {
        ar.WriteUInt16(flags);
        ar.WriteUInt32(code);
        if (flags & 0x8000) return;
        if (flags & 0x1000)
            ar.WriteUInt16(static_cast<uint16_t>(refs.size()));
        else
            ar.WriteUInt8(static_cast<uint8_t>(refs.size()));
        for (int r : refs) {
            if (flags & 0x6000)
                ar.WriteInt16(static_cast<int16_t>(r));
            else
                ar.WriteInt8(static_cast<int8_t>(r));
        }
    });
}

struct Tile {
    std::vector<std::vector<uint8_t>> areas;
    std::vector<std::vector<uint8_t>> chains;
    std::vector<uint8_t> extra;
    bool hasGrid = false;
    int32_t gridBase = 0;
    std::vector<uint8_t> gridBytes;  // 257 x 257 bytes (base not -99999)
    std::vector<int16_t> gridValues; // 257 x 257 values (base -99999)
    uint16_t polygonCapacity = 256;
    uint32_t vertexCapacity = 4096;

    //! A grid of bytes, all `value`.
    void FlatGrid(int32_t base, uint8_t value) {
        hasGrid = true;
        gridBase = base;
        gridBytes.assign(257 * 257, value);
    }
};

//! The decoded bytes of a tile.
inline std::vector<uint8_t> TileBytes(const Tile& t) {
    std::vector<uint8_t> areas, chains, grid;
    for (const auto& a : t.areas) areas.insert(areas.end(), a.begin(), a.end());
    for (const auto& c : t.chains) chains.insert(chains.end(), c.begin(), c.end());
    if (t.hasGrid) {
        grid = Bytes([&](CArchive& ar) {
            ar.WriteInt32(t.gridBase);
            if (t.gridBase == -99999)
                for (int16_t v : t.gridValues) ar.WriteInt16(v);
            else
                ar.Write(t.gridBytes.data(), t.gridBytes.size());
        });
    }
    const size_t chainsStart = areas.size() + t.extra.size();
    const size_t gridOffset = chainsStart + chains.size();
    return Bytes([&](CArchive& ar) {
        ar.WriteUInt32(0);
        ar.WriteUInt16(static_cast<uint16_t>(areas.size()));
        ar.WriteUInt16(static_cast<uint16_t>(chainsStart));
        ar.WriteUInt16(static_cast<uint16_t>(t.hasGrid ? gridOffset : 0));
        ar.WriteUInt16(static_cast<uint16_t>(t.chains.size()));
        ar.WriteUInt16(t.polygonCapacity);
        ar.WriteUInt16(0);
        ar.WriteUInt32(t.vertexCapacity);
        ar.WriteUInt32(static_cast<uint32_t>(grid.size()));
        ar.Write(areas.data(), areas.size());
        ar.Write(t.extra.data(), t.extra.size());
        ar.Write(chains.data(), chains.size());
        ar.Write(grid.data(), grid.size());
    });
}

struct StoredTile {
    int level = 0;
    uint32_t row = 0, column = 0;
    std::vector<uint8_t> decoded; // TileBytes
};

inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
    static const bool ready = lzo_init() == LZO_E_OK;
    (void)ready;
    std::vector<uint8_t> out(in.size() + in.size() / 16 + 64 + 3);
    std::unique_ptr<uint8_t[]> work(new uint8_t[LZO1X_1_MEM_COMPRESS]);
    lzo_uint n = out.size();
    lzo1x_1_compress(in.data(), in.size(), out.data(), &n, work.get());
    out.resize(n);
    return out;
}

struct StoreFiles {
    std::vector<uint8_t> index, data;
};

//! index.bin and data.bin of the tiles (sorted by level, row, column here).
inline StoreFiles BuildStoreFiles(std::vector<StoredTile> tiles) {
    std::sort(tiles.begin(), tiles.end(), [](const StoredTile& a, const StoredTile& b) {
        return std::tie(a.level, a.row, a.column) < std::tie(b.level, b.row, b.column);
    });
    StoreFiles f;
    std::vector<uint32_t> offsets;
    f.data = Bytes([&](CArchive& ar) {
        uint32_t at = 0;
        for (const StoredTile& t : tiles) {
            const std::vector<uint8_t> packed = Compress(t.decoded);
            offsets.push_back(at);
            ar.WriteUInt32(static_cast<uint32_t>(packed.size()));
            ar.WriteUInt32(static_cast<uint32_t>(t.decoded.size()));
            ar.Write(packed.data(), packed.size());
            at += 8 + static_cast<uint32_t>(packed.size());
        }
    });
    const size_t blocks = (tiles.size() + 63) / 64;
    auto entry = [](CArchive& ar, int level, uint32_t row, uint32_t column, uint32_t value) {
        ar.WriteInt16(static_cast<int16_t>(level));
        ar.WriteUInt32(row);
        ar.WriteUInt32(column);
        ar.WriteUInt16(0);
        ar.WriteUInt32(value);
    };
    f.index = Bytes([&](CArchive& ar) {
        ar.WriteUInt32(0x53544F52);
        ar.WriteUInt16(1);
        ar.WriteUInt16(0);
        ar.WriteInt16(static_cast<int16_t>(blocks + 1));
        const uint32_t firstBlock = 10 + 64 * 16;
        const uint32_t blockBytes = 2 + 64 * 16;
        for (size_t b = 0; b < blocks; ++b) {
            const StoredTile& t = tiles[b * 64];
            entry(ar, t.level, t.row, t.column, firstBlock + static_cast<uint32_t>(b) * blockBytes);
        }
        // Above every key: without it the last block could not be reached.
        entry(ar, 0x7FFF, 0, 0, firstBlock + static_cast<uint32_t>(blocks) * blockBytes);
        ar.WriteZeros((64 - blocks - 1) * 16);
        for (size_t b = 0; b <= blocks; ++b) {
            const size_t n = b < blocks ? std::min<size_t>(64, tiles.size() - b * 64) : 0;
            ar.WriteInt16(static_cast<int16_t>(n));
            for (size_t i = 0; i < n; ++i) {
                const StoredTile& t = tiles[b * 64 + i];
                entry(ar, t.level, t.row, t.column, offsets[b * 64 + i]);
            }
            ar.WriteZeros((64 - n) * 16);
        }
    });
    return f;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

//! The marker file of a chart store folder.
inline std::vector<uint8_t> MarkerFile() {
    return Bytes([](CArchive& ar) {
        ar.WriteInt16(0x5642);
        ar.WriteInt32(0x54524843);
        ar.WriteDouble(2.25);
    });
}

//! Writes the store folder `store` with one lake folder `lake`.
inline bool WriteStore(const std::string& store, const std::string& lake,
                       const std::vector<StoredTile>& tiles) {
    ::mkdir(store.c_str(), 0700);
    const std::string lakeFolder = store + "/" + lake;
    ::mkdir(lakeFolder.c_str(), 0700);
    const StoreFiles f = BuildStoreFiles(tiles);
    return WriteFile(store + "/bvinit.bin", MarkerFile()) &&
           WriteFile(lakeFolder + "/index.bin", f.index) &&
           WriteFile(lakeFolder + "/data.bin", f.data);
}

} // namespace storetest
