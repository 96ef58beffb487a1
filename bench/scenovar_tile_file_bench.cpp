// Chart tiles: a legacy view decodes about 60 tiles a frame, so reading one (index search, LZO,
// byte-run decoding) should take well under 0.5 ms; a card update encodes hundreds of depth
// tiles (at most 5 ms each) and merges a level's new records into a large file (1,000 into
// 10,000 in under a second).
#include "platform/archive.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

constexpr int kGrid = 600;

// A lake bowl of 0 .. 60 ft in centimetres with a little relief, land around it.
struct LakeGrid {
    // The rows point into this vector, and the shared write context points at the rows, so the
    // object has to stay in place and alive while tiles are encoded.
    std::vector<int32_t> cells = std::vector<int32_t>(kGrid * kGrid);
    std::vector<const int32_t*> rows;
    LakeGrid() {
        for (int a = 0; a < kGrid; ++a) {
            rows.push_back(cells.data() + a * kGrid);
            for (int b = 0; b < kGrid; ++b) {
                // The distance from the centre is scaled so that the shore, r = 1, lies 280 cells
                // out. At the centre the bowl gives 1800 and the relief takes off about 14, so the
                // cell holds 1785.
                const double r = std::hypot(a - 300.0, b - 300.0) / 280.0;
                const double d = (1 - r * r) * 1800 + 40 * std::sin(a * 0.05) * std::cos(b * 0.07);
                // Near the shore the relief can pull the depth below zero; the floor of 1 keeps
                // those cells water, apart from the -50 of land.
                cells[a * kGrid + b] = r >= 1 ? -50 : static_cast<int32_t>(std::max(d, 1.0));
            }
        }
        scenovar::GridWriteContext& ctx = scenovar::GridWrite();
        ctx = scenovar::GridWriteContext{};
        ctx.rows = rows.data();
        ctx.width = ctx.height = kGrid;
        // The list holds 201 single depths, then bands 1, 5, 10 and 20 wide. The lower bound runs
        // up to 200 itself, so the last band of 20 is 200 to 220.
        for (int d = 0; d <= 200; ++d) ctx.symbols.push_back({d, 0});
        for (int w : {1, 5, 10, 20})
            for (int lo = 0; lo <= 200; lo += w) ctx.symbols.push_back({lo, lo + w});
        // The layout is set last, once the symbol list is complete.
        scenovar::SetSymbolLayout(ctx);
    }
    // Clears the shared context so that it keeps no pointer to the rows about to be freed.
    ~LakeGrid() { scenovar::GridWrite() = scenovar::GridWriteContext{}; }
};

// Takes its depths from the shared write context, so a LakeGrid must be alive during the call. The
// box spans 256 cells each way, and its farthest corner is about 212 cells from the centre, so the
// tile is all water.
std::vector<uint8_t> DepthPayload(int level) {
    std::vector<uint8_t> payload;
    const int64_t box[4] = {150, 150, 406, 406};
    scenovar::EncodeDepthTile(nullptr, level, 0, box, &payload);
    return payload;
}

// Each record is the level key, the tile key, the payload size and the payload. All keys share one
// payload, and the callers pass them in ascending order.
void WriteStream(const std::string& path, int levelKey, const std::vector<int>& keys,
                 const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    for (int key : keys) {
        ar.WriteInt32(levelKey);
        ar.WriteInt32(key);
        ar.WriteInt32(static_cast<int32_t>(payload.size()));
        ar.Write(payload.data(), payload.size());
    }
    // The archive is closed before its bytes go to the file, so nothing it still holds is left
    // out.
    ar.Close();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void BM_EncodeDepthTile(benchmark::State& state) {
    LakeGrid grid;
    for (auto _ : state) benchmark::DoNotOptimize(DepthPayload(10));
}
BENCHMARK(BM_EncodeDepthTile)->Unit(benchmark::kMillisecond);

void BM_ReadDepthTile(benchmark::State& state) {
    std::vector<uint8_t> payload;
    {
        // The grid is needed only for the encoding; the payload is a copy and outlives this block.
        LakeGrid grid;
        payload = DepthPayload(10);
    }
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/t.bin";
    const std::string stream = dir.path().toStdString() + "/s.bin";
    std::vector<int> keys;
    for (int k = 0; k < 2000; ++k) keys.push_back(k * 3);
    WriteStream(stream, 10, keys, payload);
    scenovar::MergeGridTilesIntoFile(file, stream, 10, static_cast<int>(keys.size()));
    std::vector<uint8_t> out(scenovar::kTileRecordBytes + scenovar::kTileRecordExtraBytes);
    int key = 0;
    for (auto _ : state) {
        // A new reader for each tile puts opening the file and reading the footer into the
        // measured time, along with the search and the decoding.
        scenovar::TileFileReader reader;
        scenovar::TileFileFooter footer;
        std::vector<uint8_t> found;
        // The order matters: the footer read here is what FindRecord searches with, and a failed
        // step stops the ones after it. The keys are taken in turn and start again after 2,000.
        if (!reader.Open(file) || !reader.ReadFooter(scenovar::TileFooterKind::grid, &footer) ||
            !reader.FindRecord(footer, keys[key++ % keys.size()], &found, 1 << 20)) {
            state.SkipWithError("tile not found");
            break;
        }
        benchmark::DoNotOptimize(
            scenovar::DecompressTile(found.data(), found.size(), out.data(), out.size()));
    }
    state.counters["payload_bytes"] = static_cast<double>(payload.size());
    state.counters["tiles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadDepthTile)->Unit(benchmark::kMicrosecond);

void BM_Merge1000Into10000(benchmark::State& state) {
    std::vector<uint8_t> payload;
    {
        LakeGrid grid;
        payload = DepthPayload(10);
    }
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/t.bin";
    const std::string stream = dir.path().toStdString() + "/s.bin";
    std::vector<int> base, fresh;
    for (int k = 0; k < 10000; ++k) base.push_back(k * 2);
    // Odd k gives an even key that the base already holds, such as 20 for k = 1, and even k an
    // odd, new one, such as 1 for k = 0. That makes 500 of each, and the largest, 18,982, is still
    // below the last base key, 19,998.
    for (int k = 0; k < 1000; ++k) fresh.push_back(k * 19 + 1); // between and on old keys
    for (auto _ : state) {
        state.PauseTiming();
        // Both merges read the same stream file, so the base has to be merged before the new
        // records overwrite it. None of this preparation is timed.
        WriteStream(stream, 10, base, payload);
        scenovar::MergeGridTilesIntoFile(file, stream, 10, 10000);
        WriteStream(stream, 10, fresh, payload);
        state.ResumeTiming();
        if (!scenovar::MergeTilesIntoFile(file, stream, 10, 1000, true,
                                          scenovar::TileFooterKind::grid))
            state.SkipWithError("merge failed");
    }
    state.counters["payload_bytes"] = static_cast<double>(payload.size());
}
// The count is fixed because each iteration also does a large untimed preparation, which an
// automatic count would repeat many times over.
BENCHMARK(BM_Merge1000Into10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
