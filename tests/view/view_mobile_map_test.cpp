// Create Mobile Map from the chart view: the mosaic written at its own resolution and reduced
// for factors 8 and 16, a vegetation map with the bottom-type table, the command leaving the busy
// flag and the progress alone, and a mobile map written while a worker merges pings into the
// mosaic (meant for the thread-sanitizer run).
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "platform/archive.h"
#include "sonar/side_scan.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Matrix = std::vector<std::vector<int>>;

//! A .kmm read back: the header fields and the window's cells, those outside every span as
//! `empty`.
struct Kmm {
    int32_t version = 0, kind = 0, a = 0, b = 0, units = 0;
    int cellsPerMetre = 0, bytesPerCell = 0, divisor = 0;
    // 21 colours of three bytes, in the red, green, blue order that Table() produces, so the two
    // compare directly.
    std::vector<uint8_t> colours; // 63 bytes
    double lat = 0, lon = 0;
    int32_t firstRow = 0, firstCol = 0, one = 0, rows = 0, cols = 0;
    // A direction of 1 means one span per column, running down the rows; with another value
    // ReadKmm takes one span per row, running along the columns.
    int direction = -1, zero = -1;
    Matrix cells;
    // Zero when the header, spans and cells account for the whole file; anything else means the
    // reader and the writer disagree about the layout.
    std::size_t bytesLeft = 0;
};

// The format has no field markers, so the reads must stay in exactly this order and at these
// widths: one wrong read shifts everything after it. The expectations inside don't stop the
// reading, so a damaged file may fail several checks at once.
Kmm ReadKmm(const QString& path, int empty) {
    Kmm k;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    CArchive in(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    k.version = in.ReadInt32();
    k.kind = in.ReadInt32();
    k.a = in.ReadInt32();
    k.b = in.ReadInt32();
    k.units = in.ReadInt32();
    k.cellsPerMetre = in.ReadUInt16();
    k.bytesPerCell = in.ReadUInt16();
    k.divisor = in.ReadUInt16();
    for (int i = 0; i < 63; ++i) k.colours.push_back(in.ReadUInt8());
    k.lat = in.ReadDouble();
    k.lon = in.ReadDouble();
    k.firstRow = in.ReadInt32();
    k.firstCol = in.ReadInt32();
    k.one = in.ReadInt32();
    k.rows = in.ReadInt32();
    k.cols = in.ReadInt32();
    k.direction = in.ReadInt16();
    k.zero = in.ReadInt16();
    const int32_t count = in.ReadInt32();
    // The span count has to match the window side that the direction selects, because the loops
    // below use the span's number as a row or column index.
    EXPECT_EQ(count, k.direction == 1 ? k.cols : k.rows);
    std::vector<std::pair<int, int>> spans;
    for (int32_t i = 0; i < count; ++i) {
        // The start is read into a local first. With both reads as arguments of one call their
        // order would be unspecified, and start and length could change places.
        const int start = in.ReadInt16();
        spans.emplace_back(start, in.ReadInt16());
    }
    k.cells.assign(static_cast<std::size_t>(k.rows),
                   std::vector<int>(static_cast<std::size_t>(k.cols), empty));
    // The cells follow the complete span list, which is why the spans were collected first. Cells
    // outside a span aren't stored and keep the value of `empty`.
    for (int32_t i = 0; i < count; ++i) {
        const auto [start, length] = spans[static_cast<std::size_t>(i)];
        for (int j = start; j < start + length; ++j) {
            // Two-byte cells are signed, so the largest value one can hold is 32,767; larger
            // depths need the divisor in the header.
            const int v = k.bytesPerCell == 1 ? in.ReadUInt8() : in.ReadInt16();
            // With direction 1, span i = 2 with start 5 and length 3 fills rows 5, 6 and 7 of
            // column 2. With the other direction the same span fills columns 5, 6 and 7 of row 2.
            const auto r = static_cast<std::size_t>(k.direction == 1 ? j : i);
            const auto c = static_cast<std::size_t>(k.direction == 1 ? i : j);
            // at() throws when a span leaves the window. A negative start becomes a huge unsigned
            // index in the casts and is caught in the same way.
            k.cells.at(r).at(c) = v;
        }
    }
    k.bytesLeft = in.BytesLeft();
    return k;
}

// Turns the scale's three separate channel arrays into the interleaved order of the file: entry i
// lands at bytes 3i, 3i + 1 and 3i + 2, 63 bytes in all.
std::vector<uint8_t> Table(const CColorScale& s) {
    std::vector<uint8_t> t;
    for (std::size_t i = 0; i < 21; ++i) {
        t.push_back(s.m_red[i]);
        t.push_back(s.m_green[i]);
        t.push_back(s.m_blue[i]);
    }
    return t;
}

class ViewMobileMapTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_view->m_origin.lat = 61.25;
        m_view->m_origin.lon = -3.5;
        // The three scales get different contents, so a map written with the wrong table fails the
        // comparison. Entry 0 is (0, 50, 200) for the scan, (0, 90, 7) for the bottom type and
        // (255, 255, 0) for the depth.
        for (std::size_t i = 0; i < 21; ++i) {
            m_view->m_scanColors.m_red[i] = static_cast<uint8_t>(i);
            m_view->m_scanColors.m_green[i] = static_cast<uint8_t>(50 + i);
            m_view->m_scanColors.m_blue[i] = static_cast<uint8_t>(200 - i);
            m_view->m_bottomType.m_colors.m_red[i] = static_cast<uint8_t>(3 * i);
            m_view->m_bottomType.m_colors.m_green[i] = static_cast<uint8_t>(90 - i);
            m_view->m_bottomType.m_colors.m_blue[i] = 7;
            m_view->m_depthColors.m_red[i] = 255;
            m_view->m_depthColors.m_green[i] = 255;
            m_view->m_depthColors.m_blue[i] = static_cast<uint8_t>(i);
        }
    }
    void TearDown() override {
        // The view goes before the base fixture is taken down, the reverse of the order in SetUp.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! Runs the command into `name`; true when it ended with "Map generation done.".
    bool Create(const QString& name) {
        // The path is queued before the command runs, so the file prompt finds its answer waiting.
        m_services->m_prompts.QueuePath(m_dir.file(name));
        EXPECT_TRUE(RunCommandHandler(*m_view, 598));
        const auto& shown = m_services->m_prompts.Messages();
        // The messages of earlier runs in the same test stay in the list, so the last one is what
        // tells how this run ended.
        return !shown.empty() && shown.back().text == "Map generation done.";
    }

    std::unique_ptr<CKelvorPCView> m_view;
};

// A small canvas (the writer reads 0 beyond it): a blob whose rows start at varying columns, so
// the spans differ, with a hole of zeros.
uint8_t Canvas(int x, int y) {
    // The first y inside the blob depends on x % 5: x = 10 starts at 6, x = 14 at 10, and x = 15
    // at 6 again.
    if (x < 10 || x >= 38 || y < 6 + x % 5 || y >= 34) return 0;
    if (x >= 20 && x < 23 && y >= 15 && y < 19) return 0;
    // The result lies between 1 and 200, so a cell inside the blob can't be mistaken for an empty
    // one. For x = 10 and y = 6 it is 88 % 200 + 1 = 89.
    return static_cast<uint8_t>((7 * x + 3 * y) % 200 + 1);
}

} // namespace

TEST_F(ViewMobileMapTest, MosaicAtItsResolutionAndReducedForFactors8And16) {
    constexpr int kSide = 64;
    constexpr int kMinRow = 8, kMaxRow = 56, kMinCol = 4, kMaxCol = 60;
    // The first index is the mosaic's row and the second its column, matching the x and y of
    // Canvas().
    m_view->m_mosaicRows.assign(kSide, std::vector<uint8_t>(kSide, 0));
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            m_view->m_mosaicRows[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                Canvas(x, y);
    CSideScan& s = m_view->m_sideScan;
    s.m_mosaicShown = 1;
    s.m_scanContrast = 35;
    s.m_scanSensitivity = 80;
    // The drawn limits are what the expected output windows below are computed from. They are
    // wider than the blob, which leaves empty margins around it.
    s.m_drawnMinRow = kMinRow;
    s.m_drawnMaxRow = kMaxRow;
    s.m_drawnMinCol = kMinCol;
    s.m_drawnMaxCol = kMaxCol;
    m_view->m_genSet.m_units = 1;
    const int n = m_view->m_gridSize;

    struct Case {
        int k;
        int f;                // reduction: 1 none, 2 blocks 0..1, 4 blocks -1..2
        // The ends are exclusive, so the number of rows is rowEnd - firstRow.
        int firstRow, rowEnd; // output window, in output cells
        int firstCol, colEnd;
    };
    // A reduced window loses one further output cell on each side. Factor 8 gives rows 8/2 + 1 = 5
    // up to 56/2 - 1 = 27, that is 22 rows; factor 16 gives rows 3 up to 13, that is 10. Without
    // reduction the full 48 rows remain.
    const Case cases[] = {
        {2, 1, kMinRow, kMaxRow, kMinCol, kMaxCol},
        {8, 2, kMinRow / 2 + 1, kMaxRow / 2 - 1, kMinCol / 2 + 1, kMaxCol / 2 - 1},
        {16, 4, kMinRow / 4 + 1, kMaxRow / 4 - 1, kMinCol / 4 + 1, kMaxCol / 4 - 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.k);
        s.m_mosaicFactor = t.k;
        const QString name = QStringLiteral("scan%1.kmm").arg(t.k);
        ASSERT_TRUE(Create(name));
        const Kmm k = ReadKmm(m_dir.file(name), 0);
        EXPECT_EQ(k.version, 2);
        EXPECT_EQ(k.kind, 10);
        EXPECT_EQ(k.a, 35);
        EXPECT_EQ(k.b, 80);
        EXPECT_EQ(k.units, 1);
        // The file holds at most 4 cells per metre: 2 stays 2, while 8 and 16 are reduced by 2 and
        // by 4 to reach 4.
        EXPECT_EQ(k.cellsPerMetre, std::min(t.k, 4));
        EXPECT_EQ(k.bytesPerCell, 1);
        EXPECT_EQ(k.divisor, 1);
        EXPECT_EQ(k.colours, Table(m_view->m_scanColors));
        EXPECT_EQ(k.lat, 61.25);
        EXPECT_EQ(k.lon, -3.5);
        // The stored window is relative to the map's centre, counted in output cells. With n = 561
        // the centre is at 560 for factor 2 and at 1120 for the others, so the first rows are 8 -
        // 560 = -552 and, for factor 8, 5 - 1120 = -1115.
        const int c = (n - 1) * std::min(t.k, 4) / 2;
        EXPECT_EQ(k.firstRow, t.firstRow - c);
        EXPECT_EQ(k.firstCol, t.firstCol - c);
        EXPECT_EQ(k.one, 1);
        ASSERT_EQ(k.rows, t.rowEnd - t.firstRow);
        ASSERT_EQ(k.cols, t.colEnd - t.firstCol);
        EXPECT_EQ(k.zero, 0);
        EXPECT_EQ(k.bytesLeft, 0u);

        // Every cell, from the canvas directly: cells left out of the spans must be empty.
        const int lo = t.f == 4 ? -1 : 0, hi = t.f == 4 ? 2 : t.f - 1;
        bool anyEmpty = false;
        for (int r = 0; r < k.rows; ++r)
            for (int col = 0; col < k.cols; ++col) {
                // The cell's indices are turned back into output coordinates of the whole mosaic,
                // since the file's window starts at firstRow and firstCol.
                const int x = t.firstRow + r, y = t.firstCol + col;
                int expected = 0;
                if (t.f == 1) {
                    expected = Canvas(x, y);
                } else {
                    // A reduced cell is the average of the block's non-zero cells, rounded down:
                    // 10, 11 and two zeros give 21 / 2 = 10, not 5. For factor 16 the block lies
                    // around its cell, so x = 3 covers rows 11 to 14; for factor 8, x = 5 covers
                    // rows 10 and 11.
                    int sum = 0, count = 0;
                    for (int dx = lo; dx <= hi; ++dx)
                        for (int dy = lo; dy <= hi; ++dy)
                            if (const int v = Canvas(t.f * x + dx, t.f * y + dy)) {
                                sum += v;
                                ++count;
                            }
                    // A block without a single drawn cell stays empty, and the test also avoids
                    // dividing by zero.
                    expected = count ? sum / count : 0;
                }
                anyEmpty = anyEmpty || expected == 0;
                ASSERT_EQ(k.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)],
                          expected)
                    << r << "," << col;
            }
        EXPECT_TRUE(anyEmpty); // the spans had margins to cut
    }
}

TEST_F(ViewMobileMapTest, VegetationMapIsKind2WithTheBottomTypeTable) {
    const int n = m_view->m_gridSize, c = (n - 1) / 2;
    if (!m_view->m_vegetationGrid) m_view->m_vegetationGrid = std::make_unique<CMapGrid>(n);
    m_view->m_vegetationGrid->Fill(MAPGRID_EMPTY);
    // A recognisable depth: if the command wrote this grid instead of the active one, 777 would
    // appear in place of the empty cells.
    m_view->m_depthGrid->Fill(777); // not the grid written
    (*m_view->m_vegetationGrid)[c][c + 1] = 150;
    (*m_view->m_vegetationGrid)[c + 1][c] = 40000; // above 32,767: divisor 10
    (*m_view->m_vegetationGrid)[c + 1][c + 1] = 0;
    m_view->m_activeGrid = m_view->m_vegetationGrid.get();
    m_view->m_bottomType.m_displayLayer = 2;
    m_view->m_genSet.m_minDepth = 2;
    m_view->m_genSet.m_maxDepth = 30;
    m_view->m_genSet.m_units = 0;
    // First row, end row, first column, end column, with the ends exclusive: 4 rows and 3 columns.
    // Relative to the centre c this is where the expected first row of -2 and first column of 0
    // come from.
    m_view->m_activeWindow = {c - 2, c + 2, c, c + 3};

    ASSERT_TRUE(Create(QStringLiteral("weed.kmm")));
    // Cells outside the spans are marked -1 here because 0 is a real value in this grid; the
    // mosaic test can use 0.
    const Kmm k = ReadKmm(m_dir.file(QStringLiteral("weed.kmm")), -1);
    EXPECT_EQ(k.kind, 2);
    EXPECT_EQ(k.a, 2);
    EXPECT_EQ(k.b, 30);
    EXPECT_EQ(k.units, 0);
    EXPECT_EQ(k.cellsPerMetre, 1);
    EXPECT_EQ(k.bytesPerCell, 2);
    EXPECT_EQ(k.divisor, 10);
    EXPECT_EQ(k.colours, Table(m_view->m_bottomType.m_colors));
    EXPECT_EQ(k.firstRow, -2);
    EXPECT_EQ(k.firstCol, 0);
    EXPECT_EQ(k.bytesLeft, 0u);
    // The divisor applies to the whole file, so 150 is stored as 15 and 40000 as 4000. The zero
    // keeps its place as a value. The first two rows hold nothing but empty cells.
    const Matrix expected = {{-1, -1, -1}, {-1, -1, -1}, {-1, 15, -1}, {4000, 0, -1}};
    EXPECT_EQ(k.cells, expected);
}

TEST_F(ViewMobileMapTest, LeavesTheBusyFlagAndTheProgressAlone) {
    const int n = m_view->m_gridSize, c = (n - 1) / 2;
    m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
    (*m_view->m_depthGrid)[c][c] = 250;
    // A window of one cell, so the file is expected to hold a single value.
    m_view->m_activeWindow = {c, c + 1, c, c + 1};
    m_view->m_bottomType.m_displayLayer = 0;
    ASSERT_TRUE(Create(QStringLiteral("depth.kmm")));
    // A refused one (factor 32) and a cancelled one take no other way.
    m_view->m_sideScan.m_mosaicShown = 1;
    // With this factor the command must write no file and end with a message other than the
    // success text, which is what makes Create() return false.
    m_view->m_sideScan.m_mosaicFactor = 32;
    EXPECT_FALSE(Create(QStringLiteral("scan.kmm")));
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("scan.kmm"))));
    // An empty path plays the part of a cancelled file prompt. The command still counts as
    // handled.
    m_services->m_prompts.QueuePath(QString());
    EXPECT_TRUE(RunCommandHandler(*m_view, 598));
    // Checked after the successful, the refused and the cancelled run together, so a flag left set
    // by one of them and not cleared later is noticed.
    EXPECT_EQ(m_view->m_busyFlag.load(), 0);
    EXPECT_TRUE(m_services->m_progress.empty());
    // The first file is read last, which also shows that the two later runs left it as it was.
    const Kmm k = ReadKmm(m_dir.file(QStringLiteral("depth.kmm")), -1);
    EXPECT_EQ(k.kind, 0);
    EXPECT_EQ(k.colours, Table(m_view->m_depthColors));
    EXPECT_EQ(k.cells, (Matrix{{250}}));
}

// ---- A worker merging into the mosaic ----------------------------------------------------------

namespace {

// Unlike the fixture above, this one attaches a document and gives the view a window size and an
// origin, because the test makes its mosaic through the view's own code instead of filling the
// rows by hand.
class MobileMapThreadTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        // A fixed answer of 2^34 keeps the free memory of the machine running the test from
        // deciding which mosaic can be made.
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        m_view->OnSize(0, 320, 240);
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(MobileMapThreadTest, WrittenWhileAWorkerMergesBatchesIntoTheMosaic) {
    CSideScan& s = m_view->m_sideScan;
    s.m_resolution = 3; // 8 cells per metre: the writer reduces in 2 x 2 blocks
    // The canvas is made, and the factor it ended up with checked, while there is still one
    // thread.
    ASSERT_TRUE(m_view->PrepareMosaicCanvas());
    ASSERT_EQ(s.m_mosaicFactor, 8);
    s.m_mosaicShown = 1;
    s.m_mosaicExists = 1; // what the menu rule asks of a mosaic to write
    // The drawing calls need a position for the corner of the map. With n = 561 it lies 280 metres
    // from the origin along both axes.
    const int n = m_view->m_gridSize;
    const CKvrData origin =
        CSideScan::LocalToLatLon(m_view->m_origin, -(n - 1) / 2, -(n - 1) / 2, 1);
    CKvrDataArray track;
    // 90 pings on a slanting line, from (0, 20) to (26.7, -24.5) in local metres, well inside the
    // map.
    for (int i = 0; i < 90; ++i) {
        CKvrData p = CSideScan::LocalToLatLon(m_view->m_origin, i * 0.3, 20 - i * 0.5, 1);
        p.aux2 = 30;
        p.depth = 4;
        track.push_back(p);
    }
    ASSERT_TRUE(s.PrepareTrack(track));

    // The worker draws each batch of pings holding the view's lock; the batch's last ping
    // merges it into the mosaic under the mosaic's lock, taken after the view's as always.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The sample buffers belong to the worker, so the mosaic and the view's state are what the
        // two threads share. The two sides get different constant strengths, 70 and 180.
        std::vector<uint8_t> port(200), stbd(200);
        std::fill(port.begin(), port.end(), uint8_t{70});
        std::fill(stbd.begin(), stbd.end(), uint8_t{180});
        for (std::size_t first = 0; first < track.size(); first += CSideScan::kBatchPings) {
            // The lock is released at the end of each batch, which gives the command on the main
            // thread a chance to run between two batches.
            std::lock_guard view(m_view->m_viewLock);
            // The last batch may be shorter, so its end is limited to the track's length.
            const std::size_t end =
                std::min(track.size(), first + static_cast<std::size_t>(CSideScan::kBatchPings));
            for (std::size_t i = first; i < end; ++i)
                s.DrawDualPing(m_view->m_mosaicRows, n, port.data(), 200, 0, false, 0, stbd.data(),
                               200, 0, false, 1, track[i], origin);
        }
        {
            // Pings left in an unfinished batch would otherwise stay out of the mosaic and of the
            // final file.
            std::lock_guard view(m_view->m_viewLock);
            s.MergeBatch(m_view->m_mosaicRows, false, origin, n);
        }
        // Set last, after the lock is released, so that once the main thread sees it no drawing is
        // left to do.
        done = true;
    });
    int rounds = 0;
    // At least two files are written even when the worker finishes before the first round.
    while (!done || rounds < 2) {
        // A new name each round: an existing file would be asked about first.
        const QString name = QStringLiteral("scan%1.kmm").arg(rounds);
        m_services->m_prompts.QueuePath(m_dir.file(name));
        // An ASSERT here would leave the test with the thread still joinable, and destroying it
        // would end the whole program. An EXPECT lets the loop reach the join.
        EXPECT_TRUE(RunCommandHandler(*m_view, 598));
        ++rounds;
    }
    // The worker uses the track, the origin and the view by reference, so it has to end before any
    // of them goes.
    worker.join();

    // Written once more with the worker gone: the merged pings are in it.
    m_services->m_prompts.QueuePath(m_dir.file(QStringLiteral("final.kmm")));
    EXPECT_TRUE(RunCommandHandler(*m_view, 598));
    // This covers the rounds written during the merging as well as the final one: a single refusal
    // or error among them fails the test.
    for (const auto& shown : m_services->m_prompts.Messages())
        EXPECT_EQ(shown.text, "Map generation done.");
    const Kmm k = ReadKmm(m_dir.file(QStringLiteral("final.kmm")), 0);
    EXPECT_EQ(k.kind, 10);
    // 8 cells per metre reduced by 2.
    EXPECT_EQ(k.cellsPerMetre, 4);
    EXPECT_EQ(k.bytesLeft, 0u);
    bool any = false;
    for (const auto& row : k.cells)
        for (int v : row) any = any || v != 0;
    EXPECT_TRUE(any);
}
