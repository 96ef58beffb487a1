// "Create Mobile Map": the chart view's map (depth, hardness or vegetation over the active
// window) or, while the side-scan mosaic is shown, its drawn window as a .kmm file for the phone
// viewer. Everything is refused before the file is made, and the file is written through the
// export kit's temporary file, so that a failed write leaves no file and no torn old one. The
// grids are copied under the view lock, the mosaic line by line under its own lock (a drawing
// thread waits at most one line). The command leaves the busy flag alone and shows no progress.
#include "export/export_file.h"
#include "export/mobile_map.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

const char kFailedCreating[] = QT_TRANSLATE_NOOP("uilang", "Failed creating map.");
const char kGenerationFailed[] = QT_TRANSLATE_NOOP("uilang", "Map generation failed...");
const char kGenerationDone[] = QT_TRANSLATE_NOOP("uilang", "Map generation done.");

//! A window's cells copied out, row after row.
struct Cells {
    int rows = 0, cols = 0;
    std::vector<int32_t> v;
    int32_t At(int r, int c) const {
        return v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(c)];
    }
};

} // namespace

void CKelvorPCView::OnCreateMobileMap() { CreateMobileMap(); }

void CKelvorPCView::CreateMobileMap() {
    ViewServices& services = Services();
    const auto message = [&](const char* text) {
        services.GetPrompts().MessageBox(uilang::Text(text), QStringLiteral("Marevo"), // notr
                                         platform::MB_OK);
    };
    // A failed write names the file and why it failed.
    const auto failed = [&](const QString& why) {
        services.GetPrompts().MessageBox(uilang::Text(kFailedCreating) + QStringLiteral("\r\n") +
                                             why,
                                         QStringLiteral("Marevo"), platform::MB_OK); // notr
    };
    QString path;
    int type = 1;
    if (!services.GetPrompts().SaveFileOfType(&path, &type, uilang::Text("Enter name of map file"),
                                              {uilang::Text("Kelvor Mobile Map (*.kmm)")}))
        return;

    const int n = m_gridSize;
    mobilemap::Header h;
    h.units = m_genSet.m_units;
    h.centreLat = m_origin.lat;
    h.centreLon = m_origin.lon;
    Cells cells;
    bool mosaic = m_sideScan.m_mosaicShown == 1;
    if (mosaic) {
        const int k = m_sideScan.m_mosaicFactor;
        if (k > 16) { // no reduction for 32: refused before any file exists
            message(kGenerationFailed);
            return;
        }
        const int f = k > 4 ? k / 4 : 1;
        h.kind = 10;
        h.a = m_sideScan.m_scanContrast;
        h.b = m_sideScan.m_scanSensitivity;
        h.cellsPerMetre = static_cast<uint16_t>(std::min(k, 4));
        h.bytesPerCell = 1;
        h.divisor = 1;
        h.colours = &m_scanColors;
        const int c = (n - 1) * std::min(k, 4) / 2;
        int firstRow, rowEnd, firstCol, colEnd;
        {
            std::lock_guard lock(m_sideScan.m_mosaicLock);
            firstRow = m_sideScan.m_drawnMinRow;
            rowEnd = m_sideScan.m_drawnMaxRow;
            firstCol = m_sideScan.m_drawnMinCol;
            colEnd = m_sideScan.m_drawnMaxCol;
        }
        if (f > 1) {
            const mobilemap::Reduced w =
                mobilemap::ReducedWindow(firstRow, rowEnd, firstCol, colEnd, f);
            firstRow = w.firstRow;
            rowEnd = w.rowEnd;
            firstCol = w.firstCol;
            colEnd = w.colEnd;
        }
        cells.rows = std::max(0, rowEnd - firstRow);
        cells.cols = std::max(0, colEnd - firstCol);
        h.firstRow = firstRow - c;
        h.firstCol = firstCol - c;
        if (!mobilemap::SpansFit(cells.rows, cells.cols)) {
            message(kGenerationFailed);
            return;
        }
        cells.v.resize(static_cast<std::size_t>(cells.rows) * static_cast<std::size_t>(cells.cols));
        const auto canvas = [this](int x, int y) -> uint8_t {
            if (x < 0 || static_cast<std::size_t>(x) >= m_mosaicRows.size()) return 0;
            const std::vector<uint8_t>& row = m_mosaicRows[static_cast<std::size_t>(x)];
            if (y < 0 || static_cast<std::size_t>(y) >= row.size()) return 0;
            return row[static_cast<std::size_t>(y)];
        };
        for (int r = 0; r < cells.rows; ++r) {
            std::lock_guard lock(m_sideScan.m_mosaicLock); // one line at a time
            for (int col = 0; col < cells.cols; ++col) {
                const int x = firstRow + r, y = firstCol + col;
                cells.v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cells.cols) +
                        static_cast<std::size_t>(col)] =
                    f > 1 ? mobilemap::ReducedCell(x, y, f, canvas) : canvas(x, y);
            }
        }
    } else {
        const int layer = m_bottomType.m_displayLayer;
        const bool bottom = layer == 1 || layer == 2;
        h.kind = bottom ? layer : 0;
        h.a = m_genSet.m_minDepth;
        h.b = m_genSet.m_maxDepth;
        h.cellsPerMetre = 1;
        h.bytesPerCell = 2;
        h.colours = bottom ? &m_bottomType.m_colors : &m_depthColors;
        const int c = (n - 1) / 2;
        std::lock_guard lock(m_viewLock);
        const CMapGrid* grid = bottom ? m_activeGrid : m_depthGrid.get();
        const ActiveWindow w = m_activeWindow;
        const int firstRow = std::clamp(w.firstRow, 0, n), rowEnd = std::clamp(w.rowEnd, 0, n);
        const int firstCol = std::clamp(w.firstCol, 0, n), colEnd = std::clamp(w.colEnd, 0, n);
        cells.rows = std::max(0, rowEnd - firstRow);
        cells.cols = std::max(0, colEnd - firstCol);
        h.firstRow = firstRow - c;
        h.firstCol = firstCol - c;
        if (!grid || grid->Size() != n || !mobilemap::SpansFit(cells.rows, cells.cols)) {
            message(kGenerationFailed);
            return;
        }
        cells.v.resize(static_cast<std::size_t>(cells.rows) * static_cast<std::size_t>(cells.cols));
        int32_t largest = 0;
        for (int r = 0; r < cells.rows; ++r)
            for (int col = 0; col < cells.cols; ++col) {
                const int32_t v = (*grid)[firstRow + r][firstCol + col];
                largest = std::max(largest, v);
                cells.v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cells.cols) +
                        static_cast<std::size_t>(col)] = v < 0 ? -1 : v;
            }
        h.divisor = static_cast<uint16_t>(mobilemap::Divisor(largest));
    }
    h.rows = cells.rows;
    h.cols = cells.cols;

    const mobilemap::SpanPlan plan = mobilemap::PlanSpans(
        cells.rows, cells.cols, [&](int r, int c) {
            const int32_t v = cells.At(r, c);
            return mosaic ? v == 0 : v < 0;
        });
    ExportFile file(path);
    if (!file.Open()) {
        failed(file.ErrorText());
        return;
    }
    try {
        mobilemap::Write(file.Archive(), h, plan, [&](int r, int c) { return cells.At(r, c); });
    } catch (const CArchiveException& e) {
        file.Discard();
        failed(uilang::Text("Cannot write the file %1: %2").arg(path, QString::fromLocal8Bit(e.Reason().c_str())));
        return;
    }
    if (file.Commit())
        message(kGenerationDone);
    else
        failed(file.ErrorText());
}
