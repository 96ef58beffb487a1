// The mosaic lock: a worker draws a file into the chart view's mosaic while the user-interface
// thread paints it, reduces its speckle and shifts it. Meant for the thread-sanitizer run.
#include "app/view_document.h"
#include "sonar/side_scan.h"
#include "view/chart_view_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The fixture builds a document and view with a 320 by 240 window and an origin at a
// default-constructed position, and the test then runs two threads over one engine. The worker
// feeds pings through DrawDualPing and closes with MergeBatch, while the main thread loops over
// painting, speckle reduction and shifting of the same m_mosaicRows. Neither thread takes
// m_mosaicLock around these calls, so exclusion rests on the called methods.
class MosaicLockTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        m_view->OnSize(0, 320, 240);
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
    }
    void TearDown() override {
        // The document holds a raw pointer to the view, which this member owns; the view goes
        // before the base fixture takes down what it set up.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(MosaicLockTest, AWorkerMergesWhileTheViewPaintsDespecklesAndShifts) {
    CSideScan& s = m_view->m_sideScan;
    s.m_resolution = 1; // 2 cells per metre
    ASSERT_TRUE(m_view->PrepareMosaicCanvas());
    s.m_mosaicShown = 1;
    const int n = m_view->m_gridSize;
    // The grid's north-west corner: with n = 561 it lies 280 m west and 280 m north of the view's
    // origin, south being positive y.
    const CKvrData origin = CSideScan::LocalToLatLon(m_view->m_origin, -(n - 1) / 2,
                                                     -(n - 1) / 2, 1);
    CKvrDataArray track;
    for (int i = 0; i < 120; ++i) {
        CKvrData p = CSideScan::LocalToLatLon(m_view->m_origin, i * 0.1, 40 - i * 0.7, 1);
        p.aux2 = 30;
        p.depth = 4;
        track.push_back(p);
    }
    // PrepareTrack changes the records in place, so it has to finish before the worker starts
    // reading them.
    ASSERT_TRUE(s.PrepareTrack(track));

    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::vector<uint8_t> port(300), stbd(300);
        for (const CKvrData& ping : track) {
            std::fill(port.begin(), port.end(), uint8_t{90});
            std::fill(stbd.begin(), stbd.end(), uint8_t{160});
            s.DrawDualPing(m_view->m_mosaicRows, n, port.data(), 300, 0, false, 0, stbd.data(),
                           300, 0, false, 1, ping, origin);
        }
        s.MergeBatch(m_view->m_mosaicRows, false, origin, n);
        done = true;
    });
    int rounds = 0;
    // At least three rounds run even if the worker finishes at once, so shifts of -1, 1 and -1 are
    // made in any case.
    while (!done || rounds < 3) {
        m_view->OnDraw();
        m_view->OnReduceSpeckle();
        m_view->ShiftMosaicCanvas(rounds % 2 ? 1 : -1, 0);
        ++rounds;
    }
    worker.join();

    // The file was drawn, and the window still holds every cell drawn.
    std::lock_guard lock(s.m_mosaicLock);
    EXPECT_EQ(s.m_mosaicExists, 1);
    bool any = false;
    const CMosaicRows& rows = m_view->m_mosaicRows;
    for (int x = 0; x < static_cast<int>(rows.size()); ++x)
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            if (rows[x][y]) {
                any = true;
                ASSERT_TRUE(x >= s.m_drawnMinRow && x < s.m_drawnMaxRow &&
                            y >= s.m_drawnMinCol && y < s.m_drawnMaxCol)
                    << x << "," << y;
            }
    EXPECT_TRUE(any);
}
