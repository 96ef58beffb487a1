// Live state of the chart view: logging, the current point, the track and live soundings, and
// the last heading.
//
// Threads: user-interface thread (sentences are parsed there). m_viewLock is not needed.
#pragma once

#include "acquire/fix_timing.h"
#include "acquire/sounder_phase.h"
#include "app/records.h"

#include <cstdint>
#include <vector>

struct ViewLiveState {
    int m_logging = 1;        //!< live soundings are logged into the document
    int m_haveFix = 0;        //!< m_currentPos holds a received position
    CKvrData m_currentPos;    //!< last received or logged position; current sounding while editing
    CKvrDataArray m_trackLog; //!< the track log
    int m_trackAnchor = 0;    //!< index in m_trackLog of the last kept corner
    CKvrDataArray m_liveSoundings; //!< live soundings since the last fix
    //! The fix the samples in m_liveSoundings were read after, the fix timing's last new fix:
    //! they lie between it and the next new fix (acquire/view_live.cpp).
    CKvrData m_samplesAfter;
    int m_samplesAfterValid = 0;
    int m_samplesAfterOnTime = 0; //!< that fix was read when it was sent, as far as is known
    int64_t m_samplesAfterIntervalMs = -1; //!< from the fix before it to it, where known [ms]
    //! How far apart from that interval the two fixes were read [ms]; -1 where it is not known.
    int64_t m_samplesAfterReadOffMs = -1;
    int m_samplesAfterReadOnTime = 0; //!< that fix was read as late as the link's least
    int m_samplesAfterUtcMs = -1; //!< its UTC time of day where its stamp tells it, else -1
    //! The receiver's lines read since that fix whose time tells when the samples around them
    //! were sent (a position without a fix, a refused fix).
    std::vector<live::TimeMark> m_intervalMarks;
    //! Each fix refused as a jump since that fix, and how many of the waiting depths were read
    //! before it: a track started anew there places only those read after it, though a burst
    //! handed some over in the same tick.
    struct RefusedRead {
        double lat = 0.0, lon = 0.0;
        uint32_t tick = 0;
        int samplesBefore = 0;
    };
    std::vector<RefusedRead> m_refusedReads;
    //! The read of the newest line since that fix (a depth, a repeat, a refused fix), whether it
    //! was a depth, and whether a depth of the interval was read within live::kBurstReadMs of
    //! the line before or after it (but for the fix that opened it): a burst handed it over, the
    //! reads do not place the depths between the fixes. A flush that placed the depths read so
    //! far, or logging resumed, forgets it.
    uint32_t m_intervalLastRead = 0;
    int m_intervalLastWasDepth = 0;
    int m_intervalInBurst = 0;
    //! The longest time between two lines read since that fix, up to the line read last [ms]
    //! (kept past a flush): a line held back alone leaves one gap of most of the interval.
    int32_t m_intervalLongestGapMs = 0;
    //! The depths waiting were read while logging and kept past Stop Log for the next fix,
    //! their fix being a track start nothing confirmed yet: that fix places them all the same.
    int m_waitingKeptPastStop = 0;
    //! The latest line read at the last new fix's position since that fix (a rest's, a
    //! re-stamp): its read and how many of the waiting depths were read before it in the stream
    //! (-1: none). A burst hands lines over under one read; their order tells which depths came
    //! while the receiver still sent that position.
    struct StillThereRead {
        uint32_t tick = 0;
        int samplesBefore = -1;
        double lat = 0.0, lon = 0.0;
    };
    StillThereRead m_stillThereRead;
    //! The soundings placed since a track start after a silence that no fix outlasting a glitch
    //! confirmed yet (live::FixVerdict::startHeld): stored once one does, counted as depths
    //! without a fix where another run starts the track or the link stops first.
    std::vector<CBvData> m_startHeldPlaced;
    //! A fix reached only as the boat gathers speed (live::FixVerdict::reachHeld) and those held
    //! with it: the soundings they placed, stored once a fix outlasts a glitch with them (or
    //! the link stops, or another starts); and what waited before each, as read, to be placed
    //! again from the fix before them where a later fix shows them a glitch
    //! (live::FixVerdict::glitchDropped).
    struct ReachHeld {
        bool valid = false;
        //! A fix both the held fixes and the fix before them reach came (`reachHeldUntold`):
        //! the first this many of `placed`, placed up to it, are counted, not stored, unless a
        //! later fix shows them a glitch.
        size_t untold = 0;
        //! Of `placed`, the first this many the first held fix placed, from the fix before it.
        size_t firstPlaced = 0;
        //! Their last position was sent on as a rest's since: a run that starts the track anew
        //! ends it as a stall ends, and tells nothing of them.
        bool sentOn = false;
        std::vector<CBvData> placed;
        //! What a start after a silence placed, held with it until its first fix tells
        //! (live::FixVerdict::startWaitsWithReach).
        std::vector<CBvData> startPlaced;
        CKvrDataArray soundings;
        //! What waited at each later fix held with it, as read, in order; and the held fixes.
        CKvrDataArray later;
        std::vector<CKvrData> fixes;
        std::vector<live::TimeMark> marks;
        std::vector<RefusedRead> refusedReads;
        CKvrData samplesAfter;
        int samplesAfterValid = 0, samplesAfterOnTime = 0, samplesAfterReadOnTime = 0;
        int64_t samplesAfterIntervalMs = -1, samplesAfterReadOffMs = -1;
        int samplesAfterUtcMs = -1;
        int intervalInBurst = 0;
        int32_t intervalLongestGapMs = 0;
        int waitingKeptPastStop = 0;
        double velocityEast = 0.0, velocityNorth = 0.0;
        int velocityValid = 0;
        int trackAnchor = 0;
        live::FixTrack fixTrack;
    };
    ReachHeld m_reachHeld;
    float m_heading = 0.0f;        //!< course heading [deg]
    float m_sensorHeading = 0.0f;  //!< heading-sensor heading [deg]
    uint32_t m_headingTick = 0;    //!< tick count of the last heading

    // Read-outs still fresh; their time-out timers (1 and 20) clear them.
    int m_haveDepth = 0;      //!< a depth arrived recently (m_liveDepth holds it)
    int m_haveHeading = 0;    //!< a heading arrived recently
    double m_liveDepth = 0.0; //!< the last live depth [m]

    // The live handlers (acquire/view_live.cpp).
    double m_velocityEast = 0.0;       //!< boat velocity between the last two fixes [m/s]
    double m_velocityNorth = 0.0;      //!< [m/s]
    int m_velocityValid = 0;           //!< the velocity was derived at least once
    int m_liveFromGps = 0;             //!< the last fix used the samples; the next depth drops them
    uint64_t m_droppedAtLastFix = 0; //!< the link's dropped sentences when the last fix came
    live::FixTiming m_fixTiming; //!< the link's fix timing; forgotten by Connect and Demo
    //! The track the link's last new fixes laid, timed: the latency moves depths back along it.
    live::FixTrack m_fixTrack;
    //! The link's sounder's beat on the fixes' clock, learnt where reads placed depths: it
    //! places the depths a burst hands over.
    live::SounderPhase m_sounderPhase;
    double m_sensorHeadingExact = 0.0; //!< the heading sensor's last heading, unrounded [deg]

    // Exit asking about the documents (HoldDocumentWrites).
    int m_documentHolds = 0;      //!< holds not yet released
    CBvDataArray m_heldSoundings; //!< live soundings placed meanwhile, not yet in the document
};
