// The chart view's gamepad: the poller on its own thread decodes the readings and posts each
// action to the view's window; the actions act there, on the user-interface thread.
#include "platform/messages.h"
#include "view/gamepad_input.h"
#include "view/kelvor_view.h"

namespace {

// The id is registered on the first call and then kept. C++ guards the initialisation of a local
// static, so either thread may call first.
int GamepadMessage() {
    static const int message = platform::RegisterWindowMessage("UWM_KVR_GAMEPAD");
    return message;
}

void GamepadThreadProc(CKelvorPCView* view) {
    view->PollGamepad();
}

} // namespace

// Returns 0 only when the run flag is already set, else 1. The mode is stored before that test, so
// a running poller picks up a changed setting without a restart.
int CKelvorPCView::StartGamepad(int on) {
    m_gamepadPollMode = m_genSet.m_gamepadMode;
    if (!on) {
        StopGamepad();
        return 1;
    }
    if (m_gamepadRun.load()) return 0;
    // A poller told to stop may still be ending; two never run.
    if (m_gamepadThread.joinable()) m_gamepadThread.join();
    // Set before the thread starts, because PollGamepad returns at once when it reads 0.
    m_gamepadRun = 1;
    m_gamepadThread = std::thread(GamepadThreadProc, this);
    return 1;
}

// Clears the flag before waking, so the poller finds 0 when its wait ends. The join blocks: don't
// call this on the poller thread or while holding m_gamepadTargetLock, which a post in progress
// may need.
void CKelvorPCView::StopGamepad() {
    m_gamepadRun = 0;
    m_gamepadWaker.Wake();
    if (m_gamepadThread.joinable()) m_gamepadThread.join();
}

void CKelvorPCView::PollGamepad() {
    if (!m_gamepadRun.load()) return;
    std::unique_ptr<platform::GamepadDevice> device =
        m_gamepadDeviceFactory ? m_gamepadDeviceFactory()
                               : std::make_unique<platform::JoystickReader>();
    if (!device) return;
    auto wait = [this](int ms) {
        if (m_gamepadWaitHook) return m_gamepadWaitHook(ms) && m_gamepadRun.load() != 0;
        return m_gamepadWaker.Wait(m_gamepadRun, ms);
    };
    auto post = [this](const gamepad::Action& action) {
        intptr_t wParam = 0, lParam = 0;
        gamepad::Pack(action, wParam, lParam);
        // Held across the test and the post, so once AttachGamepad has returned, nothing more is
        // posted to the previous window.
        std::lock_guard lock(m_gamepadTargetLock);
        if (m_gamepadWindow)
            platform::PostMessage(m_gamepadWindow, GamepadMessage(), wParam, lParam);
    };
    gamepad::Poller poller(
        *device, wait, [this] { return m_gamepadPollMode.load(); }, post);
    while (m_gamepadRun.load() && poller.Step()) {}
}

// ApplyGamepadAction reads the input sink without this lock, so call this on the user-interface
// thread.
void CKelvorPCView::AttachGamepad(QObject* window, gamepad::InputSink* input) {
    std::lock_guard lock(m_gamepadTargetLock);
    m_gamepadWindow = window;
    m_gamepadInput = input;
}

intptr_t CKelvorPCView::OnGamepadMessage(intptr_t wParam, intptr_t lParam) {
    ApplyGamepadAction(gamepad::Unpack(wParam, lParam));
    return 0;
}

void CKelvorPCView::ApplyGamepadAction(const gamepad::Action& action) {
    using gamepad::ActionKind;
    // With no sink attached, pointer, button and wheel actions are dropped, while commands still
    // run.
    gamepad::InputSink* input = m_gamepadInput;
    switch (action.kind) {
    case ActionKind::Move:
        if (input) input->MovePointer(action.a, action.b);
        break;
    case ActionKind::LeftDown:
    case ActionKind::LeftUp:
    case ActionKind::RightDown:
    case ActionKind::RightUp:
        // The arguments are left and down: RightDown gives false, true and LeftUp gives true,
        // false.
        if (input)
            input->Button(action.kind == ActionKind::LeftDown || action.kind == ActionKind::LeftUp,
                          action.kind == ActionKind::LeftDown ||
                              action.kind == ActionKind::RightDown);
        break;
    case ActionKind::Wheel:
        if (input) input->Wheel(action.a);
        break;
    case ActionKind::Command:
        RunCommand(action.a);
        break;
    // The next command depends on what is shown. From layer 0 with no hardness available but a
    // mosaic present, 566 runs; with neither, no command runs. From layer 1 it is 566 with a
    // mosaic, else 562.
    case ActionKind::LayerSwitch: {
        const bool mosaicData = m_sideScan.m_mosaicExists != 0;
        if (m_sideScan.m_mosaicShown == 1 || m_bottomType.m_displayLayer == -1)
            RunCommand(562);
        else if (m_bottomType.m_displayLayer == 0) {
            if (m_bottomType.m_hardnessAvailable)
                RunCommand(563);
            else if (mosaicData)
                RunCommand(566);
        } else if (m_bottomType.m_displayLayer == 1)
            RunCommand(mosaicData ? 566 : 562);
        // Set even when no command ran.
        m_services.SetTimer(4, 100);
        break;
    }
    case ActionKind::BackToBoat:
        m_browseMode = 0;
        m_services.Invalidate();
        break;
    case ActionKind::View3D:
        // Ignored without a map or while one is being made or filtered.
        if (m_mapExists && !m_creatingMap && !m_filteringMap) RunCommand(558);
        break;
    case ActionKind::CreateMap:
        if (!m_view3D.load() && !m_localUpdate.load()) RunCommand(555);
        break;
    }
}
