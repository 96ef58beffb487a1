// The community tiles known to the client: the cached tiles and the tiles the service listed, at
// levels 15, 14, 13 and 12. At level 15 a tile's value is its stamp; a coarser entry only marks
// that some level-15 tile lies below it. One mutex guards all eight maps and the areas whose tile
// list was fetched, as the tile-list thread fills them while the user-interface thread draws from
// them.
#pragma once

#include "app/records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace social {

//! The tile level the outlines use at a view scale: 15 below 80, 14 below 180, 13 below 350,
//! else 12.
int LevelForScale(double scale);
//! The web-Mercator tile coordinates (spherical, 2^level tiles per side) of a position.
void LatLonToTile(double lat, double lon, int level, double* x, double* y);
//! The position of tile coordinates (x, y) at `level`: lat and lon of the tile corner.
void TileToLatLon(int level, double x, double y, double* lat, double* lon);

//! The key of tile (x, y): x × 65536 + y.
inline uint32_t TileKeyOf(uint32_t x, uint32_t y) {
    return (x & 0xFFFFu) << 16 | (y & 0xFFFFu);
}

class TileMaps {
public:
    //! Enters a level-15 tile with its stamp and its ancestors at levels 14, 13 and 12.
    void EnterCached(uint32_t key, uint32_t stamp);
    void EnterServer(uint32_t key, uint32_t stamp);
    void ClearCached();
    //! The value of `key` at `level` (12 to 15), if present.
    std::optional<uint32_t> Cached(int level, uint32_t key) const;
    std::optional<uint32_t> Server(int level, uint32_t key) const;

    //! Rebuilds the cached maps from the "*.mvt" files of `folder` (no subfolders): a file named
    //! by 8 hex digits, its stamp the file's second 32-bit word (0 when it cannot be read). Other
    //! names are skipped. Returns the number of tiles entered.
    int ScanCache(const QString& folder);

    //! Remembers a box (lat north, lon west, aux1 east, aux2 south) whose tiles were listed.
    void AddKnownArea(const CKvrData& box);
    //! Whether the box lies strictly inside one of the known areas: its north and east below,
    //! its south and west above the known box's.
    bool InsideKnownArea(const CKvrData& box) const;

private:
    using Map = std::unordered_map<uint32_t, uint32_t>;
    static void Enter(std::array<Map, 4>& maps, uint32_t key, uint32_t stamp);
    static std::optional<uint32_t> Find(const std::array<Map, 4>& maps, int level, uint32_t key);

    mutable std::mutex m_lock;
    std::array<Map, 4> m_cached; // levels 15, 14, 13, 12
    std::array<Map, 4> m_server;
    CKvrDataArray m_knownAreas;
};

} // namespace social
