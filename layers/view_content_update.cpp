// The chart view's chart-card content update: the generated depth map with its contour labels,
// the bottom hardness or vegetation map, or the side-scan mosaic written into a layer of the
// chart card (or its local copy) through the chart-card layer's stores.
//
// Every failure ends in a message box; the map stays, the progress dialog goes, and the layer
// selection the user had comes back. The folder made and the symbol file copied before the
// area check stay.
#include "engine/depth_labels.h"
#include "app/view_document.h"
#include "layers/batch_mng.h"
#include "layers/bvud_wait.h"
#include "layers/chart_layer.h"
#include "layers/content_labels.h"
#include "platform/folders.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <thread>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// 100 times this is 3.28083, the feet in a metre. The depth grid and the contour text take the
// same factor, so the labels agree with the stored depths.
constexpr float kFeetPerCentimetre = 0.0328083f;
// These numbers select a source of the chart layer and also index its m_sourcePath. Source 0 is
// none of them; CheckAndSelect goes back to it before the coverage check.
constexpr int kDepthLayer = 1, kCommunityDepthLayer = 2, kSideScanLayer = 5, kHardnessLayer = 9,
              kVegetationLayer = 10;

const char* const kFailedLoading = QT_TRANSLATE_NOOP("uilang", "Error: Failed loading source.");
const char* const kFailedLoading2 =
    QT_TRANSLATE_NOOP("uilang", "Error: Failed loading source (2).");
const char* const kMapPathNA = QT_TRANSLATE_NOOP("uilang", "Error: Map path NA.");
const char* const kDidNotFit = QT_TRANSLATE_NOOP(
    "uilang",
    "Error: The new area did not fit inside the current custom map.\r\nSee the Getting started "
    "guide for instructions on how\r\nto create a new custom map.");
const char* const kNotCreated =
    QT_TRANSLATE_NOOP("uilang", "Error: The custom map could not be created.");
const char* const kChangeBackground = QT_TRANSLATE_NOOP("uilang", "Change background map?");
const char* const kAskChart = QT_TRANSLATE_NOOP(
    "uilang",
    "Your Brevanta SD card was successfully updated\r\nwith new chart data.\r\nWould you like to "
    "change background map display\r\nto the custom Brevanta map?");
const char* const kChartUpdated = QT_TRANSLATE_NOOP(
    "uilang", "Your Brevanta SD card was successfully updated with new chart data.");
const char* const kAskMosaic = QT_TRANSLATE_NOOP(
    "uilang",
    "Your Brevanta SD card was successfully updated\r\nwith new mosaic data.\r\nWould you like "
    "to change background map display\r\nto the FV mosaic map?");
const char* const kMosaicUpdated = QT_TRANSLATE_NOOP(
    "uilang", "Your Brevanta SD card was successfully updated with new mosaic data.");
const char* const kWriteProtected = QT_TRANSLATE_NOOP(
    "uilang", "The SD card is write protected, please check the latch on the card.");

// Check results that let the store go on: the area is covered (1) or can be added (2).
bool CheckPassed(int result) { return result == 1 || result == 2; }
// Store results that wrote the layer: done (0); 11 is the user's cancel.
bool StoreFailed(int result) { return result != 0 && result != 11; }

//! One content update's run: the layer it writes, its progress dialog and the selection to
//! restore.
class ContentRun {
public:
    //! `name`: the layer line's name, empty to keep "MV".
    ContentRun(CKelvorPCView& view, int layer, bool batch, const QString& name)
        : m_view(view), m_layer(view.Context().m_chartLayer), m_target(layer),
          m_previous(m_layer.SelectedSource()) {
        // The initialiser list has already recorded the selection, before any step can change it.
        // In a batch this dialog is neither shown nor made current, so the batch's own dialog
        // stays the current one.
        m_dialog = std::make_unique<CBVUDWaitDlg>([&view] { view.PumpMessages(); });
        if (!name.isEmpty()) m_dialog->SetLayerText(name);
        if (!batch) {
            m_dialog->Show();
            m_dialog->PumpMessages();
            CBVUDWaitDlg::SetCurrent(m_dialog.get());
        }
    }
    // Removes the dialog but does not restore the selection. Each path that ends a run has to go
    // through Fail, Cancel or Finish for that.
    ~ContentRun() { DestroyDialog(); }

    int Previous() const { return m_previous; }
    CChartLayer& Layer() { return m_layer; }

    //! Destroys the run's dialog; the current-dialog pointer is cleared when it named it.
    void DestroyDialog() { m_dialog.reset(); }
    void Restore() {
        // A recorded selection below 0 names no source, so it is not selected again.
        if (m_layer.SelectedSource() != m_previous && m_previous >= 0)
            m_layer.SelectSource(m_previous);
    }
    void Message(const QString& text) { m_view.Services().GetPrompts().MessageBox(text); }
    //! An error: dialog gone, selection back, the message.
    void Fail(const QString& text) {
        // The message box waits for the user, so the dialog and the selection are dealt with
        // before it opens.
        DestroyDialog();
        Restore();
        Message(text);
    }
    //! The cancel of a check or store: dialog gone, selection back, nothing said.
    void Cancel() {
        DestroyDialog();
        Restore();
    }

    //! The layer folder made and, with `copySymbols`, the shipped symbol list copied into it.
    void PrepareFolder(bool copySymbols) {
        const QString folder = m_layer.m_sourcePath[static_cast<std::size_t>(m_target)];
        if (!QDir(folder).exists()) platform::CreateDirectoryTree(folder);
        if (copySymbols) {
            const QString to = folder + QStringLiteral("/mvsymls2.bin");
            // QFile::copy does not overwrite an existing file, so an old symbol list has to be
            // removed first.
            QFile::remove(to);
            QFile::copy(platform::ShippedFile(QStringLiteral("mvsymls2_s.bin")), to);
        }
    }

    //! Steps common to every branch up to the selected target: the source 0 when another layer
    //! was selected, the area check, the target selected. False when the run ended.
    bool CheckAndSelect(bool modeFlag) {
        // With 0 selected already there is nothing to switch.
        if (m_previous > 0 && !m_layer.SelectSource(0)) {
            Fail(uilang::Text(kFailedLoading));
            return false;
        }
        const CKvrData& origin = m_view.m_origin;
        // The result decides the ending: 1 and 2 go on, 11 is a silent cancel, 14 says that the
        // area did not fit, and any other value says that the map could not be created.
        const int check = m_layer.CheckAddCoverage(origin, m_view.m_gridSize, m_target,
                                                   &BvudProgressCallback, modeFlag);
        if (check == 11) {
            Cancel();
            return false;
        }
        if (!CheckPassed(check)) {
            Fail(check == 14 ? uilang::Text(kDidNotFit) : uilang::Text(kNotCreated));
            return false;
        }
        // From here on the target is the selected source, so each later ending has to decide
        // whether it stays selected.
        if (!m_layer.SelectSource(m_target)) {
            Fail(uilang::Text(kFailedLoading2));
            return false;
        }
        return true;
    }

    //! A store's result: true when the run goes on. A cancel ends silently, a failure with 10024.
    bool Stored(int result) {
        // StoreFailed does not count 11 as a failure, so the cancel has to be caught here or the
        // run would go on.
        if (result == 11) {
            Cancel();
            return false;
        }
        if (StoreFailed(result)) {
            Fail(uilang::Text(kNotCreated));
            return false;
        }
        return true;
    }

    //! The ending after the stores: the success text, or the question whether the background
    //! map is to show the new layer.
    void Finish(bool batch, const QString& ask, const QString& done) {
        // Three endings. If the target was selected before, only the success text is due. If the
        // background map shows source 0, the user chooses between the new layer and the old
        // selection. Otherwise the old selection comes back. In a batch nothing is asked or
        // announced, and in the second case the target stays selected, so the next tile takes the
        // first ending.
        DestroyDialog();
        CBkgMap& bkg = m_view.Context().m_bkgMap;
        if (m_previous == m_target) {
            if (!batch) Message(done);
        } else if (bkg.m_layerOn && bkg.m_source == 0) {
            if (!batch) {
                const int answer = m_view.Services().GetPrompts().MessageBox(
                    ask, uilang::Text(kChangeBackground),
                    platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
                // OK keeps the target that CheckAndSelect selected; any other answer returns to
                // the earlier source.
                if (answer != platform::IDOK) Restore();
            }
        } else {
            Restore();
            if (!batch) Message(done);
        }
        m_view.Services().Invalidate();
    }

private:
    CKelvorPCView& m_view;
    CChartLayer& m_layer;
    int m_target;
    int m_previous;
    std::unique_ptr<CBVUDWaitDlg> m_dialog;
};

// The stores take their window in this order: first row, row end, first column, column end. The
// side-scan branch builds its own window in the same order from the drawn bounds.
void WindowOf(const ActiveWindow& w, int window[4]) {
    window[0] = w.firstRow;
    window[1] = w.rowEnd;
    window[2] = w.firstCol;
    window[3] = w.colEnd;
}

} // namespace

// Packs four numbers per label: latitude, longitude, depth and aux1. UpdateChartContent divides
// the size by 4 to get the label count, so a fifth value would have to change there too.
std::vector<double> CKelvorPCView::ContentLabelValues(bool metric, int mode) const {
    std::vector<double> values;
    for (int i = 0; i < m_contentLabels.GetSize(); ++i) {
        const CKvrData& label = m_contentLabels[i];
        // The filter sees the depth cut to a whole number, while the value stored below keeps its
        // fraction.
        if (!contentlabels::LabelPasses(static_cast<int>(label.depth), metric, mode)) continue;
        values.push_back(label.lat);
        values.push_back(label.lon);
        // In a metric layer a label of 2.5 goes out as 10; otherwise the depth is passed
        // unchanged.
        values.push_back(metric ? label.depth * 4.0 : label.depth);
        values.push_back(label.aux1);
    }
    return values;
}

// Writes one kind of content per call: the mosaic when it is shown, else hardness or vegetation
// when one is displayed, else depth. Each branch makes a ContentRun, prepares the folder, checks
// and selects the layer, stores and finishes. Only the depth branch sets m_contentStored, which
// BatchUpdate reads after each tile.
void CKelvorPCView::UpdateChartContent() {
    CChartLayer& layer = m_context.m_chartLayer;
    if (!layer.m_pathsBuilt || layer.SelectedSource() < 0) {
        m_services.GetPrompts().MessageBox(uilang::Text(kMapPathNA));
        return;
    }
    int window[4];
    WindowOf(m_activeWindow, window);

    if (m_sideScan.m_mosaicShown == 1) {
        // The mosaic is not written while its drawing thread works on it.
        if (m_sideScan.m_drawRunning) return;
        // The symbol list is copied only into a layer that has no setup file yet. This has to be
        // asked before the run starts to prepare the layer.
        const bool copySymbols = !layer.HasSetupFile(kSideScanLayer);
        ContentRun run(*this, kSideScanLayer, false, QStringLiteral("FV"));
        run.PrepareFolder(copySymbols);
        if (!run.CheckAndSelect(false)) return;
        const CSideScan& scan = m_sideScan;
        // The store wants an array of row pointers. They point into m_mosaicRows, which must not
        // be resized until the store returns.
        std::vector<unsigned char*> rows;
        rows.reserve(m_mosaicRows.size());
        for (auto& row : m_mosaicRows) rows.push_back(row.data());
        const int sideWindow[4] = {scan.m_drawnMinRow, scan.m_drawnMaxRow, scan.m_drawnMinCol,
                                   scan.m_drawnMaxCol};
        // A higher sensitivity gives a smaller value: 50 gives 102 and 100 gives 2. It is the
        // divisor in the next line, so the sensitivity has to stay below 101.
        const int a = (101 - scan.m_scanSensitivity) * 2;
        // Contrast 50 makes the exponential 1, so with a = 102 the result is 10 / 102, about
        // 0.098. Contrast 75 multiplies that by e, to about 0.27.
        const double d2 = 10.0 * std::exp((scan.m_scanContrast - 50) / 25.0) / a;
        // The store takes the colours as writable bytes, so it gets a copy and not the view's own
        // scale.
        CColorScale colors = m_scanColors;
        const int stored = layer.StoreSideScanGrid(
            m_gridSize, scan.m_mosaicFactor, rows.data(), m_origin, sideWindow, kSideScanLayer, a,
            10.0, d2, reinterpret_cast<unsigned char*>(&colors), &BvudProgressCallback);
        if (!run.Stored(stored)) return;
        run.Finish(false, uilang::Text(kAskMosaic), uilang::Text(kMosaicUpdated));
        return;
    }

    const int display = m_bottomType.m_displayLayer;
    // 1 writes layer 9 and 2 writes layer 10; any other value falls through to the depth map.
    if (display == 1 || display == 2) {
        const int target = display == 1 ? kHardnessLayer : kVegetationLayer;
        const bool copySymbols = !layer.HasSetupFile(target);
        ContentRun run(*this, target, false,
                       display == 1 ? QStringLiteral("BT") : QStringLiteral("BT1"));
        run.PrepareFolder(copySymbols);
        if (!run.CheckAndSelect(false)) return;
        // The active grid is used when one is set, and the hardness grid otherwise.
        CMapGrid* grid = m_activeGrid ? m_activeGrid : m_hardnessGrid.get();
        CColorScale colors = m_bottomType.m_colors;
        const int stored = layer.StoreHardnessGrid(
            m_gridSize, grid->Rows(), m_origin, window, target, m_bottomType.m_colorRangeMin,
            m_bottomType.m_colorRangeMax, reinterpret_cast<unsigned char*>(&colors),
            &BvudProgressCallback);
        if (!run.Stored(stored)) return;
        run.Finish(false, uilang::Text(kAskChart), uilang::Text(kChartUpdated));
        return;
    }

    // Depth.
    m_contentStored = 0;
    const bool batch = m_batchRunning != 0;
    // Tested before the run exists, so no folder is made and no dialog appears for a card that
    // cannot be written.
    if (layer.IsCardReadOnly()) {
        m_services.GetPrompts().MessageBox(uilang::Text(kWriteProtected));
        return;
    }
    const int target = m_genSet.m_showCommunity ? kCommunityDepthLayer : kDepthLayer;
    bool metric = false;
    bool copySymbols = false;
    // Only a layer without a setup file needs a unit. Without dialogs the view's own depth unit is
    // taken. For an existing layer metric stays false here and is read from the layer after the
    // store.
    if (!layer.HasSetupFile(target)) {
        int unit = m_metricDepth ? 0 : 1; // 0 metres, 1 feet
        if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
            unit = dialogs->AskDepthUnit(unit);
        metric = unit == 0;
        copySymbols = true;
    }
    ContentRun run(*this, target, batch,
                   target == kCommunityDepthLayer ? QStringLiteral("MV1") : QString());
    run.PrepareFolder(copySymbols);
    // For a new layer the chosen unit goes into the coverage check as its mode flag.
    if (!run.CheckAndSelect(metric)) return;

    m_contentStored = 1;
    int stored = layer.StoreDepthGrid(m_gridSize, m_depthGrid->Rows(), m_origin, window,
                                      kFeetPerCentimetre, target, &BvudProgressCallback);
    if (!run.Stored(stored)) {
        m_contentStored = 0;
        return;
    }

    // From here the layer's own encoding counts, which can differ from the unit the view displays.
    metric = layer.IsMetricEncoded();
    // The labels are made for the card and not for the screen, so the unit and the interval
    // setting are changed in a local state: 2 for a metric layer, 1 for feet.
    contours::ContourViewState labelState = ContourState();
    labelState.metricDepth = metric ? 1 : 0;
    labelState.contourIntervalSetting = metric ? 2 : 1;
    // Fills m_contentLabels, from which the values below are read, so this has to come first.
    ApplyForceDepthGrid(contours::UpdateDepthLabels(
        labelState, {&m_depthLabels, &m_contentLabels, &m_viewLock, m_currentPos},
        contours::kRebuildContentLabels));

    std::vector<double> values = ContentLabelValues(metric, layer.m_contourSpacingMode);
    // With no label passing the filter, the text store is skipped and the run still counts as a
    // success.
    if (!values.empty()) {
        stored = layer.StoreContourText(m_gridSize, m_depthGrid->Rows(), m_origin, window,
                                        kFeetPerCentimetre, target,
                                        static_cast<int>(values.size() / 4), values.data(),
                                        &BvudProgressCallback);
        // The depth grid is already stored at this point and nothing here takes it back; a cancel
        // or failure only leaves out the contour text and the success ending.
        if (!run.Stored(stored)) {
            m_contentStored = 0;
            return;
        }
    }
    run.Finish(batch, uilang::Text(kAskChart), uilang::Text(kChartUpdated));
}

// --- Batch update -------------------------------------------------------------------------

//! Set while a batch moves the view to its next tile.
std::atomic<int> g_batchPositioning{0};

namespace {

// Blocks the calling thread and handles no messages. Loops that have to keep the dialog alive pump
// messages next to it.
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

// Covers an area with tiles and runs each through the same steps: move the view there, load the
// data, make the map, and write it with UpdateChartContent. The area is the visible window when
// fromView is set, else a delimiter outline. The first tile that fails or is cancelled ends the
// loop, and the closing steps run in either case.
void CKelvorPCView::BatchUpdate(int fromView) {
    platform::Prompts& prompts = m_services.GetPrompts();
    CBatchMng batch;
    batch.m_tileSize = m_nominalSize;
    if (fromView) {
        // The box runs from pixel (0, 0) to the client size: north and west come from the first
        // corner, east and south from the second.
        const CKvrData nw = LocalToLatLon(m_referencePos, 0, 0, m_drawScale);
        const CKvrData se = LocalToLatLon(m_referencePos, m_clientWidth, m_clientHeight, m_drawScale);
        CKvrData box;
        box.lat = nw.lat;
        box.lon = nw.lon;
        box.aux1 = se.lon;
        box.aux2 = se.lat;
        batch.SetCornerArea(box);
    } else {
        const auto load = [this](CKvrDataArray& outline) {
            // A hook, when set, replaces the loading of the outline. If no area comes back the
            // batch ends without a message.
            return m_batchDelimiterHook ? m_batchDelimiterHook(outline)
                                        : CWaypoints::LoadDelimiter(outline, m_services.GetPrompts(),
                                                                    m_services.GetProfile());
        };
        if (!batch.LoadDelimiterArea(load)) return;
    }
    // SyncArea starts nothing while a request is running, so an earlier one is waited for first.
    // The second wait lets the new list arrive before the tiles load, because LoadArea downloads
    // only tiles it finds listed.
    if (m_genSet.m_showCommunity) {
        CSocialTiles& tiles = m_chartIndex.m_socialTiles;
        CKvrData box;
        batch.BoundingBox(box);
        while (tiles.m_downloading) SleepMs(500);
        SleepMs(100);
        tiles.SyncArea(box);
        while (tiles.m_downloading) SleepMs(500);
        SleepMs(100);
    }
    const int n = batch.MakeTiles();
    // Left before the dialog exists and before any view state has changed.
    if (n <= 0) return;

    CBVUDWaitDlg dialog([this] { PumpMessages(); });
    dialog.SetStatusText(uilang::Text("Batch update, tile"));
    dialog.Show();
    dialog.PumpMessages();
    // The pointer names a local object, so it is cleared again at the end of the method.
    CBVUDWaitDlg::SetCurrent(&dialog);
    const auto pumpBoth = [&] {
        dialog.PumpMessages();
        PumpMessages();
    };

    // With the mosaic and bottom displays off, UpdateChartContent is sure to reach its depth
    // branch, the only one that maintains m_contentStored.
    m_sideScan.m_mosaicShown = 0;
    m_bottomType.m_displayLayer = 0;
    m_context.m_chartLayer.SelectSource(0);
    // Starts at 1 so that a tile without data, which never reaches the store, does not end the
    // batch.
    m_contentStored = 1;
    // While this is set, UpdateChartContent shows no dialog of its own and asks nothing at the end
    // of a tile; errors still bring up their message.
    m_batchRunning = 1;

    for (int f = 0; f < n; ++f) {
        dialog.SetProgress(100, 0);
        dialog.SetStatusText(uilang::Text("Batch update, tile %1 (%2)").arg(f + 1).arg(n));
        dialog.SetStepText(uilang::Text("Data load and map generation"));
        dialog.PumpMessages();

        // Covers the move and the load, and is lowered once the view stands on the new tile.
        g_batchPositioning = 1;
        m_currentPos.lat = batch.m_tiles[f].lat;
        m_currentPos.lon = batch.m_tiles[f].lon;
        m_browseMode = 0; // the tile centre, not a panned one, is where Re-center goes
        CKelvorPCDoc* doc = GetDocument();
        const bool loaded = (doc && doc->m_soundings.GetSize() > 1) || m_dataRes.GetSize() > 0 ||
                            m_lineRecords.GetSize() > 0 || m_mapValid;
        // With data or a valid map present, recentring is enough, and the zoom is fitted only for
        // the first tile. Otherwise a new chart is opened and waited for.
        if (loaded) {
            if (f == 0) FitZoomToWindow();
            OnRecenter();
        } else {
            FitZoomToWindow();
            m_context.NewChart();
            // Messages are pumped so that the load can report back and the cancel button works; a
            // cancel ends the wait as well.
            while (!(m_mapValid && m_map2DReady) && dialog.m_continue) {
                SleepMs(50);
                PumpMessages();
            }
        }
        g_batchPositioning = 0;
        // With the range limit on, the range stays as set and the view is only redrawn. Otherwise
        // the depth range is found again for each tile.
        if (m_genSet.m_mapRangeLimit)
            m_services.Invalidate();
        else
            OnFindDepthRange();

        // Leaves the loop and does not return, as the running flag and the current dialog still
        // have to be reset.
        if (!dialog.m_continue) break;
        while (m_mapJobBusy) SleepMs(20);
        SleepMs(10);
        pumpBoth();

        // A tile with neither loaded records nor document soundings gets no map, and the batch
        // moves on to the next one.
        if (m_dataRes.GetSize() > 0 || (doc && doc->m_soundings.GetSize() > 0)) {
            OnCreateMap();
            // The map is made by a job, and its grid and active window are used only after the
            // busy flag falls.
            while (m_mapJobBusy) {
                SleepMs(50);
                pumpBoth();
            }
            if (!dialog.m_continue) break;
            // An empty window means that the map covers nothing, so there is nothing to write for
            // this tile.
            if (m_activeWindow.rowEnd > m_activeWindow.firstRow &&
                m_activeWindow.colEnd > m_activeWindow.firstCol) {
                SleepMs(300);
                pumpBoth();
                SleepMs(300);
                dialog.SetStepText(uilang::Text("Brevanta update"));
                dialog.PumpMessages();
                UpdateChartContent();
            }
        }
        dialog.PumpMessages();
        // Zero means that the store failed or was cancelled. Going on would bring up the same
        // error for each remaining tile.
        if (!m_contentStored || !dialog.m_continue) break;
        PumpMessages();
    }

    m_batchRunning = 0;
    // Read before the dialog closes. Success needs both: no cancel in the batch dialog and no
    // failed store.
    const bool done = dialog.m_continue && m_contentStored;
    dialog.Close();
    CBVUDWaitDlg::SetCurrent(nullptr);
    prompts.MessageBox(done ? uilang::Text("The batch update was successful")
                            : uilang::Text("The batch update was cancelled"));
}
