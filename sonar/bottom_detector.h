// The bottom detector: the depth of the bottom from one down-looking ping of 8-bit echo
// amplitudes, the first sample at the transducer, over a known range. Two per-ping detectors (a
// smoothed first-return detector and a moving-sum edge detector), a refinement fitting a step in
// echo power around an estimate, and a small tracker over the last five pings. Every read outside
// the sample block counts as an amplitude of 0. Nothing is allocated.
#pragma once

#include <cstdint>
#include <functional>

namespace bottom {

//! The linear echo strength of a mean 8-bit amplitude: round(16 * 2^(k / 17)), k = 0..255.
int64_t Strength(int k);

//! The state of the moving-sum detector's edge choice.
struct EdgeChoice {
    int64_t bestSum = 0;   //!< the ahead sum of the accepted edge
    int index = 1;         //!< A: the index of the accepted edge
    int64_t strength = 0;  //!< S: its strength
    int band1Lo = 0, band1Hi = 2;
    int band2Lo = 0, band2Hi = 2;
};

//! Offers a contrast peak at index `i` with ahead sum `ahead` and strength `e`; takes it (and sets
//! the bands around it) when it beats the current choice. Returns whether it was taken.
bool OfferEdge(EdgeChoice& c, int i, int64_t ahead, int64_t e);

} // namespace bottom

//! The first-return detector: depth in metres, 0 when the ping is too short, reversed or has no range.
double DetectBottomSmoothed(const uint8_t* samples, int count, double range, int reversed);
//! The moving-sum edge detector: depth in metres, 0 when the ping is too short, reversed or has no range.
double DetectBottomMovingSum(const uint8_t* samples, int count, double range, int reversed);
//! The moving-sum detector as the sonar lab calls it; `unused` is ignored.
double DetectBottom(const uint8_t* samples, int count, int unused, double range, int reversed);
//! Fits a step in echo power around `estimate` (0.8..1.25 times it; the whole ping when it is not
//! positive) and returns the depth of the best step; the estimate when the window is too small.
//! Sample k of the ping is read at `start + k` (`start - k` when reversed).
double RefineBottomDepth(const uint8_t* samples, int count, int start, double estimate,
                         double range, int reversed);

class CBottomDetector {
public:
    //! A replacement tracker for tests: (samples, count, range [m]) -> depth [m].
    using Tracker = std::function<double(const uint8_t*, int, double)>;

    CBottomDetector() = default;
    ~CBottomDetector() = default;

    //! Forgets the last depth and starts the rings over; their contents stay.
    void Reset();
    //! The tracked bottom depth in metres of one ping of `count` samples over `range` metres;
    //! 0 or a value below 0.1 when there is no bottom.
    double AddPing(const uint8_t* samples, int count, int start, double range, int reversed,
                   int average);
    //! AddPing in its two steps, for a caller that detects the pings elsewhere (on several
    //! threads): the ping's coarse depth (DetectBottomSmoothed) into the ring gives the estimate;
    //! where it is 0.1 or more, the ping's refined depth (RefineBottomDepth at that estimate)
    //! gives the tracked depth. Below 0.1 the estimate is the ping's depth and AddRefined is not
    //! called. The same values in the same order give AddPing's depths exactly.
    double AddCoarse(double coarse);
    double AddRefined(double refined, int average);
    //! The median of the coarse (0) or refined (1) ring.
    double MedianOfFive(int ring);
    //! Replaces the tracking by `tracker` (a test's).
    void SetTracker(Tracker tracker) { m_tracker = std::move(tracker); }

    double m_lastDepth = 0.0;
    double m_coarse[5] = {};
    double m_refined[5] = {};
    double m_final[5] = {};
    double m_scratch[5] = {};
    int32_t m_ringIndex = 0;
    int32_t m_ringFull = 0;
    int32_t m_slot = 0; //!< the slot of the ping AddCoarse took last

private:
    Tracker m_tracker;
};
