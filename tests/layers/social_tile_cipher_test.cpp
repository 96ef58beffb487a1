/*
 * Checks the tile cipher against files enciphered by a separate Python script, so that an error
 * shared by our own encipher and decipher cannot hide. PythonTile runs the script and returns the
 * file's bytes; the tests split the key material, decipher the file and then spoil one thing at a
 * time. A refused tile gives no result at all, which differs from a valid tile with no soundings.
 */
#include "layers/social_tile_cipher.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace social;

namespace {

const std::string kSocialTileCipherEnc =
    "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// The file python3-cryptography writes for the soundings.
std::string PythonTile(uint32_t key, uint32_t stamp, const QStringList& points) {
    QTemporaryDir dir;
    const QString out = dir.filePath("t.mvt");
    QProcess p;
    p.start("python3", QStringList{QStringLiteral(MAREVO_LAYERS_TEST_DIR "/encipher_tile.py"),
                                   QString::fromStdString(kSocialTileCipherEnc),
                                   QString::number(key), QString::number(stamp), out} +
                           points);
    // ASSERT macros need a function that returns void, so a failure is recorded here and an empty
    // string returned, which callers can test for.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().constData();
        return {};
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

} // namespace

TEST(SocialTileCipher, DeciphersWhatPythonCryptographyEnciphered) {
    std::string part1, part2;
    ASSERT_TRUE(SplitKeyMaterial(kSocialTileCipherEnc, part1, part2));
    // The first half of the tile name goes into the upper 16 bits, giving 0x45A12B07.
    const uint32_t key = (0x45A1u << 16) | 0x2B07u;
    const std::string file = PythonTile(key, 1234567, {"59.5,10.25,3.5", "-33.125,151.0625,12.75"});
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(TileStamp(file), 1234567u);
    auto soundings = DecipherTile(file, key, part1, part2);
    ASSERT_TRUE(soundings);
    ASSERT_EQ(soundings->size(), 2u);
    // Exact comparison works because the chosen values, such as 59.5 and 151.0625, have exact
    // binary forms.
    EXPECT_EQ((*soundings)[0].latitude, 59.5);
    EXPECT_EQ((*soundings)[0].longitude, 10.25);
    EXPECT_EQ((*soundings)[0].depth, 3.5f);
    EXPECT_EQ((*soundings)[1].latitude, -33.125);
    EXPECT_EQ((*soundings)[1].depth, 12.75f);
    // Our own encipher gives the same bytes (a GCM IV and key fix the output).
    EXPECT_EQ(EncipherTile(*soundings, key, 1234567, part1, part2), file);
    // The same file under another tile name, or with another key, deciphers to nothing.
    EXPECT_FALSE(DecipherTile(file, key + 1, part1, part2));
    // Swapping the two parts keeps the same digits but must produce a different key.
    EXPECT_FALSE(DecipherTile(file, key, part2, part1));
}

TEST(SocialTileCipher, AFlippedByteATruncatedFileOrABadCountAddNothing) {
    std::string part1, part2;
    ASSERT_TRUE(SplitKeyMaterial(kSocialTileCipherEnc, part1, part2));
    const uint32_t key = 0x12345678;
    std::vector<TileSounding> points(100);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {50.0 + i * 1e-4, 8.0 + i * 1e-4, float(i)}; // 2,004 bytes: two blocks
    const auto file = EncipherTile(points, key, 77, part1, part2);
    ASSERT_TRUE(file);
    ASSERT_TRUE(DecipherTile(*file, key, part1, part2));
    // Every byte after word 0 takes part: the stamp through the IV, the content, the tag.
    for (size_t at = 4; at < file->size(); at += 97) {
        // Each round spoils a fresh copy, so one flipped bit is the only difference. The step of
        // 97 samples the file instead of trying each byte.
        std::string bad = *file;
        bad[at] = static_cast<char>(bad[at] ^ 0x01);
        EXPECT_FALSE(DecipherTile(bad, key, part1, part2)) << at;
    }
    // Seven bytes end inside the stamp, which fills bytes 4 to 7; the last size lacks a single
    // byte of the tag.
    for (size_t size : {size_t(0), size_t(7), size_t(23), file->size() - 1})
        EXPECT_FALSE(DecipherTile(file->substr(0, size), key, part1, part2)) << size;
    // A correctly sealed plaintext whose count disagrees with its size.
    for (const char* count : {"count=2", "count=0", "count=4294967295"}) {
        // The plaintext holds one sounding and its tag is valid, so only the count can cause the
        // refusal. 4294967295 soundings of 20 bytes would also overflow a 32-bit size.
        const std::string lying = PythonTile(key, 5, {count, "1,2,3"});
        ASSERT_FALSE(lying.empty());
        EXPECT_FALSE(DecipherTile(lying, key, part1, part2)) << count;
    }
    // The same point with its true count deciphers, which shows the script and key were not to
    // blame above.
    EXPECT_TRUE(DecipherTile(PythonTile(key, 5, {"1,2,3"}), key, part1, part2));
    // No soundings at all is a valid, empty tile.
    auto none = DecipherTile(PythonTile(key, 5, {}), key, part1, part2);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(SocialTileCipher, KeyMaterialMustBe64HexDigits) {
    std::string a, b;
    EXPECT_FALSE(SplitKeyMaterial(kSocialTileCipherEnc.substr(1), a, b));
    EXPECT_FALSE(SplitKeyMaterial(kSocialTileCipherEnc + "0", a, b));
    EXPECT_FALSE(SplitKeyMaterial(std::string(63, 'a') + "g", a, b));
    // After the failed splits of 63 digits, 65 digits and a stray "g", neither output has been
    // written.
    EXPECT_TRUE(a.empty() && b.empty());
    EXPECT_FALSE(TileCipherKey("", "", 1));
    EXPECT_EQ(TileName(0x00AB0C0D), "00AB0C0D");
}
