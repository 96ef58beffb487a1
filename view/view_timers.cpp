// The chart view's window timers: one row per timer id with its action. Timers are started
// through ViewServices::SetTimer by the code that needs them (the live handlers, the mouse, the
// map worker's start, painting); a one-shot timer kills itself in its action, and a debounced
// one is restarted by every trigger.
#include "app/auto_save.h"
#include "app/view_document.h"
#include "engine/map_job.h"
#include "view/kelvor_view.h"

#include <QDir>
#include <ctime>
#include <mutex>

namespace {

using Action = void (*)(CKelvorPCView&);

void Kill(CKelvorPCView& v, int id) {
    v.Services().KillTimer(id);
}
void ViewTimersInvalidate(CKelvorPCView& v) {
    v.Services().Invalidate();
}

//! The job that shows the chart after a change: the 3D render, the map's redraw with the
//! soundings, or the soundings alone.
void RunDisplayJob(CKelvorPCView& v) {
    if (v.m_view3D)
        v.RunMapJob(MAPJOB_RENDER);
    else if (v.m_showMap && v.m_mapExists)
        v.RunMapJob(MAPJOB_REDRAW_PLOT);
    else
        v.RunMapJob(MAPJOB_PLOT_SOUNDINGS);
}

//! Runs the display job with a running Local Update paused around it: up to 5000 ms for the
//! running job before, up to 25000 ms for the new one after (going on when the time runs out).
void RunDisplayJobPausingLocalUpdate(CKelvorPCView& v) {
    const bool paused = v.m_localUpdate != 0;
    if (paused) v.PauseLocalUpdate(5000);
    RunDisplayJob(v);
    if (paused) {
        v.WaitForMapJob(25000);
        v.ResumeLocalUpdate();
    }
}

// 1: the depth read-out has timed out.
void DepthTimeout(CKelvorPCView& v) {
    v.m_readoutTexts[3] = QStringLiteral("-.-");
    v.m_haveDepth = 0;
    Kill(v, 1);
    ViewTimersInvalidate(v);
}

// 2: the GPS fix has timed out.
void FixTimeout(CKelvorPCView& v) {
    v.m_readoutTexts[5].clear();
    v.m_readoutTexts[6].clear();
    v.m_haveFix = 0;
    v.m_heading = 0.0f;
    v.m_sideScan.m_gpsFixCount = 0;
    Kill(v, 2);
    ViewTimersInvalidate(v);
}

// 3: the water temperature has timed out.
void TemperatureTimeout(CKelvorPCView& v) {
    v.m_readoutTexts[7].clear();
    v.m_waterTemp.m_tempValid = 0;
    Kill(v, 3);
    ViewTimersInvalidate(v);
}

// 4, 28 and 35's end: a delayed repaint.
template <int Id>
void DelayedRepaint(CKelvorPCView& v) {
    Kill(v, Id);
    ViewTimersInvalidate(v);
}

// 5: the temperature alarm; the alarm sets five beeps, of which four sound.
void AlarmBeep(CKelvorPCView& v) {
    if (--v.m_waterTemp.m_beepCount < 1)
        Kill(v, 5);
    else
        v.Services().Beep(750, 50);
}

// 6: the map job's progress into the main frame's progress bar and pane 4.
void JobProgress(CKelvorPCView& v) {
    v.Services().SetProgress(static_cast<int>(v.m_jobProgress.load() * 100.0));
    QString text;
    {
        const std::lock_guard lock(v.m_viewLock);
        text = v.m_jobStatusText;
    }
    v.Services().SetStatusPaneText(4, text);
}

// 7: Flankview logs being drawn: the chart shows the mosaic as the drawing thread lays its
// pings, at every tick while the thread runs and once more when it has ended, however long the
// logs take to read and draw.
void FlankviewLoaded(CKelvorPCView& v) {
    if (v.m_sideScan.m_loaderBusy) return;
    const bool drawing = v.m_sideScan.m_drawRunning.load() != 0;
    if (v.m_view3D) {
        // A render still running would drop this one: the next tick asks again.
        if (v.m_mapJobBusy.load()) return;
        v.RunMapJob(MAPJOB_RENDER);
    } else {
        ViewTimersInvalidate(v);
    }
    if (!drawing) Kill(v, 7);
}

// 8: community tiles of the start page's area.
void CommunitySync(CKelvorPCView& v) {
    Kill(v, 8);
    if (v.m_originValid || !v.m_genSet.m_showCommunity) return;
    CSocialTiles& tiles = v.m_chartIndex.m_socialTiles;
    if (tiles.SyncArea(v.m_bkgViewArea) == 0) v.Services().SetTimer(8, 1000);
    // A refused or cancelled sign-in, or a failed request, turns the community layer off.
    if (tiles.m_state == CSocialTiles::kOffline) v.m_genSet.m_showCommunity = 0;
}

// 11: auto-save.
void AutoSave(CKelvorPCView& v) {
    CAutoSave& settings = v.m_autoSave;
    if (!settings.m_autoSaveOn) {
        Kill(v, 11);
        return;
    }
    CKelvorPCDoc* doc = v.GetDocument();
    // While the user is asked whether to save the document, or Exit asks about the documents,
    // nothing writes it on its own: a No must stay a No. The timer keeps running.
    if (doc && (doc->SaveQuestionOpen() || v.DocumentWritesHeld())) return;
    if (doc && doc->IsModified()) {
        QString path = doc->GetPathName();
        bool named = false;
        if (path.isEmpty()) {
            if (settings.m_asDirectory.isEmpty())
                settings.m_asDirectory = v.Context().DataFolder() + QStringLiteral("MarevoData");
            // The folder is made when missing, so that the first save of a new set-up lands.
            QDir().mkpath(settings.m_asDirectory);
            const std::time_t now = static_cast<std::time_t>(v.Services().GetClock().Now());
            std::tm local{};
            localtime_r(&now, &local);
            const QString stem =
                settings.m_asFilename +
                QString::asprintf("%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900,
                                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec);
            // Never over an existing file: the first free name, made at once so that it stays
            // free until the save below fills it.
            QString error;
            path = CAutoSave::MakeFreeFile(settings.m_asDirectory, stem, &error);
            if (path.isEmpty()) {
                v.Services().SetStatusPaneFileText(
                    0,
                    uilang::Text("Automatic save failed: no file could be made in %1 (%2).")
                        .arg(QStringLiteral("%1"), error),
                    settings.m_asDirectory);
                v.Services().SetTimer(11, 300000);
                return;
            }
            // The document takes the name only once its save there succeeded: a failed save
            // leaves it (and its window's title) as it was, not named after a file removed.
            doc->StampFile(path);
            named = true;
        }
        // A failure is reported by the document; the status bar says that this save did not
        // happen, so that it never still tells of an earlier one.
        if (doc->OnSaveDocument(path)) {
            if (named) doc->SetPathName(path);
            v.Services().SetStatusPaneFileText(
                0,
                named ? uilang::Text("Saved automatically as %1.")
                      : uilang::Text("Saved automatically to %1."),
                path);
            // It tells of the chart as it is now: the next change takes it away
            // (OnDocumentChanged).
            v.m_autoSaveStatus = v.Services().StatusPaneText(0);
        } else {
            v.Services().SetStatusPaneFileText(
                0, uilang::Text("Not saved automatically: %1 was not written."), path);
            if (named && doc->DiskStamp().Unchanged())
                QFile::remove(path); // the empty file made above, nobody else's
        }
    }
    v.Services().SetTimer(11, 300000);
}

// 12: start-up load of the automatic chart file index.
void StartupIndexLoad(CKelvorPCView& v) {
    if (!v.m_autoSave.m_autoAddDB && !v.m_genSet.m_showCommunity) {
        Kill(v, 12);
        return;
    }
    if (v.m_originValid == 1 && !v.m_cfiActive) {
        // Set before the read and left set when it fails, as the index commands do.
        v.m_cfiActive = 1;
        {
            const auto lock = v.m_chartIndex.LockActive();
            v.m_chartIndex.m_activePath = v.m_autoSave.m_aAddDBPathFile;
        }
        v.m_chartIndex.ReadActiveIndexTelling();
        if (!v.m_view3D) {
            if (v.m_showMap && v.m_mapExists) {
                const CBkgMap& bkg = v.Context().m_bkgMap;
                if (bkg.m_layerOn && bkg.m_source == 0 && v.m_genSet.m_shorelineSource == 0) {
                    v.LoadAreaData();
                    v.m_deferDataLoad2D = 0;
                } else {
                    v.m_deferDataLoad2D = 1; // the map worker loads it
                }
                v.RunMapJob(MAPJOB_REDRAW_PLOT);
            } else {
                v.LoadAreaData();
                v.RunMapJob(MAPJOB_PLOT_SOUNDINGS);
            }
        }
    }
    Kill(v, 12);
    ViewTimersInvalidate(v);
}

// 15: the hover read-out, once the pointer has rested.
void HoverRest(CKelvorPCView& v) {
    Kill(v, 15);
    if (v.Services().GetCursorPos() == v.m_hoverScreenPos && !v.m_hoverShown) {
        v.m_hoverShown = 1;
        ViewTimersInvalidate(v);
    }
}

// 18: the tide level from the table; what is made from the soundings follows a change.
void TideUpdate(CKelvorPCView& v) {
    CTideCorr& tide = v.m_tideCorr;
    if (!tide.UpdateLevelNow()) {
        Kill(v, 18); // the tide correction reports the end of the table
        return;
    }
    const double previous = tide.m_currentLevel;
    tide.m_currentLevel = tide.LevelInForce();
    if (tide.m_currentLevel != previous) v.FollowSoundings();
}

// 19: the debounced map redraw.
void MapRedraw(CKelvorPCView& v) {
    const bool mapShown = v.m_view3D || (v.m_showMap && v.m_mapExists);
    if (mapShown && v.m_mapJobBusy && !v.m_localUpdate) return; // fires again
    Kill(v, 19);
    RunDisplayJobPausingLocalUpdate(v);
    ViewTimersInvalidate(v);
}

// 20: the heading has timed out.
void HeadingTimeout(CKelvorPCView& v) {
    v.m_haveHeading = 0;
    Kill(v, 20);
    ViewTimersInvalidate(v);
}

// 25: a running Flankview replay is repainted about every 100 ms.
void ReplayRepaint(CKelvorPCView& v) {
    if (v.m_sideScan.m_fvReplayLoading) return;
    Kill(v, 25);
    if (v.m_view3D)
        v.RunMapJob(MAPJOB_RENDER);
    else
        ViewTimersInvalidate(v);
}

// 26: live Flankview data stopped coming.
void LiveFlankviewTimeout(CKelvorPCView& v) {
    v.m_sideScan.m_liveState = 0;
    Kill(v, 26);
    ViewTimersInvalidate(v);
}

// 90: a press held on a waypoint picks it up.
void PressAndHold(CKelvorPCView& v) {
    v.PressAndHold();
}

// 35: the bottom bar's modifier latches time out.
void BarLatchTimeout(CKelvorPCView& v) {
    v.m_genSet.m_barToggleBits = 0;
    Kill(v, 35);
    ViewTimersInvalidate(v);
}

// 40: the start page fades in.
void StartPageFade(CKelvorPCView& v) {
    v.m_panelFade += 5;
    if (v.m_panelFade >= 176) Kill(v, 40);
    ViewTimersInvalidate(v);
}

// 60: full screen once start-up is done.
void EnterFullScreen(CKelvorPCView& v) {
    Kill(v, 60);
    if (v.Context().m_frame) v.Context().m_frame->SetFullScreen(true);
}

struct Timer {
    int id;
    Action action; //!< null until the feature it belongs to is built
};

// clang-format off
constexpr Timer kTimers[] = {
    {1, DepthTimeout},
    {2, FixTimeout},
    {3, TemperatureTimeout},
    {4, DelayedRepaint<4>},
    {5, AlarmBeep},
    {6, JobProgress},
    {7, FlankviewLoaded},
    {8, CommunitySync},
    {11, AutoSave},
    {12, StartupIndexLoad},
    {15, HoverRest},
    {18, TideUpdate},
    {19, MapRedraw},
    {20, HeadingTimeout},
    {25, ReplayRepaint},
    {26, LiveFlankviewTimeout},
    {28, DelayedRepaint<28>}, // the raw waterfall's next frame: a live waterfall keeps moving
    {32, [](CKelvorPCView& v) { v.OpenShiftData(); }},
    {35, BarLatchTimeout},
    {40, StartPageFade},
    {60, EnterFullScreen},
    {90, PressAndHold},
};
// clang-format on

} // namespace

void CKelvorPCView::OnDocumentChanged() {
    if (m_autoSaveStatus.isEmpty()) return;
    // Only this save's word: a text another part of the program put there since stays.
    if (m_services.StatusPaneText(0) == m_autoSaveStatus) m_services.SetStatusPaneText(0, QString());
    m_autoSaveStatus.clear();
}

void CKelvorPCView::OnTimer(int id) {
    for (const Timer& t : kTimers) {
        if (t.id != id) continue;
        if (t.action) t.action(*this);
        return;
    }
}
