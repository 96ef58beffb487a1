// The sounder's beat against the GPS's clock, learnt while a link's reads keep time: a depth a
// burst or a backlog hands over with its fix is then placed where the beat puts it.
#pragma once

#include <cstdint>
#include <vector>

namespace live {

//! When a link's sounder sends its depths, on the fixes' UTC time: a period and a phase, learnt
//! from the depths whose reads placed them (each read that long after a fix of a known time),
//! and trusted only while every such depth falls on it. A depth off the beat, a time going back
//! or Forget (a new link, a silence, a clock step) starts the learning again: nothing learnt is
//! kept for good.
class SounderPhase {
public:
    //! A depth read `sinceMs` after the fix of UTC time of day `fixUtcMs`, the reads keeping
    //! time.
    void Learn(int fixUtcMs, int64_t sinceMs);
    //! How long after the fix of UTC time `fixUtcMs` each of the `count` depths read between it
    //! and the fix `intervalMs` later was sent, the oldest first, as the beat tells; empty where
    //! it does not tell: no beat learnt, the fix is older than the one the newest depth learnt
    //! from came after (a clock stepped back), the interval lies so far past those depths that
    //! the beat may have drifted off there by half its tolerance (or kHoldMs past them), or
    //! the beat holds another number of depths there (one was lost). A beat within its
    //! tolerance of a fix may have been sent before it or after it: only a depth for each beat
    //! there and between tells.
    std::vector<int64_t> Place(int fixUtcMs, int64_t intervalMs, int count) const;
    //! The depths of an interval whose reads keep time, read `sinceMs` after the fix of UTC time
    //! `fixUtcMs`, the next fix `intervalMs` later: where the beat tells and a read lies later
    //! than its beat by more than its tolerance, and none earlier (a read is never early: a
    //! burst handed that depth over alone, in the middle of the interval), the beat's times, as
    //! Place gives them, unless each lies on the beat a second or two on (ClockSteppedBack);
    //! otherwise they are learnt (Learn), and nothing is returned: their reads place them.
    //! kLearnt such intervals in a row say the sounder's beat moved: they are learnt.
    //! `learn` false: the reads are not learnt, only held against the beat (see kLearnReadsMs).
    std::vector<int64_t> TakeReads(int fixUtcMs, int64_t intervalMs,
                                   const std::vector<int64_t>& sinceMs, bool learn = true);
    void Forget() { *this = SounderPhase(); }
    //! True while a beat is learnt.
    bool Learnt() const { return m_fitted; }
    int64_t PeriodMs() const { return static_cast<int64_t>(m_period + 0.5); }

    //! The beat is learnt from the depths between two fixes only where those two and the two
    //! before them were each read within this [ms] of their stamps' interval: a fix read late
    //! by a burst makes the depths read after it seem early, and reads may keep time only to
    //! some tens of ms.
    static constexpr int64_t kLearnReadsMs = 30;
    //! Depths on one beat before it is used.
    static constexpr int kLearnt = 4;
    //! Depths kept for the beat, the newest.
    static constexpr int kKept = 64;
    //! A depth further off the beat than this [ms] (or a fifth of the period) is off it: the
    //! reads of a steady line stray by some tens of ms.
    static constexpr double kToleranceMs = 60.0;
    //! The shortest period a sounder sends at [ms].
    static constexpr double kMinPeriodMs = 50.0;
    //! The beat is used this long [ms] past the newest depth it was learnt from at most.
    static constexpr double kHoldMs = 120000.0;
    //! The depths are taken to stray from the beat by this much [ms] at least.
    static constexpr double kLeastSpreadMs = 5.0;

private:
    //! `a` less `b` on a clock of the time of day, across midnight: within half a day.
    static int64_t DayDiff(int a, int b);
    double Tolerance() const;
    //! How far [ms] the beat at `at` may lie off the sounder's: the depths' spread about it, the
    //! more the further `at` lies from their middle (a straight line's fit).
    double BeatUncertaintyMs(double at) const;
    //! True (and the beat forgotten) where every depth read `sinceMs` after the fix of UTC time
    //! `fixUtcMs` lies on the beat a whole second or two later: the receiver's clock stepped
    //! back (the boat still, no position showed it). Not where the beat a second on lies near
    //! the beat itself (a period a second divides).
    bool ClockSteppedBack(int fixUtcMs, const std::vector<int64_t>& sinceMs);
    //! Fits the beat to the kept depths; false where they do not fall on one.
    bool Fit();
    //! The least-squares period and phase of the kept depths, each on its `beat`, with the sum of
    //! the beats and of their squares; false where they give no period of a sounder.
    bool FitBeats(const std::vector<double>& beat, double* period, double* anchor, double* sk,
                  double* skk) const;

    int m_base = -1;              //!< the UTC time of day the times below count from
    double m_newestFix = 0.0;     //!< the time of the fix the newest depth was read after
    std::vector<double> m_points; //!< the depths' times [ms from m_base], the oldest first
    bool m_fitted = false;
    int m_lateInARow = 0; //!< intervals in a row whose reads lay later than the beat
    double m_anchor = 0.0, m_period = 0.0; //!< beat n at m_anchor + n * m_period
    //! Of the fit: the depths' spread about it [ms], their number, and their beats' mean and sum
    //! of squares about it.
    double m_spread = 0.0, m_beats = 0.0, m_beatMean = 0.0, m_beatSquares = 0.0;
};

} // namespace live
