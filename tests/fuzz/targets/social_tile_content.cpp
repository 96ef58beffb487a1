// A community tile's content behind its cipher: the input is the plain content (a count, then
// 20-byte soundings). It is enciphered with fixed key material as the service would, so the
// cache's reader passes the tag check with it and decodes it; the soundings are then drawn as
// the map draws a cached tile. The decoder alone and the whole read must agree.
#include "fuzz_target.h"
#include "layers/social_tile_cipher.h"
#include "layers/social_tiles.h"
#include "platform/dc.h"

#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string part1 = "00112233445566778899aabbccddeeff";
    static const std::string part2 = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    constexpr uint32_t kKey = 0x12345678u, kStamp = 0x5F000000u;
    const std::span<const unsigned char> plain(data, size);
    const auto file = social::EncipherTileContent(plain, kKey, kStamp, part1, part2);
    if (!file || file->size() != size + social::kTileHeader + social::kTileTag ||
        social::TileStamp(*file) != kStamp)
        std::abort();
    const auto decoded = social::DecodeTileContent(plain);
    const auto read = social::DecipherTile(*file, kKey, part1, part2);
    if (decoded.has_value() != read.has_value()) std::abort();
    if (!read) return 0;
    if (read->size() * 20 + 4 != size || decoded->size() != read->size()) std::abort();

    static QImage image(64, 48, QImage::Format_RGB32);
    CDC dc(image);
    CKvrData topLeft;
    topLeft.lat = 57.71;
    topLeft.lon = 11.97;
    for (const double scale : {0.0, 0.5, 40.0})
        CSocialTiles::DrawSoundings(dc, *read, topLeft, scale);
    return 0;
}
