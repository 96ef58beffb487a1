// The chart view's background-map, chart-card, Google Earth and Flankview commands: the view
// decides when to call the engines, with which area and flags, and what to tell the user; the
// engines (layers/, sonar/) do the work and the rules sit in view/layer_command_rules.h.
#include "app/registered_messages.h"
#include "app/view_document.h"
#include "layers/bkg_map.h"
#include "layers/bvud_wait.h"
#include "layers/chart_layer.h"
#include "layers/launch_kml.h"
#include "platform/folders.h"
#include "platform/memory_info.h"
#include "platform/messages.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/layer_command_rules.h"
#include "view/view_dialogs.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr int kImgSource = 13; //!< the chart card's image layer
// Source 0 is compared with both the background map's source and the chart layer's selected
// source; the coverage check for a new image layer runs with it selected.
constexpr int kChartCardSource = 0;
// Started by a drawing load and by a redraw from the index, so that the chart is repainted while
// pings arrive.
constexpr int kFlankviewTimer = 7;

QString UpdatedText() {
    return uilang::Text("Your Brevanta SD card was successfully updated with new chart data.");
}

// A copy by value, taken before and after the dialog so that the two can be compared. The values
// are matched to the fields by position, so their order here must follow the struct's.
layercmd::BkgSettings SettingsOf(const CBkgMap& bkg) {
    return {bkg.m_source, bkg.m_geMapType, bkg.m_geZoom,  bkg.m_enMapTypeV2,
            bkg.m_enZoom, bkg.m_enMaxZoom, bkg.m_areaMode};
}

// The background map and the chart layer belong to the shared context, so a change made from one
// view has to repaint the others too.
void InvalidateAllViews(ViewContext& context) {
    for (CKelvorPCView* view : context.m_openViews) view->Services().Invalidate();
}

//! Copies `from` over `to` through a temporary file beside it; false when either failed.
bool CopyOver(const QString& from, const QString& to) {
    // The source is read whole before the target's writer exists, so an unreadable source ends the
    // copy before anything is written.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    platform::SafeFileWriter out(to);
    if (!out.Open()) return false;
    qint64 done = 0;
    // One write may take fewer bytes than it was offered, so the loop goes on from where the last
    // one stopped. An empty source skips the loop and commits an empty file.
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(out.Fd(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    // Reached only when every byte was written; the error returns above leave without a commit.
    return out.Commit();
}

} // namespace

// --- Background map ------------------------------------------------------------------------

CKvrData CKelvorPCView::WindowCentrePosition() const {
    // Pixel offsets grow to the east and south, so m_referencePos stands for the window's top-left
    // corner. A client area of 800 by 600 gives the offset 400, 300.
    return LocalToLatLon(m_referencePos, m_clientWidth / 2, m_clientHeight / 2, m_drawScale);
}

// Returns the new value for m_layerOn, which the callers store; the result of the load thus
// decides whether the layer counts as on.
int CKelvorPCView::LoadBackgroundArea(layercmd::BkgArea area) {
    CBkgMap& bkg = m_context.m_bkgMap;
    const int connected = m_nmeaComSet.m_connected.load();
    switch (area) {
    case layercmd::BkgArea::Window: {
        bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
        // The square covers the longer side plus a tenth: 1200 by 800 pixels at a scale of 4
        // pixels per metre give 1.1 * 1200 / 4 = 330 metres. A scale still at 0 gives 0 instead of
        // a division by zero.
        const double metres =
            m_drawScale > 0.0
                ? std::trunc(1.1 * std::max(m_clientWidth, m_clientHeight) / m_drawScale)
                : 0.0;
        return bkg.LoadBackground(WindowCentrePosition(), metres, metres, connected, m_drawScale,
                                  &m_services.GetPrompts(), &m_services.GetProfile());
    }
    // No question about the offset here: OnBackgroundMap asks it before it loads this area.
    case layercmd::BkgArea::Grid:
        return bkg.LoadBackground(m_origin, m_gridSize, m_gridSize, connected, m_drawScale,
                                  &m_services.GetPrompts(), &m_services.GetProfile());
    // As large as the chart's grid, but around the middle of the window instead of the chart's
    // origin.
    case layercmd::BkgArea::CentreGridSize:
        return bkg.LoadBackground(WindowCentrePosition(), m_gridSize, m_gridSize, connected,
                                  m_drawScale, &m_services.GetPrompts(), &m_services.GetProfile());
    case layercmd::BkgArea::None:
        break;
    }
    // With no area to load the layer keeps its present state.
    return bkg.m_layerOn;
}

// A toggle: it switches a shown layer off without loading anything, and otherwise loads an area,
// which needs a valid chart origin. Code that only wants the layer on must test m_layerOn first.
void CKelvorPCView::OnBackgroundMap() {
    CBkgMap& bkg = m_context.m_bkgMap;
    if (m_genSet.TakeCtrlLatch()) {
        OnBackgroundMapDialog();
        return;
    }
    if (bkg.m_layerOn) {
        bkg.m_layerOn = 0;
        bkg.m_redraw = 1;
        bkg.m_layerSwitchedOff = 0;
    } else if (m_originValid) {
        // The latch is taken only when the key is up, so holding Shift leaves a waiting latch for
        // the next command.
        const bool shift = m_services.GetKeyState(VK_SHIFT) < 0 || m_genSet.TakeShiftLatch();
        const layercmd::BkgArea area = layercmd::ToggleArea(shift, bkg.m_source, bkg.m_areaMode);
        if (area == layercmd::BkgArea::Grid) bkg.m_adjust.AskClearOffset(m_services.GetPrompts());
        bkg.m_layerOn = LoadBackgroundArea(area);
    }
    InvalidateAllViews(m_context);
}

void CKelvorPCView::OnBackgroundMapDialog() {
    CBkgMap& bkg = m_context.m_bkgMap;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    // The dialog edits the map object in place, so the old settings have to be copied before it
    // opens.
    const layercmd::BkgSettings before = SettingsOf(bkg);
    if (!dialogs || !dialogs->EditBackgroundMap(bkg)) return;
    // With false the settings are stored, not read back. This happens only after the dialog was
    // accepted.
    bkg.LoadSaveSettings(m_services.GetProfile(), false);
    const layercmd::BkgSettings after = SettingsOf(bkg);
    // Must come before the reload below, so that the load starts with the old area already
    // forgotten.
    if (layercmd::ClearsLoadedArea(before, after)) bkg.m_loadedArea = 0;
    // While the layer is off the new settings are only stored; the next switch-on loads with them.
    if (bkg.m_layerOn) {
        const layercmd::BkgArea area = layercmd::DialogReloadArea(before, after);
        if (area != layercmd::BkgArea::None) bkg.m_layerOn = LoadBackgroundArea(area);
    }
    InvalidateAllViews(m_context);
}

// The unit and the latitude must be set before ApplyOffset, which works from both. The latitude
// matters because a degree of longitude shrinks towards the poles: at 60 degrees the same distance
// spans about twice as many degrees as at the equator.
void CKelvorPCView::OnAdjustBackgroundMap() {
    CBkgAdjust& adjust = m_context.m_bkgMap.m_adjust;
    adjust.m_metric = m_metricLengths ? 1 : 0;
    adjust.m_refLatitude = WindowCentrePosition().lat;
    adjust.m_mainWindow = m_enetLink.m_frame;
    adjust.ApplyOffset(); // the degrees at the new reference latitude, the text in the new unit
    if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
        dialogs->ShowBackgroundAdjust(adjust);
}

// --- The chart-card layer's settings ---------------------------------------------------------

void CKelvorPCView::OnChartLayerSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    // Without a dialog provider the callback returns false, the same answer as a cancelled dialog.
    m_context.m_chartLayer.EditSettings([dialogs](chartlayer::PathSettings& settings) {
        return dialogs && dialogs->EditChartLayerPaths(settings);
    });
    InvalidateAllViews(m_context);
}

// --- The chart card's image layer ----------------------------------------------------------

void CKelvorPCView::OnCreateImgLayer() {
    // The picture and the card are checked first, then the folders are prepared, and the image is
    // stored last. From the change of the selected source onwards, each failure exit must put the
    // user's source back.
    CBkgMap& bkg = m_context.m_bkgMap;
    CChartLayer& layer = m_context.m_chartLayer;
    platform::Prompts& prompts = m_services.GetPrompts();
    if (layer.HasSetupFile(kImgSource)) {
        prompts.MessageBox(
            uilang::Text("You cannot add content to an existing IMG layer.\r\nPlease rename the "
                         "existing IMG layer to something else (eg IMG1)."));
        return;
    }
    if (!bkg.OpenCalibratedMap(m_bkgViewArea, prompts, m_services.GetProfile())) return;
    const CKvrData area = bkg.m_mapExtent;
    const double metresPerPixel = bkg.GetMetresPerPixel();
    // A picture without a usable scale has to stop here, because the layer's level is worked out
    // from this value.
    if (metresPerPixel == 0.0) {
        prompts.MessageBox(uilang::Text("Bkg map, problem with image resolution."));
        return;
    }
    const int level = layercmd::ImgLayerLevel(metresPerPixel);
    if (layer.IsCardReadOnly()) {
        prompts.MessageBox(
            uilang::Text("The SD card is write protected, please check the latch on the card."));
        return;
    }

    // The callback keeps the window's messages running during the long steps. The wait window is
    // closed before each message box that follows, so that it does not stay up behind a question.
    CBVUDWaitDlg wait([this] { PumpMessages(); });
    wait.SetLayerText(QStringLiteral("IMG"));
    wait.PumpMessages();
    bkg.QuantizeImage(&wait, layer.m_imgLowColour);

    // The symbol file the image layer needs beside it on the card. The renderer makes only the
    // image layer's own folder, so its parent ("<card>/IMG") is made here as well.
    const QString folder = layer.ChartFolder();
    const QString imgFolder = layer.m_sourcePath[kImgSource];
    const QString symbols = platform::ShippedFile(QStringLiteral("mvsymls2_s.bin"));
    // The order matters: the chart folder must exist before the symbol file is copied into it, and
    // the first failure skips the rest. An empty image folder path is accepted and simply not
    // created.
    if (folder.isEmpty() || !platform::CreateDirectoryTree(folder) ||
        !CopyOver(symbols, folder + QStringLiteral("/mvsymls2.bin")) ||
        (!imgFolder.isEmpty() && !platform::CreateDirectoryTree(imgFolder))) {
        wait.Close();
        prompts.MessageBox(
            uilang::Text("The chart card's folder could not be prepared:\r\n%1").arg(folder));
        return;
    }

    // Remembers the user's choice of source, since the coverage check and the storing each need
    // another one selected.
    const int remembered = layer.SelectedSource();
    const auto switchBack = [&layer, remembered] { layer.SetSelectedSource(remembered); };
    layer.SetSelectedSource(kChartCardSource);
    const int coverage = layer.CheckAddCoverage(area, kImgSource);
    // These three results end the command; any other goes on to the storing. Result 11 ends it
    // without a message here.
    if (coverage == 14 || coverage == 13 || coverage == 11) {
        wait.Close();
        switchBack();
        if (coverage == 14)
            prompts.MessageBox(uilang::Text(
                "Error: The new area did not fit inside the current custom map.\r\nSee the "
                "Getting started guide for instructions on how\r\nto create a new custom map."));
        else if (coverage == 13)
            prompts.MessageBox(CChartLayer::ResultText(coverage));
        return;
    }
    if (!layer.SelectSource(kImgSource)) {
        wait.Close();
        switchBack();
        prompts.MessageBox(CChartLayer::ResultText(11));
        return;
    }
    const int stored = layer.StoreImage(area, level);
    wait.Close();
    // Result 11 again ends without a message. If the image layer was already the selected source,
    // there is nothing to switch back.
    if (stored == 11) {
        if (remembered != kImgSource) switchBack();
        return;
    }
    // The image layer stays selected if it was before. Over a chart whose background does not show
    // the card, the old source returns without a question. Otherwise the user decides: OK keeps
    // the image layer, any other answer restores the old source.
    if (remembered == kImgSource) {
        prompts.MessageBox(UpdatedText());
    } else if (m_originValid && (!bkg.m_layerOn || bkg.m_source != kChartCardSource)) {
        switchBack();
        prompts.MessageBox(UpdatedText());
    } else {
        const int answer = prompts.MessageBox(
            uilang::Text("Your Brevanta SD card was successfully updated\r\nwith new chart "
                         "data.\r\nWould you like to change background map display\r\nto the "
                         "custom Brevanta map?"),
            uilang::Text("Change background map?"),
            platform::MB_OKCANCEL | platform::MB_ICONWARNING);
        if (answer != platform::IDOK) switchBack();
    }
    m_services.Invalidate();
}

// --- Google Earth ----------------------------------------------------------------------------

void CKelvorPCView::OnLaunchGoogleEarth() {
    CKvrData first, second;
    // Both branches give two opposite corners, but not the same pair: north-west and south-east
    // from the window, south-west and north-east from the background area.
    if (m_originValid) {
        if (m_drawScale <= 0.0) OnDraw(); // the window's geometry comes from a paint
        const int hw = m_clientWidth / 2, hh = m_clientHeight / 2;
        first = LocalToLatLon(m_viewCentre, -hw, -hh, m_drawScale); // north-west
        second = LocalToLatLon(m_viewCentre, hw, hh, m_drawScale);  // south-east
    } else {
        // The background area's extent: north, west, east (aux1) and south (aux2) edges.
        first.lat = m_bkgViewArea.aux2; // south-west
        first.lon = m_bkgViewArea.lon;
        second.lat = m_bkgViewArea.lat; // north-east
        second.lon = m_bkgViewArea.aux1;
    }
    // A working file: in the program's cache folder, not among the user's charts.
    const QString path = platform::CacheFolder() + QStringLiteral("launch.kml");
    QString error;
    if (!launchkml::Write(path, first, second, &error)) {
        m_services.GetPrompts().MessageBox(error);
        return;
    }
    // Without a program for .kml files the desktop opens nothing and says nothing.
    if (!m_services.ShellOpen(path))
        m_services.GetPrompts().MessageBox(
            uilang::Text("No program of this desktop opens .kml files, so Google Earth could not "
                         "be started. The area shown is in the file\n%1")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
}

// --- Flankview ----------------------------------------------------------------------------

int CKelvorPCView::MosaicRowCount() const {
    // Neighbouring grid points are divided into m_mosaicFactor steps and the last point adds one
    // row: a grid of 501 with factor 2 gives 500 * 2 + 1 = 1001.
    return (m_gridSize - 1) * m_sideScan.m_mosaicFactor + 1;
}

void CKelvorPCView::OnShowMosaic() {
    m_sideScan.m_mosaicShown = 1;
    m_bottomType.m_displayLayer = -1;
    // In 3D the picture comes from a render job, so a repaint alone would show the old one.
    if (m_view3D.load()) RunMapJob(MAPJOB_RENDER);
    m_services.Invalidate();
}

// Lends the view's services to the side scan. The pointers and the status callback refer to this
// view, so they hold only while it lives. Calling it again is harmless to a main frame already
// set, which is kept.
void CKelvorPCView::AttachSideScanServices() {
    CSideScan& ss = m_sideScan;
    ss.m_prompts = &m_services.GetPrompts();
    ss.m_profile = &m_services.GetProfile();
    ss.m_clock = &m_services.GetClock();
    ss.m_runBusy = &m_busyFlag;
    if (!ss.m_mainFrame) ss.m_mainFrame = m_enetLink.m_frame;
    ss.m_showStatus = [this](const QString& text, int progress) {
        m_services.SetStatusPaneText(4, text);
        m_services.SetProgress(progress);
    };
}

void CKelvorPCView::LoadFlankview(bool replay) {
    CSideScan& ss = m_sideScan;
    if (!ss.m_mosaicReady && !PrepareMosaicCanvas()) return;
    AttachSideScanServices();
    if (replay) {
        // Set before the files are chosen, because the replay can start, and even finish, inside
        // that call; the running flag is tested again further down for this reason.
        ss.m_fvReplayRunning = 1;
        ss.m_fvReplayLoading = 1;
        ss.m_fvReplayIndex = 0;
        ss.m_perFile = 1;
        ss.m_fvReplayCount = 0;
    }
    // Over a chart the recordings are drawn around its origin; without one they set it.
    const bool overChart = m_originValid != 0;
    // Over a chart, a replay and a drawing load take the same call. Without a chart the call fills
    // in m_origin, which is copied to the other positions below.
    const bool chosen =
        overChart ? ss.SelectIndexOrFilesToDraw(m_mosaicRows, m_gridSize, m_origin, 1)
        : replay  ? ss.SelectFileToReplay(m_mosaicRows, m_gridSize, m_origin, 0)
                  : ss.SelectFilesToDraw(m_mosaicRows, m_gridSize, m_origin, 0);
    if (!chosen) { // cancelled or refused: the chart stays as it was
        if (replay) {
            ss.m_fvReplayRunning = 0;
            ss.m_fvReplayLoading = 0;
        }
        return;
    }
    if (!overChart) {
        m_currentPos = m_origin;
        m_gridOrigin = m_origin;
        // Must be set before OnBackgroundMap is called below, which loads nothing while the origin
        // is invalid.
        m_originValid = 1;
        if (CKelvorPCDoc* doc = GetDocument()) {
            // The document's caption carries its title last ("Main: Untitled").
            if (doc->GetTitle().endsWith(uilang::Text("Untitled")))
                doc->SetTitle(uilang::Text("FV init."));
            doc->m_origin = m_origin;
            doc->m_gridOrigin = m_origin;
        }
        const CBkgMap& bkg = m_context.m_bkgMap;
        // OnBackgroundMap toggles, so the test for a layer that is off keeps this from switching a
        // shown one off.
        if (bkg.m_source == kChartCardSource && !bkg.m_layerOn) OnBackgroundMap();
    }
    // A load that draws, over a chart or not, lays the mosaic over it as its pings arrive; a
    // replay does while it still runs.
    if (!replay || ss.m_fvReplayRunning.load()) {
        {
            // The flag is written under the mosaic lock, as OnClearMosaic does when it resets it.
            std::lock_guard mosaic(ss.m_mosaicLock);
            ss.m_mosaicExists = 1;
        }
        ss.m_mosaicShown = 1;
        m_bottomType.m_displayLayer = -1;
    }
    if (!replay) m_services.SetTimer(kFlankviewTimer, 500);
    m_services.Invalidate();
}

void CKelvorPCView::OnLoadFvData() {
    LoadFlankview(false);
}

void CKelvorPCView::OnReplayFvData() {
    LoadFlankview(true);
}

void CKelvorPCView::OnClearMosaic() {
    CSideScan& ss = m_sideScan;
    if (!ss.m_mosaicExists) return;
    {
        // The view lock is taken before the mosaic lock, as in OnFvSettings. Taking them in the
        // opposite order elsewhere could deadlock.
        std::lock_guard lock(m_viewLock);
        ss.ClearMosaic(m_mosaicRows, MosaicRowCount());
        std::lock_guard mosaic(ss.m_mosaicLock);
        ss.m_mosaicExists = 0;
    }
    ss.m_mosaicShown = 0;
    m_bottomType.m_displayLayer = 0;
    // Started after the block, so that both locks are free again when the job begins.
    RunDisplayJob();
    m_services.Invalidate();
}

void CKelvorPCView::OnReduceSpeckle() {
    CSideScan& ss = m_sideScan;
    if (!ss.m_mosaicExists) return;
    // Ctrl, or its latch, chooses the removal of speckles; without it the rows are smoothed.
    const bool ctrl = m_services.GetKeyState(VK_CONTROL) < 0 || m_genSet.TakeCtrlLatch();
    {
        std::lock_guard lock(m_viewLock);
        if (ctrl)
            ss.RemoveSpeckles(m_mosaicRows);
        else
            ss.SmoothRows(m_mosaicRows);
    }
    m_services.Invalidate();
}

void CKelvorPCView::OnRedrawFvIndex() {
    if (m_sideScan.m_mosaicReady) AttachSideScanServices();
    m_sideScan.RedrawFromIndex(m_mosaicRows, m_gridSize, m_origin, 1);
    m_services.SetTimer(kFlankviewTimer, 500); // the chart follows the run, if one started
    m_services.Invalidate();
}

void CKelvorPCView::OnFvIndexManager() {
    CSideScan& ss = m_sideScan;
    const bool shift = m_services.GetKeyState(VK_SHIFT) < 0 || m_genSet.TakeShiftLatch();
    if (!shift) {
        // Only the key itself counts here; the Ctrl latch is not taken, so it stays set for a
        // later command.
        const bool ctrl = m_services.GetKeyState(VK_CONTROL) < 0;
        // No index is written over a file a window holds (a recording open in the sonar lab).
        ss.ScanIndex().SetFileHolder(m_context.m_windowHolding);
        if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
            dialogs->ManageScanIndex(ss, ctrl && ss.m_scanIndexActive);
        // Tested after the dialog, not before, since the user may have switched the index on or
        // off in it.
        if (ss.m_scanIndexActive) OnRedrawFvIndex(); // the index may have changed
    } else if (ss.m_scanIndexActive) {
        OnRedrawFvIndex();
    }
}

void CKelvorPCView::OnHistogram() {
    CSideScan& ss = m_sideScan;
    CHistogram& histogram = ss.m_histogram;
    {
        // Held only while the image is counted, so that drawing is not blocked for as long as the
        // dialog is open. An image that cannot be counted opens no dialog.
        std::lock_guard mosaicLock(ss.m_mosaicLock);
        if (!histogram.CountImage(m_mosaicRows, MosaicRowCount(), true)) return;
    }
    histogram.m_sensitivity = ss.m_scanSensitivity;
    histogram.m_contrast = ss.m_scanContrast;
    const int entries[3] = {0, 10, 20};
    for (int i = 0; i < 3; ++i) {
        const int e = entries[i];
        histogram.m_colors[i] =
            QColor(m_scanColors.m_red[e], m_scanColors.m_green[e], m_scanColors.m_blue[e]);
    }
    // Cleared before the dialog opens. The sensitivity and contrast are edited as copies and go
    // back to the side scan, and into the profile, only if the flag is set afterwards.
    histogram.m_changed = 0;
    histogram.m_mainWindow = m_enetLink.m_frame;
    if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
        dialogs->ShowHistogram(histogram);
    if (!histogram.m_changed) return;
    ss.m_scanSensitivity = histogram.m_sensitivity;
    ss.m_scanContrast = histogram.m_contrast;
    ss.LoadSaveSettings(m_services.GetProfile(), false);
}

// A toggle. Stopping only sets the flag; resuming also clears the live state and, while live data
// is connected, restarts the step.
void CKelvorPCView::OnStopLiveDraw() {
    CSideScan& ss = m_sideScan;
    const int stop = ss.m_liveDrawStop.load() ? 0 : 1;
    ss.m_liveDrawStop = stop;
    if (!stop) {
        ss.m_liveState = 0;
        if (LiveFvConnected()) ss.ResetLiveStep();
    }
}

void CKelvorPCView::OnFvSettings() {
    CSideScan& ss = m_sideScan;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    // The dialog changes the side scan in place, so the old values are kept to find out which
    // follow-up work is needed.
    const int drawMode = ss.m_drawMode;
    const int resolution = ss.m_resolution;
    const int colorMap = ss.m_scanColorMap;
    if (!dialogs || !dialogs->EditSideScan(ss, m_enetLink.m_frame)) return;
    platform::Profile& profile = m_services.GetProfile();
    ss.LoadSaveSettings(profile, false);
    if (ss.m_scanColorMap != colorMap) {
        SelectScanColorScale(ss.m_scanColorMap);
        ss.m_colors = &m_scanColors;
        if (m_enetLink.m_frame) platform::PostMessage(m_enetLink.m_frame, UWM_KVR_SLAB_DRAW_SYNC);
    }
    if (ss.m_resolution != resolution) {
        const uint64_t available = m_freeMemoryHook ? m_freeMemoryHook() : platform::AvailableMemory();
        // Without a waterfall size the grid size stands in for it.
        const int m = ss.m_waterfallSize > 0 ? ss.m_waterfallSize : m_gridSize;
        // The message only informs: the new resolution is already stored and stays in force.
        if (const auto message = layercmd::ResolutionMessage(
                layercmd::ResolutionFactor(resolution), layercmd::ResolutionFactor(ss.m_resolution),
                m_gridSize, m, ss.m_mosaicExists != 0, available))
            m_services.GetPrompts().MessageBox(*message);
    }
    // Only a change into mode 3 over an existing mosaic needs the nearest plane prepared; staying
    // in mode 3 must not clear it.
    if (ss.m_drawMode == 3 && drawMode != 3 && ss.m_mosaicExists) {
        if (ss.m_secondPlane && !ss.m_nearestPlane.empty()) {
            std::lock_guard lock(m_viewLock);
            std::lock_guard mosaicLock(ss.m_mosaicLock);
            ss.ClearNearestPlane();
        } else if (!ss.AllocNearestPlane(m_gridSize)) {
            ss.m_drawMode = 0;
            ss.LoadSaveSettings(profile, false);
        }
    }
    if (m_view3D.load()) RunMapJob(MAPJOB_RENDER);
    m_services.Invalidate();
}
