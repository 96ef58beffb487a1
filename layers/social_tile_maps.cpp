/*
 * Tracks which tiles are in the local cache and which the server has named, each with its stamp,
 * and converts between positions and tile coordinates. Both sets are arrays of four maps, one per
 * level from 15 down to 12, filled by Enter and read by Find. Those two take no lock themselves;
 * the methods working on the member maps hold m_lock around them. ScanCache rebuilds the cached
 * set from the files in a folder.
 */
#include "layers/social_tile_maps.h"

#include "platform/dir_listing.h"

#include <QFile>

#include <cmath>

#include <vector>

namespace social {

// The limits are exclusive, so 80 already gives 14 and 350 gives 12. The results stay within the
// levels Find accepts.
int LevelForScale(double scale) {
    if (scale < 80) return 15;
    if (scale < 180) return 14;
    if (scale < 350) return 13;
    return 12;
}

// Web Mercator, with y growing southwards and fractions kept: latitude 0, longitude 0 at level 12
// gives 4096 / 2 = 2048 for both. The formula diverges towards the poles and nothing is clamped,
// so the caller must keep the latitude within the projection's range.
void LatLonToTile(double lat, double lon, int level, double* x, double* y) {
    const double n = std::ldexp(1.0, level);
    const double phi = lat * M_PI / 180.0;
    *x = n * (lon + 180.0) / 360.0;
    *y = n * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0;
}

// The inverse of LatLonToTile; whole x and y give the tile's north-west corner.
void TileToLatLon(int level, double x, double y, double* lat, double* lon) {
    const double n = std::ldexp(1.0, level);
    *lon = x / n * 360.0 - 180.0;
    *lat = std::atan(std::sinh(M_PI * (1.0 - 2.0 * y / n))) * 180.0 / M_PI;
}

void TileMaps::AddKnownArea(const CKvrData& box) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_knownAreas.Add(box);
}

bool TileMaps::InsideKnownArea(const CKvrData& box) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // One area must contain the box on all four sides. Equal edges do not count, and two areas
    // that cover it only together are not enough.
    for (const CKvrData& known : m_knownAreas)
        if (box.lat < known.lat && box.aux1 < known.aux1 && box.aux2 > known.aux2 &&
            box.lon > known.lon)
            return true;
    return false;
}

// The stamp belongs to level 15; the three coarser levels only note that something lies below
// them, with stamp 0. For x = 0x1234, y = 0x0567 these are 0x091A/0x02B3, 0x048D/0x0159 and
// 0x0246/0x00AC.
void TileMaps::Enter(std::array<Map, 4>& maps, uint32_t key, uint32_t stamp) {
    maps[0][key] = stamp;
    const uint32_t x = key >> 16, y = key & 0xFFFFu;
    for (int k = 1; k <= 3; ++k)
        maps[static_cast<size_t>(k)].emplace(TileKeyOf(x >> k, y >> k), 0u);
}

std::optional<uint32_t> TileMaps::Find(const std::array<Map, 4>& maps, int level, uint32_t key) {
    if (level < 12 || level > 15) return std::nullopt;
    // Level 15 is index 0 and level 12 index 3. A found stamp of 0 is different from no entry.
    const Map& map = maps[static_cast<size_t>(15 - level)];
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

void TileMaps::EnterCached(uint32_t key, uint32_t stamp) {
    std::lock_guard<std::mutex> guard(m_lock);
    Enter(m_cached, key, stamp);
}

void TileMaps::EnterServer(uint32_t key, uint32_t stamp) {
    std::lock_guard<std::mutex> guard(m_lock);
    Enter(m_server, key, stamp);
}

void TileMaps::ClearCached() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (Map& map : m_cached) map.clear();
}

std::optional<uint32_t> TileMaps::Cached(int level, uint32_t key) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return Find(m_cached, level, key);
}

std::optional<uint32_t> TileMaps::Server(int level, uint32_t key) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return Find(m_server, level, key);
}

int TileMaps::ScanCache(const QString& folder) {
    std::vector<platform::DirEntry> entries;
    platform::ListFolder(folder, QStringLiteral("*.mvt"), &entries);
    // Filled without the lock, so other threads are not held up while the files are read.
    std::array<Map, 4> found;
    int count = 0;
    for (const platform::DirEntry& entry : entries) {
        // Eight hex digits and ".mvt" make 12 characters.
        if (entry.isFolder || entry.name.size() != 12 ||
            !entry.name.endsWith(QLatin1String(".mvt"), Qt::CaseInsensitive))
            continue;
        uint32_t key = 0;
        bool hex = true;
        for (qsizetype i = 0; i < 8 && hex; ++i) {
            const char16_t c = entry.name[i].unicode();
            const int v = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                   : -1;
            hex = v >= 0;
            key = key << 4 | static_cast<uint32_t>(hex ? v : 0);
        }
        if (!hex)
            continue;
        // A file that cannot be opened or is shorter than 8 bytes is still entered and counted,
        // with stamp 0.
        uint32_t stamp = 0;
        QFile file(folder + QLatin1Char('/') + entry.name);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(8);
            if (head.size() == 8) {
                const auto* b = reinterpret_cast<const unsigned char*>(head.constData()) + 4;
                stamp = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
        }
        Enter(found, key, stamp);
        ++count;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Replaces the whole set, so tiles whose files are gone drop out.
    m_cached = std::move(found);
    return count;
}

} // namespace social
