// What the main frame does with a registered message: the relay table in one widget-free
// function over the frame's operations, so the rules test without windows. Live data is passed
// on by posting, never by sending, so a relay never blocks its poster and keeps the order.
#pragma once

#include <cstdint>

namespace msgs {

//! The frame's side of the relays.
class RelayTarget {
public:
    virtual ~RelayTarget() = default;
    //! Posts to the chart view's window; nothing when there is no chart view.
    virtual void PostToChartView(int message, intptr_t wParam, intptr_t lParam) = 0;
    //! Posts to the view of the active child window; nothing when none is active.
    virtual void PostToActiveView(int message, intptr_t wParam, intptr_t lParam) = 0;
    //! Sends (at once, on this thread) to every descendant window of the frame.
    virtual void SendToDescendants(int message, intptr_t wParam, intptr_t lParam) = 0;
    //! Repaints the chart view without erasing.
    virtual void InvalidateChartView() = 0;
    //! Repaints the window of the active child frame.
    virtual void InvalidateActiveChild() = 0;
    //! Starts a window timer on the chart view; nothing when there is no chart view.
    virtual void SetChartViewTimer(int id, unsigned ms) = 0;
    //! Tick count when the frame was constructed.
    virtual uint32_t CreationTick() const = 0;

    // Chart card: the chart-card layer and the card monitor.
    virtual void OnCardChanged() = 0;
    virtual void RemoveCardSource() = 0;
    virtual void StartCardWatch() = 0;
    virtual void StopCardWatch() = 0;
    virtual void OnCardNotify(intptr_t wParam, intptr_t lParam) = 0;

    // Recordings on the card: the chart view's recording list and the recording monitor.
    virtual void RefreshRecordList() = 0;
    virtual void ClearRecordList() = 0;
    virtual void StartRecordWatch() = 0;
    virtual void StopRecordWatch() = 0;
    virtual void OnRecordNotify(intptr_t wParam, intptr_t lParam) = 0;
};

//! Acts on `message` as the main frame does. Returns false when the frame does not handle the
//! message (it is not one of its relays); every relay handled returns true.
bool RelayFrameMessage(RelayTarget& frame, int message, intptr_t wParam, intptr_t lParam);

//! The timer the frame sets on the chart view after a card or recording monitor change.
inline constexpr int kMonitorTimer = 4;
inline constexpr unsigned kMonitorTimerMs = 200;
//! A SETEDITPT request is taken only when its tick lies 1 to this many ms after the frame's
//! creation tick.
inline constexpr uint32_t kEditPointWindowMs = 4999;

} // namespace msgs
