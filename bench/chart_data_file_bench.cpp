// Writing and reading a chart data file of a million soundings, as a large import or a large
// document does; both should run at disk speed. Storing into memory is compared with a plain
// copy of as many bytes into fresh memory.
#include "app/chart_data_file.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/safe_file_writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

CBvDataArray MakeSoundings() {
    CBvDataArray a(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        CBvData& r = a[static_cast<std::size_t>(i)];
        r.lat = 58.0 + (i % 1000) * 1e-5;
        r.lon = 12.0 + (i / 1000) * 1e-5;
        r.depth = 2.0f + (i % 97) * 0.1f;
        r.attr = i * 40;
        r.quality = 10;
        r.hardness = 0.3f;
    }
    return a;
}

const CBvDataArray& Soundings() {
    static const CBvDataArray a = MakeSoundings();
    return a;
}

bool WriteFile(const QString& path, int type, CBvDataArray& records) {
    platform::SafeFileWriter out(path);
    if (!out.Open()) return false;
    CBvDataHeader h;
    h.recordType = type;
    CArchive ar(out.Fd(), CArchive::store);
    h.SerializeWithRecords(ar, records);
    ar.Close();
    return out.Commit();
}

void BM_ChartDataFileWrite(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    CBvDataArray records = Soundings();
    const QString path = dir.filePath("bench.mvd");
    for (auto _ : state) {
        if (!WriteFile(path, type, records)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * (188 + int64_t{BvRecordSize(type)} * kRecords));
}

void BM_ChartDataFileRead(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    CBvDataArray records = Soundings();
    const QString path = dir.filePath("bench.mvd");
    if (!WriteFile(path, type, records)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        platform::FileHandle in = platform::FileHandle::OpenForReading(path);
        CArchive ar(in.Fd(), CArchive::load);
        CBvDataHeader h;
        CBvDataArray loaded;
        if (!h.SerializeWithRecords(ar, loaded) || loaded.GetSize() != kRecords)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(state.iterations() * (188 + int64_t{BvRecordSize(type)} * kRecords));
}

// The same document stored into memory, as an undo snapshot takes it.
void BM_ChartDataFileToMemory(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    CBvDataArray records = Soundings();
    for (auto _ : state) {
        std::vector<uint8_t> buffer;
        CArchive ar(buffer, CArchive::store);
        CBvDataHeader h;
        h.recordType = type;
        h.SerializeWithRecords(ar, records);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * (188 + int64_t{BvRecordSize(type)} * kRecords));
}

// The floor for the store into memory: the same number of bytes copied into fresh memory.
void BM_PlainCopyToMemory(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const std::vector<uint8_t> source(188 + std::size_t(BvRecordSize(type)) * kRecords, 0x5A);
    for (auto _ : state) {
        std::vector<uint8_t> copy(source.begin(), source.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

} // namespace

BENCHMARK(BM_ChartDataFileWrite)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDataFileRead)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDataFileToMemory)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyToMemory)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
