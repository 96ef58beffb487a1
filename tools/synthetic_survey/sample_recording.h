// The shipped sample recording: a short run of the boat over the sample lake with its down-looking
// 200 kHz channel (B001.SON) and its two side-looking 455 kHz channels (B002.SON port, B003.SON
// starboard), for the sonar lab, the Flankview mosaic and the raw waterfall. The boat runs on one
// straight line east-north-east from the basin, across the drop-off, onto the shelf, the bottom
// falling away to port; on the bottom lie a boulder to starboard, a rock right under the run, a
// sunken tree with its root ball on the slope to port, and a few stones on the shelf.
//
// The echoes are traced, not painted: each side-looking ping walks the bottom across the track
// (lake depth plus the objects), keeps what the transducer can see (anything behind a higher
// point lies in its acoustic shadow), and spreads each lit piece of bottom over the slant ranges
// it covers, brighter the more squarely it faces the transducer; the down-looking ping sums the
// bottom inside its cone, with the pulse length, an echo tail and the weak second echo at twice
// the depth. Everything is computed in one order and noise comes from a hash of the sample's
// place, so the same program writes the same bytes every time.
#pragma once

#include "byte_writers.h"
#include "synthetic_lake.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace synthetic {

//! Something lying on the bottom, in metres east and north of the lake's centre.
struct BottomObject {
    enum class Shape {
        Dome, //!< a boulder or stone: a rounded top over a slightly uneven footprint
        Log   //!< a trunk or branch lying on the bottom, from (east, north) to (east2, north2)
    };
    const char* name;
    Shape shape;
    double east, north;   //!< Dome: the middle; Log: one end
    double east2, north2; //!< Log: the other end
    double radius;        //!< Dome: footprint; Log: trunk
    double height;        //!< Dome: above the bottom; Log: ignored (twice the radius)
};

//! The objects of the sample recording's bottom.
const std::vector<BottomObject>& SampleObjects();

//! How far an object rises above the lake bottom at a point [m] (0 off every object).
double ObjectHeightAt(double east, double north);

//! One ping of the sample recording: where the boat is, and what its records hold.
struct RecordingPing {
    double east = 0.0, north = 0.0; //!< true position in the lake's metres
    double heading = 0.0;           //!< degrees clockwise from north
    double lat = 0.0, lon = 0.0;    //!< the position the records' Mercator metres stand for
    int32_t easting = 0, northing = 0;
    int32_t timeMs = 0;
    double depth = 0.0; //!< the bottom (lake and objects) under the boat [m]
};

//! The ping intervals of the channels: the down-looking beam pings twice as often.
inline constexpr int kSampleSideIntervalMs = 200;
inline constexpr int kSampleDownIntervalMs = 100;

//! The run, ping by ping at the given interval (at 2 m/s: 200 ms, about 0.4 m apart).
std::vector<RecordingPing> SampleRecordingTrack(int intervalMs);

//! Samples of the side-looking channels (30 m) and of the down-looking channel.
inline constexpr int kSampleSideSamples = 1550;
inline constexpr int kSampleDownSamples = 960;

//! The bytes of one channel file of the sample recording: "B001.SON", "B002.SON" or "B003.SON"
//! (empty for any other name).
Bytes SampleRecordingChannel(const char* name);

//! Writes the recording as `datPath` (ending in ".DAT") and its channel files in the folder
//! beside it named as `datPath` without the extension. False with `error`.
bool WriteSampleRecording(const QString& datPath, QString* error = nullptr);

} // namespace synthetic
