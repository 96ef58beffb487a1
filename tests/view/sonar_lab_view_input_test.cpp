// The sonar-lab window's mouse, timers and the following of other windows: waypoints by Ctrl +
// double click, windows of one recording that follow each other, the hover read-out, strokes
// with their undo steps, the wheel, playback and focus.
#include "sonar_lab_view_fixture.h"

#include "app/registered_messages.h"
#include "support/message_recorder.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

using SonarLabInputTest = SonarLabViewTest;

TEST_F(SonarLabInputTest, CtrlDoubleClickAddsAWaypointNamedByDateAndTimeWithItsMarker) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(60)), 50);
    const int markers = w.view->m_lab.m_trackWaypoints.GetSize();
    // Without Ctrl a double click is the lab's own (no waypoint).
    w.view->OnLButtonDblClk(MK_LBUTTON, {12, 40});
    EXPECT_TRUE(Context().m_waypoints.m_lines.isEmpty());
    // Ctrl with another button held as well adds nothing either.
    w.view->OnLButtonDblClk(MK_CONTROL | MK_LBUTTON | MK_RBUTTON, {12, 40});
    EXPECT_TRUE(Context().m_waypoints.m_lines.isEmpty());

    const int paints = w.services->m_invalidateCount;
    w.view->OnLButtonDblClk(MK_CONTROL | MK_LBUTTON, {12, 40});
    ASSERT_EQ(Context().m_waypoints.m_lines.size(), 1);
    const QString line = Context().m_waypoints.m_lines[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d\\d:\\d\\d:\\d\\d, ")).match(line).hasMatch())
        << line.toStdString();
    const CKvrData& ping = w.view->m_lab.m_pings[12];
    EXPECT_DOUBLE_EQ(Context().m_waypoints.m_positions[0].lat, ping.lat);
    EXPECT_DOUBLE_EQ(Context().m_waypoints.m_positions[0].lon, ping.lon);
    ASSERT_EQ(w.view->m_lab.m_trackWaypoints.GetSize(), markers + 1);
    EXPECT_EQ(w.view->m_lab.m_trackWaypoints[markers].attr, 12); // the marker's ping
    EXPECT_GT(w.services->m_invalidateCount, paints);
}

TEST_F(SonarLabInputTest, WindowsOfOneRecordingFollowEachOtherAndAnotherFolderDoesNot) {
    // 256 pings, 64 columns: positions are exact binary fractions.
    const QString a = WriteChannel("R1/B001.SON", Pings(256));
    const QString b = WriteChannel("R1/B000.SON", Pings(256));
    const QString c = WriteChannel("R2/B001.SON", Pings(256));
    Window wa = Open(a, 64), wb = Open(b, 64), wc = Open(c, 64);
    std::vector<std::pair<uint32_t, uint32_t>> announced;
    // The main frame's relay: every announcement reaches every sonar-lab view.
    testsupport::MessageRecorder frame;
    frame.onMessage = [&](const testsupport::Message& m) {
        if (m.message != UWM_KVR_SLAB_DRAW_SYNC) return;
        const auto wParam = static_cast<uint32_t>(m.wParam);
        const auto lParam = static_cast<uint32_t>(m.lParam);
        announced.emplace_back(wParam, lParam);
        const std::vector<CKelvorPCSonarLabView*> views = Context().m_sonarLabViews;
        for (CKelvorPCSonarLabView* v : views) v->OnSyncView(wParam, lParam);
    };
    for (Window* w : {&wa, &wb, &wc}) w->view->m_lab.m_mainFrame = &frame;
    const auto paint = [](Window& w) {
        w.view->RenderClientImage();
        QCoreApplication::sendPostedEvents();
    };
    ASSERT_EQ(Context().m_sonarLabViews.size(), 3u);
    for (Window* w : {&wa, &wb, &wc}) paint(*w);
    announced.clear();

    wa.view->OnKeyUp(VK_RIGHT);
    EXPECT_EQ(wa.view->m_lab.m_firstPing, 51);
    const int bPaints = wb.services->m_invalidateCount;
    paint(wa);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].second, wa.view->m_lab.m_syncId);
    EXPECT_EQ(wb.view->m_lab.m_firstPing, 51);
    EXPECT_GT(wb.services->m_invalidateCount, bPaints); // repainted at once
    EXPECT_GT(wb.services->m_pumpCount, 0);
    EXPECT_EQ(wc.view->m_lab.m_firstPing, 0);

    // The follower's paint does not echo the move back; a hidden window does not follow.
    paint(wb);
    EXPECT_EQ(announced.size(), 1u);
    wb.view->m_visible = false;
    wa.view->OnKeyUp(VK_LEFT);
    paint(wa);
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_EQ(wb.view->m_lab.m_firstPing, 51);
    // An unmoved paint announces nothing.
    paint(wa);
    EXPECT_EQ(announced.size(), 2u);

    // (0, 0) only repaints.
    const int cPaints = wc.services->m_invalidateCount;
    wc.view->OnSyncView(0, 0);
    EXPECT_EQ(wc.services->m_invalidateCount, cPaints + 1);
    EXPECT_EQ(wc.view->m_lab.m_firstPing, 0);
}

TEST_F(SonarLabInputTest, RestingSixHundredMillisecondsShowsTheReadOutAndTheNextMoveHidesIt) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(60)), 50);
    w.services->m_cursorPos = {500, 400};
    w.view->OnMouseMove(0, {20, 30});
    ASSERT_EQ(w.services->m_timers.count(15), 1u);
    EXPECT_EQ(w.services->m_timers[15], 600u);
    EXPECT_EQ(w.view->m_hovering, 0);
    const int paints = w.services->m_invalidateCount;
    ASSERT_TRUE(w.services->FireTimer(15));
    EXPECT_EQ(w.view->m_hovering, 1);
    EXPECT_EQ(w.services->m_timers.count(15), 0u);
    EXPECT_EQ(w.services->m_invalidateCount, paints + 1);
    EXPECT_EQ(w.view->m_mouseX, 20);
    EXPECT_EQ(w.view->m_mouseY, 30);

    // The same position again changes nothing; the next move hides the read-out.
    w.view->OnMouseMove(0, {20, 30});
    EXPECT_EQ(w.view->m_hovering, 1);
    w.view->OnMouseMove(0, {21, 30});
    EXPECT_EQ(w.view->m_hovering, 0);
    EXPECT_EQ(w.services->m_timers.count(15), 1u);

    // A pointer that moved on before the timer fired shows nothing.
    w.services->m_cursorPos = {510, 400};
    ASSERT_TRUE(w.services->FireTimer(15));
    EXPECT_EQ(w.view->m_hovering, 0);

    // A key hides it and stops the timer.
    w.view->OnMouseMove(0, {25, 30});
    ASSERT_TRUE(w.services->FireTimer(15));
    ASSERT_EQ(w.view->m_hovering, 1);
    w.view->OnMouseMove(0, {26, 30});
    w.view->OnKeyUp(VK_UP);
    EXPECT_EQ(w.view->m_hovering, 0);
    EXPECT_EQ(w.services->m_timers.count(15), 0u);
}

TEST_F(SonarLabInputTest, StrokesTakeUndoStepsAndPansDoNot) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(60)), 50);
    const std::vector<double> opened = Depths(w.view->m_lab);

    // A pan: no snapshot.
    w.view->OnLButtonDown(MK_LBUTTON, {20, 100});
    EXPECT_EQ(w.view->m_tracking, 1);
    w.view->OnMouseMove(MK_LBUTTON, {20, 60});
    EXPECT_GT(w.view->m_lab.m_topDepth, 0.0);
    w.view->OnLButtonUp(0, {20, 60});
    EXPECT_EQ(w.view->m_tracking, 0);
    EXPECT_EQ(w.doc->UndoCount(), 1);
    EXPECT_EQ(Depths(w.view->m_lab), opened);

    // A stroke by hand: one snapshot when it ends.
    w.view->OnCommand(744);
    ASSERT_EQ(w.view->m_lab.m_manualDraw, 1);
    w.view->OnLButtonDown(MK_LBUTTON, {10, 100});
    w.view->OnMouseMove(MK_LBUTTON, {30, 140});
    EXPECT_EQ(w.doc->UndoCount(), 1);
    w.view->OnLButtonUp(0, {30, 140});
    EXPECT_EQ(w.doc->UndoCount(), 2);
    const std::vector<double> drawn = Depths(w.view->m_lab);
    EXPECT_NE(drawn, opened);
    w.view->OnCommand(32984);
    EXPECT_EQ(Depths(w.view->m_lab), opened);
    w.view->OnCommand(32985);
    EXPECT_EQ(Depths(w.view->m_lab), drawn);

    // Leaving the window ends a stroke with its snapshot.
    w.view->OnLButtonDown(MK_LBUTTON, {5, 80});
    w.view->OnMouseMove(MK_LBUTTON, {15, 90});
    w.view->OnMouseLeave();
    EXPECT_EQ(w.doc->UndoCount(), 3);
    EXPECT_EQ(w.view->m_tracking, 0);
    EXPECT_EQ(w.view->m_buttonDown, 0);
    EXPECT_EQ(w.view->m_lab.m_drawing, 0);
    // A button-up without its press does nothing.
    const int paints = w.services->m_invalidateCount;
    w.view->OnLButtonUp(0, {15, 90});
    EXPECT_EQ(w.services->m_invalidateCount, paints);
}

TEST_F(SonarLabInputTest, TheWheelZoomsByFlipScrollWheelAndTimersRepaintOnce) {
    for (int flip : {0, 1}) {
        WriteSetting("FlipScrollWheel", flip);
        Window w = Open(WriteChannel("R1/B001.SON", Pings(60)), 50);
        EXPECT_EQ(w.view->m_flipScrollWheel, flip);
        w.view->OnMouseMove(0, {10, 50});
        const double before = w.view->m_lab.m_metresPerPixel;
        w.view->OnMouseWheel(0, 120, {10, 50}); // forward
        if (flip)
            EXPECT_LT(w.view->m_lab.m_metresPerPixel, before);
        else
            EXPECT_GT(w.view->m_lab.m_metresPerPixel, before);
        EXPECT_EQ(w.doc->UndoCount(), 1);
    }

    Window w = Open(WriteChannel("R1/B001.SON", Pings(60)), 50);
    for (int id : {4, 28}) {
        w.services->SetTimer(id, 50);
        const int paints = w.services->m_invalidateCount;
        ASSERT_TRUE(w.services->FireTimer(id));
        EXPECT_EQ(w.services->m_timers.count(id), 0u) << id;
        EXPECT_EQ(w.services->m_invalidateCount, paints + 1) << id;
    }
    // A paint while playing steps on by a twentieth of the ping area and asks for the next
    // step in 50 ms; the step's timer paints again, until the last pings are shown.
    w.view->m_lab.m_playing = 1;
    w.view->RenderClientImage();
    EXPECT_EQ(w.view->m_lab.m_firstPing, 50 / 20);
    ASSERT_EQ(w.services->m_timers.count(28), 1u);
    EXPECT_EQ(w.services->m_timers[28], 50u);
    const int paints = w.services->m_invalidateCount;
    ASSERT_TRUE(w.services->FireTimer(28));
    EXPECT_EQ(w.services->m_invalidateCount, paints + 1);
    for (int step = 0; step < 20 && w.view->m_lab.m_playing; ++step) w.view->RenderClientImage();
    EXPECT_EQ(w.view->m_lab.m_playing, 0);
    EXPECT_EQ(w.view->m_lab.m_firstPing, 60 - 50);
    w.services->KillTimer(28);
    w.view->RenderClientImage(); // stopped: no further step
    EXPECT_EQ(w.services->m_timers.count(28), 0u);

    // Losing the focus stops playback.
    w.view->m_lab.m_playing = 1;
    w.view->OnKillFocus();
    EXPECT_EQ(w.view->m_lab.m_playing, 0);
}

} // namespace
