// The sonar lab's painting: the echogram of the visible pings, the depth lines, the read-out at
// a resting pointer, the depth ruler, the frequency, the announcement of the window's position,
// the scroll bar and the playback step. The mini map and the waypoint markers are in
// sonar_lab_draw_map.cpp. Colours given to the drawing layer are COLORREF values (0x00BBGGRR);
// the screen buffer's pixels are blue, green, red bytes.
#include "sonar/sonar_lab.h"

#include "app/registered_messages.h"
#include "layers/bkg_map.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/color_scale.h"
#include "sonar/sonar_lab_draw_parts.h"
#include "sonar/st_screen_buffer.h"

#include <algorithm>
#include <deque>
#include <cmath>
#include <limits>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

//! The image row of a depth: trunc((depth - top) / scale + 0.5), kept far inside int.
int RowOfDepth(double depth, double top, double scale) {
    const double row = std::trunc((depth - top) / scale + 0.5);
    return static_cast<int>(std::clamp(row, -1.0e6, 1.0e6));
}

//! Sample index of every image row from the first drawn one, for pings of one sample count and
//! range; the list ends at the first row whose sample lies in the last 12 bytes.
struct RowMap {
    int samples = 0;
    double range = 0.0;
    std::vector<int> index;
};

const RowMap& MapFor(std::deque<RowMap>& maps, int samples, double range, int firstRow, int height,
                     double scale, double top) {
    for (const RowMap& m : maps)
        if (m.samples == samples && m.range == range) return m;
    RowMap m;
    m.samples = samples;
    m.range = range;
    const double end = samples - 12;
    if (range > 0.0) {
        m.index.reserve(static_cast<size_t>(std::max(0, height - firstRow)));
        for (int y = firstRow; y < height; ++y) {
            const double t = (y * scale + top) * samples / range + 0.5;
            if (!(t < end)) break; // the corrected-depth trailer is never drawn
            m.index.push_back(static_cast<int>(t));
        }
    }
    maps.push_back(std::move(m));
    return maps.back();
}

} // namespace

int CSonarLab::ColourClass(int sample, int sensitivity, int contrast) {
    const double k = 202 - 2 * sensitivity;
    const double g = std::exp((contrast - 50) / 25.0) * 10.0 / k;
    const double u = std::trunc(10.0 + g * (sample - k));
    return static_cast<int>(std::clamp(u, 0.0, 20.0));
}

std::array<uint32_t, 256> CSonarLab::EchogramColours() const {
    const CColorScale& palette = m_palette ? *m_palette : render::ScanTable(0);
    std::array<uint32_t, 256> colours{};
    for (int s = 0; s < 256; ++s) {
        const int u = ColourClass(s, m_sensitivity, m_contrast);
        if (m_lowFrequency && u <= 4) {
            colours[size_t(s)] = 0x00FFFFFFu; // weak echoes of a down-looking beam stay white
            continue;
        }
        colours[size_t(s)] = uint32_t(palette.m_red[size_t(u)]) << 16 |
                             uint32_t(palette.m_green[size_t(u)]) << 8 | palette.m_blue[size_t(u)];
    }
    return colours;
}

void CSonarLab::RenderEchogram(CDC& dc) {
    const int height = m_imageHeight;
    if (m_autoScale && height > 0 && HasData()) {
        int first = -1;
        for (int i = 0; i < m_pingCount && first < 0; ++i)
            if (m_pings[i].depth > 0.0) first = i;
        m_metresPerPixel =
            first >= 0 ? 2.0 * m_pings[first].depth / height : m_pings[0].aux2 / height;
        m_topDepth = 0.0;
        m_autoScale = 0;
    }
    const int columns = m_visibleCount;
    const double scale = m_metresPerPixel, top = m_topDepth;
    if (columns < 2 || height < 1 || !(scale > 0.0)) return;
    CSTScreenBuffer buffer;
    if (!buffer.CreateBitmap(columns, height)) return;
    uint8_t* const bits = buffer.Bits();
    const std::ptrdiff_t rowBytes = 3 * static_cast<std::ptrdiff_t>(buffer.Stride());
    std::fill(bits, bits + rowBytes * height, uint8_t{0xFF}); // white

    const std::array<uint32_t, 256> colours = EchogramColours();
    // With the top at 0 the first row stays white.
    const double rowsAbove = std::trunc(top / scale);
    const int firstRow = rowsAbove >= 1.0 ? 0 : 1 - static_cast<int>(rowsAbove);
    std::deque<RowMap> maps; // stays where it is while more are added

    // One seek, then each ping's samples and the next record's header in turn. A few pings
    // are read before their columns are drawn, so that the pixels go out row by row.
    constexpr int kBlock = 8;
    std::vector<uint8_t> block;
    bool readable = m_file.isOpen() && m_file.seek(SampleOffset(m_firstPing));
    for (int c0 = 0; readable && c0 < columns; c0 += kBlock) {
        const uint8_t* samples[kBlock];
        const RowMap* map[kBlock];
        size_t at[kBlock];
        int n = 0;
        size_t size = 0;
        for (int j = 0; j < kBlock && c0 + j < columns; ++j)
            size += static_cast<size_t>(m_pings[m_firstPing + c0 + j].attr + m_headerLength);
        if (block.size() < size) block.resize(size);
        size = 0;
        for (; n < kBlock && c0 + n < columns; ++n) {
            const CKvrData& ping = m_pings[m_firstPing + c0 + n];
            const qint64 got = m_file.read(reinterpret_cast<char*>(block.data() + size),
                                           ping.attr + m_headerLength);
            if (got < ping.attr) {
                readable = false; // the rest of the image stays white
                break;
            }
            at[n] = size;
            size += static_cast<size_t>(ping.attr + m_headerLength);
            map[n] = &MapFor(maps, ping.attr, ping.aux2, firstRow, height, scale, top);
        }
        size_t rows = 0;
        for (int j = 0; j < n; ++j) {
            samples[j] = block.data() + at[j];
            rows = std::max(rows, map[j]->index.size());
        }
        for (size_t r = 0; r < rows; ++r) {
            uint8_t* p = bits + buffer.Offset(c0, firstRow + static_cast<int>(r));
            for (int j = 0; j < n; ++j, p += 3) {
                if (r >= map[j]->index.size()) continue; // this ping's samples ended
                const uint32_t colour = colours[samples[j][map[j]->index[r]]];
                p[0] = static_cast<uint8_t>(colour);
                p[1] = static_cast<uint8_t>(colour >> 8);
                p[2] = static_cast<uint8_t>(colour >> 16);
            }
        }
    }
    buffer.Draw(&dc, 0, 0);
}

void CSonarLab::DrawDepthLines(CDC& dc) {
    const auto draw = [&](COLORREF colour, auto depthOf) {
        CPen pen(PS_SOLID, 2, colour);
        CPen* old = dc.SelectObject(&pen);
        std::vector<IntPoint> run;
        const auto flush = [&] {
            if (run.size() >= 2) dc.Polyline(run.data(), static_cast<int>(run.size()));
            run.clear();
        };
        for (int c = 0; c < m_visibleCount; ++c) {
            const double d = depthOf(m_pings[m_firstPing + c]);
            if (d == kNoDepth) {
                flush(); // a ping without depth breaks the line
                continue;
            }
            run.push_back({c, RowOfDepth(d, m_topDepth, m_metresPerPixel)});
        }
        flush();
        dc.SelectObject(old);
    };
    if (!(m_metresPerPixel > 0.0)) return;
    if (m_showOriginal) draw(RGB(0, 0, 0), [](const CKvrData& p) { return p.depth; });
    if (m_showUpdated) draw(RGB(255, 0, 255), [](const CKvrData& p) { return p.aux1; });
}

std::vector<CSonarLab::RulerTick> CSonarLab::RulerLadder(int height, double scale, double top,
                                                         bool metric) {
    std::vector<RulerTick> ticks;
    if (height <= 0 || !(scale > 0.0) || !std::isfinite(top)) return ticks;
    // The row of depth 0, at or above row 0.
    const double zeroRow = top != 0.0 ? std::trunc(-0.5 - top / scale) : 0.0;
    const double quarter = height / 4;
    const double raw = metric ? quarter * scale + 0.5 : quarter * scale / 0.3048 + 0.5;
    int64_t step = static_cast<int64_t>(std::clamp(raw, 0.0, 1.0e9));
    if (step < 1) step = 1;
    if (step >= 100)
        step = step / 100 * 100;
    else if (step >= 20)
        step = step / 10 * 10;
    else if (step >= 16)
        step = 15;
    else if (step >= 9)
        step = 10;
    const double rows = (metric ? step / scale : step * 0.3048 / scale) + 0.5;
    if (!(rows >= 1.0) || rows > 1.0e9 || zeroRow < -1.0e12) return ticks;
    const int64_t C = static_cast<int64_t>(rows);
    const int64_t z = static_cast<int64_t>(zeroRow);
    const auto ceilDiv = [C](int64_t a) { return a >= 0 ? (a + C - 1) / C : -((-a) / C); };
    // Labelled ticks: rows 0 and above it are counted but not drawn.
    for (int64_t k = std::max<int64_t>(1, ceilDiv(1 - z)); z + k * C < height; ++k)
        ticks.push_back({static_cast<int>(z + k * C),
                         uilang::LengthText(static_cast<int>(k * step), 0,
                                            metric ? uilang::LengthUnit::Metres
                                                   : uilang::LengthUnit::Feet)});
    // Unlabelled ticks half a step between them; those above row 0 are left out.
    const int64_t half = z + C / 2;
    for (int64_t k = std::max<int64_t>(0, ceilDiv(-half)); half + k * C < height; ++k)
        ticks.push_back({static_cast<int>(half + k * C), QString()});
    return ticks;
}

bool CSonarLab::MiniMapShown() const {
    if (!m_hasTrack) return false;
    return m_bkgMap ? m_bkgMap->m_sonarPaneMM != 0 : m_miniMapAtOpen != 0;
}

namespace {

void DrawReadout(const CSonarLab& lab, CDC& dc, int x, int y) {
    const double depth = lab.m_topDepth + y * lab.m_metresPerPixel;
    const QString text =
        lab.m_metric ? uilang::Text("Dpt: %1m").arg(uilang::DisplayNumber(depth, 2))
                     : uilang::Text("Dpt: %1ft").arg(uilang::DisplayNumber(depth / 0.3048, 2));
    const IntSize extent = dc.GetTextExtent(text);
    const int w = extent.cx, h = extent.cy;
    dc.Rectangle(x + 10, y - h - 11, x + w + 20, y - 9);
    dc.FillSolidRect(IntRect{x + 11, y - h - 10, x + w + 19, y - 10}, RGB(0xFE, 0xFE, 0xFE));
    IntRect box{x + 10, y - h - 10, x + w + 20, y - 10};
    dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.MoveTo(x, y);
    dc.LineTo(x + 10, y - 10);
}

void DrawRuler(const CSonarLab& lab, CDC& dc, int height) {
    const int x = lab.m_visibleCount;
    for (const CSonarLab::RulerTick& t :
         CSonarLab::RulerLadder(height, lab.m_metresPerPixel, lab.m_topDepth, lab.m_metric != 0)) {
        dc.MoveTo(x, t.row);
        dc.LineTo(x + 5, t.row);
        if (t.label.isEmpty()) continue;
        IntRect box{x + 10, t.row - 10, x + 70, t.row + 10};
        dc.DrawText(t.label, box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

void DrawFrequency(const CSonarLab& lab, CDC& dc, int height) {
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    IntRect box{10, height - 70, 100, height - 50};
    dc.DrawText(QString::asprintf("%d kHz", lab.m_frequencyKHz), box, // notr
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(oldMode);
}

//! The strip at the bottom of the ping area: the echogram showing faintly through, the play
//! square, the track with its caps and the thumb, from the control skin's cells.
void DrawScrollBar(CSonarLab& lab, CDC& dc, int width, int height, const QImage* skin, int n) {
    lab.m_scrollBarHeight = n;
    const int64_t span = lab.m_pingCount - width;
    lab.m_thumbX =
        span > 0 ? static_cast<int>(int64_t(width - n - 40) * lab.m_firstPing / span) + 20 : 20;
    if (n <= 0 || width <= 0) return;
    QImage strip(width, n, QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull()) return;
    strip.fill(0xFFFFFFFFu);
    CDC bar(strip);
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = 150;
    bar.AlphaBlend(0, 0, width, n, dc, 0, height - n, width, n, blend);
    if (skin && !skin->isNull()) {
        const int y0 = (n - 12) / 2, cell = 4 * n, thumbX = lab.m_thumbX;
        bar.TransparentBlt(width - n, 0, n, n, *skin, lab.m_playing ? n : 2 * n, 0, n, n, kWhite);
        bar.TransparentBlt(16, y0, 4, 12, *skin, cell, y0, 4, 12, kWhite);
        bar.TransparentBlt(20, y0, thumbX - 10, 12, *skin, cell + 4, y0, 10, 12, kWhite);
        bar.TransparentBlt(thumbX, y0, width - n - 20 - thumbX, 12, *skin, cell + 14, y0, 10, 12,
                           kWhite);
        bar.TransparentBlt(width - n - 20, y0, 4, 12, *skin, cell + 24, y0, 4, 12, kWhite);
        // The skin holds the thumb in the middle of its cell, as the chart's replay bar takes it.
        const int k = (n - 24) / 2;
        bar.TransparentBlt(thumbX - 12, k, 24, 24, *skin, 3 * n + k, k, 24, 24, kWhite);
    }
    dc.BitBlt(0, height - n, width, n, strip, 0, 0);
}

} // namespace

bool CSonarLab::Draw(CDC& dc, const IntRect& client, bool metric, bool hovering, int mouseX,
                     int mouseY, const QImage* skin, int skinSize) {
    const int R = client.Width(), H = client.Height();
    if (R < 2 || H < 2) return false;
    m_metric = metric ? 1 : 0;
    if (!HasData()) return false;

    // Layout: the ping area leaves room for the ruler, or for the ruler and the mini map.
    const bool miniMap = MiniMapShown();
    const int W = miniMap ? R - 200 : R - 40;
    SetAreaWidth(W);
    m_imageHeight = H;
    const int V = m_visibleCount;

    RenderEchogram(dc);

    if (m_syncPending && m_syncMarker > 0) {
        // The right edge of the window whose position this one took over.
        CPen pen(PS_SOLID, 2, RGB(0, 0, 255));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(m_syncMarker, 0);
        dc.LineTo(m_syncMarker, H);
        dc.SelectObject(old);
        m_lastSyncMarker = m_syncMarker;
    }

    DrawDepthLines(dc);

    if (m_firstPing != m_lastFirstPing && !m_syncPending && !m_allFit)
        platform::PostMessage(m_mainFrame, UWM_KVR_SLAB_DRAW_SYNC,
                              static_cast<intptr_t>(SyncPosition()),
                              static_cast<intptr_t>(m_syncId));
    m_syncPending = 0;
    m_lastFirstPing = m_firstPing;

    if (hovering && mouseX < V) DrawReadout(*this, dc, mouseX, mouseY);
    DrawRuler(*this, dc, H);
    DrawFrequency(*this, dc, H);
    if (miniMap) sonarlabdraw::DrawMiniMap(*this, dc, R, H);
    if (m_trackWaypoints.GetSize() > m_offTrackCount) sonarlabdraw::DrawWaypointMarkers(*this, dc);
    if (!m_allFit)
        DrawScrollBar(*this, dc, W, H, skin, skinSize);
    else
        m_scrollBarHeight = 0;

    const bool playing = m_playing != 0;
    if (playing) {
        m_firstPing += std::max(W, 0) / 20; // a window too narrow for pings does not go back
        const int last = std::max(0, m_pingCount - W);
        if (m_firstPing > last) {
            m_firstPing = last;
            m_playing = 0;
        }
    }
    return playing;
}
