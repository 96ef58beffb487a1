// Runs the Import/Convert command headless: scripted prompts and dialogs, settings of its own,
// a profile in a temporary folder; and reads chart data files back.
#pragma once

#include "acquire/abs_time.h"
#include "acquire/import_convert.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace converttest {

class Harness : public import::ConvertUi {
public:
    Harness() : m_profile(m_dir.file(QStringLiteral("profile.ini"))) {
        bottomType.m_btGlobalGain = 1.0;
        clock.SetNow(1686816000);
    }

    platform::Prompts& Prompts() override { return prompts; }
    void Repaint() override { ++repaints; }
    void SetStatusText(const QString& text) override { status << text; }
    void SetProgress(int percent) override { progress.push_back(percent); }
    bool AskDataType(int* type, int* style) override {
        ++dataTypeAsked;
        if (dataTypeCancels) return false;
        if (dataTypeScript) dataTypeScript(type, style);
        return true;
    }
    bool AskTide(CTideCorr& tide) override {
        ++tideAsked;
        if (tideCancels) return false;
        if (tideScript) tideScript(tide);
        return true;
    }
    bool ConfirmStartTime(CAbsTime& times) override {
        return startTimeScript ? startTimeScript(times) : true;
    }
    void KeepDrawn() override {
        drawn.push_back(progress.empty() ? -1 : progress.back());
        if (drawnScript) drawnScript();
    }

    //! Chooses `files` with filter `filterIndex` and runs the command.
    void Run(const QStringList& files, int filterIndex) {
        prompts.QueueFiles(files, filterIndex);
        const import::ConvertInputs in{.importSettings = importSettings,
                                       .autoSave = autoSave,
                                       .genSet = genSet,
                                       .bottomType = bottomType,
                                       .chartIndex = index,
                                       .profile = m_profile,
                                       .clock = clock,
                                       .busyFlag = busy,
                                       .askTide = askTide,
                                       .metric = true,
                                       .haveFix = false,
                                       .dataTypeMode = dataTypeMode,
                                       .holder = holder};
        import::RunImportConvert(in, *this);
    }

    QStringList Messages() const {
        QStringList texts;
        for (const auto& m : prompts.Messages()) texts << m.text;
        return texts;
    }
    QString File(const QString& name) const { return m_dir.file(name); }
    QString Folder() const { return m_dir.path(); }
    platform::Profile& Profile() { return m_profile; }

    platform::ScriptedPrompts prompts;
    CImportSettings importSettings;
    CAutoSave autoSave;
    CGenSet genSet;
    CBType bottomType;
    CDataBase index;
    platform::ManualClock clock;
    std::atomic<int> busy{0};
    bool askTide = false;
    bool dataTypeMode = false;
    std::function<void(int*, int*)> dataTypeScript;
    bool dataTypeCancels = false; //!< the user cancels "Set data type"
    std::function<void(CTideCorr&)> tideScript;
    bool tideCancels = false; //!< Escape or the close box at the tide window
    std::function<bool(CAbsTime&)> startTimeScript;
    //! Which window holds a file, as the application answers (unset: none).
    std::function<QString(const QString&)> holder;
    QStringList status;
    std::vector<int> progress;
    //! The progress shown (-1: none yet) each time the command let the window draw itself.
    std::vector<int> drawn;
    //! Runs at each of those times (a test advances the clock there, as the drawing takes time).
    std::function<void()> drawnScript;
    int repaints = 0;
    int dataTypeAsked = 0;
    int tideAsked = 0;

private:
    testsupport::TempDir m_dir;
    platform::Profile m_profile;
};

struct ChartFile {
    bool ok = false;
    qint64 size = 0;
    CBvDataHeader header;
    CBvDataArray records;
};

inline ChartFile ReadChart(const QString& path) {
    ChartFile chart;
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) return chart;
    CArchive ar(file.Fd(), CArchive::load);
    chart.size = static_cast<qint64>(ar.BytesLeft());
    chart.ok = chart.header.SerializeWithRecords(ar, chart.records);
    return chart;
}

} // namespace converttest
