// Drawing the background into a view's DC: the web tiles of the current set, the calibrated
// image or BSB chart, or the chart-card layer, then the attribution. North-up views place
// axis-parallel rectangles; rotated and 3D views copy parallelograms.
//
// The tile lists are copied under m_tileMutex and drawn from the copies; decoded tiles are kept
// by file number, so a paint only scales and copies.
#include "layers/bkg_map.h"

#include "layers/chart_layer.h"
#include "platform/ui_text.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

constexpr double kDrawMetresPer180 = 20011992.0;
constexpr double kDrawPiGround = 3.1416;

//! An image ready for the DC's blits: 32 bits a pixel, premultiplied when it has alpha.
QImage ForDrawing(QImage image) {
    if (image.isNull()) return image;
    const QImage::Format f = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                      : QImage::Format_RGB32;
    return image.format() == f ? image : image.convertToFormat(f);
}

//! An extent moved by the background offset: the map is drawn `latOffset` north and
//! `lonOffset` east of where its extent says.
CKvrData Shifted(const CKvrData& extent, double latOffset, double lonOffset) {
    CKvrData e = extent;
    e.lat += latOffset;
    e.aux2 += latOffset;
    e.lon += lonOffset;
    e.aux1 += lonOffset;
    return e;
}

//! An image extent placed in a north-up view (linear in latitude and longitude between the
//! view's edges), cut to the view with its source rectangle cut in proportion. False when
//! nothing of it lies in the view.
bool PlaceInView(const CKvrData& view, const CKvrData& extent, int width, int height, int srcW,
                 int srcH, IntRect* dest, IntRect* source) {
    const double vw = view.aux1 - view.lon, vh = view.aux2 - view.lat;
    if (vw == 0.0 || vh == 0.0 || srcW <= 0 || srcH <= 0) return false;
    const double x0 = (extent.lon - view.lon) / vw * width;
    const double x1 = (extent.aux1 - view.lon) / vw * width;
    const double y0 = (extent.lat - view.lat) / vh * height;
    const double y1 = (extent.aux2 - view.lat) / vh * height;
    auto px = [](double v) { return static_cast<int>(std::clamp(v + 0.5, -1.0e9, 1.0e9)); };
    const int l = px(x0), r = px(x1), t = px(y0), b = px(y1);
    if (r <= l || b <= t) return false;
    const int cl = std::max(l, 0), cr = std::min(r, width);
    const int ct = std::max(t, 0), cb = std::min(b, height);
    if (cr <= cl || cb <= ct) return false;
    const double sx = static_cast<double>(srcW) / (r - l), sy = static_cast<double>(srcH) / (b - t);
    *dest = IntRect{cl, ct, cr, cb};
    *source = IntRect{static_cast<int>((cl - l) * sx + 0.5), static_cast<int>((ct - t) * sy + 0.5),
                      static_cast<int>((cr - l) * sx + 0.5), static_cast<int>((cb - t) * sy + 0.5)};
    if (source->right <= source->left) source->right = source->left + 1;
    if (source->bottom <= source->top) source->bottom = source->top + 1;
    return true;
}

} // namespace

// --- Decisions shared by the views --------------------------------------------------------------

bool CBkgMap::NeedsNewTileSet(const CKvrData& view, double p) const {
    std::lock_guard lock(m_tileMutex);
    const CKvrData& set = m_current.extent;
    if (m_current.perSide <= 0) return true;
    if (view.lat > set.lat || view.lon < set.lon || view.aux2 < set.aux2 || view.aux1 > set.aux1)
        return true;
    if (m_current.zoom < m_maxFitZoom && 2.0 * m_current.pixelsPerMetre < p) return true;
    return p < m_current.pixelsPerMetre;
}

// --- Copies -----------------------------------------------------------------------------------

int CBkgMap::DrawScaledBitmap(CDC& dc, const QImage& bitmap, const IntRect& dest,
                              const IntRect& source) {
    dc.DrawImageBilinear(dest, ForDrawing(bitmap), source);
    return 1;
}

bool CBkgMap::CopyImagePart(CDC& dc, const QImage& image, const IntRect& dest,
                            const IntRect& source) {
    if (m_antiAlias) return DrawScaledBitmap(dc, image, dest, source) != 0;
    if (image.hasAlphaChannel()) {
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = 255;
        blend.AlphaFormat = AC_SRC_ALPHA;
        return dc.AlphaBlend(dest.left, dest.top, dest.Width(), dest.Height(), image, source.left,
                             source.top, source.Width(), source.Height(), blend);
    }
    const int previous = dc.SetStretchBltMode(COLORONCOLOR);
    const bool ok = dc.StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), image,
                                  source.left, source.top, source.Width(), source.Height(), SRCCOPY);
    dc.SetStretchBltMode(previous);
    return ok;
}

// --- The chart-card layer and the attribution -----------------------------------------------

int CBkgMap::DrawChartLayer(CDC& dc, int width, int height, const CKvrData& area) {
    if (!m_chartLayer) return 0;
    return m_chartLayer->RenderToDC(dc, width, height, area, m_antiAlias != 0);
}

int CBkgMap::DrawChartLayerToImage(QImage& image, int width, int height, const CKvrData& area) {
    if (!m_chartLayer) return 0;
    return m_chartLayer->RenderToImage(image, width, height, area);
}

int CBkgMap::DrawAttribution(CDC& dc, int width, int force) {
    if (width < 200) return 0;
    QString text;
    IntRect rect{0, 0, 0, 24};
    int result = m_source;
    if (m_source == 0 || force) {
        result = m_chartLayer ? m_chartLayer->GetAttribution(&text, force) : 0;
        rect.right = force ? width - 130 : width - 130 + 95;
    } else if (m_source == 1) {
        const QChar copyright(0x00A9);
        const int t = m_tileSourceIndex;
        if (t == 0)
            text = uilang::Text("Maps %1 OpenStreetMap contributors").arg(copyright);
        else if (t == 1)
            text = uilang::Text("Maps %1 OpenCycleMap contributors").arg(copyright);
        else if (t >= 2 && t <= 5)
            text = uilang::Text("Maps %1 USGS").arg(copyright);
        rect.right = width - 35;
        result = 1;
    }
    if (text.isEmpty()) return result;
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF colour = dc.SetTextColor(RGB(0, 0, 200));
    dc.DrawText(text, rect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    dc.SetTextColor(colour);
    dc.SetBkMode(mode == TRANSPARENT ? TRANSPARENT : OPAQUE);
    return result;
}

// --- The views --------------------------------------------------------------------------------

namespace {

//! What one paint draws: an image part and where its corners go.
struct Part {
    QImage image;
    CKvrData extent; //!< north, west, east, south
};

} // namespace

//! The tiles of the current set that meet `view` (strictly), decoded (once per file), and the
//! loaded calibrated image; drawing them is the caller's.
static std::vector<Part> CollectParts(CBkgMap& map, const CKvrData& view, int flag) {
    std::vector<Part> parts;
    const bool tileMode = map.m_prevSource == 1;
    if (tileMode && flag) {
        CKvrDataArray tiles, extents;
        int ready = 0;
        {
            std::lock_guard lock(map.m_tileMutex);
            ready = map.m_current.ready.load();
            if (ready) {
                tiles = map.m_current.tiles;
                extents = map.m_current.tileExtents;
            }
        }
        std::unordered_set<int> inSet;
        for (int i = 0; i < tiles.GetSize() && i < extents.GetSize(); ++i) {
            const CKvrData& e = extents[i];
            if (tiles[i].depth < 1.0) continue;
            const int number = static_cast<int>(e.quality);
            inSet.insert(number);
            CKvrData nw, se;
            nw.lat = e.lat;
            nw.lon = e.lon;
            se.lat = e.aux2;
            se.lon = e.aux1;
            if (!CBkgMap::BoxesOverlap(view, nw, se)) continue;
            auto found = map.m_decodedTiles.find(number);
            if (found == map.m_decodedTiles.end()) {
                QImageReader reader(map.TileFileName(tiles[i], number));
                reader.setDecideFormatFromContent(true);
                QImage image = reader.read();
                ++map.m_tileDecodes;
                if (image.isNull()) {
                    map.m_loadErrorCode = static_cast<int>(reader.error()) + 1;
                    map.m_loadError = 1;
                    std::lock_guard lock(map.m_tileMutex);
                    map.m_current.ready = 0;
                    continue;
                }
                found = map.m_decodedTiles.emplace(number, ForDrawing(std::move(image))).first;
            }
            parts.push_back({found->second, e});
        }
        // Tiles of older sets go; the current set's stay decoded.
        if (ready)
            for (auto it = map.m_decodedTiles.begin(); it != map.m_decodedTiles.end();)
                it = inSet.count(it->first) ? std::next(it) : map.m_decodedTiles.erase(it);
    }
    if (map.m_loaded && (map.m_prevSource == 2 || map.m_prevSource == 3)) {
        std::lock_guard lock(map.m_tileMutex);
        if (!map.m_mapImage.isNull()) parts.push_back({map.m_mapImage, map.m_mapExtent});
    }
    return parts;
}

void CBkgMap::AdvanceTileSet(const CKvrData& viewExtent, const CKvrData& viewCentre,
                             double pixelsPerMetre, bool afterDrawing) {
    if (afterDrawing && (m_busy || pixelsPerMetre <= 0.0)) return;
    bool pendingReady;
    {
        std::lock_guard lock(m_tileMutex);
        pendingReady = m_pending.ready != 0;
    }
    if (pendingReady) {
        CommitTileSet();
    } else if (!m_busy && pixelsPerMetre > 0.0 && NeedsNewTileSet(viewExtent, pixelsPerMetre)) {
        if (afterDrawing)
            StartTileJob(viewExtent, viewCentre, pixelsPerMetre);
        else
            PlanTileSet(viewExtent, viewCentre, pixelsPerMetre);
    }
}

void CBkgMap::DrawNorthUp(CDC& dc, const CKvrData& topLeft, const CKvrData& lowerRight, int width,
                          int height, int connected, int zoomStep, int flag) {
    m_sensor = connected;
    CKvrData view;
    view.attr = width;
    view.quality = height;
    view.lat = topLeft.lat;
    view.lon = topLeft.lon;
    view.aux1 = lowerRight.lon;
    view.aux2 = lowerRight.lat;
    // The offset moves the map: the view looks at the map's own positions less the offset.
    const CKvrData mapView = Shifted(view, -m_adjust.m_latOffset, -m_adjust.m_lonOffset);
    CKvrData centre;
    centre.lat = (mapView.lat + mapView.aux2) / 2.0;
    centre.lon = (mapView.lon + mapView.aux1) / 2.0;
    const double p = zoomStep > 0 ? 240.0 / (2.0 * zoomStep) : 0.0;
    const bool tileMode = m_prevSource == 1;

    if (tileMode) AdvanceTileSet(mapView, centre, p, false);
    if (m_prevSource <= 0) {
        if (p > 0.0) {
            CKvrData area = centre;
            area.depth = 1.0 / p;
            DrawChartLayer(dc, width, height, area);
        }
        DrawAttribution(dc, width, 0);
        return;
    }
    if (m_prevSource == 3) SetImageExtentFromCalibration(mapView);
    for (const Part& part : CollectParts(*this, mapView, flag)) {
        const QImage image = ForDrawing(part.image);
        IntRect dest, source;
        if (!PlaceInView(mapView, part.extent, width, height, image.width(), image.height(), &dest,
                         &source))
            continue;
        if (!CopyImagePart(dc, image, dest, source)) {
            m_loadErrorCode = -1;
            m_loadError = 1;
            m_loaded = 0;
        }
    }
    if (tileMode) AdvanceTileSet(mapView, centre, p, true);
    DrawAttribution(dc, width, 0);
}

namespace {

//! The view pixel of a position: metres from the origin at `p` pixels per metre, turned by the
//! heading as the chart view turns its own drawing.
QPointF RotatedPixel(double lat, double lon, const CKvrData& origin, double p, double c,
                     double s) {
    const double c0 = std::cos(origin.lat * kDrawPiGround / 180.0);
    const double x = (lon - origin.lon) * c0 * p * kDrawMetresPer180 / 180.0;
    const double y = (origin.lat - lat) * p * kDrawMetresPer180 / 180.0;
    return QPointF(x * c + y * s, y * c - x * s);
}

} // namespace

void CBkgMap::DrawRotated(CDC& dc, const CKvrData& topLeft, const CKvrData& centre, int width,
                          int height, int connected, int zoomStep, double cosine, double sine,
                          int flag, int /*angle*/) {
    m_sensor = connected;
    const double p = zoomStep > 0 ? 240.0 / (2.0 * zoomStep) : 0.0;
    if (p <= 0.0) return;
    // The square around the centre whose half side is the view's half diagonal.
    const double half = std::sqrt(double(width) * width + double(height) * height) / 2.0;
    CKvrData mapCentre = centre;
    mapCentre.lat -= m_adjust.m_latOffset;
    mapCentre.lon -= m_adjust.m_lonOffset;
    const CKvrData nw = OffsetPosition(mapCentre, -half, -half, p);
    const CKvrData se = OffsetPosition(mapCentre, half, half, p);
    CKvrData square;
    square.attr = square.quality = static_cast<int>(2 * half);
    square.lat = nw.lat;
    square.lon = nw.lon;
    square.aux1 = se.lon;
    square.aux2 = se.lat;
    const bool tileMode = m_prevSource == 1;
    if (tileMode) AdvanceTileSet(square, mapCentre, p, false);
    if (m_prevSource <= 0) {
        CKvrData area = centre;
        area.depth = 1.0 / p;
        area.aux2 = std::atan2(sine, cosine) * 180.0 / 3.141592653589793;
        DrawChartLayer(dc, width, height, area);
        DrawAttribution(dc, width, 0);
        return;
    }
    if (m_prevSource == 3) SetImageExtentFromCalibration(square);
    CKvrData origin = topLeft;
    origin.lat -= m_adjust.m_latOffset;
    origin.lon -= m_adjust.m_lonOffset;
    for (const Part& part : CollectParts(*this, square, flag)) {
        const QImage image = ForDrawing(part.image);
        const CKvrData& e = part.extent;
        const QPointF corners[3] = {RotatedPixel(e.lat, e.lon, origin, p, cosine, sine),
                                    RotatedPixel(e.lat, e.aux1, origin, p, cosine, sine),
                                    RotatedPixel(e.aux2, e.lon, origin, p, cosine, sine)};
        if (!dc.PlgBlt(corners, image, 0, 0, image.width(), image.height())) {
            m_loadErrorCode = -1;
            m_loadError = 1;
            m_loaded = 0;
        }
    }
    if (tileMode) AdvanceTileSet(square, mapCentre, p, true);
    DrawAttribution(dc, width, 0);
}

void CBkgMap::DrawMapMode(CDC& dc, const CKvrData& camera, int width, int height, int connected,
                          int zoomStep, int gridSize, int flag) {
    m_sensor = connected;
    if (width <= 0 || height <= 0) return;
    // The generation view shows the grid's square, gridSize metres a side, over its width.
    const double p = gridSize > 0 ? static_cast<double>(width) / gridSize
                                  : (zoomStep > 0 ? 120.0 / zoomStep : 0.0);
    if (p <= 0.0) return;
    const CKvrData topLeft = OffsetPosition(camera, -width / 2.0, -height / 2.0, p);
    if (m_prevSource <= 0) {
        CKvrData area = camera;
        area.depth = 1.0 / p;
        QImage image;
        if (DrawChartLayerToImage(image, width, height, area) && !image.isNull())
            dc.StretchBlt(0, 0, width, height, ForDrawing(image), 0, 0, image.width(),
                          image.height());
        DrawAttribution(dc, width, 0);
    } else {
        // 120 / zoomStep pixels a metre is what DrawRotated takes: pass the equivalent step.
        const int step = std::max(1, static_cast<int>(std::lround(120.0 / p)));
        DrawRotated(dc, topLeft, camera, width, height, connected, step, 1.0, 0.0, flag, 0);
    }
    // A static-map request of the generation view: fetch what the current set still misses.
    if (flag && m_prevSource != 1 && m_source == 0 && !m_busy && camera.attr != 0 &&
        m_current.perSide > 0)
        StartWorker(2);
}
