// The chart view's "Create Map Image": the save dialog, the options, the layout, the image and
// its passes, the file and its calibration files. The chart body, contour and shading passes are
// in export/view_map_image_passes.cpp, the overlays and the legend in
// export/view_map_image_overlays.cpp.
#include "export/export_text.h"
#include "export/map_image_calibration.h"
#include "export/map_image_file.h"
#include "export/map_image_layout.h"
#include "export/map_image_legend.h"
#include "export/map_image_options.h"
#include "export/map_snapshot3d.h"
#include "platform/dc.h"
#include "platform/memory_info.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace {

const char kSaveTitle[] = QT_TRANSLATE_NOOP("uilang", "Enter name of map image");
const char kStatusText[] = QT_TRANSLATE_NOOP("uilang", "Creating map...");
const char kNoMemory[] = QT_TRANSLATE_NOOP(
    "uilang", "Cannot allocate enough memory.\r\nPlease use a smaller map resolution.");
const char kDone[] = QT_TRANSLATE_NOOP("uilang", "Map creation done");
const char kSnapshotNoMemory[] =
    QT_TRANSLATE_NOOP("uilang", "Sorry, the system could not allocate enough memory.");

//! The command's working state from the wait cursor on: busy, cursor and a redraw at its end,
//! however it ends.
class WorkScope {
public:
    WorkScope(ViewServices& services, std::atomic<int>& busy) : m_services(services), m_busy(busy) {
        m_services.BeginWaitCursor();
        m_services.UpdateWindow(); // resets the view's progress display
        m_busy = 1;
        m_services.SetStatusPaneText(4, uilang::Text(kStatusText));
        m_services.SetProgress(10);
    }
    ~WorkScope() {
        m_busy = 0;
        m_services.UpdateWindow();
        m_services.EndWaitCursor();
    }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    ViewServices& m_services;
    std::atomic<int>& m_busy;
};

void Message(ViewServices& services, const char* text, unsigned type = platform::MB_OK) {
    services.GetPrompts().MessageBox(uilang::Text(text), QStringLiteral("Marevo"), type); // notr
}

//! The image file's failure as it happened: the file and the system's or the encoder's reason.
void SaveFailure(ViewServices& services, const QString& error) {
    services.GetPrompts().MessageBox(error, QStringLiteral("Marevo"), // notr
                                     platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

void CKelvorPCView::OnCreateMapImage() {
    ViewServices& services = Services();
    platform::Profile& profile = services.GetProfile();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    m_logging = 0; // recording stops
    // What the chooser and the options remember is written once the image is made, so that a
    // Cancel at any of the questions leaves the profile as it was.
    platform::HeldProfileWrites remembered;

    // 1. The file: its type is the filter entry chosen, and its name the one the chooser asked
    // about, written as it is (the image and its calibration files all refer to it).
    int type = profile.GetProfileInt(section, QString::fromLatin1(mapimageopts::kFileTypeKey),
                                     mapimageopts::kDefaultFileType);
    QString path;
    if (!services.GetPrompts().SaveFileOfType(&path, &type, uilang::Text(kSaveTitle),
                                              mapimagefile::SaveFilters()))
        return;
    profile.WriteProfileInt(section, QString::fromLatin1(mapimageopts::kFileTypeKey), type);
    const QString title = exporting::FileTitle(path);
    ViewDialogs* dialogs = viewdialogs::DialogsFor(services);

    if (m_view3D) {
        Map3DParas snapshot;
        snapshot.m_legend =
            profile.GetProfileInt(section, QString::fromLatin1(mapimageopts::kLegend3DKey), 1) == 1;
        snapshot.m_mapName = exporting::FileTitleCapitalised(path);
        if (!dialogs || !dialogs->EditMap3DOptions(snapshot)) return;
        profile.WriteProfileInt(section, QString::fromLatin1(mapimageopts::kLegend3DKey),
                                snapshot.m_legend ? 1 : 0);
        remembered.Keep();
        QString error;
        const std::optional<bool> saved = SaveMapSnapshot3D(path, type, snapshot, &error);
        if (!saved) return;
        services.SetProgress(100);
        if (*saved)
            Message(services, kDone);
        else
            SaveFailure(services, error);
        return;
    }

    // 2. The options: stored values, and what the view sets.
    const bool mosaicShown = m_sideScan.m_mosaicShown == 1;
    const int displayLayer = m_bottomType.m_displayLayer;
    const int lineMode = m_genSet.m_isoLines2D;
    MapImParas options;
    MapImParas::Table().Load(options, profile);
    options.m_isoLinesMode = mosaicShown ? 0 : lineMode;
    options.m_mapName = exporting::FileTitleCapitalised(path);
    options.m_unitText = m_genSet.m_units ? QStringLiteral("ft") : QStringLiteral("m");
    options.m_allBlack = 0;
    options.m_bottomLayer = displayLayer >= 1 && !lineMode ? 1 : 0;
    options.m_depthLayer = displayLayer >= 1 ? 0 : 1;
    options.m_mapValid = m_mapValid != 0 ? 1 : 0;
    options.m_fvResolution = mosaicShown ? m_sideScan.m_mosaicFactor : 0;
    options.m_fvResolutionText =
        mosaicShown ? QStringLiteral("%1 (FV)").arg(m_sideScan.m_mosaicFactor) : QString();
    const CBkgMap& background = Context().m_bkgMap;
    options.m_backgroundAvailable = background.m_layerOn && background.m_source == 2 ? 1 : 0;
    if (!dialogs || !dialogs->EditMapImageOptions(options)) return;
    mapimageopts::SaveAfterOk(options, profile, mosaicShown, lineMode != 0);
    // The chooser asked about the image; the calibration files beside it are asked about now.
    QStringList calibrations;
    if (options.m_calibFugawi) calibrations << mapcalib::CalibrationPath(path, mapcalib::kFugawi);
    if (options.m_calibOzi) calibrations << mapcalib::CalibrationPath(path, mapcalib::kOziExplorer);
    if (options.m_calibKml) calibrations << mapcalib::CalibrationPath(path, mapcalib::kKml);
    if (!platform::ConfirmReplacing(services.GetPrompts(), calibrations)) return;
    remembered.Keep();

    WorkScope work(services, m_busyFlag);

    CKvrDataArray labels;
    if (options.m_depthLabels && m_mapValid) PrepareMapImageLabels(options, labels);

    // 3. The layout over the data's extent: the depth grid's, or the mosaic's when it is shown.
    mapimagelayout::CellExtent extent;
    int mosaicFactor = 0;
    {
        std::lock_guard lock(m_viewLock);
        if (mosaicShown) {
            std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
            mosaicFactor = std::max(1, m_sideScan.m_mosaicFactor);
            extent = mapimagelayout::MosaicExtent(m_mosaicRows, m_gridSize, mosaicFactor);
        } else {
            extent = mapimagelayout::DepthExtent(*m_depthGrid);
        }
    }
    CMapImageLayout layout =
        mapimagelayout::Compute(options, extent, mosaicFactor, m_genSet.m_units != 0);
    const int half = (m_gridSize - 1) / 2;
    layout.corner = LocalToLatLon(m_origin, (layout.minX - layout.margin) - half,
                                  (layout.minY - layout.margin) - half, 1.0);
    layout.labels = std::move(labels);
    const int b = layout.b;
    const int w = layout.width;

    // 4. The image, refused before anything is allocated when it cannot be held.
    const uint64_t available = m_freeMemoryHook ? m_freeMemoryHook() : platform::AvailableMemory();
    QImage image;
    if (mapimagelayout::CanAllocate(w, layout.height, available)) {
        try {
            image = QImage(w, layout.height, QImage::Format_ARGB32_Premultiplied);
        } catch (const std::bad_alloc&) {
            image = QImage();
        }
    }
    if (image.isNull()) {
        Message(services, kNoMemory);
        return;
    }
    image.fill(0xFFFFFFFFu);

    // 5. The passes.
    {
        CDC dc(image);
        if (options.m_backgroundMap && options.m_backgroundAvailable) {
            CBkgMap& map = Context().m_bkgMap;
            const CKvrData bottomRight = LocalToLatLon(layout.corner, w, layout.height, b);
            if (map.m_loadErrorCode == 0 && map.m_drawErrorCode == 0)
                map.DrawNorthUp(dc, layout.corner, bottomRight, w, layout.height, 0, 60, 1);
        }
        services.SetProgress(20);
        PaintMapImageBody(dc, options, layout);
        PaintMapImageContours(dc, options, layout);
        PaintMapImageShading(dc, options, layout);
        services.SetProgress(85);
        PaintMapImageOverlays(dc, options, layout);
        PaintMapImageLegend(dc, options, layout);
        services.SetProgress(95);
    }

    // 6. The file, then its calibration files.
    QString error;
    const int saved = mapimagefile::SaveMapImage(path, image, type, &error);
    image = QImage();
    bool allWritten = saved != 0; // "done" only when no file failed
    if (saved) {
        const struct {
            int flag;
            int kind;
        } kinds[] = {{options.m_calibFugawi, mapcalib::kFugawi},
                     {options.m_calibOzi, mapcalib::kOziExplorer},
                     {options.m_calibKml, mapcalib::kKml}};
        for (const auto& k : kinds) {
            if (!k.flag) continue;
            mapcalib::Calibration c;
            c.topLeft = layout.corner;
            c.width = w;
            c.pixelsPerMetre = b;
            c.imagePath = path;
            if (k.kind == mapcalib::kKml) {
                // The whole image, legend band included; named after the image file.
                c.height = layout.height;
                c.name = title;
            } else {
                c.height = layout.mapHeight;
                c.name = options.m_mapName.isEmpty() ? title : options.m_mapName;
            }
            c.bottomRight = LocalToLatLon(layout.corner, w - 1, c.height - 1, b);
            QString calibrationError;
            if (!mapcalib::WriteMapImageCalibration(k.kind, c, &calibrationError)) {
                SaveFailure(services, calibrationError);
                allWritten = false;
            }
        }
    }
    services.SetProgress(100);
    if (allWritten)
        Message(services, kDone);
    else if (!saved)
        SaveFailure(services, error);
}

std::optional<bool> CKelvorPCView::SaveMapSnapshot3D(const QString& path, int type,
                                                     const Map3DParas& options, QString* error) {
    ViewServices& services = Services();
    WorkScope work(services, m_busyFlag);

    // The half of the bitmap pair the 3D render finished last, copied as it is now.
    QImage source;
    {
        std::lock_guard lock(m_viewLock);
        source = (m_imageInDrawDC.load() ? m_drawDC : m_mapDC).copy();
    }
    const int n = std::max(1, source.width());
    int shown = 10;
    const snapshot3d::ContentBox box = snapshot3d::FindContent(source, [&](int x) {
        const int p = 10 + 60 * x / n;
        if (p != shown) services.SetProgress(shown = p);
    });
    const int w = box.Width(), h = box.Height();
    const int clearance = w > 0 && h > 0 ? snapshot3d::LeftClearance(source, box) : 0;
    const snapshot3d::Geometry g = snapshot3d::Layout(w, h, clearance, options.m_legend != 0);

    const uint64_t available = m_freeMemoryHook ? m_freeMemoryHook() : platform::AvailableMemory();
    QImage image;
    if (w > 0 && h > 0 && mapimagelayout::CanAllocate(g.width, g.height, available)) {
        try {
            image = QImage(g.width, g.height, QImage::Format_ARGB32_Premultiplied);
        } catch (const std::bad_alloc&) {
            image = QImage();
        }
    }
    if (image.isNull()) {
        Message(services, kSnapshotNoMemory);
        return std::nullopt;
    }
    image.fill(0xFFFFFFFFu);
    {
        CDC dc(image);
        dc.BitBlt(g.margin, 5, w, h, source, box.xmin, box.ymin);
        source = QImage();
        services.SetProgress(75);

        const snapshot3d::Arrow arrow = snapshot3d::NorthArrow(m_rotation3D);
        CBrush red(RGB(255, 0, 0)), black(RGB(0, 0, 0));
        CBrush* const previousBrush = dc.SelectObject(&red);
        dc.Polygon(arrow.red.data(), 3);
        dc.SelectObject(&black);
        dc.Polygon(arrow.black.data(), 3);
        dc.SelectObject(previousBrush);

        mapimagelegend::LegendBand band;
        band.width = g.width;
        band.height = g.height;
        band.x0 = 5;
        band.right = g.width - (5 * g.k + 5);
        band.legend = options.m_legend != 0;
        band.colourBar = true;
        band.contourLineBars = false;
        band.mapName = options.m_mapName;
        {
            std::lock_guard lock(m_viewLock);
            band.areaText = snapshot3d::AreaText(m_readoutTexts[4]);
        }
        PaintLegendBand(dc, band);
        services.SetProgress(90);
    }
    return mapimagefile::SaveMapImage(path, image, type, error) != 0;
}
