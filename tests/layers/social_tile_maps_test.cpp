/*
 * Checks the per-level maps of listed and cached tiles, which are filled from the server list or a
 * folder scan. A lookup gives an optional stamp, so 0 means present and differs from no entry. The
 * last test reads while another thread writes.
 */
#include "layers/social_tile_maps.h"

#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <thread>

using namespace social;

TEST(SocialTileMaps, LevelFollowsTheScale) {
    // Each limit belongs to the coarser level: 79 is still level 15, 80 already 14.
    const std::pair<double, int> cases[] = {{0, 15}, {79, 15}, {80, 14}, {179, 14}, {180, 13},
                                            {349, 13}, {350, 12}, {5000, 12}};
    for (const auto& [scale, level] : cases)
        EXPECT_EQ(LevelForScale(scale), level) << scale;
}

TEST(SocialTileMaps, ListedTilesFillLevelFifteenAndTheirAncestors) {
    TileMaps maps;
    maps.EnterServer(TileKeyOf(17001, 9003), 55);
    EXPECT_EQ(maps.Server(15, TileKeyOf(17001, 9003)), 55u);
    EXPECT_EQ(maps.Server(14, TileKeyOf(17001 >> 1, 9003 >> 1)), 0u);
    EXPECT_EQ(maps.Server(13, TileKeyOf(17001 >> 2, 9003 >> 2)), 0u);
    EXPECT_EQ(maps.Server(12, TileKeyOf(17001 >> 3, 9003 >> 3)), 0u);
    // Level 14 knows the tile only by its halved coordinates (8500, 4501).
    EXPECT_FALSE(maps.Server(14, TileKeyOf(17001, 9003)));
    EXPECT_FALSE(maps.Cached(15, TileKeyOf(17001, 9003)));
    EXPECT_FALSE(maps.Server(11, 0));
}

TEST(SocialTileMaps, ScanCacheReadsNamesAndStampsAndSkipsTheRest) {
    testsupport::TempDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The stamp is the little-endian word at offset 4: 39 30 00 00 is 0x3039, or 12345. The
    // explicit length keeps the zero bytes.
    write("4268232B.mvt", QByteArray("\0\0\0\0\x39\x30\0\0rest", 12)); // stamp 12345
    write("00010002.mvt", QByteArray("\0\0\0", 3));                    // too short: stamp 0
    write("XYZ00002.mvt", QByteArray(8, '\0'));
    write("123.mvt", QByteArray(8, '\0'));
    // Eight characters long, but a sign is not a hex digit.
    write("+1234567.mvt", QByteArray(8, '\0'));
    write("12345678.txt", QByteArray(8, '\0'));
    TileMaps maps;
    maps.EnterCached(TileKeyOf(1, 1), 9); // gone after the scan
    EXPECT_EQ(maps.ScanCache(dir.path()), 2);
    EXPECT_EQ(maps.Cached(15, 0x4268232Bu), 12345u);
    EXPECT_EQ(maps.Cached(15, 0x00010002u), 0u);
    EXPECT_EQ(maps.Cached(12, TileKeyOf(0x4268 >> 3, 0x232B >> 3)), 0u);
    EXPECT_FALSE(maps.Cached(15, TileKeyOf(1, 1)));
    EXPECT_EQ(maps.ScanCache(dir.file("missing")), 0);
}

TEST(SocialTileMaps, ListingWhileAnotherThreadReads) {
    TileMaps maps;
    std::thread writer([&] {
        for (uint32_t i = 0; i < 5000; ++i)
            maps.EnterServer(TileKeyOf(17000 + i % 64, 9000 + i / 64), i);
    });
    size_t seen = 0;
    // These eight level 12 tiles, x 2125 to 2132, are ancestors of the writer's first rows. How
    // many are seen depends on timing, so the count is not checked.
    for (int round = 0; round < 1000; ++round)
        for (uint32_t x = 0; x < 8; ++x)
            seen += maps.Server(12, TileKeyOf((17000 >> 3) + x, 9000 >> 3)).has_value();
    // Only after the join is the last entry, tile (17007, 9078), certain to be there.
    writer.join();
    EXPECT_EQ(maps.Server(15, TileKeyOf(17000 + 4999 % 64, 9000 + 4999 / 64)), 4999u);
    (void)seen;
}
