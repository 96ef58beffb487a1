// Undo snapshots of a document of a million soundings (72 MB in record type 3): taking one and
// restoring one (an undo or redo) should run at memory speed.
#include "app/kelvor_edit_doc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

void FillDocument(CKelvorPCEditDoc& doc) {
    doc.OnNewDocument();
    doc.m_header.recordType = 3;
    doc.m_soundings.SetSize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        CBvData& r = doc.m_soundings[static_cast<std::size_t>(i)];
        r.lat = 58.0 + (i % 1000) * 1e-5;
        r.lon = 12.0 + (i / 1000) * 1e-5;
        r.depth = 2.0f + (i % 97) * 0.1f;
        r.attr = i * 40;
        r.quality = 10;
        r.hardness = 0.3f;
    }
}

constexpr int64_t kSnapshotBytes = 188 + int64_t{72} * kRecords;

// Steady state: the undo list is full, so each checkpoint also drops the oldest snapshot. Two
// levels keep the memory small; the work per checkpoint is the same as with sixteen.
void BM_UndoTakeSnapshot(benchmark::State& state) {
    CKelvorPCEditDoc doc;
    FillDocument(doc);
    doc.m_levels = 2;
    for (int i = 0; i < 3; ++i) doc.TakeSnapshot();
    for (auto _ : state) doc.TakeSnapshot();
    state.SetBytesProcessed(state.iterations() * kSnapshotBytes);
}
BENCHMARK(BM_UndoTakeSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a checkpoint is measured against: one memcpy of a snapshot's size into a buffer that
// is already mapped (as a reused snapshot buffer is).
void BM_UndoMemcpyOfASnapshot(benchmark::State& state) {
    std::vector<uint8_t> from(static_cast<std::size_t>(kSnapshotBytes), 1);
    std::vector<uint8_t> to(static_cast<std::size_t>(kSnapshotBytes), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSnapshotBytes);
}
BENCHMARK(BM_UndoMemcpyOfASnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo in turn: each reloads the whole document from a snapshot.
void BM_UndoRestore(benchmark::State& state) {
    CKelvorPCEditDoc doc;
    FillDocument(doc);
    doc.TakeSnapshot();
    doc.m_soundings.RemoveAt(0);
    doc.TakeSnapshot();
    for (auto _ : state) {
        const bool ok = doc.CanUndo() ? doc.Undo() : doc.Redo();
        if (!ok) state.SkipWithError("restore failed");
    }
    state.SetBytesProcessed(state.iterations() * kSnapshotBytes);
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
