/*
 * Sorts one message id into operations of the frame it is handed, keeping no state between calls.
 * Live data and edit points are posted onward, slab drawing is sent at once to descendant windows,
 * and the monitor on/off messages switch the card or recording watch and then set a timer on the
 * chart view. The result tells the caller whether the id was recognised, not whether anything was
 * done.
 */
#include "app/message_relay.h"

#include "app/registered_messages.h"

namespace msgs {

bool RelayFrameMessage(RelayTarget& frame, int message, intptr_t wParam, intptr_t lParam) {
    // Zero is refused before the comparisons, so it would match no relay even if an id were itself
    // 0.
    if (message == 0) return false;

    if (message == UWM_KVR_REDRAW) {
        if (lParam == 1)
            frame.PostToChartView(UWM_KVR_SSREDRAW, 0, 0);
        else if (lParam == 11)
            frame.InvalidateActiveChild();
        else
            frame.InvalidateChartView();
        return true;
    }
    // The sentence itself waits in the serial link object; only the notice travels.
    if (message == UWM_KVR_GPSDATA || message == UWM_KVR_VERTDATA || message == UWM_KVR_TEMPDATA ||
        message == UWM_KVR_SPEEDDATA || message == UWM_KVR_ENET) {
        frame.PostToChartView(message, 0, 0);
        return true;
    }
    if (message == UWM_KVR_HEADDATA) {
        frame.PostToChartView(message, wParam, lParam);
        return true;
    }
    if (message == UWM_KVR_SETEDITPT) {
        // Unsigned: ticks before the frame existed wrap to large values and are refused.
        const uint32_t since = static_cast<uint32_t>(wParam) - frame.CreationTick();
        // With a creation tick of 10000, wParam 14999 gives 4999 and is posted; 10000 gives 0 and
        // 15000 gives 5000, so both are dropped, yet still count as handled.
        if (since >= 1 && since <= kEditPointWindowMs)
            frame.PostToActiveView(message, wParam, lParam);
        return true;
    }
    if (message == UWM_KVR_SLAB_DRAW_SYNC) {
        frame.SendToDescendants(UWM_KVR_SLAB_DRAW_SYNC_VIEW, wParam, lParam);
        return true;
    }
    if (message == UWM_KVR_SDMONITOR) {
        frame.OnCardNotify(wParam, lParam);
        return true;
    }
    if (message == UWM_KVR_SDMONITOR_REC) {
        frame.OnRecordNotify(wParam, lParam);
        return true;
    }
    if (message == UWM_KVR_SDMONITOR_ONOFF) {
        switch (wParam) {
        case 3:
            frame.OnCardChanged();
            break;
        case 2:
            frame.RemoveCardSource();
            break;
        case 1:
            frame.StartCardWatch();
            break;
        // Zero and any value outside 1 to 3 land here and stop the watch.
        default:
            frame.StopCardWatch();
            break;
        }
        frame.SetChartViewTimer(kMonitorTimer, kMonitorTimerMs);
        return true;
    }
    if (message == UWM_KVR_SDMONITOR_REC_ONOFF) {
        switch (wParam) {
        case 3:
            frame.RefreshRecordList();
            break;
        case 2:
            frame.ClearRecordList();
            break;
        case 1:
            frame.StartRecordWatch();
            break;
        default:
            frame.StopRecordWatch();
            break;
        }
        frame.SetChartViewTimer(kMonitorTimer, kMonitorTimerMs);
        return true;
    }
    return false;
}

} // namespace msgs
