// The live GPS fix's arithmetic, free of the chart view: NMEA positions to degrees and read-outs,
// the boat's velocity and course between two fixes, the placing of the depth samples taken since
// the previous fix, and the simplification of the track log behind the boat.
#pragma once

#include "app/records.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace live {

// The constants of the sounder's sphere, kept as the positions were always computed with them.
constexpr double kPi = 3.1416;
constexpr double kEarthRadius = 6370000.0;   //!< [m]
constexpr double kPiOffsets = 3.14;          //!< the angle constant of the sounder offsets
constexpr double kHalfMeridian = 20011992.0; //!< metres from pole to pole
constexpr uint32_t kMaxFixGapMs = 6000;      //!< fixes further apart give no velocity
constexpr int64_t kMinFixGapMs = 50;         //!< fixes closer in time give no velocity
//! Lines read closer than this [ms] came in one read of a burst or a backlog, not as sent.
constexpr int64_t kBurstReadMs = 10;
constexpr double kMaxBoatSpeed = 40.0;       //!< [m/s] a faster velocity is a position jump
constexpr int32_t kSampleLeadMs = 1999;      //!< samples read this long before their fix are dropped

//! True when an NMEA position (ddmm.mmmm) is a fix.
bool HasFix(double nmeaLat, double nmeaLon);
//! ddmm.mmmm to signed degrees.
double NmeaToDegrees(double nmea);
//! "N 57° 12.345'" and "E011° 58.000'" (degree sign U+00B0).
QString LatitudeText(double nmeaLat);
QString LongitudeText(double nmeaLon);
//! The water temperature's read-out: "14.5°C", "58.1°F" ("14,5 °C" in German).
QString WaterTempText(double celsius, bool fahrenheit);

struct Velocity {
    double east = 0.0;  //!< [m/s]
    double north = 0.0; //!< [m/s]
};
//! The velocity from fix `prev` to fix `cur` `dtMs` later (their lat/lon in degrees); none unless
//! kMinFixGapMs <= dtMs < 6000 (fixes handed over together out of a backlog, or with one tick,
//! give none).
std::optional<Velocity> VelocityBetween(const CKvrData& prev, const CKvrData& cur, int64_t dtMs);
//! The time from one fix to the next [ms]: from their UTC times of day (`prevUtcMs`,
//! `curUtcMs`, -1 for none) where both have one and the later is later (across midnight too),
//! else the difference of the ticks they were read at, `tickDtMs`. A backlog hands fixes over
//! milliseconds apart, but their times tell how far apart they were taken.
int64_t FixIntervalMs(int prevUtcMs, int curUtcMs, int64_t tickDtMs);
//! False for a velocity faster than kMaxBoatSpeed (or not finite): a position jump, no speed.
bool BoatCanMake(const Velocity& v);

//! Course smoothing: the mean of the new and the previous component, a non-finite previous one
//! taken as 0.
Velocity Smooth(Velocity now, Velocity previous);
//! Course over ground in degrees [0, 360) of a velocity.
double CourseDegrees(const Velocity& v);
//! Speed read-out: UnitsSpeed 1 "kph", 2 "mph", otherwise knots ("%.1fkt").
QString SpeedText(double speedMs, int unitsSpeed);
//! "%d° " course text, with the heading when one is valid ("CO %d° - HD %d°").
QString CourseText(int courseDeg, bool headingValid, int headingDeg);

//! What the placing of the samples needs besides the samples.
struct PlacementInput {
    CKvrData prev; //!< the fix read before the samples (degrees, attr = its tick)
    //! The fix read after them (attr = its tick); none when they are placed before one came
    //! (Stop Log, Save, Disconnect): then they lie at `prev`, or along the velocity from it
    //! where their reads keep time, at most `intervalMs` on.
    std::optional<CKvrData> next;
    //! How long from `prev` to `next` [ms] where their times (or steady reads) establish it;
    //! -1 where nothing does. Without `next`: from the fix before `prev` to `prev`, the time
    //! the next fix was due in.
    int64_t intervalMs = -1;
    //! The two fixes were read about that interval apart (no burst or backlog handed them over).
    bool readsKeepTime = false;
    //! The boat's velocity [m/s] where a pair whose timing is known gave it, recently: stored
    //! with the soundings, and the latency and the sounder's offsets act along it. None: the
    //! soundings have no speed, and nothing carries them past the fixes around them.
    std::optional<Velocity> velocity;
    int useOffsets = 0;        //!< UseXYTLa
    int latencyMs = 0;         //!< Latency
    int relPosX = 0;           //!< RelPosX [cm], ahead of the antenna
    int relPosY = 0;           //!< RelPosY [cm], sideways (positive: to port)
    int tiltDeg = 0;           //!< Tilt [deg]
    bool headingValid = false; //!< UseTrueHeading and a valid heading
    int headingDeg = 0;
    // Fields of every sounding.
    int hdop10 = 0;
    double tideCorrection = 0.0;    //!< subtracted from each depth
    bool headingKnown = false;      //!< a heading is valid: written into the sounding
    double waterTemp = NO_VALUE;    //!< the current water temperature, or NO_VALUE
    bool bottomFromSamples = false; //!< the samples carry hardness (aux1) and vegetation (aux2)
};

//! The soundings of the samples read between two fixes, by one rule: a sample lies between the
//! fix before it and the fix after it. Where it lies between them comes from what is known: its
//! read within the interval where the fixes' and the samples' reads keep time (no two lines of
//! the interval read within kBurstReadMs of each other, but for a sample right after `prev`,
//! sent after it), else its order among the samples of the
//! interval, each in the middle of its share, however many bursts carried them. The latency
//! and the sounder's offsets then move it along the velocity, where there is one; without one
//! it stays between the two fixes.
std::vector<CBvData> PlaceSamples(const PlacementInput& in, const CKvrDataArray& samples);

//! Track simplification after a fix was appended: when some point strictly between the anchor
//! and the previous fix lies more than 1 m off their chord, the points between the anchor and the
//! last three are removed and the anchor moves on by one. Needs at least 4 points (3 before the
//! fix). Distances are taken on the local plane around the anchor; a chord of zero length removes
//! nothing. True when the anchor moved.
bool SimplifyTrack(CKvrDataArray& track, int& anchor);

} // namespace live
