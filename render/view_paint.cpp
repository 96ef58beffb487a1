// The chart view's paint: the frame of every chart picture and the order of its steps. The
// steps are view members in their topic files (render/view_*.cpp); the frame's geometry, layer
// preparation and completion are pure functions in render/paint_frame.h.
//
// Order: repaint timers stopped; start page without a map origin; frame and waterfall pane;
// scale and drawing centre; geometry; under m_viewLock the 3D image or the raster layers and
// their preparation; the overlays, grids, marks, icons, legends and read-outs; the full-screen
// bar; completion (night colours, background map, replay bar, the picture); timers and the
// follow-up 3D render.
#include "render/hdop_text.h"
#include "engine/map_job.h"
#include "platform/dc.h"
#include "platform/unit_symbols.h"
#include "render/chart_readouts.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"
#include "app/view_document.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kReplayTimer = 25;
constexpr int kWaterfallTimer = 28;

bool ViewPaintMosaicShown(const CKelvorPCView& v) {
    return v.m_sideScan.m_mosaicReady && v.m_sideScan.m_mosaicShown == 1;
}

} // namespace

//! The waterfall pane at the bottom of the client area, when it is shown (frame set-up).
static void PaintWaterfallPane(CKelvorPCView& v, render::PaintFrame& f) {
    CSideScan& ss = v.m_sideScan;
    CRawSideScan& raw = ss.m_rawSideScan;
    const bool liveFeed = v.m_enetLink.m_fvArrives.load() && v.m_enetLink.m_fvDrawing.load();
    if (v.m_view3D.load() || !ViewPaintMosaicShown(v) || !(ss.m_waterfallFeed.load() || liveFeed) ||
        !ss.m_enableRawSidescan) {
        raw.m_shown = 0;
        return;
    }
    const int cw = f.clientWidth, ch = f.clientHeight;
    raw.m_paneHeight = static_cast<int>(ch * raw.m_heightRatio);
    raw.m_paneTop = ch - raw.m_paneHeight;
    int bottom = ch;
    if (v.m_genSet.m_fullScreen) {
        raw.m_paneHeight += 1 - v.m_barHeight;
        bottom = ch - v.m_barHeight;
    }
    const IntRect pane{0, raw.m_paneTop, cw, bottom};
    raw.m_colors = ss.m_colors;
    f.waterfallWantsMore = raw.Draw(f.main, pane, v.m_metricDepth, v.m_hoverShown, v.m_mouseX,
                                    v.m_mouseY, ss.m_waterfallFeed.load());
    if (v.m_genSet.m_nightMode) {
        CBrush* old = f.main.SelectObject(f.main.StockWhiteBrush());
        f.main.PatBlt(0, raw.m_paneTop, cw, raw.m_paneHeight, PATINVERT);
        f.main.SelectObject(old);
    }
    if (raw.m_resizeDrag || raw.m_panDrag) f.keepOverlayMarks = false;
    // The pane reaches the window with the finished picture (one copy per paint).
    f.waterfallDrawn = true;
    raw.m_shown = 1;
    f.clientBottom = raw.m_paneTop;
}

//! The drawing centre of this paint; in edit mode also the read-outs of the current sounding.
static CKvrData DrawingCentre(CKelvorPCView& v) {
    const CSideScan& ss = v.m_sideScan;
    const auto panned = [&v] {
        return v.LocalToLatLon(v.m_panRef, v.m_panOffset.x, v.m_panOffset.y, 1.0);
    };
    if (!v.m_editMode) {
        if (v.m_browseMode == 1) return panned();
        if (ss.m_fvReplayRunning.load() && !v.m_view3D.load() && ViewPaintMosaicShown(v) &&
            ss.ReplayCursor(false).quality != 0)
            return ss.ReplayCursor();
        return v.m_currentPos;
    }
    const CKelvorPCDoc* doc = v.GetDocument();
    if (!doc || v.m_editIndex < 0 || v.m_editIndex >= doc->m_soundings.GetSize())
        return v.m_browseMode == 1 ? panned() : v.m_currentPos;
    const CKvrData rec = doc->m_soundings[v.m_editIndex].ToKvrData();
    if (rec.depth == -1.0)
        v.m_readoutTexts[3] = QStringLiteral("-1");
    else if (v.m_metricDepth)
        v.m_readoutTexts[3] = uilang::LengthText(rec.depth, 1, uilang::LengthUnit::Metres);
    else
        v.m_readoutTexts[3] = uilang::LengthText(rec.depth / 0.3048, 1, uilang::LengthUnit::Feet);
    v.m_readoutTexts[2] = readout::HdopText(static_cast<uint32_t>(rec.quality));
    v.m_readoutTexts[0] = readout::LatitudeText(rec.lat);
    v.m_readoutTexts[1] = readout::LongitudeText(rec.lon);
    return v.m_browseMode == 1 ? panned() : rec;
}

//! The 3D image the map worker rendered, stretched into the frame (under m_viewLock).
static void Paint3DImage(CKelvorPCView& v, render::PaintFrame& f) {
    if (!v.MapBitmapsUsable()) return;
    const QImage& image = v.m_imageInDrawDC.load() ? v.m_drawDC : v.m_mapDC;
    if (image.isNull() || image.width() != v.m_gridSize) return;
    const render::StretchWindow w = render::Stretch3DWindow(f.geometry, v.m_gridSize);
    const int previous = f.main.SetStretchBltMode(COLORONCOLOR);
    f.main.StretchBlt(w.dest.left, w.dest.top, w.dest.Width(), w.dest.Height(), image,
                      w.source.left, w.source.top, w.source.Width(), w.source.Height(), SRCCOPY);
    f.main.SetStretchBltMode(previous);
}

void CKelvorPCView::OnDraw() {
    ViewContext& app = m_context;
    // 1. The repaint timers are armed again at the end when still wanted.
    m_services.KillTimer(kReplayTimer);
    m_services.KillTimer(kWaterfallTimer);
    m_sideScan.m_syncRequest = 1; // a replay keeps the sonar-lab windows in step
    const int cw = m_clientWidth, ch = m_clientHeight;
    if (cw <= 0 || ch <= 0) return;

    // 2. Without a map origin the start page is the whole picture.
    if (!m_originValid) {
        if (m_frameImage.width() != cw || m_frameImage.height() != ch ||
            m_frameImage.format() != QImage::Format_ARGB32_Premultiplied)
            m_frameImage = QImage(cw, ch, QImage::Format_ARGB32_Premultiplied);
        m_frameImage.fill(0xFFFFFFFFu);
        CDC dc(m_frameImage);
        DrawStartPage(dc);
        return;
    }
    m_startPageStatusCleared = 0;

    // 3. The frame, the small text font and the waterfall pane.
    render::PaintFrame f(cw, ch, std::move(m_paintSurfaces));
    m_paintSurfaces = {};
    f.smallFont.CreateFont(16, 7, 0, f.main.GetCurrentFont()->Weight(),
                           f.main.GetCurrentFont()->Face());
    f.previousFont = f.main.SelectObject(&f.smallFont);
    f.smallFontSelected = true;
    PaintWaterfallPane(*this, f);

    // 4. Scale and drawing centre.
    const render::ZoomScale zoom = render::ScaleOfZoom(
        m_zoomStep, ViewPaintMosaicShown(*this) && m_sideScan.m_mosaicFactor >= 8);
    m_zoomStep = zoom.zoomStep;
    const double s = zoom.scale;
    m_drawScale = s;
    f.centre = DrawingCentre(*this);

    // 5. Geometry.
    render::FrameGeometryInput gin;
    gin.clientWidth = cw;
    gin.clientHeight = f.clientBottom;
    gin.scale = s;
    gin.sounderView = m_sounderView != 0;
    gin.bottomBar = m_genSet.m_fullScreen && !f.waterfallDrawn;
    gin.barHeight = m_barHeight;
    gin.centreMetres = LatLonToLocal(f.centre, m_origin, 1.0);
    gin.centrePixels = LatLonToLocal(f.centre, m_origin, s);
    gin.gridSize = m_gridSize;
    f.geometry = render::ComputeFrameGeometry(gin);
    const int W = f.geometry.width, H = f.geometry.height;
    m_viewCentre = f.centre;
    m_chartWidth = W;
    m_chartHeight = H;
    m_rasterExtentX = f.geometry.extentX;
    m_rasterExtentY = f.geometry.extentY;
    m_referencePos = LocalToLatLon(f.centre, -(W / 2), -(H / 2), s);

    // 6.-8. The pictures of the grids and bitmaps, under the view lock. The overlays that read
    // the area data the map worker refills take the lock themselves.
    const bool backgroundOn = app.m_bkgMap.m_layerOn != 0;
    const bool secondFirst = m_genSet.m_isoLines2D && m_showMap.load() && m_mapExists.load();
    {
        std::lock_guard lock(m_viewLock);
        if (m_view3D.load()) {
            Paint3DImage(*this, f);
        } else {
            f.MakeLayers(W, H);
            PaintRasterLayers(f);
            render::LayerPreparation prep;
            prep.nightMode = m_genSet.m_nightMode != 0;
            prep.backgroundOn = backgroundOn;
            prep.chartOpacity = (m_bottomType.m_displayLayer >= 1 && !m_bottomType.m_bt2DLayering)
                                    ? m_layerAlpha
                                    : m_chartAlpha;
            prep.secondOpacity = m_layerAlpha;
            prep.secondFirst = secondFirst;
            render::PrepareLayers(f, prep);
        }
    }

    // 9.-17. The chart's overlays and marks, within the chart: not across the waterfall pane.
    {
        const render::ChartAreaClip chartOnly(f);
        PaintWaterTempDots(f);
        PaintFootprint(f);
        PaintBoat(f);
        PaintNorthArrow(f);
        PaintTrackLog(f);
        PaintIndexTracks(f);
        PaintShoreLines(f);
        PaintToolLines(f);
        PaintGridsAndMarks(f);
    }
    // 18.-21. Icons, legends, read-outs and the full-screen bar.
    PaintStatusIcons(f);
    PaintLegends(f);
    PaintReadouts(f);
    if (m_genSet.m_fullScreen) PaintBottomBar(f);

    // 22. Completion.
    const CSideScan& ss = m_sideScan;
    const bool replayRunning = ss.m_fvReplayRunning.load() != 0;
    render::Completion done;
    done.nightMode = m_genSet.m_nightMode != 0;
    done.fullScreen = m_genSet.m_fullScreen != 0;
    done.barHeight = m_barHeight;
    done.viewClientHeight = m_clientHeight;
    done.originValid = m_originValid != 0;
    done.view3D = m_view3D.load() != 0;
    done.courseUp = m_courseUp != 0;
    done.rotation = m_rotation;
    done.headingCos = m_headingCos;
    done.headingSin = m_headingSin;
    done.connected = m_nmeaComSet.m_connected.load();
    done.zoomStep = m_zoomStep;
    done.gridSize = m_gridSize;
    done.camera3D = m_camera3D;
    done.referencePos = m_referencePos;
    done.lowerRight = LocalToLatLon(m_referencePos, W, H, s);
    done.secondFirst = secondFirst;
    done.showScale = m_showScale != 0;
    done.infoBoxes =
        m_editMode || m_nmeaComSet.m_connected.load() || m_nmeaComSet.m_demoRunning.load();
    done.replayShown = ViewPaintMosaicShown(*this) && replayRunning;
    done.replayPaused = ss.m_fvReplayPaused.load() != 0;
    done.replayIndex = ss.m_fvReplayIndex;
    done.pausedIndex = ss.m_fvPausedIndex;
    done.replayCount = ss.m_fvReplayCount;
    done.barCy = ss.m_fvBarHeight;
    done.buttonStrip = &ss.m_fvButtonStrip;
    render::CompletionResult result = render::CompleteFrame(f, done, app.m_bkgMap);
    if (result.knobSet) m_sideScan.m_fvKnobX = result.knobX;
    if (!result.message.isEmpty()) m_paintMessage = result.message;

    // 23. Clean-up, timers and the follow-up 3D render.
    if (f.smallFontSelected) f.main.SelectObject(f.previousFont);
    QImage previous = std::move(m_frameImage);
    m_frameImage = std::move(result.window);
    m_paintSurfaces = f.KeepSurfaces(m_frameImage, std::move(previous));
    if (replayRunning)
        m_services.SetTimer(kReplayTimer, 100);
    else if (f.waterfallWantsMore)
        m_services.SetTimer(kWaterfallTimer, 200);
    if (m_view3D.load() && !m_mapJobBusy.load() && m_render3DPending) RunMapJob(MAPJOB_RENDER);
}

void CKelvorPCView::ShowPaintMessage() {
    if (m_paintMessage.isEmpty()) return;
    const QString text = std::exchange(m_paintMessage, QString());
    m_services.GetPrompts().MessageBox(text);
}
