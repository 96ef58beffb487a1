// Three full text batches (6,144 glyphs, about what the label table of a full-HD chart frame
// holds) laid out, turned, flushed and read back in a 1920 x 1080 legacy frame. The budget is
// 20 ms on Mesa's software renderer (LP_NUM_THREADS sets its rendering threads).
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/LoadBRVTileData.h"
#include "scenovar/scene/egl_context.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A font of 95 glyphs, 9 x 14 cells on a 256 x 256 page, written as the card would hold it.
std::filesystem::path WriteBenchFont() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // and the path is taken from the call's result.
    std::string pattern = (std::filesystem::temp_directory_path() / "scenovar_bench_XXXXXX");
    const std::filesystem::path dir = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir / "fonts");
    std::ofstream fnt(dir / "fonts" / "font1_1.fnt", std::ios::binary);
    fnt << "info face=bench size=14\ncommon lineHeight=14 scaleW=256 scaleH=256 pages=1\n"
           "page id=0 file=\"font1_1_0.tga\"\nchars count=95\n";
    // The codes 32 to 126 fill rows of 25 cells, spaced 10 by 15 so that a gap of one pixel stays
    // between cells of 9 by 14. For M, code 77, i is 45, which gives x = 200 and y = 15. The last
    // cell of a full row ends at 249, inside the 256 of the page.
    for (int c = 32; c < 127; ++c) {
        const int i = c - 32, x = (i % 25) * 10, y = (i / 25) * 15;
        fnt << "char id=" << c << " x=" << x << " y=" << y << " width=9 height=14 xoffset=0 "
            << "yoffset=0 xadvance=9 page=0 chnl=15\n";
    }
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x28};
    // Because 256 leaves 1 when divided by 3, the opaque pixels shift by one column from row to
    // row and form diagonal stripes, so any glyph cell has both opaque and clear pixels.
    for (int p = 0; p < 256 * 256; ++p) {
        const uint8_t a = (p % 3 == 0) ? 255 : 0; // a pattern standing in for glyph shapes
        tga.insert(tga.end(), {255, 255, 255, a});
    }
    // The stream is a temporary, so the page is flushed and closed at the end of this statement,
    // before a scene can look for it.
    std::ofstream(dir / "fonts" / "font1_1_0.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    return dir;
}

// Runs as the drawLegacy hook, so the labels are laid out anew for each frame that DrawToBuffer
// makes.
int DrawLabels(BRVScene* s, int) {
    static const char* const kTexts[] = {"Mill Point 12", "Lake Harbour", "Reed Bay 7.5",
                                         "North Shoal 3"};
    int glyphs = 0;
    for (int i = 0; glyphs < 3 * scenovar::kBatchGlyphs; ++i) {
        const char* text = kTexts[i % 4];
        const int length = static_cast<int>(std::strlen(text));
        // Cuts the last label so that the total is exact. The four texts hold 13, 12, 12 and 13
        // glyphs, 50 a round; with 6,144 wanted, 122 rounds and three more texts leave 7, so the
        // last one is drawn as "North S".
        const int n = std::min(length, 3 * scenovar::kBatchGlyphs - glyphs);
        // The remainders keep the start points within 40 to 1879 across and 20 to 1059 down
        // however far i runs. At i = 20 the label starts at 140, 40 with a turn of 3400. Every
        // third label is white, the others black.
        scenovar::AddTextToBatch(s, 0, text, n, 40 + (i * 97) % 1840, 20 + (i * 53) % 1040,
                                 (i * 170) % 3600, i % 2, 14.0f, i % 3 == 0 ? 0xFFFFFF : 0);
        glyphs += n;
    }
    // Adding text only queues glyphs, so whatever is still in the batch has to be flushed before
    // the frame is read back.
    scenovar::FlushTextBatch(s, 3, 0);
    return 0;
}

} // namespace

static void BM_ScenovarTextBatchesReadBack(benchmark::State& state) {
    // The final 0 keeps a value already set in the environment, so a run can choose another
    // driver. It has to come before the EGL context is made.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::filesystem::path dir = WriteBenchFont();
    scenovar::BRVDataSource& source = scenovar::Sources().sources[0];
    // The source must point at the font folder before InitScene, after which the font is expected
    // in s->text.
    std::snprintf(source.folder, sizeof source.folder, "%s/", dir.c_str());
    BRVTarget target{1920, 1080};
    void* egl = scenovar::CreateEglContext(&target);
    if (!egl) {
        state.SkipWithError("no EGL context");
        return;
    }
    BRVScene* s = scenovar::CreateScene(scenovar::kModeLegacy2d);
    scenovar::InitScene(s, egl);
    s->width = 1920;
    s->height = 1080;
    // There is no return here: after SkipWithError the timed loop runs no iterations, and the
    // clean-up below still takes place.
    if (!s->text || !s->text->fonts[0]) state.SkipWithError("the bench font did not load");
    scenovar::FrameHooks().drawLegacy = &DrawLabels;
    std::vector<uint8_t> buffer(1920u * 1080u * 4u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scenovar::DrawToBuffer(s, buffer.data()));
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = 3 * scenovar::kBatchGlyphs;
    // The hooks and the source table are shared by the whole process, so both go back to their
    // defaults for the benchmarks that follow. The scene is destroyed while its context still
    // exists.
    scenovar::FrameHooks() = scenovar::FramePassHooks{};
    scenovar::DestroyScene(s);
    scenovar::ReleaseEglContext(egl);
    source = scenovar::BRVDataSource{};
    std::filesystem::remove_all(dir);
}
// Wall time is measured because the software renderer draws on threads of its own, whose work the
// CPU time of the calling thread would miss.
BENCHMARK(BM_ScenovarTextBatchesReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout alone: the same texts laid out and turned into the batch, no GL draw.
static void BM_ScenovarTextBatchesLayout(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::filesystem::path dir = WriteBenchFont();
    scenovar::BRVDataSource& source = scenovar::Sources().sources[0];
    std::snprintf(source.folder, sizeof source.folder, "%s/", dir.c_str());
    BRVTarget target{1920, 1080};
    void* egl = scenovar::CreateEglContext(&target);
    if (!egl) {
        state.SkipWithError("no EGL context");
        return;
    }
    BRVScene* s = scenovar::CreateScene(scenovar::kModeLegacy2d);
    scenovar::InitScene(s, egl);
    s->width = 1920;
    s->height = 1080;
    scenovar::TextResources* t = s->text;
    // The loop sits in the else branch because its body reads t, which may be null here.
    if (!t || !t->fonts[0]) {
        state.SkipWithError("the bench font did not load");
    } else {
        static const char kText[] = "Mill Point 12";
        for (auto _ : state) {
            // The division rounds down: with 2,048 glyphs a batch this is 472 texts, or 6,136
            // glyphs, a little under the three full batches of the other benchmark.
            for (int i = 0; i < 3 * scenovar::kBatchGlyphs / 13; ++i) {
                // Setting the counts back stands in for a flush and keeps the batch from filling
                // up. With room for 2,048 glyphs, 157 texts take 2,041 and the next would need
                // 2,054, so the count restarts at 0. The halo count has its own check, since the
                // two need not grow together.
                if (t->glyphCount + 13 > scenovar::kBatchGlyphs) t->glyphCount = 0;
                if (t->haloCount + 13 > scenovar::kBatchGlyphs) t->haloCount = 0;
                scenovar::AddTextToBatch(s, 0, kText, 13, 40 + (i * 97) % 1840,
                                         20 + (i * 53) % 1040, (i * 170) % 3600, i % 2, 14.0f,
                                         i % 3 == 0 ? 0xFFFFFF : 0);
            }
            benchmark::ClobberMemory();
        }
    }
    scenovar::DestroyScene(s);
    scenovar::ReleaseEglContext(egl);
    source = scenovar::BRVDataSource{};
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScenovarTextBatchesLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
