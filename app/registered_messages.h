// The program's registered messages: every name the program posts or handles, registered once
// during static initialisation through the platform layer. Workers post them to the main frame,
// which relays the live-data ones to the chart view (see app/message_relay.h). The numbers are
// Qt event types and live only inside this process.
#pragma once

#include <array>

extern const int UWM_KVR_REDRAW;
extern const int UWM_KVR_SSREDRAW;
extern const int UWM_KVR_SETEDITPT;
extern const int UWM_KVR_MOVEDATA;
extern const int UWM_KVR_SLAB_DRAW_SYNC;
extern const int UWM_KVR_SLAB_DRAW_SYNC_VIEW;
extern const int UWM_KVR_GPSDATA;
extern const int UWM_KVR_VERTDATA;
extern const int UWM_KVR_TEMPDATA;
extern const int UWM_KVR_HEADDATA;
extern const int UWM_KVR_SPEEDDATA;
extern const int UWM_KVR_ENET;
extern const int UWM_KVR_QVENETGPS;
extern const int UWM_KVR_QVENETSONAR2D;
extern const int UWM_KVR_QVENETSONARUDP2D;
extern const int UWM_KVR_QVENETSONARFV;
extern const int UWM_KVR_QVENETSONARUDPFV;
extern const int UWM_KVR_QVENETSRVLOCSCAN;
extern const int UWM_KVR_SDMONITOR;
extern const int UWM_KVR_SDMONITOR_ONOFF;
extern const int UWM_KVR_SDMONITOR_REC;
extern const int UWM_KVR_SDMONITOR_REC_ONOFF;

namespace msgs {

//! Every registered name of the program, in one list.
inline constexpr std::array<const char*, 23> kNames = {
    "UWM_KVR_REDRAW",
    "UWM_KVR_SSREDRAW",
    "UWM_KVR_SETEDITPT",
    "UWM_KVR_MOVEDATA",
    "UWM_KVR_SLAB_DRAW_SYNC",
    "UWM_KVR_SLAB_DRAW_SYNC_VIEW",
    "UWM_KVR_GPSDATA",
    "UWM_KVR_VERTDATA",
    "UWM_KVR_TEMPDATA",
    "UWM_KVR_HEADDATA",
    "UWM_KVR_SPEEDDATA",
    "UWM_KVR_ENET",
    "UWM_KVR_QVENETGPS",
    "UWM_KVR_QVENETSONAR2D",
    "UWM_KVR_QVENETSONARUDP2D",
    "UWM_KVR_QVENETSONARFV",
    "UWM_KVR_QVENETSONARUDPFV",
    "UWM_KVR_QVENETSRVLOCSCAN",
    "UWM_KVR_SDMONITOR",
    "UWM_KVR_SDMONITOR_ONOFF",
    "UWM_KVR_SDMONITOR_REC",
    "UWM_KVR_SDMONITOR_REC_ONOFF",
    "UWM_KVR_GAMEPAD",
};

//! True when `message` is one of the program's registered messages.
bool IsRegistered(int message);

} // namespace msgs
