// BRV3dlibHaveActiveScene may be polled from any thread while scenes come and go.
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/scenovar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace scenovar;

TEST(ScenovarActiveScene, PolledDuringCreatesAndDeletes) {
    BRVScene* drawn = CreateScene(kModeLegacy2d);
    ASSERT_NE(drawn, nullptr);
    std::atomic<bool> stop{false}, drawing{false}, seen{false};
    std::thread poller([&] {
        while (!stop.load()) {
            if (BRV3dlibHaveActiveScene() == 1 && drawing.load()) seen.store(true);
        }
    });
    // The busy scope outlives the span in which `drawing` is true, so a poll counts only while
    // this thread holds the scene busy.
    std::thread drawer([&] {
        SceneBusyScope busy(drawn);
        drawing.store(true);
        // The deadline turns a poller that never sees 1 into a failed expectation instead of a
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!seen.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        drawing.store(false);
    });
    for (int i = 0; i < 60; ++i) {
        // Sixty rounds cycle through modes 0 to 4, twelve scenes each.
        void* s = BRV3dlibCreateScene(i % 5);
        EXPECT_NE(s, nullptr);
        BRV3dlibSetScale(s, 2.0f);
        EXPECT_EQ(BRV3dlibDeleteScene(s), 0);
    }
    // Join the drawer before stopping the poller, because only the poller sets `seen`, which ends
    // the drawer's wait early.
    drawer.join();
    stop.store(true);
    poller.join();
    EXPECT_TRUE(seen.load());
    EXPECT_EQ(BRV3dlibHaveActiveScene(), 0);
    EXPECT_EQ(drawn->busy.load(), 0);
    DestroyScene(drawn);
}
