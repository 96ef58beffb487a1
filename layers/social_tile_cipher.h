// The community tiles' content cipher. A tile file holds a 32-bit word (not read here), the tile's
// stamp (32-bit little-endian), the enciphered content and a 16-byte authentication tag.
// Key: HKDF-SHA256 over the 32 bytes of the sign-in answer's 64 hex digits, the info being the
// tile's 8-character file name; AES-256-GCM with IV = tile key (LE) | stamp (LE) | 4 zero bytes.
// The plaintext is a uint32 count, then count soundings of latitude (f64), longitude (f64) and
// depth (f32), all little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace social {

struct TileSounding {
    double latitude = 0;
    double longitude = 0;
    float depth = 0;
};

//! The block size the content is deciphered in.
inline constexpr size_t kCipherBlock = 1200;
//! The size of the words before the content and of the tag after it.
inline constexpr size_t kTileHeader = 8;
inline constexpr size_t kTileTag = 16;

//! Splits the 64 hex digits of the sign-in's key material into its two halves; false (halves
//! cleared) unless it is exactly 64 hex digits.
bool SplitKeyMaterial(std::string_view enc, std::string& keyPart, std::string& keyPart2);

//! The 8-character file name of a tile key ("%04X%04X").
std::string TileName(uint32_t key);

//! The AES key of one tile; empty when the key material is not 2 × 32 hex digits.
std::optional<std::array<unsigned char, 32>> TileCipherKey(const std::string& keyPart,
                                                           const std::string& keyPart2,
                                                           uint32_t tileKey);

//! The stamp (word 1) of a tile file's bytes; 0 when too short.
uint32_t TileStamp(std::string_view file);

//! Deciphers and decodes a whole tile file. Nothing when the file is too short, the tag fails or
//! the plaintext is not 4 + count × 20 bytes.
std::optional<std::vector<TileSounding>> DecipherTile(std::string_view file, uint32_t tileKey,
                                                      const std::string& keyPart,
                                                      const std::string& keyPart2);

//! The soundings of a tile's deciphered content (DecipherTile's last step). Nothing unless it is
//! 4 + count × 20 bytes.
std::optional<std::vector<TileSounding>> DecodeTileContent(std::span<const unsigned char> plain);

//! The file of a tile holding `soundings` (for the cache's own tools and the benchmarks).
std::optional<std::string> EncipherTile(const std::vector<TileSounding>& soundings, uint32_t tileKey,
                                        uint32_t stamp, const std::string& keyPart,
                                        const std::string& keyPart2);
//! The file of a tile whose content is `plain` as it stands (EncipherTile's last step).
std::optional<std::string> EncipherTileContent(std::span<const unsigned char> plain,
                                               uint32_t tileKey, uint32_t stamp,
                                               const std::string& keyPart,
                                               const std::string& keyPart2);

} // namespace social
