// The speckle filters that the chart view's "Reduce Speckle" runs over the drawn part of the
// mosaic, under the mosaic lock.
#include "sonar/side_scan.h"

#include <algorithm>

namespace {

//! The drawn window clipped to the canvas: x over rows, y over the cells of a row.
struct Window {
    int x0, x1, y0, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Window Clipped(const CSideScan& s, const CMosaicRows& rows) {
    const int size = static_cast<int>(rows.size());
    const int length = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    return {std::max(0, s.m_drawnMinRow), std::min(size, s.m_drawnMaxRow),
            std::max(0, s.m_drawnMinCol), std::min(length, s.m_drawnMaxCol)};
}

// One speckle pass along a line of cells; cell(i) gives the i-th cell of the line.
template <class Cell>
void DespeckleLine(int from, int end, Cell cell) {
    if (end - from < 1) return;
    int b = 0; // the previous cell before this pass
    for (int i = from; i + 1 < end; ++i) {
        uint8_t& a = cell(i);
        const int before = a;
        const int r = cell(i + 1);
        if (a != 0) {
            if (b != 0 && r != 0) {
                if (b < a && r < a)
                    a = static_cast<uint8_t>(std::max(b, r));
                else if (b >= a && a < r)
                    a = static_cast<uint8_t>(std::min(b, r));
            } else if (b != 0) {
                a = static_cast<uint8_t>((a + b) / 2);
            } else if (r != 0) {
                a = static_cast<uint8_t>((a + r) / 2);
            }
        }
        b = before;
    }
    uint8_t& last = cell(end - 1);
    if (last != 0 && b != 0) last = static_cast<uint8_t>((last + b) / 2);
}

// The two-pass running average of one line into and back out of the scratch cells.
template <class Cell, class Scratch>
void SmoothLine(int from, int end, Cell cell, Scratch scratch) {
    if (end - from < 1) return;
    scratch(from) = cell(from);
    for (int i = from + 1; i < end; ++i) {
        const int v = cell(i), p = cell(i - 1);
        scratch(i) = static_cast<uint8_t>(v == 0 ? 0 : p != 0 ? (p + v) / 2 : v);
    }
    for (int i = end - 2; i >= from; --i) {
        const int v = scratch(i), n = scratch(i + 1);
        cell(i) = static_cast<uint8_t>(v == 0 ? 0 : n != 0 ? (v + n) / 2 : v);
    }
}

} // namespace

void CSideScan::RemoveSpeckles(CMosaicRows& rows) {
    ++m_speckleRuns;
    std::lock_guard lock(m_mosaicLock);
    const Window w = Clipped(*this, rows);
    if (w.Empty()) return;
    for (int x = w.x0; x < w.x1; ++x) {
        std::vector<uint8_t>& row = rows[x];
        DespeckleLine(w.y0, w.y1, [&row](int y) -> uint8_t& { return row[y]; });
    }
    for (int y = w.y0; y < w.y1; ++y)
        DespeckleLine(w.x0, w.x1, [&rows, y](int x) -> uint8_t& { return rows[x][y]; });
}

void CSideScan::SmoothRows(CMosaicRows& rows) {
    ++m_smoothRuns;
    std::lock_guard lock(m_mosaicLock);
    Window w = Clipped(*this, rows);
    w.x0 = std::max(1, w.x0); // row 0 is the scratch row
    if (w.Empty()) return;
    std::vector<uint8_t>& scratch = rows[0];
    // Scratch indexed by x must fit the scratch row as well.
    w.x1 = std::min(w.x1, static_cast<int>(scratch.size()));
    for (int x = w.x0; x < w.x1; ++x) {
        std::vector<uint8_t>& row = rows[x];
        SmoothLine(w.y0, w.y1, [&row](int y) -> uint8_t& { return row[y]; },
                   [&scratch](int y) -> uint8_t& { return scratch[y]; });
    }
    for (int y = w.y0; y < w.y1; ++y)
        SmoothLine(w.x0, w.x1, [&rows, y](int x) -> uint8_t& { return rows[x][y]; },
                   [&scratch](int x) -> uint8_t& { return scratch[x]; });
    std::fill(scratch.begin() + w.y0, scratch.begin() + w.y1, uint8_t{0});
    std::fill(scratch.begin() + w.x0, scratch.begin() + w.x1, uint8_t{0});
}
