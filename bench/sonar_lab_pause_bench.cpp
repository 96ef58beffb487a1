// The longest pause of the event loop while the sonar lab and Import/Convert work through a large
// channel: the real commands, driven as the windows drive them (the document's opening with its
// own pump, the lab window's Refine All, Save, Save As and Remove Updated Depth, the chart
// window's Import/Convert of the channel), over services whose pump runs the application's
// events, while a 1 ms timer notes the longest gap between its turns. No window is painted: the
// figure is the time the commands keep the loop from running, to which each repaint adds the
// paint's own time (sonar_lab_draw_bench measures that).
//
// Counters: "<command>_s", how long the command took; "<command>_pause_ms", the longest pause of
// the loop in it. The channel is the sample recording's 200 kHz channel (B001) repeated to
// MAREVO_BENCH_SONAR_MB megabytes (1,000 by default) in MAREVO_BENCH_DIR (the system's temporary
// folder by default), made once and removed at the end, with the copy Save As writes and the
// chart Import/Convert makes.
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "sonar/sonar_lab_doc.h"
#include "view/kelvor_view.h"
#include "view/sonar_lab_view.h"
#include "view/view_context.h"
#include "view/view_services.h"

#include "sample_recording.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

//! Scripted services whose pump runs the application's pending events and whose clock is the
//! system's, as the program's are.
class PumpingServices : public ScriptedViewServices {
public:
    using ScriptedViewServices::ScriptedViewServices;
    platform::Clock& GetClock() override { return platform::Clock::System(); }
    void PumpMessages() override {
        ScriptedViewServices::PumpMessages();
        m_inputBlocked = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_inputBlocked = false;
    }
};

//! A timer turning every millisecond while the loop runs; the longest gap between two turns.
class LoopGaps {
public:
    LoopGaps() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
    }
    //! Runs `command`; its seconds and the loop's longest pause in it, in milliseconds.
    std::pair<double, double> Measure(const std::function<void()>& command) {
        m_timer.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        command();
        Turn(); // the loop runs again here
        const double seconds = double(m_clock.nsecsElapsed()) * 1e-9;
        m_timer.stop();
        return {seconds, double(m_longest) * 1e-6};
    }

private:
    void Turn() {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_longestAt = m_last;
        }
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;

public:
    qint64 m_longestAt = 0; //!< where the longest pause began, ns after the command's start
};

//! The channel, made on first use and removed with its folder when the program ends.
struct PauseChannel {
    QString folder;
    QString path;
    int64_t bytes = 0;

    PauseChannel() {
        const char* where = std::getenv("MAREVO_BENCH_DIR");
        const char* mb = std::getenv("MAREVO_BENCH_SONAR_MB");
        const int64_t want = int64_t(mb ? std::atoll(mb) : 1000) * 1000 * 1000;
        folder = QDir(where ? QString::fromLocal8Bit(where) : QDir::tempPath())
                     .filePath(QStringLiteral("marevo-pause-bench"));
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/B001.SON");
        const synthetic::Bytes down = synthetic::SampleRecordingChannel("B001.SON");
        std::vector<uint8_t> piece;
        while (piece.size() + down.size() <= (size_t(4) << 20))
            piece.insert(piece.end(), down.begin(), down.end());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        for (int64_t at = 0; at < want; at += int64_t(piece.size()))
            out.write(reinterpret_cast<const char*>(piece.data()), qint64(piece.size()));
        bytes = out.size();
    }
    ~PauseChannel() { QDir(folder).removeRecursively(); }
};

void BM_SonarLabLongestPause(benchmark::State& state) {
    static PauseChannel channel;
    if (channel.bytes == 0) return state.SkipWithError("the channel could not be written");
    QTemporaryDir dir;
    PumpingServices services(dir.filePath(QStringLiteral("profile.ini")));
    ViewContext context;
    context.m_dataFolder = dir.path() + QLatin1Char('/');
    platform::SetDataFolder(context.m_dataFolder);
    platform::ScriptedPrompts& prompts = services.m_prompts;
    LoopGaps gaps;
    const auto note = [&state, &gaps](const char* name, std::pair<double, double> figures) {
        state.counters[std::string(name) + "_s"] = figures.first;
        state.counters[std::string(name) + "_pause_ms"] = figures.second;
        std::fprintf(stderr, "%s: %.3f s, longest pause %.1f ms from %.3f s on\n", name,
                     figures.first, figures.second, double(gaps.m_longestAt) * 1e-9);
    };

    for (auto _ : state) {
        CKelvorPCSonarLabDoc doc;
        doc.SetPrompts(&prompts);
        std::unique_ptr<CKelvorPCSonarLabView> view;
        note("open", gaps.Measure([&] {
            if (!doc.OnOpenDocument(channel.path)) return;
            view = std::make_unique<CKelvorPCSonarLabView>(services, context, doc);
            view->OnSize(840, 400);
            view->OnInitialUpdate();
        }));
        if (!view || !view->m_lab.HasData()) return state.SkipWithError("the channel did not open");
        note("refine_all", gaps.Measure([&] { view->OnRefineAll(); }));
        // The first Save of a channel without saved depths offers a backup copy: declined.
        if (view->m_lab.m_noUpdatedDepth) prompts.QueueAnswer(platform::IDNO);
        note("save", gaps.Measure([&] { view->OnSave(); }));
        prompts.QueueAnswer(platform::IDYES); // remove the saved depths
        note("remove", gaps.Measure([&] { view->OnRemoveUpdatedDepth(); }));
        const QString copy = channel.folder + QStringLiteral("/copy.SON");
        prompts.QueuePath(copy);
        note("save_as", gaps.Measure([&] { view->OnSaveAs(); }));
        view.reset();
        QFile::remove(copy);

        auto chart = std::make_unique<CKelvorPCView>(services, context);
        prompts.QueueFiles({channel.path}, 2);
        note("import", gaps.Measure([&] { chart->OnImportConvert(); }));
        chart.reset();
        QFile::remove(channel.folder + QStringLiteral("/B001cs.mvd"));
    }
    state.counters["channel_MB"] = double(channel.bytes) / 1e6;
    // The questions and messages shown, for a reader who wonders what a command answered.
    for (const auto& shown : prompts.Messages())
        std::fprintf(stderr, "shown: %s\n", qPrintable(shown.text.left(100).simplified()));
}
BENCHMARK(BM_SonarLabLongestPause)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
