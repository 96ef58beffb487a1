// Frames through the public interface: the EGL handle, scene initialisation, read-back into a
// buffer and into an image record, the viewport and frames from another thread.
#include "scenovar/gl_test_env.h"
#include "scenovar/scene/scenovar.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xA5;

// An EGL handle on a target of the given size, released at the end.
struct EglFixture {
    BRVTarget target;
    void* egl = nullptr;
    EglFixture(int width, int height) : target{width, height} {
        egl = BRV3dlibinitializeEGL(&target);
    }
    ~EglFixture() {
        if (egl) BRV3dlibterminateEGL(egl);
    }
};

// A scene initialised on a handle, deleted at the end.
struct SceneFixture {
    void* scene = nullptr;
    SceneFixture(int mode, void* egl) {
        scene = BRV3dlibCreateScene(mode);
        init = BRV3dlibInitScene(scene, egl);
    }
    ~SceneFixture() {
        if (scene) BRV3dlibDeleteScene(scene);
    }
    int init = -1;
};

// Every pixel within 1 of the colour; the count of those that are not.
int PixelsOff(const std::vector<uint8_t>& pixels, size_t count, const uint8_t rgba[4]) {
    int off = 0;
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(pixels[4 * i + c] - rgba[c]) > 1) {
                ++off;
                break;
            }
    return off;
}

const uint8_t kBackground[4] = {51, 102, 153, 255};

TEST(ScenovarFrame, EglHandleLeavesNoContextCurrentAndInjectsNothing) {
    ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
    EglFixture e(100, 50);
    ASSERT_NE(e.egl, nullptr);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // The handle's words: display, context, no surface.
    void* const* words = static_cast<void* const*>(e.egl);
    EXPECT_NE(words[0], nullptr);
    EXPECT_NE(words[1], nullptr);
    EXPECT_EQ(words[2], EGL_NO_SURFACE);
    // A target without area gets no handle.
    BRVTarget empty{0, 50};
    EXPECT_EQ(BRV3dlibinitializeEGL(&empty), nullptr);
}

TEST(ScenovarFrame, EveryModeInitialises) {
    EglFixture e(100, 50);
    ASSERT_NE(e.egl, nullptr);
    for (int mode = 0; mode <= 4; ++mode) {
        SceneFixture s(mode, e.egl);
        ASSERT_NE(s.scene, nullptr);
        EXPECT_EQ(s.init, 0) << "mode " << mode;
        EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "mode " << mode;
    }
    EXPECT_EQ(BRV3dlibInitScene(nullptr, e.egl), 0);
}

TEST(ScenovarFrame, EmptySceneReadsBackTheBackground) {
    EglFixture e(100, 50);
    ASSERT_NE(e.egl, nullptr);
    SceneFixture s(2, e.egl);
    ASSERT_EQ(s.init, 0);
    BRV3dlibSetBackgroundColor(s.scene, CLR{0.2f, 0.4f, 0.6f});
    BRV3dlibSetSceneHeightWidth(s.scene, 100, 50);

    // Exactly width x height x 4 bytes are written.
    std::vector<uint8_t> buffer(20000 + 64, kGuard);
    EXPECT_EQ(BRV3dlibDrawScene2Buf(s.scene, buffer.data()), 0);
    EXPECT_EQ(PixelsOff(buffer, 5000, kBackground), 0);
    for (size_t i = 20000; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << i;
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

    // The frame copied into an image record.
    EXPECT_EQ(BRV3dlibDrawScene(s.scene), 0);
    EXPECT_EQ(BRV3dlibDisplayScene(s.scene, nullptr), EGL_TRUE);
    std::vector<uint8_t> pixels(20000, 0);
    BRVImage image{100, 50, pixels.data()};
    EXPECT_EQ(BRV3dlibDisplayScene2Hbmp(s.scene, &image), 0x3000);
    EXPECT_EQ(PixelsOff(pixels, 5000, kBackground), 0);
    // Another size is refused and nothing is written.
    std::vector<uint8_t> other(99 * 50 * 4, kGuard);
    BRVImage wrong{99, 50, other.data()};
    EXPECT_EQ(BRV3dlibDisplayScene2Hbmp(s.scene, &wrong), EGL_BAD_MATCH);
    for (uint8_t b : other) ASSERT_EQ(b, kGuard);
    EXPECT_EQ(BRV3dlibDisplayScene2Hbmp(nullptr, &image), 3);

    // A viewport larger than the target enlarges the frame, which reads back whole.
    BRV3dlibSetSceneHeightWidth(s.scene, 300, 200);
    std::vector<uint8_t> large(300 * 200 * 4, 0);
    EXPECT_EQ(BRV3dlibDrawScene2Buf(s.scene, large.data()), 0);
    EXPECT_EQ(PixelsOff(large, 300 * 200, kBackground), 0);
}

TEST(ScenovarFrame, FramesFromAnotherThread) {
    EglFixture e(64, 32);
    ASSERT_NE(e.egl, nullptr);
    SceneFixture s(2, e.egl);
    ASSERT_EQ(s.init, 0);
    BRV3dlibSetSceneHeightWidth(s.scene, 64, 32);
    BRV3dlibSetBackgroundColor(s.scene, CLR{0.2f, 0.4f, 0.6f});
    std::vector<uint8_t> first(64 * 32 * 4, 0);
    ASSERT_EQ(BRV3dlibDrawScene2Buf(s.scene, first.data()), 0);
    ASSERT_EQ(PixelsOff(first, 64 * 32, kBackground), 0);

    // The next frames come from a worker; the calls never overlap.
    std::vector<uint8_t> second(64 * 32 * 4, 0);
    int results[3] = {-1, -1, -1};
    std::thread worker([&] {
        BRV3dlibSetBackgroundColor(s.scene, CLR{1.0f, 0.0f, 0.0f});
        results[0] = BRV3dlibDrawScene2Buf(s.scene, second.data());
        results[1] = BRV3dlibDrawScene(s.scene);
        results[2] = BRV3dlibHaveActiveScene();
    });
    worker.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], 0);
    const uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_EQ(PixelsOff(second, 64 * 32, red), 0);
    // And back on this thread.
    BRV3dlibSetBackgroundColor(s.scene, CLR{0.2f, 0.4f, 0.6f});
    ASSERT_EQ(BRV3dlibDrawScene2Buf(s.scene, first.data()), 0);
    EXPECT_EQ(PixelsOff(first, 64 * 32, kBackground), 0);
}

TEST(ScenovarFrame, SceneWithoutContextDrawsNothing) {
    void* scene = BRV3dlibCreateScene(2);
    ASSERT_NE(scene, nullptr);
    BRV3dlibSetSceneHeightWidth(scene, 4, 4);
    std::vector<uint8_t> buffer(64, kGuard);
    EXPECT_EQ(BRV3dlibDrawScene2Buf(scene, buffer.data()), 0);
    for (uint8_t b : buffer) EXPECT_EQ(b, kGuard);
    EXPECT_EQ(BRV3dlibDrawScene(scene), 0);
    EXPECT_EQ(BRV3dlibGetSLFromScene(scene), 0);
    EXPECT_EQ(BRV3dlibDisplayScene(scene, nullptr), EGL_FALSE);
    BRVImage image{4, 4, buffer.data()};
    EXPECT_NE(BRV3dlibDisplayScene2Hbmp(scene, &image), 0x3000);
    EXPECT_EQ(BRV3dlibDisplayScene2Hbmp(scene, nullptr), EGL_BAD_PARAMETER);
    for (uint8_t b : buffer) EXPECT_EQ(b, kGuard);
    EXPECT_EQ(BRV3dlibDisplayScene(nullptr, nullptr), 3);
    EXPECT_EQ(BRV3dlibDeleteScene(scene), 0);
}

TEST(ScenovarFrame, SceneOutlivingItsHandleIsStillDeleted) {
    void* scene = BRV3dlibCreateScene(0);
    {
        EglFixture e(16, 16);
        ASSERT_NE(e.egl, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(scene, e.egl), 0);
    }
    // Out of order: the handle is gone. The call reports EGL's error and frees the scene.
    testing::internal::CaptureStderr();
    EXPECT_EQ(BRV3dlibDeleteScene(scene), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("eglGetError() = "), std::string::npos) << err;
}

} // namespace
