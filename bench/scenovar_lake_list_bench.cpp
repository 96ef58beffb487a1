// The lake list: a build reads every source's lake list twice and sorts the kept lines, and every
// entry read looks its county up in the built-in table. A list of a few thousand lakes should
// build in milliseconds and an entry read well under 100 us.
#include "scenovar/data/data_sources.h"
#include "scenovar/data/lake_list.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A tile folder source in slot 1 whose lake list holds `lakes` lakes around Minneapolis.
struct LakeFolder {
    QTemporaryDir dir;
    explicit LakeFolder(int lakes) {
        const std::string folder = dir.path().toStdString() + "/Brevantix/";
        std::ofstream out(dir.path().toStdString() + "/lakelist.txt", std::ios::binary);
        out << "Name\tCounty\tLat\tLon\tA\tB\tC\tCode\r\n";
        static const char* const counties[] = {"Hennepin", "Ramsey", "Anoka", "Washington",
                                               "Dakota"};
        static const char* const codes[] = {"SR", "PM", "NC"};
        for (int i = 0; i < lakes; ++i)
            out << "Lake " << (i * 7919) % lakes << "\t" << counties[i % 5] << "\t"
                << 44.5 + (i % 100) * 0.01 << "\t" << -93.8 + (i / 100) * 0.01 << "\t" << i << "\t"
                << 2 * i << "\t" << 3 * i << "\t" << codes[i % 3] << "\r\n";
        scenovar::Sources() = scenovar::DataSourceTable{};
        scenovar::BRVDataSource& s = scenovar::Sources().sources[1];
        std::strcpy(s.path, dir.path().toStdString().c_str());
        std::strcpy(s.folder, dir.path().toStdString().c_str());
        s.kind = scenovar::kSourceTileFolder;
        scenovar::Sources().count = 2;
    }
    ~LakeFolder() { scenovar::Sources() = scenovar::DataSourceTable{}; }
};

} // namespace

static void BM_LakeListBuildSortedByName(benchmark::State& state) {
    LakeFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        void* list = scenovar::BuildLakeInfoList(2, 1, nullptr, 0);
        benchmark::DoNotOptimize(list);
        std::free(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LakeListBuildSortedByName)->Arg(3000)->Unit(benchmark::kMillisecond);

static void BM_LakeListBuildByDistance(benchmark::State& state) {
    LakeFolder folder(static_cast<int>(state.range(0)));
    const BRVLLPoint at{45.0, -93.3};
    for (auto _ : state) {
        void* list = scenovar::BuildLakeInfoList(0, 2, &at, 30000);
        benchmark::DoNotOptimize(list);
        std::free(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LakeListBuildByDistance)->Arg(3000)->Unit(benchmark::kMillisecond);

static void BM_LakeCountyLookup(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(scenovar::LookupCounty("Washington", 45.0, -93.0));
        benchmark::DoNotOptimize(scenovar::LookupCounty("Hennepin", 45.0, -93.0));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LakeCountyLookup)->Unit(benchmark::kMicrosecond);
