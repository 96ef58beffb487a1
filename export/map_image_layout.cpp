/*
 * Works out the geometry of a map image in whole cells and pixels. An extent from DepthExtent or
 * MosaicExtent goes into Compute, which resolves the option entries through the small tables and
 * derives the sizes; CanAllocate then judges a width and height. Compute does not test for the
 * inverted extent of an empty source, so that has to be recognised from minX > maxX beforehand.
 */
#include "export/map_image_layout.h"

#include "export/map_image_options.h"

#include <algorithm>

namespace mapimagelayout {

CellExtent DepthExtent(const CMapGrid& grid) {
    const int n = grid.Size();
    // Starts inverted so that the first cell with data sets all four ends; negative cells hold no
    // data, while 0 counts as data.
    CellExtent e{n - 1, 0, n - 1, 0};
    for (int i = 0; i < n; ++i) {
        const int32_t* row = grid[i];
        for (int j = 0; j < n; ++j) {
            if (row[j] < 0) continue;
            e.minX = std::min(e.minX, i);
            e.maxX = std::max(e.maxX, i);
            e.minY = std::min(e.minY, j);
            e.maxY = std::max(e.maxY, j);
        }
    }
    return e;
}

CellExtent MosaicExtent(const std::vector<std::vector<uint8_t>>& rows, int n, int f) {
    // Keeps the divisions below from dividing by 0.
    f = std::max(f, 1);
    int loX = -1, hiX = -1, loY = -1, hiY = -1;
    for (std::size_t x = 0; x < rows.size(); ++x) {
        const std::vector<uint8_t>& row = rows[x];
        const auto first = std::find_if(row.begin(), row.end(), [](uint8_t v) { return v != 0; });
        if (first == row.end()) continue;
        const auto last = std::find_if(row.rbegin(), row.rend(), [](uint8_t v) { return v != 0; });
        const int y0 = static_cast<int>(first - row.begin());
        // Turns the reverse iterator into a forward index: for the bytes 0, 7, 7, 0 the distance
        // to rend is 3, so the last filled index is 2.
        const int y1 = static_cast<int>(row.rend() - last) - 1;
        // Rows are visited in rising x, so the first filled one is the low end and the latest one
        // the high end.
        if (loX < 0) loX = static_cast<int>(x);
        hiX = static_cast<int>(x);
        loY = loY < 0 ? y0 : std::min(loY, y0);
        hiY = std::max(hiY, y1);
    }
    if (loX < 0) return {n - 1, 0, n - 1, 0};
    // With f = 3, canvas index 7 becomes 2 as a low end and 3 as a high end, so the box is widened
    // rather than cut.
    auto down = [f](int v) { return std::max(0, v / f); };
    auto up = [f, n](int v) { return std::min(n, (v + f - 1) / f); };
    return {down(loX), up(hiX), down(loY), up(hiY)};
}

int PixelsPerMetre(int resolution) {
    static const int kTable[] = {1, 2, 3, 5, 10, 20};
    return resolution >= 0 && resolution < 6 ? kTable[resolution] : 5;
}

int PenWidth(int entry, int otherwise) {
    static const int kTable[] = {1, 2, 3, 3, 5, 8, 10, 15, 20};
    return entry >= 0 && entry < 9 ? kTable[entry] : otherwise;
}

int MarginMetres(int entry) {
    static const int kTable[] = {5, 10, 20, 50, 100, 200, 500, 1000};
    return entry >= 0 && entry < 8 ? kTable[entry] : 5;
}

CMapImageLayout Compute(const MapImParas& p, const CellExtent& extent, int mosaicFactor,
                        bool feet) {
    CMapImageLayout l;
    l.b = mosaicFactor > 0 ? mosaicFactor : PixelsPerMetre(p.m_resolution);
    l.contourPen = PenWidth(p.m_contourWidth, 3);
    l.shorePen = PenWidth(p.m_shoreWidth, 5);
    l.margin = MarginMetres(p.m_margin);
    // With b = 3 and a margin of 5 there are 15 pixels, so the margin becomes 7 metres, or 21
    // pixels. This must precede the size calculation, which uses the margin.
    if (p.m_grid) {
        // Room for the grid labels: at least 20 pixels, and 5 metres.
        if (l.b * l.margin < 20) l.margin = static_cast<int>(20.0 / l.b + 0.5);
        l.margin = std::max(l.margin, 5);
    }
    l.minX = extent.minX;
    l.maxX = extent.maxX;
    l.minY = extent.minY;
    l.maxY = extent.maxY;
    // The extra pixel closes the far edge: cells 10 to 110 with margin 5 at b = 2 give 2 * 110 + 1
    // = 221.
    l.width = l.b * (l.maxX - l.minX + 2 * l.margin) + 1;
    l.mapHeight = l.b * (l.maxY - l.minY + 2 * l.margin) + 1;
    l.k = std::max(1, l.width / 1000);
    // The band height must agree with BandTop in the legend code, which subtracts the same 50 * k
    // + 20.
    l.height = l.mapHeight + (p.m_legend ? 50 * l.k + 20 : 0);
    if (p.m_minorsRange == 1) {
        l.minorLow = 100 * p.m_minorsFrom;
        l.minorHigh = 100 * p.m_minorsTo;
        // Values are hundredths of a foot at this point; 10 ft is 1000 and becomes 304 cm, cut
        // down from 304.8.
        if (feet) {
            l.minorLow = static_cast<int>(l.minorLow * 0.3048);
            l.minorHigh = static_cast<int>(l.minorHigh * 0.3048);
        }
    } else {
        l.minorLow = 0;
        l.minorHigh = 1000000;
    }
    return l;
}

bool CanAllocate(int width, int height, uint64_t availableBytes) {
    if (width <= 0 || height <= 0) return false;
    if (width > kMapImageMaxSide || height > kMapImageMaxSide) return false;
    // Multiplied in 64 bits, since the largest permitted image needs 4294705156 bytes, more than
    // an int holds. The sign test above must come first, as a negative side would turn into a huge
    // unsigned value.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u <= availableBytes;
}

} // namespace mapimagelayout
