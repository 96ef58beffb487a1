// Loading the background for an area: the chart-card layer only marks its state, online maps
// set up the tile set and start the download worker, a custom map reads its calibration file
// and image, a BSB chart is read whole or the part in the area.
#include "layers/bkg_map.h"

#include "layers/bsb_chart.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const kSkewCaption = QT_TRANSLATE_NOOP("uilang", "Calibration problem!");
const char* const kMapSkewed = QT_TRANSLATE_NOOP(
    "uilang",
    "This map is severely skewed and display will be inaccurate.\r\nDo you want to proceed?");
const char* const kChartSkewed = QT_TRANSLATE_NOOP(
    "uilang",
    "This chart is severely skewed and display will be inaccurate.\r\nDo you want to proceed?");
const char* const kNoChartData =
    QT_TRANSLATE_NOOP("uilang", "No chart data within current map area.");
const char* const kCouldNotRead = QT_TRANSLATE_NOOP("uilang", "Could not read BSB chart.");

int MaxFitZoom(int index) {
    switch (index) {
    case 0: return 14;
    case 1: return 15;
    case 2: return 16;
    case 4: return 18;
    default: return 17;
    }
}

bool SameArea(const CKvrData& a, const CKvrData& b) {
    return a.lat == b.lat && a.lon == b.lon;
}

} // namespace

void CBkgMap::ClearTileFiles() {
    std::lock_guard lock(m_tileMutex);
    m_tileFiles.clear();
    m_decodedTiles.clear();
}

int CBkgMap::LoadBackground(const CKvrData& centre, double width, double height, int connected,
                            double pixelsPerMetre, platform::Prompts* prompts,
                            platform::Profile* profile) {
    if (m_loadBackgroundHook) return m_loadBackgroundHook(centre, width, height, connected);
    platform::Prompts& ask = prompts ? *prompts : platform::Prompts::Default();
    platform::Profile& settings = profile ? *profile : platform::Profile::App();
    m_sensor = connected;
    const double p = pixelsPerMetre > 0.0 ? pixelsPerMetre : 1.0;
    // Whole-metre half sizes (toward zero), as the area's corners are laid out.
    const double halfWidth = std::trunc((width - 1) / 2.0);
    const double halfHeight = std::trunc((height - 1) / 2.0);
    // With a scale of 1.0 one unit is one metre, and a negative dy goes north, so this is the
    // north-west corner. A width of 800 gives 399 metres to each side.
    const CKvrData nw = OffsetPosition(centre, -halfWidth, -halfHeight, 1.0);
    const CKvrData se = OffsetPosition(centre, halfWidth, halfHeight, 1.0);

    switch (m_source) {
    case 0:
        m_mapExtent.quality = 1000;
        m_loaded = 0;
        m_prevSource = 0;
        return 1;

    case 1: {
        // The worker stops before anything it uses changes.
        if (m_busy) {
            m_cancel = 1;
            if (!WaitForWorker(15, 200)) return 0;
        }
        // A finished thread stays joinable until it is joined, and a std::thread may not be
        // assigned over while it is joinable.
        if (m_worker.joinable()) m_worker.join();
        {
            std::lock_guard lock(m_tileMutex);
            m_pending.ready = 0;
        }
        if (m_enMapTypeV2 > 15) m_enMapTypeV2 = 1;
        // Tile keys hold zoom, column and row but not the source. Files of another source would be
        // found under the same keys, so a change of source empties the cache first.
        if (m_prevSource != 1 || m_tileSourceIndex != m_enMapTypeV2) {
            ClearTileFiles();
            ReleaseImages();
        }
        m_maxFitZoom = MaxFitZoom(m_enMaxZoom);
        m_loaded = 0;
        {
            std::lock_guard lock(m_tileMutex);
            m_current.extent.lat = nw.lat;
            m_current.extent.lon = nw.lon;
            m_current.extent.aux1 = se.lon;
            m_current.extent.aux2 = se.lat;
            m_tileSourceIndex = m_enMapTypeV2;
            m_prevSource = 1;
            // Tries the deepest zoom first and stops at the first one coarser than the wanted
            // scale. At the equator zoom 17 has about 0.84 pixels per metre and zoom 16 about
            // 0.42, so a p of 0.5 picks 16. If none is coarse enough, the former zoom and scale
            // stay.
            for (int zoom = m_maxFitZoom; zoom >= 2; --zoom) {
                double east = 0.0, north = 0.0;
                PixelsPerMetre(centre, zoom, &east, &north);
                if (east < p) {
                    m_current.zoom = zoom;
                    m_current.pixelsPerMetre = east;
                    break;
                }
            }
            m_requestedArea = centre;
            m_current.ready = 0;
            m_current.perSide = 0;
        }
        m_jobArea = centre;
        StartWorker(3);
        return 1;
    }

    case 2: {
        bool loaded = false;
        if (m_custMapDef == 0)
            loaded = OpenCalibratedMap(centre, ask, settings);
        else
            loaded = LoadCalibratedMap(m_custMapPathFile, ask);
        if (!loaded) return 0;
        if (FitCalibration(m_mapImage.width(), m_mapImage.height()) == 0 &&
            ask.MessageBox(uilang::Text(kMapSkewed), uilang::Text(kSkewCaption),
                           platform::MB_YESNO | platform::MB_ICONINFORMATION) != platform::IDYES) {
            m_mapImage = QImage();
            return 0;
        }
        // The whole image is in memory, so its pixels are the calibration's own; an origin left
        // from a partly read chart would shift the map.
        m_partOrigin = IntPoint{0, 0};
        m_prevSource = 2;
        m_mapExtent.quality = 1000;
        m_loaded = 1;
        return 1;
    }

    case 3: {
        QString path = m_bsbPathFile;
        if (m_bsbDef == 0) {
            int filterIndex = 1;
            if (!ask.OpenFileOfType(&path, &filterIndex, uilang::Text("Select BSB Chart"),
                                    {uilang::Text("BSB Chart (*.kap)")}))
                return 0;
        }
        // The same chart with the same settings (and, for a part, the same area) is kept.
        if (m_loaded && m_prevSource == 3 && path == m_bsbLoadedPath &&
            m_bsbLoadAll == m_bsbLoadedAll &&
            (m_bsbLoadAll || (SameArea(centre, m_bsbLoadedArea) && width == m_bsbLoadedWidth &&
                              height == m_bsbLoadedHeight)))
            return 1;
        // Cleared before the read, so that after a failure below the check above cannot keep the
        // former chart and the next call reads again.
        m_loaded = 0;
        ReadBsbHeader(path);
        BsbImage chart;
        ++m_bsbOpens;
        // On failure BsbOpen has already closed its file; after a success each exit below must
        // call BsbClose.
        if (!BsbOpen(QFile::encodeName(path).constData(), &chart)) {
            ask.MessageBox(uilang::Text(kCouldNotRead));
            return 0;
        }
        // Negative means no calibration, zero a severe skew the user may accept, a positive value
        // a usable fit.
        const int fit = FitCalibration(chart.width, chart.height);
        if (fit < 0) {
            BsbClose(&chart);
            ask.MessageBox(uilang::Text("Calibration data could not be extracted."));
            return 0;
        }
        if (fit == 0 &&
            ask.MessageBox(uilang::Text(kChartSkewed), uilang::Text(kSkewCaption),
                           platform::MB_YESNO | platform::MB_ICONINFORMATION) != platform::IDYES) {
            BsbClose(&chart);
            return 0;
        }
        // Half-open pixel ranges: x1 and y1 lie one past the last column and row read.
        int x0 = 0, y0 = 0, x1 = chart.width, y1 = chart.height;
        if (!m_bsbLoadAll) {
            CKvrData a = nw, b = se;
            ApplyCalibration(a);
            ApplyCalibration(b);
            auto clampTo = [](double v, int hi) {
                return static_cast<int>(std::clamp(std::trunc(v), 0.0, static_cast<double>(hi)));
            };
            // The smaller and the larger value are taken because a rotated or flipped chart can
            // map the north-west corner to the larger pixel. On a chart 1000 wide, corners at -50
            // and 400 give x0 = 0 and x1 = 400.
            x0 = clampTo(std::min(a.aux1, b.aux1), chart.width);
            x1 = clampTo(std::max(a.aux1, b.aux1), chart.width);
            y0 = clampTo(std::min(a.aux2, b.aux2), chart.height);
            y1 = clampTo(std::max(a.aux2, b.aux2), chart.height);
            // A view entirely off one side has both ends clamped to the same edge, 1200 and 1500
            // to 1000 on a chart that wide, which leaves nothing to read.
            if (x1 <= x0 || y1 <= y0) {
                BsbClose(&chart);
                m_mapImage = QImage();
                ask.MessageBox(uilang::Text(kNoChartData));
                return 0;
            }
        }
        QImage image(x1 - x0, y1 - y0, QImage::Format_Indexed8);
        if (image.isNull()) {
            BsbClose(&chart);
            ask.MessageBox(uilang::Text(kCouldNotRead));
            return 0;
        }
        // All 256 byte values get an entry. Chart colours are numbered from 1 but stored from 0,
        // and BsbReadRow lowers its values by one as well, so pixels index this table directly.
        QList<QRgb> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[i] = qRgb(chart.red[i], chart.green[i], chart.blue[i]);
        image.setColorTable(palette);
        // A new QImage's pixels are uninitialised, and rows that cannot be sought are skipped
        // below, so those show colour 0.
        image.fill(0u);
        // BsbReadRow fills a row from column 0 to the chart's full width, so it needs a full-width
        // buffer even when only a part is kept.
        std::vector<uint8_t> row(static_cast<size_t>(chart.width));
        // A row that cannot be decoded keeps what was written of it.
        for (int y = y0; y < y1; ++y) {
            if (!BsbSeekToRow(&chart, y)) continue;
            // Without this a row that breaks off would show the rest of the row before it.
            std::fill(row.begin(), row.end(), 0);
            BsbReadRow(&chart, row.data());
            std::copy(row.begin() + x0, row.begin() + x1, image.scanLine(y - y0));
        }
        BsbClose(&chart);
        {
            std::lock_guard lock(m_tileMutex);
            m_mapImage = std::move(image);
        }
        m_partOrigin = IntPoint{x0, y0};
        m_prevSource = 3;
        m_mapExtent.attr = x1 - x0;
        m_mapExtent.quality = 1000;
        m_loaded = 1;
        // The check at the top of this case compares these, so they are set only once the new
        // image is in place.
        m_bsbLoadedPath = path;
        m_bsbLoadedAll = m_bsbLoadAll;
        m_bsbLoadedArea = centre;
        m_bsbLoadedWidth = width;
        m_bsbLoadedHeight = height;
        // Comes after m_mapImage and m_partOrigin are set because it reads both; its argument is
        // ignored.
        SetImageExtentFromCalibration(CKvrData());
        return 1;
    }
    default:
        return 0;
    }
}

void CBkgMap::SetImageExtentFromCalibration(const CKvrData& /*viewExtent*/) {
    // x = c0 + c1 lat + c2 lon, y = d0 + d1 lon + d2 lat solved for lat and lon at the part's
    // north-west and south-east pixel corners.
    const double a = m_calibX[1], b = m_calibX[2], c = m_calibY[2], d = m_calibY[1];
    // Zero means the calibration cannot be inverted, and the former extent stays. With x = 100 lon
    // and y = 5100 - 100 lat, det is 10000 and pixel (200, 100) gives lat 50, lon 2.
    const double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) return;
    auto position = [&](double x, double y, double* lat, double* lon) {
        const double rx = x - m_calibX[0], ry = y - m_calibY[0];
        *lat = (rx * d - b * ry) / det;
        *lon = (a * ry - c * rx) / det;
    };
    const int w = m_mapImage.width(), h = m_mapImage.height();
    double north = 0, west = 0, south = 0, east = 0;
    position(m_partOrigin.x, m_partOrigin.y, &north, &west);
    position(m_partOrigin.x + w, m_partOrigin.y + h, &south, &east);
    m_mapExtent.lat = north;
    m_mapExtent.lon = west;
    m_mapExtent.aux1 = east;
    m_mapExtent.aux2 = south;
}
