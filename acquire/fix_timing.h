// The timing of one live link's fixes: which fix is new, and how long from one fix to the next
// its stamps (or its reads) establish, learnt from the fixes themselves.
#pragma once

#include "acquire/live_fix.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace live {

struct ReplayedFix;

//! What a link's fix timing makes of one more fix.
struct FixVerdict {
    bool repeat = false; //!< one of the link's last fixes sent again: no new fix
    //! The last fix's position again under a later time, from a receiver that kept sending it
    //! for kRestAfterMs: the boat lies still there. A new fix at that position, velocity 0.
    bool rest = false;
    bool first = false;  //!< the link's first fix: nothing before it to time it against
    //! The boat's velocity up to this fix, where something times the interval; none otherwise.
    std::optional<Velocity> velocity;
    //! No velocity of its own, but the last velocity was given at most kVelocityHoldMs before
    //! this fix: it is still the boat's, for the depths read since the previous one.
    bool lastVelocityHolds = false;
    //! With `velocity`: the pair began at a boat at rest, or spans a stall (`stallEnded`). When
    //! the boat moved off is unknown, and a receiver that stalled while the boat drifted on sends
    //! the same lines: the mean over the pair is no speed of the depths read in it (the
    //! read-outs take it all the same).
    bool velocityOnlyMean = false;
    //! With `velocity`: the pair's way is so few steps of the positions' last digit that one
    //! rounding step makes its speed more than kStoredSpeedShare off, and no speed over ground of
    //! the receiver was recent (where one was, it is `velocity`, along its course): no speed of
    //! the depths read in it, nor of the read-outs.
    bool velocityRounded = false;
    //! With `velocity`: the pair began at a fix whose own position the receiver sent again
    //! later (`FixTiming::PreviousSentOn`): the boat lay there up to that line, or a stall or a
    //! repeater sent it while the boat went on. No speed of the depths read in it; its velocity
    //! still moves them.
    bool velocityFromSentOn = false;
    //! A move no boat makes from the previous fix: a position jump, no fix. The previous fix
    //! stays the last one.
    bool jump = false;
    //! The fix before this one was refused as a jump, and this one agrees with it: the boat is
    //! there. The pair is timed from that fix (degrees, attr = its tick); the depths read before
    //! it have no fix to place them.
    //! With `repeat`: this fix repeats that refused fix's position later, and confirms it: the
    //! track starts there, and the depths read since wait for the next new fix.
    std::optional<CKvrData> restartFrom;
    //! With `restartFrom`: the later fixes of the held run that starts the track there, taken
    //! in order as the track's (refused while held). The depths read before each lie between
    //! it and the one before; those read after the last, between it and this fix.
    std::vector<ReplayedFix> replayed;
    bool longGap = false; //!< the previous fix is kMaxFixGapMs or more ago, or of another time
    //! With `longGap`: the receiver kept sending the previous fix's position up to this read,
    //! and that fix was no unconfirmed track start: the boat lay there, and the depths read up
    //! to then lie at that fix.
    std::optional<uint32_t> stillThereUntil;

    //! The pair has times and they cannot time it (one time, a group's start taken anywhere in
    //! its second, a time going back or a step the positions contradict).
    bool untimed = false;
    //! How long from the previous fix to this one [ms] as their stamps (or, without stamps,
    //! their reads) establish it; on a whole-second link whose seconds hold as many fixes each,
    //! the receiver's period between two of one second (`untimed` all the same: no velocity of
    //! their own) or a second's last and the next one's first; -1 where nothing does (one time
    //! at two positions otherwise, a whole second that may be anywhere in a group, a step the
    //! positions contradict). The depths read between the two were taken within it.
    int64_t intervalMs = -1;
    //! The two fixes were read about that interval apart: the reads of the depths between them
    //! may place them. Otherwise a burst or a backlog handed the lines over, and their order does.
    bool readsKeepTime = false;
    //! A rest that this fix ends as a boat moves off (a rest confirmed): its last line (degrees,
    //! attr its read) and that line's time (-1 none). The depths read up to that line lie at the
    //! rest; the pair is timed from it. A rest that ends in a move no boat makes from rest was a
    //! stall: nothing here, and the pair runs from the last fix before it.
    std::optional<CKvrData> restEnded;
    int restEndedUtcMs = -1;
    //! This fix ends a stall: the receiver sent its last position on while the boat went on, a
    //! rest told a stall by how it ended, or lines the speed over ground told a stall at once.
    //! This fix is timed from the fix before the stall.
    bool stallEnded = false;
    //! The track started anew after a silence, or at a run (`restartFrom`), less than kGlitchMs
    //! before this fix: a glitch may have begun in the silence, or the run or what it replaced
    //! may be one, and only a run that outlasts one is the boat's. The depths this fix places
    //! wait with that start; a restart at another run (`restartFrom`) counts them.
    bool startHeld = false;
    //! This fix is the first the track took kGlitchMs or more after that start: the depths that
    //! waited with it are the boat's.
    bool startConfirmed = false;
    //! With `reachConfirmed`: the held fixes were held anew off a fix of a start still held as
    //! a glitch moving with the boat was dropped after that fix (`glitchDropped`). Outlasting a
    //! glitch proves them the boat's, not the fix they were reached from, which the same glitch
    //! may have held. The depths that waited with the start, and those the first held fix placed
    //! from it, are counted; the start ends.
    bool startUntold = false;
    //! The track's speed at the fix before reaches this one only as the boat gathers speed
    //! (kGatherMps2), or no speed is known there and it lies past the scatter: a glitch lies as
    //! far off, and one moving with the boat goes on from its first fix as the boat would. The
    //! depths this fix places wait until a fix comes kGlitchMs after it (`reachConfirmed`) or
    //! a later one shows it a glitch (`glitchDropped`).
    bool reachHeld = false;
    //! With `reachHeld`: a fix before this one began the hold, and this one goes on from the
    //! fixes held since, younger than a glitch: what it places waits with theirs.
    bool reachHeldGoesOn = false;
    //! With `reachHeld`: a start after a silence, still held, outlasted a glitch by this fix,
    //! which confirms it only once the next fix tells this one the boat's: what the start
    //! placed waits with what this one places.
    bool startWaitsWithReach = false;
    //! The fixes held since one `reachHeld` outlasted a glitch with this one: their depths are
    //! the boat's.
    bool reachConfirmed = false;
    //! Fixes were held (`reachHeld`, one or a run), this one goes on from the last of them, and
    //! the fix before them reaches this one too, at a speed known there, kept, the last held
    //! lying off the way between them (past the scatter): the boat going on as it went, the held
    //! fixes a glitch's (a glitch moving with the boat goes on as a boat would), sends these
    //! lines as much as a boat that went there. The depths held up to this one lie where the two
    //! disagree: they are counted, not stored, however the hold ends but as a glitch
    //! (`glitchDropped`); those placed after it lie where both agree.
    bool reachHeldUntold = false;
    //! Fixes were held since one `reachHeld`, and the fix before them reaches this one better
    //! than the last of them does: they were a glitch (the last, degrees, attr its read),
    //! dropped. This fix is taken from the fix before them, and the depths they placed lie
    //! between the two.
    std::optional<CKvrData> glitchDropped;
};

//! A fix of a held run taken as the track's once the run started the track: the fix (degrees,
//! attr the tick it was read at), its UTC time of day (-1 none) and what the timing made of it.
struct ReplayedFix {
    CKvrData fix;
    int utcMs = -1;
    FixVerdict verdict;
};

//! The timing of one link's fixes, learnt from the fixes themselves and forgotten when a link
//! starts (Connect, Demo). A fix's UTC time tells when it was taken, whatever the reads; but a
//! receiver that sends several fixes a second may stamp them to the whole second: the fixes of
//! one second then share a time (a group), and only the first of a group read after a fix of
//! an earlier time is known to be taken at its time. A pair across groups is timed from the
//! first fix of the previous group; a pair within one is not timed, unless the time never moved
//! on since the link's first fix (a clock that does not run): then by its reads, when read apart
//! and the move agrees with the last velocity. Without times the reads time the fixes. A pair nothing
//! times gives no velocity, and neither does a time step the positions contradict (the last
//! velocity, over the stamps' interval, misses the move it makes over the reads').
class FixTiming {
public:
    //! `fix`: latitude and longitude in degrees, attr the tick it was read at; `utcMs` its UTC
    //! time of day, -1 for none.
    //! `afterLoss`: a sentence was dropped since the previous new fix (a checksum error, a line
    //! cut short), perhaps a fix: a fix stamped to the whole second may then not be its
    //! second's first, unless the link sends one fix a second.
    FixVerdict Take(const CKvrData& fix, int utcMs, bool afterLoss = false);
    //! The track started anew (after a silence, or at a run) and no run outlasted a glitch since:
    //! what the depths read since lie along is not yet known (see FixVerdict::startHeld).
    bool StartHeld() const { return m_track.silenceStartHeld || m_track.trackStartHeld; }
    //! The last new fix is a rest's latest line (its position sent on), and the boat came to
    //! rest before the rest's first line (CameToRest): that line (degrees, attr its read); none
    //! otherwise. A run refused since came after it (a rest's line forgets the runs refused
    //! before it).
    std::optional<CKvrData> RestLine() const;
    void Forget() { *this = FixTiming(); }
    //! Another line of the link (a depth) was read at `tick`: a fix read right after it came
    //! in the same burst, as one read right after a fix.
    void NoteLine(uint32_t tick);
    //! The receiver's own speed over ground [m/s] (an RMC or VTG line, read at `tick`; `utcMs`
    //! the RMC's time, -1 none) and its course [deg], -1 none. A receiver sends it with each fix:
    //! the latest, read within the slowest receiver's period of a fix, is the boat's then.
    void NoteGroundSpeed(double mps, double courseDeg, uint32_t tick, int utcMs = -1);
    //! The receiver's positions carry their minutes to this many decimals (-1 unknown): each
    //! lies within half a step of that last digit of where the receiver put it.
    void NotePositionDecimals(int decimals) { m_receiver.minuteDecimals = decimals; }
    //! The link's stamps tell when each fix was taken: they carry fractions of a second, or no
    //! two fixes so far shared one (a receiver sending one fix a second).
    bool StampsExact() const { return m_seconds.fineStamps || !m_seconds.sharedStamp; }
    //! How much of a second a stamp leaves open [ms]: a tenth where StampsExact, else the second.
    int64_t StampOpenMs() const { return StampsExact() ? kFineStampMs : 1000; }
    //! The last new fix was read as late after its stamp as the link reads any fix (its least,
    //! over enough of them): on time.
    bool LastReadOnTime() const { return m_reads.lastReadOnTime; }

    //! The last velocity holds this long after the fix that gave it.
    static constexpr int64_t kVelocityHoldMs = 2000;
    //! Stamps and reads that differ by more than this let the positions decide between them.
    static constexpr int64_t kReadsAgreeMs = 150;
    //! A stamp with a fraction of a second gives its fix's time to this [ms] (tenths).
    static constexpr int64_t kFineStampMs = 100;
    //! A time that stood still for longer than this [ms of reads] since the link's first fix,
    //! about a second, is a clock that does not run (not the first second of a whole-second
    //! receiver, whose fixes the reads of a busy line would time wrongly): its reads time it.
    static constexpr int64_t kClockStandsMs = 950;
    //! Fixes remembered to know a repeat by: one with the position of one of them, however late
    //! and under whatever time it comes (a receiver or multiplexer repeating its last epoch, a
    //! multiplexer re-stamping the last position with its own clock, a receiver that lost its
    //! position and sends its last one again: a stall), brings no movement and no new fix.
    static constexpr int kRemembered = 128;
    //! Fixes without times are timed by their reads only over a run of reads this long [ms]
    //! that came as evenly as a receiver sends (each gap within kEvenReadsShare of one of the
    //! receivers' periods, and 10 ms) with the boat's steps as even: a burst or a backlog that
    //! hands lines over makes the reads uneven at its boundaries. The run then lasted as many
    //! of those periods as it holds gaps.
    static constexpr int64_t kSteadyReadsMs = 3000;
    static constexpr double kEvenReadsShare = 0.1;
    static constexpr double kEvenReadsJitterMs = 10.0; //!< a busy machine's reads [ms]
    //! And of at least this many gaps, their mean near a receiver's period: a few reads of a
    //! burst may fall evenly by chance. So many even reads show the receiver's period.
    static constexpr int kEvenReadsGaps = 4;
    //! Two fixes nothing times may lie this long apart [ms] at most, the period of the slowest
    //! receiver: a move from one to the other faster than kMaxBoatSpeed over it is a jump.
    static constexpr int64_t kLongestFixStepMs = 2000;
    //! A boat gathers speed no faster than this [m/s²].
    static constexpr double kGatherMps2 = 3.0;
    //! How far a receiver's fixes scatter from one to the next about the boat's way [m] (a
    //! receiver wandering at anchor, positions rounded in their last digit).
    static constexpr double kScatterMetres = 3.0;
    //! A receiver's glitch (multipath by a cliff or a bridge, a reflection) lasts no longer than
    //! this [ms]: a run of fixes the track cannot reach is where the boat is only once it lasted
    //! longer, each of its fixes reached from the one before as a boat moves.
    static constexpr int64_t kGlitchMs = 5000;
    //! A boat at rest and a position re-stamped (by a multiplexer or a repeater, after the boat
    //! moved on) both send a position already had under a later time. Only the last new fix's
    //! position (or one within kStillMetres of it: a position jittering in its last digit) is
    //! the boat at rest, and only once the receiver kept sending it, each time at most
    //! kRestBeatMs after the one before, for kRestAfterMs since that fix; any other position
    //! between (a jump too: a jump and then the last position again is a re-stamp), or a pause
    //! in the beat, starts the count again (a second longer where the stamps are whole
    //! seconds, unless the receiver sends one line a second: then a lost line is no pause
    //! either). Any older position is a re-stamp. Without times a pause that ends in a burst
    //! is the line's, no pause of the receiver. A position the boat moved into by more than
    //! kStillMetres is at rest only once sent on twice: one line under the next second is
    //! also a repeater's re-stamp of it, that second's own fix lost, the boat moving on.
    static constexpr int64_t kRestAfterMs = 1000;
    static constexpr int64_t kRestBeatMs = 1100;
    static constexpr double kStillMetres = 0.5;
    //! A receiver's period comes a little late now and then: by up to this share of it.
    static constexpr double kPeriodLateShare = 0.1;
    //! A boat at anchor swings on its rode and drifts, and a receiver's speed over ground at rest
    //! wanders, below this [m/s] (about half a knot): a speed over ground above it is a boat
    //! under way, one at or below it a boat at rest.
    static constexpr double kAnchorDriftMps = 0.3;
    //! A speed stored with a depth is the boat's within this share, or none is stored.
    static constexpr double kStoredSpeedShare = 0.1;
    //! Whole seconds in a row holding as many fixes, fewer than the most a second of the link
    //! held, after which that many is what a whole second holds: what the link learnt of its
    //! seconds is never kept for good.
    static constexpr int kRelearnSeconds = 8;
    //! The fixes refused as jumps since the last new fix that are kept to be confirmed: a
    //! glitch's fixes (kGlitchMs) at the fastest receiver's rate, 20 a second, and the jumps
    //! among them; a run that starts the track is taken along them.
    static constexpr int kRefusedKept = 128;
    //! True when the last velocity was given at most kVelocityHoldMs of reads before `tick`.
    bool VelocityHoldsAtRead(uint32_t tick) const;
    //! How far the boat may have slowed since the last velocity: nothing the fixes showed tells
    //! that it did not begin to slow right after that velocity's time, the middle of its pair
    //! (`spanMs` long, the velocity its mean), as hard as a boat sheds speed (kGatherMps2). None
    //! where the last velocity is no speed of the boat (rounded, a mean only).
    struct Slowing {
        double mps2 = 0.0; //!< [m/s²], positive
        int64_t spanMs = 0;
    };
    std::optional<Slowing> SlowingAtLastVelocity() const;
    //! The receiver's speed over ground [m/s] sent beside the last new fix (read after it, or
    //! under its time): the boat's speed at that fix, where the last velocity is a pair's mean,
    //! its speed at the pair's middle. None where the receiver sent none.
    std::optional<double> GroundSpeedAtLastFix() const;
    //! What a flush (Stop Log, Save, Save As, Disconnect, Exit) does with the depths read since
    //! the last new fix, the newest read at `newestTick`: places them from that fix; keeps them
    //! for the next fix, the link running, where that fix started the track (a link's first,
    //! the first after a silence) and no fix confirmed it yet; counts them as without a fix
    //! where it stops then, or where that fix is kMaxFixGapMs or more before them. Where it
    //! counts them, `stillThereUntil` (if given) tells the read up to which the receiver kept
    //! sending that fix's position, as `FixVerdict::stillThereUntil` does: the depths read up
    //! to it lie at that fix.
    enum class Waiting { Place, Keep, Count };
    //! `periodMs`: how often the link sends its fixes (-1 unknown: kLongestFixStepMs, the
    //! slowest receiver's period); depths read later than the next fix was due wait too.
    Waiting WaitingAtFlush(uint32_t newestTick, bool linkStops,
                           std::optional<uint32_t>* stillThereUntil = nullptr,
                           int64_t periodMs = -1) const;
    //! The boat lies at rest at the last new fix: the rest's last line is that fix, its velocity
    //! 0. The depths read since lie there, whenever they were taken.
    bool AtRest() const;

private:
    struct Seen {
        double lat = 0.0, lon = 0.0; //!< [deg]
        int utcMs = -1;
        uint32_t tick = 0;
        //! How long the link may have held the line back before its read [ms], -1 unknown: a link
        //! hands over at once all it holds, so a line read apart from the line before it was sent
        //! after that one was read, and a line of a burst after the line read before the burst.
        int64_t heldUpToMs = -1;
    };
    //! The same line: its position under the same time and tick.
    static bool SameSeen(const Seen& a, const Seen& b) {
        return a.lat == b.lat && a.lon == b.lon && a.tick == b.tick && a.utcMs == b.utcMs;
    }
    //! A line just read (`fix`, attr its tick) as the link's reads leave it: how long the link
    //! may have held it back (Seen::heldUpToMs).
    Seen SeenAsRead(const CKvrData& fix, int utcMs) const;
    //! How long from `a` to `b` [ms]: by their times where both have one and they differ,
    //! else by their reads; -1 when `b`'s time is earlier.
    static int64_t AgeMs(const Seen& a, const Seen& b);
    //! The last velocity holds `ageMs` after the fix that gave it (within kVelocityHoldMs, and
    //! not over a pair of more than kLongestFixStepMs).
    bool VelocityHoldsAfter(int64_t ageMs) const;
    bool VelocityRecentAt(const Seen& at) const;
    //! The last velocity was given at the fix `at` (the pair that ended there gave it).
    bool VelocityGivenAt(const Seen& at) const;
    //! The boat came to rest at the last new fix: the receiver's speed over ground beside it
    //! said at most what a boat at anchor drifts (kAnchorDriftMps), or the step into it, beyond
    //! the positions' last digit, was no faster over the least time it took.
    bool CameToRest() const;
    //! Two fixes were read about `intervalMs` apart, the first not handed over by a burst.
    static bool ReadsAgree(int64_t readMs, int64_t intervalMs, bool prevReadInBurst);
    //! After a silence (or a start that only the last position again began): what the link's
    //! seconds held, how the boat came to its fix and a group step waiting are learnt afresh.
    void ForgetSecondsAfterGap();
    //! A line read `sinceLine` after the one before it (-1: the first): a count the line before
    //! paused goes on where this one came in the same burst.
    void ResumePausedCounts(int64_t sinceLine);
    //! The way from `from` to `to` takes the boat at least `seconds` at its last speed (false
    //! where that speed is not recent at `from` or too slow to tell).
    bool WayTakesAtLeast(const Seen& from, const Seen& to, double seconds) const;
    //! How far [m] the distance from `from` to `to` lies from the last speed's over `ms`.
    double MissMetres(const Seen& from, const Seen& to, int64_t ms) const;
    bool StampsContradicted(const Seen& from, const Seen& to, int64_t stampMs) const;
    //! A boat can go from `from` to `to` in the longest time that may lie between them: their
    //! reads' interval, their stamps' and a second, and kLongestFixStepMs, the largest, the last
    //! two no longer than the reads and the time the link may have held `from` back leave
    //! (Seen::heldUpToMs); without times UnstampedLongestMs.
    static bool BoatReaches(const Seen& from, const Seen& to);
    //! The longest time that may lie between two fixes without times, `from` read first: their
    //! reads' interval and as long as the link may have held `from` back (Seen::heldUpToMs, and
    //! kReadsAgreeMs), no longer than kLongestFixStepMs where their reads are closer.
    static int64_t UnstampedLongestMs(const Seen& from, const Seen& to);
    //! The longest time [ms] from `from` to a line read `readMs` after it, by the reads: that,
    //! and as long as the link may have held `from` back (Seen::heldUpToMs, and kReadsAgreeMs);
    //! -1 where that is not known.
    static int64_t ReadsLongestMs(const Seen& from, int64_t readMs);
    //! The least time that may lie between two fixes without times, `from` read first: their
    //! reads' interval less as long as the link may have held `to` back (Seen::heldUpToMs, and
    //! kReadsAgreeMs); 0 where that is not known.
    static int64_t UnstampedLeastMs(const Seen& from, const Seen& to);
    //! Without times, the fastest a boat goes at the first of `latestFirst` (consecutive fixes,
    //! the latest first): over the way from each earlier one (up to the first read past the gap
    //! rule before it), no faster than its mean over the least time the reads leave
    //! (UnstampedLeastMs; each step a fastest receiver's period at least) and what it gathered
    //! over half of that time, nor than gathering from rest over the whole way; the least of
    //! these; over steps as even as a boat keeping its speed makes (each a receiver's period,
    //! no shorter than the least time the reads leave over them shared among them, nor longer
    //! than kLongestFixStepMs), no faster than the latest step over that period and what it
    //! gathered over half of it. HUGE_VAL where nothing bounds it.
    static double FastestOverReads(const std::vector<Seen>& latestFirst);
    //! Without times, the receiver's period as the even steps ending at `last` leave it [s]: the
    //! longest least time their reads leave a period, over two steps at least (a fix lost inside
    //! a step of as many periods), below the slowest receiver's period; 0 where no such steps
    //! are known, else the periods of the latest step into `latestPeriods`. FastestOverReads and
    //! EvenStepSpeedsAtTrack both take it.
    static double EvenStepsPeriodS(const std::vector<Seen>& latestFirst, const Seen& last,
                                   double* latestPeriods = nullptr);
    //! The longest time [ms] that may lie between two fixes: their reads' interval, or their
    //! stamps' and the part of a second a stamp leaves open, whichever is longer (the stamps
    //! alone where `to`, the line just read, came in a burst: the link held it back), that part
    //! no longer than the reads and the time the link may have held `from` back leave
    //! (Seen::heldUpToMs); without times, at least kLongestFixStepMs.
    int64_t LongestBetween(const Seen& from, const Seen& to) const;
    //! How fast the boat may go on from a fix: `mps`, and what it gathered (kGatherMps2) for
    //! `gatheredMs` before; the receiver's positions' rounding where the speed is the receiver's own.
    struct SpeedBound {
        double mps = 0.0;
        int64_t gatheredMs = 0;
        double rounding = 0.0;
        //! Of `gatheredMs`, the part since the speed was last told (a velocity's pair's end): a
        //! boat keeping its speed went the pair's mean over the pair, and gathered only since.
        int64_t untoldMs = 0;
        //! How far [m] the boat goes in `seconds`, gathering for `gatheredSeconds` more before
        //! and evenly over them, and the receiver's scatter.
        double ReachMetres(double seconds, double gatheredSeconds = 0.0) const;
    };
    //! How far [m] the boat goes from the track's fix `from` in `seconds`, `gatheredSeconds`
    //! after it: the least reach of what tells its speed there (each a speed it went no faster
    //! than): the velocity, gathering since its pair's middle; the receiver's speed over ground,
    //! recent at `to` or read beside the track's last fix; the step to `from` over the receiver's
    //! period whole seconds told; without times the step to the last fix over the receiver's
    //! period (StepSpeedAtTrack; over the fastest receiver's only where `anyReceiversPeriod`);
    //! with times over the least and the most time its stamps leave. None where nothing tells.
    std::optional<double> ReachFrom(const Seen& from, const Seen& to, double seconds,
                                    double gatheredSeconds, bool anyReceiversPeriod) const;
    //! The boat reaches `to` from the track's last fix at a speed ReachFrom knows there (with
    //! what it gathered since that speed was known), kept over the longest time between them,
    //! and the receiver's scatter, near where the track's way kept carries it: without gathering
    //! speed.
    //! False where no speed is known (the reach rests on the top speed).
    bool ReachesAtKnownSpeed(const Seen& to) const;
    //! How far [m] `at` lies off the way from `from` to `to`.
    static double MetresOffTheWay(const Seen& from, const Seen& at, const Seen& to);
    //! Whether the fix `to` lies within what the speeds known at the fix before a lone held
    //! one (`at`, `reachHeld`) reach from `at`, kept. True where `at` is no lone held fix, or
    //! either fix is stamped.
    static bool LoneHeldReachesAtSpeedBefore(const FixTiming& held, const Seen& at,
                                             const Seen& to);
    //! The speeds ReachFrom takes the least reach of.
    std::vector<SpeedBound> SpeedsKnownAt(const Seen& from, const Seen& to,
                                          bool anyReceiversPeriod) const;
    //! The track's velocity as a speed the boat went no faster than at `at`; none before it.
    std::optional<SpeedBound> VelocityAsBoundAt(const Seen& at) const;
    //! The track's last step over the least and the most time its stamps leave [m/s].
    std::optional<double> StampedStepSpeedAtTrack() const;
    //! The boat reaches `to` from the track's fix `from`: no further than its speed there
    //! (ReachFrom) takes it over the longest time between them; true where nothing tells a speed
    //! (BoatReaches holds it to the top speed).
    bool TrackReaches(const Seen& from, const Seen& to) const;
    //! A boat goes on as its way carries it: `to` lies within the receiver's scatter, what the
    //! boat gathers (kGatherMps2, in any direction) and the way's own error (see CarriedReaches)
    //! of where the last velocity given at `from`, and the track's last step to `from`, carry
    //! the boat in the time between. True where neither tells. Not `gathering`: the boat kept
    //! its way, and only the scatter and the way's own error lie between.
    bool CarriesTo(const Seen& from, const Seen& to, bool gathering = true) const;
    //! `to` lies within that of where `way` [m, from the fix before `from` to `from`, taken
    //! over wayLeastMs to wayLongestMs] carries the boat from `from` in the least to the longest
    //! time between them; its error is the scatter, carried on as far as the way is, and what
    //! the boat gathered since its middle. True where the way's time is unknown or longer than a
    //! fix step.
    bool CarriedReaches(const Seen& from, const Seen& to, const Velocity& way, int64_t wayLeastMs,
                        int64_t wayLongestMs, bool gathering = true) const;
    //! A fix held as reached only gathering (`from`, the track's last) was the boat only where
    //! the boat goes on from it as the jump into it carried it: its velocity there lay within
    //! what it gathers (kGatherMps2, in any direction) over half the jump of the jump's mean,
    //! whatever the jump's time, and `to` lies within that, the scatter at each end and what
    //! it gathers on, of where that velocity carries it, each time the two pairs may have
    //! taken together (a pair taken sooner gathers less); the jump took no less time than the
    //! top speed takes over it. True where the jump's time is unknown or the jump no longer than
    //! the scatter.
    bool HeldFixGoesOnTo(const Seen& from, const Seen& to) const;
    //! Without times, `to` lies on the way of the track's last fixes, as a boat keeping its way
    //! goes at whatever speed: their steps each near their mean step as a vector (no turn; a
    //! fix lost, a step of as many periods), over two steps at least, give its direction, off
    //! by the receiver's scatter over the whole way; `to` lies within the scatter of that way
    //! on from the last fix, never back nor aside of it. True where no such way longer than
    //! the scatter is known, whatever the time the reads leave.
    bool KeepsEvenWay(const Seen& to) const;
    //! The least time [ms] between two fixes, `from` first: as their stamps leave it
    //! (LeastBetween, less a stamp's tenth) and no less than LeastPeriodMs; without times the
    //! receiver's period where a run of even reads showed it, and the reads less as long as the
    //! link may have held `to` back (UnstampedLeastMs); else 0.
    int64_t LeastStepMs(const Seen& from, const Seen& to) const;
    //! The least time [ms] between two fixes of a whole-second receiver: a period of the most
    //! fixes a second of the link held (0 for other links, or before a second closed).
    int64_t LeastPeriodMs() const;
    //! The longest time [ms] between two fixes, `from` first: LongestBetween, no longer than
    //! the link may have held `from` back (UnstampedLongestMs) where that is known.
    int64_t LongestStepMs(const Seen& from, const Seen& to) const;
    //! Without times, the fastest the boat goes by the track's last fix (see
    //! m_receiver.evenPeriodMs): its last step over the receiver's period, gathering over half of
    //! it; none where the step is not known, or `to` has a time, or the period is not known
    //! (`anyReceiver`: then the way of the track's last fixes over the least time their reads
    //! leave, UnstampedLeastMs, each step a fastest receiver's period at least).
    std::optional<double> StepSpeedAtTrack(const Seen& to, bool anyReceiver = false) const;
    //! A run of fixes the track could not reach is held (refused since the last new fix, the
    //! latest of them reaching `cur` as a boat moves). The refused fix `cur` goes on from (the latest refused of a position not had before
    //! that reaches `cur`: a chance jump among the run's fixes is none of it), -1 for none.
    //! A run spent by the last new fix's position sent again (Held::refusedSpent) goes on all
    //! the same while the boat was under way at that fix (UnderWayAtLastFix): that position was
    //! a re-stamp (a multiplexer's beat between the receiver's fixes), the receiver is not at
    //! both. `spentByOwnSpeed`: a spent run only where it moves at a speed of its own
    //! (HeldRunSpeed), as its fixes show; it still agrees with nothing (starts no track).
    //! `spentToo`: every run, spent or not (whose run a fix is, not whether it agrees).
    int HeldRunGoingOnTo(const Seen& cur, bool* onlyAtTopSpeed = nullptr,
                         bool spentByOwnSpeed = false, bool spentToo = false) const;
    //! `cur`, just taken as a repeat, is the last new fix's position sent on and kept the
    //! receiver there (FixTiming::Track::alive, no stall's line, no refused position), and no run
    //! refused since is held that may yet start the track elsewhere.
    bool StartsPositionSentOn(const Seen& cur) const;
    //! The last new fix's own position was sent again after it (FixTiming::Track::alive): the
    //! boat lay there up to that line, or a stall or repeater sent it while the boat went on.
    bool PreviousSentOn() const;
    //! The last new fix's position was sent on after it, and then a run of fixes refused as
    //! jumps (two or more going on from one another) came that this position did not spend,
    //! under way at its own speed (HeldRunSpeed) and going on from the fix before the last at
    //! that speed kept: the receiver left that position for them. A glitch lying still sends
    //! its position on while the boat goes on, the fixes before and after it going on from each
    //! other: nothing tells that the boat lay there, nor that the track went on from it.
    bool SentOnThenLeft() const;
    //! The last new fix's own pair gave the boat a speed there above what a boat at anchor
    //! drifts (kAnchorDriftMps): the boat was under way, and is no longer where that fix was.
    bool UnderWayAtLastFix() const;
    //! The boat's speed [m/s] as the track knows it at its last fix: its last velocity where
    //! recent there, else the receiver's speed over ground recent at `to` or read beside that
    //! fix; none where nothing tells it.
    std::optional<double> TrackSpeedKnown(const Seen& to) const;
    //! `cur` goes on with the held run of refused fix `k`, a run of one fix with no speed of its
    //! own or lying still, and the track reaches it too: at the boat's known speed
    //! (TrackSpeedKnown) it lies nearer the track's way than the run's (its position, where it
    //! lies still): the receiver is back, the one fix a glitch.
    //! Where the track's speed is not known otherwise, it is known only within bounds: `cur`
    //! lies nearer the track's way at every speed its last step over its stamps leaves (without
    //! times, its even steps).
    bool LiesOnTheTracksWay(int k, const Seen& cur) const;
    //! The held run of refused fix `k` carries the boat keeping its way to `to`: along the step
    //! between its two latest fixes, both stamped, as the track's last step carries it
    //! (CarriedReaches, gathering nothing). True where the run has no such step (one fix, its
    //! position sent on, no times): nothing tells its way.
    bool RunCarriesTo(int k, const Seen& to) const;
    //! A time going back among the lines from `from` to `to`: a jump refused after `from`
    //! (not a re-stamp of a position had) under an earlier time than one before it, or a later
    //! one than `to`'s. A clock stepped back between the two fixes, which their stamps leave out.
    bool RefusedTimeWentBack(const Seen& from, const Seen& to) const;
    //! With stamps, the track's last step (to its last fix, not at a start nothing confirmed):
    //! the least and the most speed [m/s] it leaves, the step over the longest and over the
    //! least time between its fixes (Track::stepLongestMs, stepLeastMs); none where unknown.
    std::optional<std::pair<double, double>> StampedStepSpeedsAtTrack() const;
    //! Without times or a period learnt, the track's last steps as even as a boat keeping its
    //! speed makes (two at least, ending at the track's last fix): the least and the most speed
    //! [m/s] they leave, the latest step over the slowest receiver's period and over the least
    //! the reads leave; none where no such steps are known.
    std::optional<std::pair<double, double>> EvenStepSpeedsAtTrack() const;
    //! The held run of refused fix `k` reaches `to`: no faster than the run's own speed
    //! (HeldRunSpeed) and what a boat gathers since, over the longest time between its latest
    //! line and `to`, and the receiver's scatter; where the run shows no speed, no faster than
    //! the track's at its last fix (ReachFrom, not over the fastest receiver's period) and what the boat gathered since, or
    //! kMaxBoatSpeed where nothing tells a speed (then `onlyAtTopSpeed`, where given, is set).
    bool RunReaches(int k, const Seen& to, bool* onlyAtTopSpeed = nullptr) const;
    //! The longest time [ms] between a held run's fix `from` and `to`: where their times go on,
    //! their stamps' interval and the part of a second a stamp leaves open, whatever the reads
    //! (a link holding a line back gives the boat no more time); of one whole second, where the
    //! link's seconds hold as many fixes each, the periods left in `from`'s second; else
    //! LongestBetween. No longer than the link may have held `from` back (UnstampedLongestMs)
    //! where that is known.
    int64_t RunStepMs(const Seen& from, const Seen& to) const;
    //! RunStepMs as the stamps alone leave it.
    int64_t StampedRunStepMs(const Seen& from, const Seen& to) const;
    //! How fast the held run of refused fix `k` moves [m/s]: 0 where the receiver sent its
    //! position on since; else from the run's first fix over the shortest time the stamps
    //! leave between them, and no less than LeastPeriodMs for each of its steps; without times,
    //! UnstampedRunStepSpeed; none where nothing tells (then RunReaches holds it to the track's).
    std::optional<double> HeldRunSpeed(int k) const;
    //! The held run `k` keeping its speed and its way goes on to `to`.
    bool RunKeepsTo(int k, const Seen& to) const;
    //! Without times, from a receiver whose period a run of even reads showed: the step to
    //! refused fix `k` from the fix of its run refused before it over that period, and what a
    //! boat gathers over half of it (a receiver keeps its rate); without a period learnt
    //! (`anyReceiver`), the run's way as its reads leave it (FastestOverReads); none for a
    //! run's first fix.
    std::optional<double> UnstampedRunStepSpeed(int k, bool anyReceiver = false) const;
    //! The least time [ms] that lay between two fixes: their stamps' interval, less the second a
    //! whole second's stamp leaves open where the stamps do not tell when their fixes were
    //! taken (StampsExact), or, where the link's seconds hold as many fixes each, less the
    //! periods its fixes seen after `from` in its second and up to `to` in its own leave open
    //! (the receiver keeps its rate); without times, the reads less as long as the link may
    //! have held `to` back (UnstampedLeastMs); where the stamps do not go on, AgeMs.
    int64_t LeastBetween(const Seen& from, const Seen& to) const;
    //! The held run is no glitch: it lasted longer than one (kGlitchMs) by the least time its
    //! stamps (or its reads) leave (LeastBetween), or nothing holds it to a track (a track start nothing
    //! confirmed, unless the track before the silence reaches the start and not the run).
    bool RunOutlastsGlitch(int k, const Seen& cur) const;
    //! The held run of refused fix `k` is held off a track start nothing confirmed as off a
    //! confirmed track: the track before the silence reaches the start and not the run, or the
    //! start reached a fix of the run too (Refused::offStart).
    bool RunHeldOffStart(int k) const;
    //! Past the gap rule: from the track's last fix (the one before a rest, where the boat lay
    //! at rest since: a stall looks like one), at its speed there (ReachFrom, not over the
    //! fastest receiver's period), the boat reaches
    //! `to`. Unknown where nothing tells the track's speed.
    enum class Told { No, Yes, Unknown };
    Told TrackBeforeSilenceReaches(const Seen& to) const;
    //! A held run of two fixes or more (each reached from the one before as a boat moves) has
    //! its latest fix within the gap rule of `cur`: the receiver is not silent.
    bool RunSentWithinGap(const Seen& cur) const;
    //! The latest line of a held position the receiver sent on from `from` without a silence
    //! (each within the gap rule of the line before): `from` itself where none follows.
    Seen LatestLineSentOnFrom(const Seen& from) const;
    //! No faster than kMaxBoatSpeed, a boat goes from `from` to `to` within `ms`.
    static bool BoatGoesIn(const Seen& from, const Seen& to, int64_t ms);
    //! Two fixes refused as jumps agree, and say where the boat is, only where a boat goes from
    //! `from` to `to` in the time their stamps leave between them (a second more for whole
    //! seconds; without times their reads and a second): two far-off fixes close in time may
    //! lie close to each other by chance. Where a speed of the boat is recent, no faster than
    //! that speed and what a boat gathers since (kGatherMps2).
    bool RefusedAgree(const Seen& from, const Seen& to) const;

    //! Notes the read of new fix `cur` against its stamp (see kReadOffsets).
    void NoteReadOffset(const Seen& cur, bool relearn);
    //! True when the group `last` closes, `count` fixes of one time, was read over longer than
    //! one second's fixes take (or, read together, covers more way than the boat's last speed
    //! makes in that time), and held about twice what the link's whole seconds hold: a clock
    //! that stepped back a second at a second's start sent that time for two seconds.
    bool SecondHeldTooLong(const Seen& last, int count) const;
    //! True when `cur`, of the time of the last new fix `prev` (read `readMs` after it, not out
    //! of a burst as `prevReadInBurst` tells), came a second after it on a link whose seconds
    //! never held more than one fix: read most of a second later, or as far on as the boat's
    //! last speed makes in most of a second. The boat may lie still after it, so that no
    //! later second shows the time held too long.
    bool SecondSentTwice(const Seen& prev, const Seen& cur, int64_t readMs,
                         bool prevReadInBurst) const;
    //! After a clock step: what the link's seconds held is learnt again, and nothing is timed
    //! from the group the step ends. `oneASecond`: whole seconds held one fix each before it.
    void RelearnSeconds(bool oneASecond);
    //! The velocity of an unstamped fix over the run of even reads before it, if the run is
    //! kSteadyReadsMs long; the fix joins the runs of the fixes after it.
    std::optional<Velocity> EvenReadsVelocity(const Seen& cur);
    //! `claimedByStart`: the track start nothing confirmed reaches `cur` too (see
    //! Refused::offStart).
    void KeepRefused(const Seen& cur, bool repeat = false, bool claimedByStart = false);
    //! A fix of time `utcMs` was refused as a jump since the last new fix: on whole-second
    //! stamps a fix of that time after it is not its second's first.
    bool RefusedAt(int utcMs) const;
    //! The longest pause [ms] between two lines of a rest's count: kRestBeatMs, or the
    //! receiver's own period (leastStepMs, between its new positions; leastLineStepMs before
    //! two came) kPeriodLateShare late where that is longer (a receiver sending a fix every 2 s).
    int64_t RestBeatMs() const;
    //! The one place that tells a rest from a re-stamped position (see kRestAfterMs): true, and
    //! the timing moved on to `cur` as a fix of a boat lying still, when `cur` is the former.
    bool TakeRest(const Seen& cur, FixVerdict& verdict);
    //! True when `cur` repeats the position of a fix refused since the last new fix, under a
    //! later time within kMaxFixGapMs: the boat was there. The track starts anew from that
    //! fix (`verdict.restartFrom`), the last new fix now; `cur` brings no new fix (a repeat).
    //! Whole seconds: the refused fix came under a later time than the last new fix, and no
    //! fix refused before it had its time: as far as the link shows, its second's first.
    bool FirstOfItsSecondSeen(const Seen& refused) const;
    //! True when `cur` holds the position of a fix refused as a jump since the last new fix
    //! (not one had before): sent again, it says nothing of where the boat is.
    bool RefusedPositionSince(const Seen& cur) const;
    //! The timing starts anew from the refused fix `from` (what the link learnt forgotten, as
    //! at Connect, but whether its stamps carry fractions of a second), keeping whether that fix
    //! began its second; returns it as a fix.
    CKvrData RestartAt(const Seen& from);
    //! As RestartAt, then the fixes refused after `from` in the run it began taken in order,
    //! as the track's: what the timing made of each, for the depths read between them.
    CKvrData RestartAlongRun(const Seen& from, std::vector<ReplayedFix>& replayed);
    //! As RestartAt from `at`, then `fixes` taken in order as the track's: what the timing
    //! made of each one it took, for the depths read between them.
    CKvrData RestartReplaying(const Seen& at, const std::vector<Seen>& fixes,
                              std::vector<ReplayedFix>& replayed);
    //! The track's last fix goes on into the held run of refused fix `k` as the run goes on:
    //! the run's first step (from its first fix to its next, both times known within a fix
    //! step), carried on from the track's last fix over the time between it and the run's first
    //! fix, puts the boat keeping its way at that first fix (CarriedReaches, gathering nothing).
    //! False where the run has no such step or it is no longer than the scatter (no way), or
    //! the track's last fix is a rest's (when the boat left it, nothing tells).
    bool RunGoesOnFromLastFix(int k) const;
    //! As RestartAlongRun, from the track's last fix: it starts the track, and the fixes of the
    //! held run of refused fix `k`, its first among them, are taken after it in order.
    CKvrData RestartAtLastAlongRun(int k, std::vector<ReplayedFix>& replayed);
    bool ConfirmRefused(const Seen& cur, FixVerdict& verdict);

    //! The receiver's own speed over ground, as its last RMC or VTG line said it.
    struct GroundSpeedSeen {
        bool valid = false;
        double mps = 0.0;
        double courseDeg = -1.0; //!< -1: none
        uint32_t tick = 0;       //!< its read
        int utcMs = -1;          //!< its time (RMC), -1 none
    };
    //! The speed over ground recent at `cur`: read within kLongestFixStepMs (and the reads'
    //! tolerance) before it, its time, where both have one, within kLongestFixStepMs of cur's.
    std::optional<GroundSpeedSeen> GroundSpeedAt(const Seen& cur) const;
    //! How far [m] the rounding of two positions to their last digit can make the way between
    //! them longer or shorter at `at`: a step of that digit in each coordinate, along `along`
    //! (a direction; none: the most, across both); 0 where the digit is not known.
    double RoundingMetres(const Seen& at, const Velocity* along = nullptr) const;
    //! `cur`, no move a boat makes from the rest at the last new fix, ends a stall: taken from
    //! the fix before it, the stall's lines a receiver sending on. Nothing where the track
    //! before the stall does not reach `cur` either, or the stall outlasts the gap rule.
    std::optional<FixVerdict> EndStall(const CKvrData& fix, const Seen& cur, bool afterLoss);
    //! `cur` after a rest at a fix held as reached only gathering (`m_held.beforeRest` that
    //! fix's timing): where the fix before it reaches `cur` at a speed known there, kept, the
    //! rest was a glitch's fixed position sent on, dropped, and `cur` is taken from that fix.
    std::optional<FixVerdict> DropGlitchSentOnAsRest(const CKvrData& fix, const Seen& cur,
                                                     bool afterLoss);
    //! Holds `cur` as a fix reached only as the boat gathers speed, `before` the timing to go
    //! back to where a later fix shows it a glitch (a rest, where it ended one as a stall).
    void HoldReach(const FixTiming& before, const Seen& cur, bool endsStall, FixVerdict& verdict);
    //! Take's rules for one fix, before a fix reached only as the boat gathers speed is held.
    FixVerdict TakeAfterSilence(const CKvrData& fix, int utcMs, bool afterLoss);
    //! Take's rules for one fix, before a start after a silence holds or confirms it.
    FixVerdict TakeFix(const CKvrData& fix, int utcMs, bool afterLoss);

    static constexpr double kGroupReadsShare = 0.15;
    //! How much later than its stamp each of the last new fixes of exact stamps was read [ms,
    //! against the first of them]: the least is the link's own delay, and a fix read that late
    //! was read as soon as the link reads any, though it came right after a fix of a burst.
    //! Told from kReadOffsetsNeeded reads, or from three of which two lie at the least; from
    //! the link's first fix on, learnt again after a silence or a clock step.
    static constexpr int kReadOffsets = 16;
    static constexpr int kReadOffsetsNeeded = 4;
    static constexpr int64_t kOnTimeReadMs = 30;
    static constexpr int kUnstamped = 128;

    //! The receiver: what it is and sends beside its fixes. It stays the receiver's when the
    //! track starts anew at a refused fix (RestartAt).
    struct Receiver {
        //! The least time [ms] between two of the link's new positions (stamps, else reads; not
        //! across a silence), -1 before two: the receiver's period, or less where a burst handed
        //! lines over. A position had before (a repeater's, a multiplexer's re-stamp) is no
        //! epoch of the receiver's. Kept when the track starts anew.
        int64_t leastStepMs = -1;
        //! The same between any two of its position lines: the period of a receiver whose boat
        //! lay still from the start, or less where a repeater or a multiplexer sent between.
        int64_t leastLineStepMs = -1;
        //! The receiver's period [ms] a run of even reads of fixes without times showed (-1: none
        //! yet): a receiver keeps its rate, and sends its next fix a period on.
        int64_t evenPeriodMs = -1;
        GroundSpeedSeen groundSpeed;
        //! The decimals of the receiver's minutes (-1 unknown), see NotePositionDecimals.
        int minuteDecimals = -1;
    };

    //! The track: the last new fix, how the boat came to it and how fast it went, and the
    //! positions had.
    struct Track {
        Seen recent[kRemembered];
        int recentCount = 0;
        int recentNext = 0;
        bool havePrevious = false;
        Seen previous;          //!< the last new fix
        bool startOpen = false; //!< the last new fix started the track, and none agreed with it yet
        //! That fix was the position before a silence again (see `Take`).
        bool startResumed = false;
        //! That fix started the track after a silence, where the track before the silence
        //! reaches (TrackBeforeSilenceReaches): the timing as that track left it. A run off the
        //! start that it does not reach outlasts a glitch before it is the boat's.
        std::shared_ptr<const FixTiming> beforeSilence;
        //! A start after a silence (not the last fix's position again) younger than a glitch:
        //! the fixes the track takes from it are held with it until one comes kGlitchMs after
        //! it, and a run off it starts the track only once it outlasts a glitch itself.
        bool silenceStartHeld = false;
        Seen silenceStart;
        //! A fix younger than a glitch was reached only as the boat gathers speed, and the new
        //! fixes since are held with it (FixVerdict::reachHeld): the timing as the fix before it
        //! left it, to take a later fix from where that one shows them a glitch.
        std::shared_ptr<const FixTiming> beforeReachHeld;
        //! Likewise the link's first fix (a glitch may have begun before the link's first
        //! line) and a run that started the track (RestartAt): only lasting tells them from a
        //! glitch, and one that started the track younger than a glitch (off a start nothing
        //! confirmed, its position sent on as a rest's) may be one, or what it replaced was.
        //! The fixes the track takes from its first are held with it until one comes kGlitchMs
        //! after it (not one reached only as the boat gathers speed, held as such), across a
        //! silence too where the track before it does not refuse the fix after it (a boat goes
        //! no further).
        bool trackStartHeld = false;
        Seen trackStart;
        //! That start is a lone fix (the link's first, or one a step no boat goes on from left
        //! to start the track anew), no run's: it knows no speed of the boat's.
        bool trackStartAlone = false;
        //! The fix the track took right off a lone start past the scatter, reached only at the
        //! top speed: a glitch may begin there as well as before the start, and the start is
        //! held until a fix comes kGlitchMs after it too.
        bool trackStartStepped = false;
        Seen trackStartStep;
        Seen reachHeldAt; //!< that fix, the first held
        //! That fix ended a rest as a stall (EndStall), and `beforeReachHeld` is the rest: a
        //! glitch off a rest ends it as a stall does, and comes back to the rest's position.
        bool reachHeldEndsStall = false;
        int reachHeldFixes = 0; //!< the new fixes held since, that one too
        //! That fix was held anew off a fix of a start still held, a glitch after that fix
        //! dropped: its outlasting a glitch proves it the boat's, not the start
        //! (FixVerdict::startUntold).
        bool reachHeldOffStart = false;
        Seen alive; //!< the last fix that said the receiver is there, a re-stamp too
        bool aliveSincePrevious = false; //!< that was a re-stamp after the last new fix
        //! The read of the first re-stamp of `alive`'s time: a whole second's fixes after it
        //! keep the receiver there only within kLongestFixStepMs of it, or while that second held
        //! no more of them than the link's whole seconds hold (a burst read them late).
        uint32_t aliveSecondTick = 0;
        int aliveSecondLines = 0; //!< the lines of that time at that position so far
        //! How far the last new fix lay from the one before it [m] (0 at a track's first fix and at
        //! a rest): more than kStillMetres, and its position is at rest only when sent on twice.
        double movedIntoMetres = 0;
        Seen movedFrom; //!< the fix the last new fix was reached from
        //! The least and the longest time between them [ms] (LeastStepMs, LongestStepMs).
        int64_t stepLeastMs = 0, stepLongestMs = 0;
        //! No velocity times the last pair, but whole seconds told how many fixes a second holds:
        //! the fastest the boat went from the fix before `stepAt` to it [m/s] (-1: none), their
        //! step over the receiver's period. TrackReaches holds the next fix to it where no velocity
        //! is recent.
        double stepSpeedMps = -1.0;
        Seen stepAt;
        bool haveVelocity = false;
        Velocity velocity; //!< the last velocity given, unsmoothed
        Seen velocityAt;   //!< the fix that gave it
        //! How long before that fix the previous one came [ms]. Over more than kLongestFixStepMs
        //! (fixes lost between them) the velocity is the mean over the gap: the boat's speed at its
        //! end may be another, and it holds for no later pair.
        int64_t velocitySpanMs = 0;
        //! The last velocity was a few rounding steps' own, no speed over ground standing in
        //! (`FixVerdict::velocityRounded`): it holds for no depth after it either.
        bool velocityRounded = false;
        //! The last velocity is the mean over a pair out of a rest (`FixVerdict::velocityOnlyMean`):
        //! it holds for no depth after it either.
        bool velocityOnlyMean = false;
        //! The receiver's speed over ground at the last new fix (`valid` false: none): the latest
        //! read within kLongestFixStepMs before it, or the first read after it within as long
        //! (the one the receiver sent beside it). The boat went so fast there, whatever came since.
        GroundSpeedSeen groundAtPrevious;
        //! The last line of a stall the speed over ground told since the last new fix: it keeps
        //! the receiver from a silence (the gap rule), nothing more.
        Seen stallLine;
        bool stallLineSincePrevious = false;
        //! How many times the stall's position was sent on under way (a line under the time of
        //! the latest counted once): the receiver's own beat once kSentOnLines.
        int stallLines = 0;
    };

    //! A fix refused as a jump since the last new fix (see Held::refused).
    struct Refused {
        Seen fix;
        //! That refused fix repeated a position had before: only that position again confirms it
        //! (its time is a re-stamp's, no time the boat was there).
        bool repeat = false;
        //! And when it came last: such a position confirms itself as a rest does, sent on in the
        //! beat for kRestAfterMs (a glitch's position sent on: its run lies still).
        Seen last;
        //! And the first fix of the run it goes on with (itself where it goes on with none).
        Seen run;
        //! And how many lines of its position came after it: where the run moved into its
        //! latest fix along its way, one line of that position again under a later time is also
        //! a repeater's re-stamp of it; sent on twice, the run lies still there.
        int lines = 0;
        //! And its run is held off a track start nothing confirmed as off a confirmed track: the
        //! start reached a fix of the run too (one fix and a run claimed it, either may be a
        //! glitch), so the run starts the track only once it outlasts a glitch.
        bool offStart = false;
        //! And it went on with its run though the track reached it keeping its speed and way,
        //! and the run keeping its own did not (RunKeepsTo): the receiver may be back on the
        //! boat there after a glitch moving with it.
        bool backOnTrack = false;
    };

    //! What waits for the lines after it to tell what it was: a rest's count, and the fixes
    //! refused as jumps, held in runs.
    struct Held {
        //! The rest rule's count: since `stillFrom` the last new fix's position came without a
        //! pause in the beat, `stillLast` the latest of them; none while nothing counts.
        bool stillCounting = false;
        Seen stillFrom, stillLast;
        int stillLines = 0;       //!< the lines of the count after `stillFrom`
        bool stillShared = false; //!< two lines of the count came under one time
        //! The last line paused the beat of a rest without times: if the next line comes in the
        //! same burst, the count goes on from `pausedFrom`.
        bool pausePending = false;
        Seen pausedFrom;
        int pausedLines = 0;
        //! Likewise a refused position had before, sent on without times: its count (the refused
        //! fix `refusedPausedK`) goes on from `refusedPausedFrom` (-1: nothing paused).
        int refusedPausedK = -1;
        Seen refusedPausedFrom;
        //! The fixes refused as jumps since the last new fix, the oldest first (at most
        //! kRefusedKept): a fix that agrees with one of them confirms it, whatever was refused
        //! between (a second jump, perhaps). The last new fix's position sent again after them
        //! spends them: the boat lies there still (see `refusedSpent`).
        Refused refused[kRefusedKept];
        int refusedCount = 0;
        //! The first this many of them came before the last new fix's position again: they agree
        //! with nothing, but their times still say which seconds' first fixes were refused
        //! (`RefusedAt`).
        int refusedSpent = 0;
        //! The last new fix's position came once after this many of them (0: not since the last
        //! refused line). A receiver sends one position an epoch: where the next line, stamped,
        //! is a new position going on with the latest refused line's run, that position came
        //! between two of the run's lines, another sender's re-stamp (a multiplexer's beat), and
        //! spends nothing; sent on twice, or followed by another line or a flush, or after a rest
        //! (the boat lies there), it spends them.
        int spendPending = 0;
        //! While the boat lies at rest: the timing as the last fix before the rest left it. A rest
        //! that ends in a move no boat makes from rest was a stall, and the fix that ends it is
        //! taken from there.
        std::shared_ptr<const FixTiming> beforeRest;

        //! A new count of a rest starts at `from` (`shared`: its line came under a time shared).
        void CountFrom(const Seen& from, bool shared = false);
        //! The fixes refused since the last new fix are none of the track's any more.
        void ForgetRefused();
        //! The last new fix's position once again after refused fixes spends them now.
        void SpendPending();
    };

    //! The link's seconds: what its whole-second stamps showed a second holds, the open second
    //! (group) and the step waiting for it to close.
    struct LinkSeconds {
        Seen groupStart; //!< the first fix of the previous fix's time
        //! That fix was taken at its time (stamp with a fraction, or read since the group before).
        bool groupTimed = false;
        //! That fix came after a lost sentence: perhaps not the first of its second.
        bool groupAfterLoss = false;
        bool clockMoved = false;      //!< two of the link's fixes had different times
        int groupCount = 1;           //!< fixes of the previous fix's time so far
        bool groupLostInside = false; //!< a sentence was lost between that time's fixes
        //! The shortest and longest step [m] between that time's fixes so far (-1: none yet): a
        //! fix never sent between them shows as a step twice as long as the others.
        double groupShortestStep = -1.0, groupLongestStep = -1.0;
        int closedGroupSize = 0; //!< fixes of the last whole second that ended (0: not known)
        int stableGroupSize = 0; //!< that, where the whole second before held as many
        //! The previous fix's second began the link or a track after a silence: it may have been
        //! read from its middle, and what it held is no whole second's.
        bool groupPartial = false;
        bool closedSeenWhole = false; //!< the last whole second that ended was seen from its start
        //! Whole seconds of the link held one fix each, two in a row, since it began, a silence or
        //! a clock step: a fix of a later second than the last is its second's first, and the
        //! stamps time the pair. Before that, one fix a second is no more than a guess.
        bool oneASecondSeen = false;
        uint32_t firstTick = 0;   //!< the read of the link's first fix
        bool fineStamps = false;  //!< a stamp of the link had a fraction of a second
        bool sharedStamp = false; //!< two fixes of the link shared a stamp (a group)
        //! The open second's time came with two fixes a second apart on a link whose seconds
        //! never held more than one (see SecondSentTwice): a clock step back, told when the
        //! second closes.
        bool secondSentTwice = false;
        //! The receiver's period the last two fixes of the open second were read apart (within
        //! kGroupReadsShare of it), -1 for none.
        int64_t groupReadPeriod = -1;
        //! Whole seconds in a row that held as many fixes as the one before (see kRelearnSeconds).
        int sameCountSeconds = 0;
        // A whole-second receiver's velocity from one group's first fix to the next group's
        // first is given once the second group closed holding as many fixes as the first: a
        // group whose first fix never came starts later than its time, and holds fewer.
        bool pendingValid = false;
        Velocity pending;         //!< from the previous group's first fix to this group's
        int pendingGroupSize = 0; //!< the fixes of the previous group
        int fullGroupSize = 0;    //!< the most fixes a whole group of the link held

        //! A new second's count starts at the fix just taken: one fix, nothing lost inside, no
        //! step yet.
        void OpenGroupCount();
        //! What the seconds that closed told is not known any more: how many fixes they held, and
        //! the group step waiting on them.
        void ForgetClosedSeconds();
        //! After a silence (or a start that only the last position again began): what the link's
        //! seconds held and a group step waiting are learnt afresh.
        void ForgetAfterGap();
    };

    //! The link's reads: when its lines came, and how late after their stamps.
    struct LinkReads {
        //! The read of the link's last line (a GPS line, whatever it was, or another, `NoteLine`),
        //! and whether the line before this fix came within kBurstReadMs of it (a burst).
        bool haveLine = false;
        uint32_t lineTick = 0;
        bool lineInBurst = false;
        //! The read of the last line before the burst the last line came in (itself a burst of
        //! one where it was read apart from the line before): see Seen::heldUpToMs.
        bool haveBurstAfter = false;
        uint32_t burstAfterTick = 0;
        //! A line is read at `tick`: the burst it came in.
        void NoteRead(uint32_t tick);
        int64_t readOffsets[kReadOffsets] = {}; //!< see kReadOffsets
        int readOffsetCount = 0;
        int readOffsetNext = 0;
        Seen readOffsetFrom;
        bool lastReadOnTime =
            false; //!< the last new fix was read within kOnTimeReadMs of the least
        bool lostSincePrevious = false; //!< a sentence was lost since the last new fix
        //! New fixes since the last new fix, dropped as a glitch: each a receiver's period.
        int droppedSincePrevious = 0;
        uint32_t lastReadGap =
            UINT32_MAX;             //!< between the reads of the previous fix and the one before
        Seen unstamped[kUnstamped]; //!< the last unstamped new fixes
        int unstampedCount = 0, unstampedNext = 0;
        bool haveFixLine = false;
        Seen lastFixLine; //!< the link's last position line
        bool haveNewPosition = false;
        Seen lastNewPosition; //!< the link's last line of a position not had before

        //! The read offsets are learnt afresh.
        void ForgetReadOffsets();
    };

    Receiver m_receiver;
    Track m_track;
    Held m_held;
    LinkSeconds m_seconds;
    LinkReads m_reads;
};
} // namespace live
