// Input state of the chart view: edit and measuring modes, drawing tools, the selected contour
// and the gamepad poller.
//
// Threads: user-interface thread; m_gamepadRun is read by the gamepad poller (an atomic).
#pragma once

#include "app/records.h"
#include "platform/types.h"
#include "view/gamepad_poller.h"
#include "view/input_rules.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
namespace gamepad {
class InputSink;
}

struct ViewInputState {
    int m_editMode = 0;          //!< sounding-edit mode on
    int m_editIndex = 0;         //!< current sounding while editing
    int m_pendingEditIndex = -1; //!< sounding to make current when edit mode is entered next
    int m_pendingEditRecord = -1; //!< record a new sounding-editor tab selects; -1 none
    int m_addPointMode = 0;      //!< edit sub-mode (exclusive with the next)
    int m_deleteRangeMode = 0;
    int m_measureMode = 0;     //!< Get Distance mode
    CKvrData m_measureStart;   //!< start of the distance measurement
    int m_hoverShown = 0;      //!< the hover read-out is shown
    int m_toolMode = 0;        //!< 0 none, 1 Draw Line, 2 Clear Area, 3 or 33 Create Depth Data
    CKvrDataArray m_drawnLine; //!< points of the drawing tools
    int m_clearInside = 1;     //!< Clear Area clears inside (1) or outside (0) the polygon
    int m_contourSelected = 0; //!< a contour line is selected
    CKvrDataArray m_selectedContour; //!< points of the selected contour line

    // Keys: the presses OnKeyDown saw (a release acts only after its key's press reached the
    // view; the widget clears them when it loses the keyboard focus), and whether the key being released went down with Ctrl up
    // (a key of a Ctrl combination stays one when Ctrl is let go first).
    input::KeyPresses m_keyPresses;
    bool m_releaseWentDownBare = false;

    // Depth-range steps and the hover read-out.
    int m_rangeShiftOnce = 0;  //!< the next depth-range step moves both ends by 1 (keys D and U)
    IntPoint m_hoverScreenPos; //!< screen position of the pointer when the hover timer started

    // Pointer input (view/view_mouse.cpp).
    int m_lButtonInView = 0;   //!< the left button went down inside the view
    int m_dragging = 0;        //!< a drag runs (pan, 3D turn, map pan, waterfall, replay slider)
    IntPoint m_pressPoint;     //!< client position of the press that started the drag
    IntPoint m_dragStart;      //!< pan offset, or 3D rotation and tilt, at the press
    int m_leftSliderDrag = 0;  //!< the chart opacity slider is dragged
    int m_rightSliderDrag = 0; //!< the layer opacity slider is dragged
    int m_waypointPicked = 0;  //!< a picked waypoint follows the pointer (press and hold)
    // Geometry of the on-screen controls, published by painting.
    int m_legendMinX = 0, m_legendMaxX = 0, m_legendY = 0; //!< the legend's depth read-outs
    int m_leftSliderShown = 0, m_rightSliderShown = 0;
    int m_leftKnobY = 0, m_rightKnobY = 0;
    int m_sliderLength = 0, m_sliderCentre = 0;
    int m_barButtonWidth = 0; //!< width of a full-screen bar button
    int m_barHasToggles = 0;  //!< the bar shows the modifier latches
    int m_barHasKeyboard = 0; //!< the bar shows the on-screen keyboard button
    int m_panelGap = 0;       //!< gap between the start page's button rows
    // The start page's text button between its button columns; left 0 while not shown.
    IntRect m_panelTextButton;

    std::thread m_gamepadThread;      //!< gamepad poller
    std::atomic<int> m_gamepadRun{0}; //!< run flag of the poller; 0 stops it
    // The poller's mode (set by StartGamepad), its waits' wake-up, and the injectable device and
    // waits (empty: the first joystick, the waker's waits of 1000 and 80 ms).
    std::atomic<int> m_gamepadPollMode{0};
    gamepad::Waker m_gamepadWaker;
    std::function<std::unique_ptr<platform::GamepadDevice>()> m_gamepadDeviceFactory;
    std::function<bool(int)> m_gamepadWaitHook;
    // Where the poller's actions are posted and where the pointer input goes (AttachGamepad);
    // the window under m_gamepadTargetLock, since the poller reads it.
    std::mutex m_gamepadTargetLock;
    QObject* m_gamepadWindow = nullptr;
    gamepad::InputSink* m_gamepadInput = nullptr;
};
