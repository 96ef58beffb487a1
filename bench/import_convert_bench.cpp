// Import/Convert of one synthetic recording (read, post-processing, writing the chart data file)
// against the channel reader alone on the same file: the command adds only work linear in the
// far fewer points that survive the post-processing. The recording's channel file is about
// MAREVO_BENCH_CONVERT_MB (default 1024; 16 under CI) and is read from the page cache.
#include "acquire/abs_time.h"
#include "acquire/import_context.h"
#include "acquire/import_convert.h"
#include "acquire/sonar_import.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_index.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sample_import.h"
#include "synthetic_survey.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace {

// Owns the folder the recording is written to: QTemporaryDir removes it on destruction, so the
// paths are usable only while this object lives.
struct Recording {
    QTemporaryDir dir;
    QString dat;
    QString channel;
    uint64_t bytes = 0;
};

// Written on the first call and kept until the program ends, so both benchmarks read the same
// files. Each calls this before its timing loop, which keeps the writing out of the figures,
// whichever benchmark runs first.
const Recording& TheRecording() {
    static Recording r = [] {
        Recording rec;
        uint64_t mb = std::getenv("CI") ? 16 : 1024;
        // A set variable overrides both defaults, also under CI.
        if (const char* v = std::getenv("MAREVO_BENCH_CONVERT_MB"))
            mb = std::strtoull(v, nullptr, 10);
        synthetic::SurveyOptions o;
        o.lowBeam = false;
        const synthetic::Sounding any{};
        // One ping is built just to measure it; the sounding's values don't matter here, only the
        // header length plus the number of sample bytes.
        const uint64_t pingBytes =
            o.layout.length + synthetic::MakeSonPing(any, 200000, o).samples.size();
        // Rounds down to whole pings: at 16 MB (16,777,216 bytes), pings of 2,067 bytes would give
        // a count of 8,116.
        o.count = static_cast<std::size_t>((mb << 20) / pingBytes);
        synthetic::WriteRecording(rec.dir.path(), QStringLiteral("R00001"), o);
        rec.dat = rec.dir.filePath(QStringLiteral("R00001.DAT"));
        rec.channel = rec.dir.filePath(QStringLiteral("R00001/B001.SON"));
        // The size is taken from the written file, not from count times ping size, so the
        // throughput refers to what is really on disk.
        rec.bytes = static_cast<uint64_t>(QFile(rec.channel).size());
        return rec;
    }();
    return r;
}

void BM_ConvertChannelReaderAlone(benchmark::State& state) {
    const Recording& rec = TheRecording();
    CImportSettings settings;
    CBType bottomType;
    // The same gain as in the whole-command benchmark, so that the two runs stay comparable.
    bottomType.m_btGlobalGain = 1.0;
    platform::ScriptedPrompts prompts;
    std::size_t points = 0;
    for (auto _ : state) {
        // Declared before the archive that works on its descriptor: destruction runs in reverse
        // order, so the file outlives the archive.
        platform::FileHandle file = platform::FileHandle::OpenForReading(rec.channel);
        CArchive ar(file.Fd(), CArchive::load);
        // A new list for each pass, so the growth of its storage is timed too and the point count
        // is that of a single pass.
        CBvDataArray list;
        import::ImportContext ctx{.ar = ar,
                                  .file = file,
                                  .path = rec.channel.toStdString(),
                                  .points = list,
                                  .scratch = {},
                                  .header = {},
                                  .firstEchoEnergy = {},
                                  .secondWindowEnergy = {},
                                  .importSettings = settings,
                                  .bottomType = bottomType,
                                  .prompts = prompts};
        benchmark::DoNotOptimize(import::ReadSonarChannel(ctx));
        points = list.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rec.bytes));
    state.counters["points"] = static_cast<double>(points);
    state.counters["MB"] = static_cast<double>(rec.bytes) / (1 << 20);
}

void BM_ConvertWholeCommand(benchmark::State& state) {
    const Recording& rec = TheRecording();
    QTemporaryDir profileDir;
    // The profile gets a folder of its own, apart from the recording's.
    platform::Profile profile(profileDir.filePath(QStringLiteral("profile.ini")));
    CImportSettings importSettings;
    CAutoSave autoSave;
    CGenSet genSet;
    CBType bottomType;
    bottomType.m_btGlobalGain = 1.0;
    CDataBase index;
    platform::ManualClock clock;
    std::atomic<int> busy{0};
    synthetic::SilentConvertUi ui;
    index.SetPrompts(&ui.m_prompts);
    for (auto _ : state) {
        // ConvertInputs carries no path: the command gets its file from the prompts, so the choice
        // is queued again before each run.
        ui.m_prompts.QueueFiles({rec.dat}, 1);
        const import::ConvertInputs in{.importSettings = importSettings,
                                       .autoSave = autoSave,
                                       .genSet = genSet,
                                       .bottomType = bottomType,
                                       .chartIndex = index,
                                       .profile = profile,
                                       .clock = clock,
                                       .busyFlag = busy};
        import::RunImportConvert(in, ui);
    }
    // Counts the channel file alone, not the DAT or the output, so the rate compares directly with
    // the reader's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rec.bytes));
    state.counters["MB"] = static_cast<double>(rec.bytes) / (1 << 20);
    // Looked up beside the DAT after the last run; a missing file has size 0, so a zero here means
    // that nothing was written.
    state.counters["written"] =
        static_cast<double>(QFile(rec.dir.filePath(QStringLiteral("R00001.mvd"))).size());
}

} // namespace

BENCHMARK(BM_ConvertChannelReaderAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConvertWholeCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0);
