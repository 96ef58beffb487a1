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

//! A fix behind the last one on the boat's track, and how long before the fix after it it was
//! taken [ms]; -1 where nothing tells.
struct TrackStep {
    CKvrData fix; //!< degrees
    int64_t toNextMs = -1;
};

//! The boat's track as the last new fixes of a link lay it, with the time between them that the
//! fix timing established, or else the cadence the link has shown: the way a depth's latency
//! moves it back along, whether or not a speed is known. Learnt from the fixes themselves; a
//! track start (a link's first fix, the first after a silence, a confirmed jump) has nothing
//! behind it.
class FixTrack {
public:
    //! A new fix (degrees, attr = its read tick), its UTC time of day (-1: none) and the time
    //! from the fix before it that the timing established (-1: none). `starts`: it starts the
    //! track. `rest`: a fix of a boat lying still, sent at the rest's beat, not the link's
    //! cadence (its place joins the track all the same). `readsSteady`: the lines read since the
    //! fix before came at their pace, no burst handed them over. `wayUnknown`: it ends a rest or
    //! a stall, and how the boat came to it from the fix before, and when, nothing tells (Behind
    //! gives that step no time).
    void Add(const CKvrData& fix, int utcMs, int64_t intervalMs, bool starts, bool rest = false,
             bool readsSteady = false, bool wayUnknown = false);
    //! A new link: nothing learnt of the last one holds.
    void Forget() { *this = FixTrack(); }
    //! How often the link sends a new fix [ms], as it has shown: the middle of the intervals
    //! the timing established, else the fixes a whole second held, else the reads of the fixes
    //! (the middle of the gaps between fixes read apart from any other where enough show, else
    //! their lower edge: a burst only ever reads a line late), a receiver's period where it lies
    //! near one; -1 where nothing shows it yet.
    int64_t CadenceMs() const;
    //! How long the step from the track's newest fix to `to` (its UTC time `utcMs`, -1: none)
    //! took [ms] where nothing timed it: the cadence times the fix periods it spans, as its
    //! length against the track's steps around it shows (a lost fix, a short silence), and no
    //! less than the stamps show, or without stamps the reads where they were steady (the
    //! boat may have slowed in a silence; a fix read late takes the step as longer, moving a
    //! depth back less); -1 without a cadence, or where the boat lay still around it and the
    //! step shows no periods.
    int64_t UntimedStepMs(const CKvrData& to, int utcMs, bool readsSteady = false) const;
    //! The track behind `newest` (when it is the track's newest fix), the newest first, each step
    //! timed as established, else as UntimedStepMs (-1 where nothing tells, and into a fix whose
    //! way in is unknown); `next`, the fix after `newest` where it came, is one of the steps the
    //! untimed ones are held against.
    std::vector<TrackStep> Behind(const CKvrData& newest, const CKvrData* next = nullptr) const;

    static constexpr int kKept = 64;                 //!< fixes kept of the track
    static constexpr int kIntervals = 9;             //!< intervals kept for their middle
    static constexpr int kGroups = 8;                //!< whole seconds kept for the fixes they held
    static constexpr int kReads = 128;               //!< reads kept for the cadence
    static constexpr int64_t kReadsSpanMs = 3000;    //!< reads over less time show no cadence
    static constexpr int kSteadyReadPairs = 4;       //!< fewer fixes read apart show no cadence
    static constexpr int kStepsCompared = 9;         //!< the recent steps an untimed one is held to
    static constexpr double kStillStepMetres = 0.02; //!< shorter steps show no periods

private:
    struct Point {
        CKvrData fix;
        int64_t fromPreviousMs = -1;
        int utcMs = -1;
        bool readsSteady = false; //!< since the fix before (Add)
        bool wayUnknown = false;  //!< from the fix before (Add)
    };
    //! The step from `from` to `to`, the track's `step`th (from its fix step - 1 to its fix
    //! `step`), where nothing timed it, held against the steps around it and one of
    //! `extraMetres` after them (-1: none).
    int64_t StepMs(const Point& from, const Point& to, size_t step, double extraMetres) const;
    std::vector<Point> m_points; //!< since the track start, the oldest first
    int64_t m_intervals[kIntervals] = {};
    int m_intervalCount = 0, m_intervalNext = 0;
    //! Whole-second stamps: the second being counted, its fixes so far, and whether it began
    //! right after the second before it (a whole second, not the link's first nor one after a
    //! gap).
    int m_groupStamp = -1;
    int m_groupFixes = 0;
    bool m_groupWhole = false;
    bool m_fineStamps = false;
    int m_groups[kGroups] = {};
    int m_groupCount = 0, m_groupNext = 0;
    //! The reads of the new fixes since the track start or a rest, the oldest first.
    std::vector<uint32_t> m_reads;
    //! The shortest of the kStepsCompared steps before the track's `step`th and after it, and
    //! of one `extraMetres` long (-1: none), that is no step of a boat lying still [m]; else a
    //! still one; -1 without a step.
    double ReferenceStepMetres(size_t step, double extraMetres) const;
};

//! A line of the receiver read among the samples of an interval whose time tells when it was
//! sent: a position without a fix, one refused as a jump (not a repeat: its time may be a
//! multiplexer's clock's).
//! The samples read before it were sent before that time, those after it after. One read
//! right after it (within kBurstReadMs), where it was read as long after that fix as its time
//! says (within kMarkReadAgreeMs), was sent then.
struct TimeMark {
    int samplesBefore = 0; //!< the samples read before it
    int64_t sinceMs = 0;   //!< its time after the fix before the samples [ms]
    int64_t readMs = -1;   //!< how long after that fix's read it was read [ms]; -1: not known
};
//! A receiver's line read this close [ms] to as long after the fix before it as its time says
//! was read on time (see TimeMark).
constexpr int64_t kMarkReadAgreeMs = 30;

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
    //! with the soundings, and the sounder's offsets act along it. None: the soundings have no
    //! speed.
    std::optional<Velocity> velocity;
    //! `velocity` moves the samples (the latency, the offsets) but is no speed of theirs: a
    //! rounding step of the positions makes it more than a tenth off. None is stored; the way it
    //! moves a sample is off by no more than that step over the pair's time.
    bool velocityNoSpeed = false;
    //! Without `next`: the boat may have been slowing at this rate [m/s²] since `velocity`, the
    //! mean of a pair `velocitySpanMs` long that ended at `prev`. Its speed falls from the
    //! middle of that pair, never below zero: no sample lies past where the boat would have
    //! stopped. 0: the samples lie along the velocity.
    double slowingMps2 = 0.0;
    int64_t velocitySpanMs = 0;
    //! The track behind `prev`, the newest step first (FixTrack::Behind): the latency moves a
    //! sample back along it, past `prev` where it reaches back that far.
    std::vector<TrackStep> behind;
    //! How long after `prev` each sample of the interval (IntervalSamples) was sent [ms], as the
    //! sounder's beat tells (SounderPhase::Place); empty where it does not. Asked where their
    //! reads do not place them, or only as read right after `prev`, it places them.
    std::vector<int64_t> phaseSinceMs;
    //! The receiver's lines with a time read among the samples: a sample placed by its order
    //! shares the time between the marks around it (and the fixes) with the samples read there.
    std::vector<TimeMark> marks;
    //! How long from `prev` to `next` [ms] as the link's cadence makes it
    //! (FixTrack::UntimedStepMs), where `intervalMs` does not tell it; -1 where nothing does.
    int64_t untimedPairMs = -1;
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

//! The samples of the interval after `prev`: all but those read more than kSampleLeadMs before
//! it, of another time.
std::vector<const CKvrData*> IntervalSamples(const CKvrData& prev, const CKvrDataArray& samples);
//! True when the reads of the samples place them: the fixes' and the samples' reads keep time
//! (no two samples of the interval read within kBurstReadMs of each other; one right after
//! `prev` was sent after it). The last, read right before `next`, may have come with it in
//! one chunk: it lies in the middle of its share, from the one read before it to `next`.
bool ReadsPlaceSamples(const PlacementInput& in, const CKvrDataArray& samples);

//! The soundings of the samples read between two fixes, by one rule: a sample lies between the
//! fix before it and the fix after it. Where it lies between them comes from what is known:
//! the sounder's beat where it was asked and tells (`phaseSinceMs`), else its read within the
//! interval where the reads place them (ReadsPlaceSamples), else its order among the samples of the
//! interval between the receiver's times read around it (`marks`, else the fixes), each in the
//! middle of its share, however many bursts carried them. The latency
//! then moves it back along the fixes' track, timed by the interval (or `untimedPairMs`)
//! and the steps behind `prev`, past the track's end along the velocity where there is one;
//! where nothing tells the time it moves along the velocity, or without one stays between the
//! two fixes. The sounder's offsets act along the velocity.
std::vector<CBvData> PlaceSamples(const PlacementInput& in, const CKvrDataArray& samples);

//! Track simplification after a fix was appended: when some point strictly between the anchor
//! and the previous fix lies more than 1 m off their chord, the points between the anchor and the
//! last three are removed and the anchor moves on by one. Needs at least 4 points (3 before the
//! fix). Distances are taken on the local plane around the anchor; a chord of zero length removes
//! nothing. True when the anchor moved.
bool SimplifyTrack(CKvrDataArray& track, int& anchor);

} // namespace live
