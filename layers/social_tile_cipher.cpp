/*
 * Converts community tile files to soundings and back. Reading goes from DecipherTile, which
 * derives the tile's key, deciphers and checks the tag, to DecodeTileContent, which checks the
 * layout and unpacks the records. Writing mirrors it: EncipherTile packs the records and
 * EncipherTileContent enciphers them and lays out the file. Both directions share TileCipherKey,
 * Iv and the little-endian helpers, so a change to any of these makes existing files unreadable.
 */
#include "layers/social_tile_cipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace social {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `out` needs room for half as many bytes as there are digits; 32 digits fill 16. On false, part
// of it may already be written.
bool HexBytes(std::string_view hex, unsigned char* out) {
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return hex.size() % 2 == 0;
}

// Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02 01.
void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetLe32(const unsigned char* p) {
    // Each byte is widened before its shift; a plain unsigned char would become a signed int, and
    // a high byte of 0x80 or more shifted by 24 would reach the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t GetLe64(const unsigned char* p) {
    return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32;
}
void PutLe64(unsigned char* p, uint64_t v) {
    PutLe32(p, static_cast<uint32_t>(v));
    PutLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

std::array<unsigned char, 12> Iv(uint32_t tileKey, uint32_t stamp) {
    // The braces zero the whole array, which supplies the last 4 bytes that are not written below.
    std::array<unsigned char, 12> iv{};
    PutLe32(iv.data(), tileKey);
    PutLe32(iv.data() + 4, stamp);
    return iv;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

bool SplitKeyMaterial(std::string_view enc, std::string& keyPart, std::string& keyPart2) {
    keyPart.clear();
    keyPart2.clear();
    if (enc.size() != 64) return false;
    // All digits are checked before either half is assigned, so a bad last digit cannot leave a
    // half filled.
    for (char c : enc)
        if (HexValue(c) < 0) return false;
    keyPart.assign(enc.substr(0, 32));
    keyPart2.assign(enc.substr(32));
    return true;
}

std::string TileName(uint32_t key) {
    char name[16];
    // Key 0x0A1B002C gives "0A1B002C". The text also goes into the key derivation, so its upper
    // case and zero padding are part of the file format.
    std::snprintf(name, sizeof name, "%04X%04X", key >> 16, key & 0xFFFF);
    return name;
}

std::optional<std::array<unsigned char, 32>> TileCipherKey(const std::string& keyPart,
                                                           const std::string& keyPart2,
                                                           uint32_t tileKey) {
    if (keyPart.size() != 32 || keyPart2.size() != 32) return std::nullopt;
    unsigned char ikm[32];
    if (!HexBytes(keyPart, ikm) || !HexBytes(keyPart2, ikm + 16)) return std::nullopt;
    std::string info = TileName(tileKey);
    std::array<unsigned char, 32> key{};
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf) return std::nullopt;
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so this one can be released at once.
    EVP_KDF_free(kdf);
    if (!ctx) return std::nullopt;
    char digest[] = "SHA256";
    // The parameters only point at digest, ikm and info, so these must stay alive until
    // EVP_KDF_derive returns. A digest size of 0 lets OpenSSL measure the string itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, ikm, sizeof ikm),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = EVP_KDF_derive(ctx, key.data(), key.size(), params) == 1;
    EVP_KDF_CTX_free(ctx);
    OPENSSL_cleanse(ikm, sizeof ikm);
    if (!ok) return std::nullopt;
    return key;
}

uint32_t TileStamp(std::string_view file) {
    if (file.size() < kTileHeader) return 0;
    return GetLe32(reinterpret_cast<const unsigned char*>(file.data()) + 4);
}

std::optional<std::vector<TileSounding>> DecipherTile(std::string_view file, uint32_t tileKey,
                                                      const std::string& keyPart,
                                                      const std::string& keyPart2) {
    // This also keeps the subtraction for contentSize from wrapping. A file of exactly 24 bytes
    // passes with empty content and is turned down later by DecodeTileContent.
    if (file.size() < kTileHeader + kTileTag) return std::nullopt;
    auto key = TileCipherKey(keyPart, keyPart2, tileKey);
    if (!key) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // The stamp is taken from the file's own header, so a changed stamp gives another IV and the
    // tag check fails.
    const auto iv = Iv(tileKey, TileStamp(file));
    const size_t contentSize = file.size() - kTileHeader - kTileTag;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::vector<unsigned char> plain(contentSize + kCipherBlock);
    int produced = 0;
    // The cipher is chosen first, then the IV length, then key and IV, because the IV is read
    // using the length set before it.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key->data(), iv.data()) != 1)
        return std::nullopt;
    // The context has its own expanded key by now and no longer needs this copy.
    OPENSSL_cleanse(key->data(), key->size());
    size_t out = 0;
    // The blocks form one continuous stream: content of 3000 bytes is handed over as 1200, 1200
    // and 600.
    for (size_t at = 0; at < contentSize; at += kCipherBlock) {
        const size_t n = std::min(kCipherBlock, contentSize - at);
        if (EVP_DecryptUpdate(ctx.get(), plain.data() + out, &produced, bytes + kTileHeader + at,
                              static_cast<int>(n)) != 1)
            return std::nullopt;
        out += static_cast<size_t>(produced);
    }
    unsigned char tag[kTileTag];
    std::memcpy(tag, bytes + file.size() - kTileTag, kTileTag);
    // The tag has to be set before EVP_DecryptFinal_ex, which does the comparison. Until that
    // succeeds, the bytes in `plain` are unverified and must not be decoded.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTileTag, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + out, &produced) != 1)
        return std::nullopt; // the tag failed: nothing of the tile is used
    out += static_cast<size_t>(produced);
    return DecodeTileContent(std::span<const unsigned char>(plain.data(), out));
}

std::optional<std::vector<TileSounding>> DecodeTileContent(std::span<const unsigned char> plain) {
    if (plain.size() < 4) return std::nullopt;
    const uint32_t count = GetLe32(plain.data());
    // Dividing the size avoids count * 20, which could overflow 32 bits. With 44 bytes, 40 / 20 =
    // 2, so the count must be 2. The check comes before the allocation, which therefore cannot
    // exceed what the data holds. Four bytes with a count of 0 give an empty list, not a failure.
    if ((plain.size() - 4) % 20 != 0 || (plain.size() - 4) / 20 != count) return std::nullopt;
    std::vector<TileSounding> soundings(count);
    const unsigned char* p = plain.data() + 4;
    for (uint32_t i = 0; i < count; ++i, p += 20) {
        const uint64_t lat = GetLe64(p), lon = GetLe64(p + 8);
        const uint32_t depth = GetLe32(p + 16);
        // Copying the bits keeps the exact floating-point value and avoids reading one type
        // through a pointer to another.
        std::memcpy(&soundings[i].latitude, &lat, 8);
        std::memcpy(&soundings[i].longitude, &lon, 8);
        std::memcpy(&soundings[i].depth, &depth, 4);
    }
    return soundings;
}

std::optional<std::string> EncipherTile(const std::vector<TileSounding>& soundings, uint32_t tileKey,
                                        uint32_t stamp, const std::string& keyPart,
                                        const std::string& keyPart2) {
    // Each sounding takes 8 + 8 + 4 bytes, so two need 4 + 40 = 44, the size DecodeTileContent
    // expects.
    std::vector<unsigned char> plain(4 + soundings.size() * 20);
    PutLe32(plain.data(), static_cast<uint32_t>(soundings.size()));
    unsigned char* p = plain.data() + 4;
    for (const TileSounding& s : soundings) {
        uint64_t lat, lon;
        uint32_t depth;
        std::memcpy(&lat, &s.latitude, 8);
        std::memcpy(&lon, &s.longitude, 8);
        std::memcpy(&depth, &s.depth, 4);
        PutLe64(p, lat);
        PutLe64(p + 8, lon);
        PutLe32(p + 16, depth);
        p += 20;
    }
    return EncipherTileContent(plain, tileKey, stamp, keyPart, keyPart2);
}

// Does not look at the layout of `plain`, so it can also produce a file that deciphers correctly
// but that DecodeTileContent rejects. GCM must not use one key and IV for two different contents,
// so changed content for the same tile and key material needs a new stamp.
std::optional<std::string> EncipherTileContent(std::span<const unsigned char> plain,
                                               uint32_t tileKey, uint32_t stamp,
                                               const std::string& keyPart,
                                               const std::string& keyPart2) {
    auto key = TileCipherKey(keyPart, keyPart2, tileKey);
    if (!key) return std::nullopt;
    const auto iv = Iv(tileKey, stamp);
    // The zero fill leaves the first word 0. For 44 bytes of content the file has 68: content from
    // offset 8, tag from offset 52.
    std::string file(kTileHeader + plain.size() + kTileTag, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    PutLe32(bytes + 4, stamp);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int produced = 0, total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key->data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes + kTileHeader, &produced, plain.data(),
                          static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    total = produced;
    // The tag exists only after the final call, so it is fetched second and written over the last
    // 16 bytes.
    if (EVP_EncryptFinal_ex(ctx.get(), bytes + kTileHeader + total, &produced) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTileTag, bytes + file.size() - kTileTag) != 1)
        return std::nullopt;
    OPENSSL_cleanse(key->data(), key->size());
    return file;
}

} // namespace social
