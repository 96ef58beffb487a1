// The chart view's single-key shortcuts: they act once when the key is released, and only when
// the key's press reached the view. Most run a command of the command table through RunCommand,
// so that the command's own checks apply; the arrow keys pan the 2D chart or turn and tilt the
// 3D view here.
#include "app/view_document.h"
#include "engine/map_job.h"
#include "view/input_rules.h"
#include "view/kelvor_view.h"
#include "view/key_help.h"

#include <chrono>
#include <thread>

namespace {

using V = CKelvorPCView;

constexpr int kHoverTimer = 15;
constexpr int kMapRedrawTimer = 19;

bool Down(V& v, int key) {
    return v.Services().GetKeyState(key) < 0;
}
//! Ctrl held, or the bottom bar's Ctrl latch (taken only when the key is up).
bool CtrlOrLatch(V& v) {
    return Down(v, VK_CONTROL) || v.m_genSet.TakeCtrlLatch();
}
void Invalidate(V& v) {
    v.Services().Invalidate();
}

//! Leaves browsing for the current point: the arrow keys' pan starts from it.
void PanBy(V& v, int east, int south) {
    if (!v.m_browseMode) {
        v.m_browseMode = 1;
        v.m_panRef = v.m_currentPos;
        v.m_panOffset = {};
    }
    v.m_panOffset.x += east;
    v.m_panOffset.y += south;
    Invalidate(v);
}

//! An arrow key in 3D: `step` changes the rotation or tilt; `turn` marks Left and Right.
void Step3D(V& v, bool turn, int key) {
    if (turn && v.m_genSet.m_courseUp3D && !v.m_browseMode) return;
    auto apply = [&] {
        switch (key) {
        case VK_LEFT:
            v.m_rotation3D = input::TurnLeft(v.m_rotation3D);
            break;
        case VK_RIGHT:
            v.m_rotation3D = input::TurnRight(v.m_rotation3D);
            break;
        case VK_UP:
            v.m_tilt3D = input::TiltUp(v.m_tilt3D);
            break;
        case VK_DOWN:
            v.m_tilt3D = input::TiltDown(v.m_tilt3D);
            break;
        }
    };
    if (!v.m_mapJobBusy) {
        apply();
        v.RunMapJob(MAPJOB_RENDER);
        Invalidate(v);
        return;
    }
    // A job runs: change only when a render was asked for and no re-render waits yet.
    if (!v.m_render3DBusy || v.m_render3DPending) return;
    if (key == VK_UP && v.m_tilt3D >= 90) return;
    if (key == VK_DOWN && v.m_tilt3D <= 0) return;
    apply();
    v.m_render3DPending = 1;
    Invalidate(v);
}

void Arrow(V& v, int key) {
    if (v.m_view3D) {
        Step3D(v, key == VK_LEFT || key == VK_RIGHT, key);
        return;
    }
    if (v.m_editMode) {
        if (key == VK_LEFT) return (void)v.RunCommand(527);
        if (key == VK_RIGHT) return (void)v.RunCommand(529);
        if (key == VK_DOWN) return (void)v.RunCommand(528);
    }
    const int half = v.m_zoomStep / 2;
    switch (key) {
    case VK_LEFT:
        PanBy(v, -half, 0);
        break;
    case VK_RIGHT:
        PanBy(v, half, 0);
        break;
    case VK_UP:
        PanBy(v, 0, -half);
        break;
    case VK_DOWN:
        PanBy(v, 0, half);
        break;
    }
}

//! Leaves browsing, edit mode (dropping its undo history) and 3D. An Escape that closed a
//! dialog (Cancel of Edit depth among them) never gets here: its press went to the dialog.
void Escape(V& v) {
    v.m_browseMode = 0;
    if (v.m_editMode) {
        v.m_editMode = 0;
        v.m_addPointMode = 0;
        v.m_deleteRangeMode = 0;
        if (v.Context().m_frame) v.Context().m_frame->ShowEditToolbar(false);
        if (CKelvorPCDoc* doc = v.GetDocument()) doc->ClearHistory();
        v.RemakeMapLeftBehind();
    }
    if (v.m_view3D) v.OnView3D(); // leaves 3D as the bottom bar's right-end button does
    Invalidate(v);
}

void DeleteKey(V& v) {
    if (v.m_editMode) {
        v.RunCommand(528);
        return;
    }
    if (v.m_toolMode > 0 && !v.m_drawnLine.IsEmpty()) {
        v.m_drawnLine.RemoveAt(v.m_drawnLine.GetSize() - 1);
        Invalidate(v);
    }
}

void Key3(V& v) {
    if (v.m_mapExists && !v.m_creatingMap && !v.m_filteringMap) v.RunCommand(558);
}

void Key4(V& v) {
    if (!v.m_view3D) return;
    int& res = v.m_genSet.m_res3D;
    res = res == 1 ? 2 : res == 2 ? 3 : 1;
    v.ExchangeSettings(false);
    if (!v.m_mapJobBusy) {
        v.m_render3DBusy = 1;
        v.RunMapJob(MAPJOB_RENDER);
    }
}

void KeyA(V& v) {
    if (!v.m_view3D && v.m_originValid) v.PanToMapCenter();
}

//! C re-centres; Shift+C re-centres and makes the map; Ctrl+C makes the map in place. The wait
//! for a running job has no time limit.
void KeyC(V& v) {
    if (v.m_view3D || (v.m_mapJobBusy && !v.m_localUpdate)) return;
    const bool ctrl = Down(v, VK_CONTROL);
    if (!ctrl) v.RunCommand(620);
    if (Down(v, VK_SHIFT) || ctrl) {
        while (v.m_mapJobBusy) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        v.RunMapJob(MAPJOB_CREATE);
        v.m_mapFiltered = v.m_genSet.m_preFilter != 0;
    }
}

void KeyD(V& v) {
    v.m_rangeShiftOnce = 1;
    v.RunCommand(553);
}

void KeyF(V& v) {
    if (v.m_originValid) v.RunCommand(545);
}

void KeyG(V& v) {
    v.RunCommand(Down(v, VK_CONTROL) ? 584 : 618);
}

void KeyL(V& v) {
    v.UpdateDepthLabels(1);
    v.Services().SetTimer(kMapRedrawTimer, 50);
    Invalidate(v);
}

void KeyO(V& v) {
    if (v.m_cfiActive && !v.m_cfiLoading) v.RunCommand(604);
}

//! A bare S: its press reached the view with Ctrl up and Ctrl is still up. Ctrl+S is no S when
//! Ctrl is let go first, nor when the frame's Save shortcut took the press.
void KeyS(V& v) {
    if (v.m_releaseWentDownBare && !Down(v, VK_CONTROL)) v.RunCommand(559);
}

void KeyU(V& v) {
    if (v.m_genSet.m_minDepth <= 0) return;
    v.m_rangeShiftOnce = 1;
    v.RunCommand(551);
}

void KeyW(V& v) {
    v.RunCommand(Down(v, VK_CONTROL) ? 560 : 551);
}

void KeyY(V& v) {
    CKelvorPCDoc* doc = v.GetDocument();
    if (v.m_editMode && doc && doc->RedoCount() >= 1 && CtrlOrLatch(v)) v.RunCommand(32985);
}

void KeyZ(V& v) {
    CKelvorPCDoc* doc = v.GetDocument();
    if (v.m_editMode && doc && doc->UndoCount() > 1 && CtrlOrLatch(v)) v.RunCommand(32984);
}

void KeyF11(V& v) {
    v.m_genSet.m_fullScreen = !v.m_genSet.m_fullScreen;
    if (v.Context().m_frame) v.Context().m_frame->SetFullScreen(v.m_genSet.m_fullScreen != 0);
    v.ExchangeSettings(false);
}

void Run(V& v, int /*key*/, int command) {
    v.RunCommand(command);
}

template <void (*F)(V&)>
void Do(V& v, int /*key*/) {
    F(v);
}

struct KeyRow {
    int code;
    void (*action)(V&, int key); //!< null: runs `command`
    int command; //!< with an action: the command the plain key runs through it (0: none)
};

// clang-format off
constexpr KeyRow kKeys[] = {
    {27,  Do<Escape>, 0},
    {33,  nullptr, 546}, {80,  nullptr, 546}, {107, nullptr, 546}, {187, nullptr, 546},
    {34,  nullptr, 547}, {77,  nullptr, 547}, {109, nullptr, 547}, {189, nullptr, 547},
    {37,  Arrow, 0}, {38, Arrow, 0}, {39, Arrow, 0}, {40, Arrow, 0},
    {46,  Do<DeleteKey>, 0},
    {51,  Do<Key3>, 558},
    {52,  Do<Key4>, 0},
    {65,  Do<KeyA>, 0},
    {66,  nullptr, 561},
    {67,  Do<KeyC>, 0},
    {68,  Do<KeyD>, 0},
    {69,  nullptr, 552},
    {70,  Do<KeyF>, 545},
    {71,  Do<KeyG>, 618},
    {72,  nullptr, 560},
    {76,  Do<KeyL>, 0},
    {79,  Do<KeyO>, 604},
    {81,  nullptr, 550},
    {82,  nullptr, 553},
    {83,  Do<KeyS>, 559},
    {84,  nullptr, 554},
    {85,  Do<KeyU>, 0},
    {87,  Do<KeyW>, 551},
    {88,  nullptr, 591},
    {89,  Do<KeyY>, 0},
    {90,  Do<KeyZ>, 0},
    {112, nullptr, 514},
    {114, nullptr, 592},
    {122, Do<KeyF11>, 0},
};
// clang-format on

// The combinations with Shift or Ctrl that the keys' actions tell apart (for the Shortcuts
// guide): a key of the table, its modifiers and the command it then runs (0: none).
constexpr keyhelp::Key kChartKeyCombinations[] = {
    {67, keyhelp::kShift, 0}, {67, keyhelp::kCtrl, 0},   {71, keyhelp::kCtrl, 584},
    {87, keyhelp::kCtrl, 560}, {89, keyhelp::kCtrl, 32985}, {90, keyhelp::kCtrl, 32984},
};

// The keys of the table that act in the 3D view, where they act differently or only there.
constexpr int kView3DKeyCodes[] = {27, 37, 38, 39, 40, 51, 52};

} // namespace

std::vector<keyhelp::Key> keyhelp::ChartWindowKeys() {
    std::vector<Key> keys;
    for (const KeyRow& row : kKeys) {
        keys.push_back({row.code, kPlain, row.command});
        for (const Key& combination : kChartKeyCombinations)
            if (combination.code == row.code) keys.push_back(combination);
    }
    return keys;
}

std::vector<keyhelp::Key> keyhelp::View3DKeys() {
    std::vector<Key> keys;
    for (const KeyRow& row : kKeys)
        for (int code : kView3DKeyCodes)
            if (code == row.code) keys.push_back({row.code, kPlain, row.command});
    return keys;
}

void CKelvorPCView::OnKeyDown(unsigned key, unsigned /*repeatCount*/, unsigned flags) {
    constexpr unsigned kRepeat = 0x4000; // a held key's repeat keeps what its first press saw
    m_keyPresses.Press(key, Down(*this, VK_CONTROL), (flags & kRepeat) != 0);
}

void CKelvorPCView::OnKeyUp(unsigned key, unsigned /*repeatCount*/, unsigned /*flags*/) {
    const input::KeyPresses::Release release = m_keyPresses.Take(key);
    m_releaseWentDownBare = release.bare;
    m_hoverShown = 0;
    m_services.KillTimer(kHoverTimer);
    // The release of a press that went elsewhere (it closed a dialog, or a shortcut of the frame
    // took it) is no key stroke here: no key acts and no alarm is acknowledged.
    if (!release.pressed) return;
    if (m_waterTemp.m_lowAlarm || m_waterTemp.m_highAlarm) {
        m_waterTemp.m_lowAlarm = 0;
        m_waterTemp.m_highAlarm = 0;
        m_services.Invalidate();
        return;
    }
    for (const KeyRow& row : kKeys) {
        if (row.code != static_cast<int>(key)) continue;
        if (row.action)
            row.action(*this, row.code);
        else
            Run(*this, row.code, row.command);
        return;
    }
}
