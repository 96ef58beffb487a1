// The chart view's live data handlers: Connect, and the GPS, depth, temperature and heading
// messages the main frame relays from the live links. Each is a thin call into the live fix's
// arithmetic (acquire/live_fix.h) and the water temperature's rules (acquire/water_temp.h).
#include "acquire/enet_link.h"
#include "acquire/fix_timing.h"
#include "acquire/live_fix.h"
#include "acquire/nmea_com_set.h"
#include "app/view_document.h"
#include "render/hdop_text.h"
#include "engine/map_job.h"
#include "platform/clock.h"
#include "app/registered_messages.h"
#include "platform/dc.h"
#include "platform/memory_info.h"
#include "platform/messages.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr unsigned kDepthTimeoutMs = 5000;   // timer 1
constexpr unsigned kFixTimeoutMs = 6000;     // timer 2
constexpr unsigned kTempTimeoutMs = 10000;   // timer 3
constexpr unsigned kAlarmPeriodMs = 300;     // timer 5
constexpr unsigned kHeadingTimeoutMs = 5000; // timer 20
constexpr unsigned kSideScanStepMs = 10000;  // timer 26
constexpr unsigned kShiftDataDelayMs = 100;  // timer 32
constexpr int kJobWaitMs = 60000;            // a recentring waits this long for a map job
constexpr double kNoDepth = 6666.0;

//! New live soundings are not drawn one by one: the view recentres, shows another layer or 3D,
//! or a local update redraws them with its contours or prefilter.
bool SkipsLiveDrawing(const CKelvorPCView& v) {
    return v.m_recentreBusy || v.m_bottomType.m_displayLayer != 0 || v.m_view3D ||
           (v.m_localUpdate && (v.m_genSet.m_isoLines2D || v.m_genSet.m_preFilter));
}

//! What placing the depth samples read after fix `prev` needs from the view's settings and
//! sensors.
live::PlacementInput LivePlacementFor(const CKelvorPCView& v, const CKvrData& prev,
                                      const std::optional<live::Velocity>& velocity, int hdop10) {
    live::PlacementInput in;
    in.prev = prev;
    in.velocity = velocity;
    // The latency moves them back along the track the fixes laid.
    in.behind = v.m_fixTrack.Behind(prev);
    in.useOffsets = v.m_genSet.m_useXYTL;
    in.latencyMs = v.m_genSet.m_latency;
    in.relPosX = v.m_genSet.m_relPosX;
    in.relPosY = v.m_genSet.m_relPosY;
    in.tiltDeg = v.m_genSet.m_tilt;
    in.headingValid = v.m_nmeaComSet.m_useTrueHeading && v.m_haveHeading;
    in.headingDeg = static_cast<int>(v.m_sensorHeading);
    in.headingKnown = v.m_haveHeading != 0;
    in.hdop10 = hdop10;
    in.tideCorrection = v.m_tideCorr.m_mode >= 1 ? v.m_tideCorr.m_currentLevel : 0.0;
    in.waterTemp = v.m_waterTemp.m_tempValid ? v.m_waterTemp.m_currentTemp : NO_VALUE;
    in.bottomFromSamples = v.m_enetLink.m_connected != 0;
    return in;
}

//! Places `samples` from `in.prev`. A depth read too long before that fix to be of its
//! interval (live::IntervalSamples) is of a time already placed: it is counted, as depths no
//! fix could place are, rather than lost without a word.
std::vector<CBvData> PlaceCountingStale(CKelvorPCView& v, const live::PlacementInput& in,
                                        const CKvrDataArray& samples) {
    const size_t taken = live::IntervalSamples(in.prev, samples).size();
    if (taken < static_cast<size_t>(samples.GetSize()))
        v.m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(
            static_cast<uint64_t>(samples.GetSize()) - taken);
    return live::PlaceSamples(in, samples);
}

//! The waiting depths read up to `until` (while the receiver still sent the last fix's
//! position) lie at that fix; the others are counted as depths no fix could place. `atRest`:
//! the boat lay at rest there, and the latency moves none of them back along the way it came.
std::vector<CBvData> PlaceAtLastFixCountRest(CKelvorPCView& v, std::optional<uint32_t> until,
                                             bool atRest = false) {
    CKvrDataArray there, without;
    // That line read in a burst with later ones: those read before it in the stream.
    const CKelvorPCView::StillThereRead& line = v.m_stillThereRead;
    const bool byOrder = until && line.samplesBefore >= 0 && line.tick == *until &&
                         line.lat == v.m_samplesAfter.lat && line.lon == v.m_samplesAfter.lon &&
                         line.samplesBefore <= v.m_liveSoundings.GetSize();
    for (int i = 0; i < v.m_liveSoundings.GetSize(); ++i) {
        const CKvrData& s = v.m_liveSoundings[i];
        const bool atFix =
            byOrder ? i < line.samplesBefore
                    : until && static_cast<int32_t>(*until - static_cast<uint32_t>(s.attr)) >= 0;
        (atFix ? there : without).Add(s);
    }
    std::vector<CBvData> placed;
    if (!there.empty()) {
        live::PlacementInput in =
            LivePlacementFor(v, v.m_samplesAfter, std::nullopt, v.m_samplesAfter.quality);
        if (atRest) in.behind.clear();
        placed = PlaceCountingStale(v, in, there);
    }
    if (!without.empty())
        v.m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(static_cast<uint64_t>(without.GetSize()));
    return placed;
}

//! The waiting depths between the last new fix and `in.next`: by their reads where those keep
//! time, and then they teach the sounder's beat on the fixes' clock, unless a read lies later
//! than the beat (SounderPhase::TakeReads); else, and where the first was read only right after
//! the fix (a burst may have handed both over), by that beat where it tells; else by their reads
//! or their order.
std::vector<CBvData> PlaceBetweenFixes(CKelvorPCView& v, live::PlacementInput& in) {
    const int utcMs = v.m_samplesAfterUtcMs;
    if (utcMs >= 0 && v.m_fixTiming.StampsExact()) {
        const std::vector<const CKvrData*> taken = live::IntervalSamples(in.prev, v.m_liveSoundings);
        auto since = [&](const CKvrData& s) {
            return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(s.attr) -
                                                             static_cast<uint32_t>(in.prev.attr)));
        };
        const bool rightAfter = !taken.empty() && since(*taken.front()) < live::kBurstReadMs;
        if (!rightAfter && live::ReadsPlaceSamples(in, v.m_liveSoundings)) {
            std::vector<int64_t> reads;
            for (const CKvrData* s : taken) reads.push_back(since(*s));
            // The beat is learnt only where this fix and the two before it were read as far
            // apart as their stamps say: a fix read late makes the depths after it seem early.
            auto readsOff = [&](int64_t off) {
                return off >= 0 && off <= live::SounderPhase::kLearnReadsMs;
            };
            // Or where both were read as late as the link reads any fix: on time.
            const bool learn =
                in.next &&
                ((readsOff(v.m_samplesAfterReadOffMs) &&
                  readsOff(std::llabs(static_cast<int32_t>(static_cast<uint32_t>(in.next->attr) -
                                                           static_cast<uint32_t>(in.prev.attr)) -
                                      in.intervalMs))) ||
                 (v.m_samplesAfterReadOnTime && v.m_fixTiming.LastReadOnTime()));
            in.phaseSinceMs = v.m_sounderPhase.TakeReads(utcMs, in.intervalMs, reads, learn);
        } else {
            in.phaseSinceMs =
                v.m_sounderPhase.Place(utcMs, in.intervalMs, static_cast<int>(taken.size()));
        }
    }
    return PlaceCountingStale(v, in, v.m_liveSoundings);
}

} // namespace

void CKelvorPCView::StoreLiveSoundings(const std::vector<CBvData>& placed) {
    if (placed.empty()) return;
    CKelvorPCDoc* doc = GetDocument();
    if (DocumentWritesHeld()) {
        for (const CBvData& b : placed) m_heldSoundings.Add(b);
        return;
    }
    if (!doc) return;
    for (const CBvData& b : placed) doc->m_soundings.Add(b);
    // No snapshot holds them: an Undo past them would drop them.
    doc->ClearHistory();
    doc->SetModifiedFlag();
    m_docHasData = 1;
    if (!SkipsLiveDrawing(*this)) DrawLiveSounding(static_cast<int>(placed.size()));
}

void CKelvorPCView::OnConnect() {
    CNMEAComSet& link = m_nmeaComSet;
    const bool enetSource = link.m_enetGps || link.m_enet2D;
    if (link.m_comMode == 2 && !enetSource) {
        const int answer = m_services.GetPrompts().MessageBox(
            uilang::Text("No NMEA or Ethernet data source has been selected.\nCheck settings?"),
            uilang::Text("Live data source not selected"),
            platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
        if (answer == platform::IDYES) OnNmeaComSettings();
        return;
    }
    if (link.m_demoRunning) return;

    if (link.m_connected) {
        PlaceWaitingSamples(true); // no next fix comes to place them
        link.OpenPorts(false);
        link.m_connected = 0; // an Ethernet-only link has no ports to close
        m_enetLink.SetConnection(false, link.m_enetGps, link.m_enet2D, link.m_enetFV,
                                 link.m_fv360Sel, m_enetLink.m_window, link.m_enetDovrel);
        link.m_enetGpsActive = 0;
    } else {
        // Another link, perhaps another receiver: how its fixes are timed is learnt afresh.
        m_fixTiming.Forget();
        CountStartHeldSoundings(); // nothing confirms the last link's start after a silence now
        StoreReachHeldSoundings(); // nor shows its last fix a glitch
        if (enetSource) {
            if (!m_sideScan.m_mosaicReady && !PrepareMosaicCanvas()) return;
            CRawSideScan& raw = m_sideScan.m_rawSideScan;
            raw.m_freeMemory = m_freeMemoryHook;
            raw.m_showMessage = [this](const QString& text) {
                m_services.GetPrompts().MessageBox(text);
            };
            raw.Reset();
        }
        if (enetSource &&
            !m_enetLink.SetConnection(true, link.m_enetGps, link.m_enet2D, link.m_enetFV,
                                      link.m_fv360Sel, m_enetLink.m_window, link.m_enetDovrel)) {
            m_services.GetPrompts().MessageBox(
                uilang::Text("Error: Connection to Selvang ethernet could not be established"));
            return;
        }
        if (link.m_comMode == 2) {
            link.m_showNmea.ResetDropped(); // the monitor counts what the Ethernet GPS drops
            link.m_enetGpsActive = 1;
            link.m_connected = 1;
        } else {
            link.m_enetGpsActive = link.m_enetGps;
            link.OpenPorts(true);
        }
        if (!link.m_connected && enetSource)
            m_enetLink.SetConnection(false, link.m_enetGps, link.m_enet2D, link.m_enetFV,
                                     link.m_fv360Sel, m_enetLink.m_window, link.m_enetDovrel);
        m_browseMode = 0;
    }
    m_services.Invalidate();
}

intptr_t CKelvorPCView::OnGpsData(intptr_t, intptr_t) {
    if (!m_nmeaComSet.TakeSentence(CNMEAComSet::GpsSlot)) return 1;
    double nmeaLat = 0.0, nmeaLon = 0.0;
    int hdop10 = 0, utcMs = -1, minuteDecimals = -1;
    m_nmeaComSet.GetPosition(&nmeaLat, &nmeaLon, &hdop10, &utcMs, &minuteDecimals);
    uint32_t tick = 0;
    m_nmeaComSet.StoredSentence(CNMEAComSet::GpsSlot, &tick);
    // An RMC position sentence carries the receiver's speed over ground itself.
    if (const std::optional<nmea::GroundSpeed> ground = m_nmeaComSet.GetGroundSpeed(true))
        m_fixTiming.NoteGroundSpeed(ground->mps, ground->courseDeg, tick, ground->utcMs);
    // A line of the receiver that brings no new fix (no position, or one refused as a jump)
    // still tells by its time when the depths read around it were sent.
    auto markTime = [&] {
        if (!m_samplesAfterValid || m_samplesAfterUtcMs < 0 || utcMs < 0) return;
        const int64_t since = live::FixIntervalMs(m_samplesAfterUtcMs, utcMs, -1);
        if (since > 0 && since < live::kMaxFixGapMs)
            m_intervalMarks.push_back(
                {m_liveSoundings.GetSize(), since,
                 static_cast<int32_t>(tick - static_cast<uint32_t>(m_samplesAfter.attr))});
    };
    if (!live::HasFix(nmeaLat, nmeaLon)) {
        markTime();
        m_readoutTexts[0] = uilang::Text("No Fix");
        m_readoutTexts[1].clear();
        m_readoutTexts[2] = uilang::Text("NA");
        m_services.Invalidate();
        return 1;
    }
    CKvrData fix;
    fix.lat = live::NmeaToDegrees(nmeaLat);
    fix.lon = live::NmeaToDegrees(nmeaLon);
    fix.attr = static_cast<int32_t>(tick);
    fix.quality = hdop10;
    fix.depth = 0.0;
    m_fixTiming.NotePositionDecimals(minuteDecimals);
    // A fix sent again (a receiver or multiplexer repeating its last epoch) is no new fix.
    // A sentence dropped since the last new fix may have been a fix: a repeat or a refused
    // fix in between does not make up for it.
    const uint64_t dropped = m_nmeaComSet.m_showNmea.DroppedTotal();
    const bool afterLoss = dropped != m_droppedAtLastFix;
    // A rest's latest line, should a run refused since start the track (see restartAt); not at
    // a fix held yet (a track start or a fix reached only as the boat gathers speed): a glitch's
    // fixed position is sent on as a rest's is.
    const std::optional<CKvrData> restLine =
        m_fixTiming.StartHeld() || m_reachHeld.valid ? std::nullopt : m_fixTiming.RestLine();
    // Nor is a position jump: the depths read since the last fix wait for the next.
    const live::FixVerdict verdict = m_fixTiming.Take(fix, utcMs, afterLoss);
    if (!verdict.repeat && !verdict.jump) m_droppedAtLastFix = dropped;
    // A depth read together with the line after it came in a burst, a repeated or refused fix
    // that line too; not the new fix that closes the interval (see NoteIntervalRead).
    NoteIntervalRead(tick, false, !verdict.repeat && !verdict.jump);
    // A start after a silence that another run replaced, or a silence again: what was placed
    // from it lies nowhere known. One that outlasted a glitch: it was the boat's.
    // Fixes held since one reached only as the boat gathers speed: a glitch where this one shows
    // them one (what waited before the first waits again), the boat's once they outlast one
    // (counted where a fix both they and the fix before them reach left them untold);
    // this one, going on from them younger than a glitch, holds what it places with theirs. Not
    // a rest there: a glitch's fixed position is sent on as a rest's is, and the rest's end tells;
    // but a rest's line that drops them (a stall's end held, the rest's position back) does.
    // The pair this one closes runs from the held fix the two put apart: untold as theirs.
    const bool closesUntold = m_reachHeld.valid && verdict.reachHeldUntold && !verdict.reachHeld;
    if (closesUntold) m_reachHeld.untold = m_reachHeld.placed.size();
    if (m_reachHeld.valid && verdict.rest) m_reachHeld.sentOn = true;
    if (m_reachHeld.valid && !verdict.jump &&
        ((!verdict.rest && (!verdict.repeat || verdict.restartFrom)) || verdict.glitchDropped)) {
        // A start that waited with them waits again as held: this fix tells it as its own.
        if (verdict.glitchDropped || !verdict.reachHeldGoesOn) {
            m_startHeldPlaced.insert(m_startHeldPlaced.end(), m_reachHeld.startPlaced.begin(),
                                     m_reachHeld.startPlaced.end());
            m_reachHeld.startPlaced.clear();
        }
        // Held off a start that ends unproven: between its last fix and the first held, the
        // two readings disagree.
        if (verdict.startUntold)
            m_reachHeld.untold = std::max(m_reachHeld.untold, m_reachHeld.firstPlaced);
        if (verdict.glitchDropped)
            WaitAgainBeforeGlitch(*verdict.glitchDropped);
        else if (verdict.restartFrom && !verdict.reachHeldGoesOn && !m_reachHeld.sentOn)
            // A run refused off them starts the track anew: they were not the boat's.
            WaitAgainBeforeGlitch(m_reachHeld.fixes.front());
        else if (!verdict.reachHeldGoesOn)
            StoreReachHeldSoundings();
    }
    if (verdict.restartFrom || verdict.first || verdict.startUntold ||
        (verdict.longGap && !verdict.startHeld && !verdict.startConfirmed))
        CountStartHeldSoundings();
    if (verdict.startConfirmed) {
        std::vector<CBvData> confirmed;
        confirmed.swap(m_startHeldPlaced);
        StoreLiveSoundings(confirmed);
    }
    auto restartAt = [this, &restLine](const CKvrData& start, std::vector<CBvData>& placed) {
        // The boat is where the fix refused before this one said: the depths read since it lie
        // between it and this one; those read before it have no fix to place them. But for a
        // run refused off a rest the boat came to: it moved off from there to the run's first
        // fix, whenever it left (a stall sends the rest's lines on while it goes), so the depths
        // read after the rest's latest line lie between the two; when it left, nothing tells.
        const uint32_t from = static_cast<uint32_t>(start.attr);
        const bool offRest =
            restLine && static_cast<int32_t>(from - static_cast<uint32_t>(restLine->attr)) >= 0;
        // Read after that line in the stream (a burst hands lines over under one read).
        auto afterRestLine = [&](int i, const CKvrData& s) {
            const StillThereRead& line = m_stillThereRead;
            if (line.samplesBefore >= 0 && line.tick == static_cast<uint32_t>(restLine->attr))
                return i >= line.samplesBefore;
            return static_cast<int32_t>(static_cast<uint32_t>(s.attr) -
                                        static_cast<uint32_t>(restLine->attr)) > 0;
        };
        CKvrDataArray sinceRest;
        // Those read before the refused fix in the stream, else (its read not noted) by tick.
        int readBefore = -1;
        for (const RefusedRead& r : m_refusedReads)
            if (r.lat == start.lat && r.lon == start.lon && r.tick == from)
                readBefore = r.samplesBefore;
        CKvrDataArray since;
        uint64_t before = 0;
        for (int i = 0; i < m_liveSoundings.GetSize(); ++i) {
            const CKvrData& s = m_liveSoundings[i];
            if (readBefore >= 0 ? i >= readBefore
                                : static_cast<int32_t>(static_cast<uint32_t>(s.attr) - from) >= 0)
                since.Add(s);
            else if (offRest && afterRestLine(i, s))
                sinceRest.Add(s);
            else
                ++before;
        }
        if ((m_logging || m_waitingKeptPastStop) && before > 0)
            m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(before);
        if ((m_logging || m_waitingKeptPastStop) && !sinceRest.empty()) {
            // No speed (when the boat moved off is unknown), nor a way behind the rest that the
            // latency moves them back along.
            CKvrData rest = *restLine;
            rest.quality = start.quality;
            live::PlacementInput in = LivePlacementFor(*this, rest, std::nullopt, start.quality);
            in.behind.clear();
            in.next = start;
            for (const CBvData& b : PlaceCountingStale(*this, in, sinceRest)) placed.push_back(b);
        }
        m_liveSoundings = since;
        m_intervalMarks.clear();
        m_refusedReads.clear();
        m_samplesAfter = start;
        m_samplesAfterValid = 1;
        m_samplesAfterUtcMs = -1;
        m_samplesAfterReadOnTime = 0;
        m_fixTrack.Add(start, -1, -1, true); // the track starts there
    };
    // A held run that started the track: its later fixes, refused while it was held, are the
    // track's now, in order. The depths read before each lie between it and the one before.
    auto takeReplayed = [this, hdop10](const std::vector<live::ReplayedFix>& replayed,
                                       const std::vector<int>& readBefore, int dropped,
                                       std::vector<CBvData>& placed) {
        int taken = 0; // depths of the list placed so far
        for (size_t j = 0; j < replayed.size(); ++j) {
            const live::ReplayedFix& r = replayed[j];
            const uint32_t at = static_cast<uint32_t>(r.fix.attr);
            CKvrDataArray upTo, after;
            for (int i = 0; i < m_liveSoundings.GetSize(); ++i) {
                const CKvrData& s = m_liveSoundings[i];
                const bool before =
                    readBefore[j] >= 0
                        ? i + dropped + taken < readBefore[j]
                        : static_cast<int32_t>(at - static_cast<uint32_t>(s.attr)) > 0;
                (before ? upTo : after).Add(s);
            }
            CKvrData fix = r.fix;
            fix.quality = hdop10;
            if ((m_logging || m_waitingKeptPastStop) && !upTo.empty()) {
                std::optional<live::Velocity> v = r.verdict.velocity;
                if (!v && r.verdict.lastVelocityHolds && m_velocityValid)
                    v = live::Velocity{m_velocityEast, m_velocityNorth};
                // As for any pair: no speed from a boat at rest over a long pair, nor one a
                // rounding step of the positions makes.
                live::PlacementInput in = LivePlacementFor(
                    *this, m_samplesAfter, r.verdict.velocityOnlyMean ? std::nullopt : v, hdop10);
                in.velocityNoSpeed = r.verdict.velocityRounded || r.verdict.velocityFromSentOn;
                in.next = fix;
                in.intervalMs = r.verdict.intervalMs;
                in.behind = m_fixTrack.Behind(m_samplesAfter, &fix);
                // Held, its lines were still read as they came: where its two fixes were read
                // as far apart as stamped, the depths' reads place them as any pair's do.
                in.readsKeepTime = r.verdict.readsKeepTime;
                for (const CBvData& b : PlaceCountingStale(*this, in, upTo)) placed.push_back(b);
            }
            taken += upTo.GetSize();
            m_liveSoundings = after;
            if (r.verdict.velocity) {
                m_velocityEast = r.verdict.velocity->east;
                m_velocityNorth = r.verdict.velocity->north;
                m_velocityValid = 1;
            }
            m_trackLog.Add(fix);
            m_fixTrack.Add(fix, r.utcMs, r.verdict.intervalMs, false, false, false);
            m_samplesAfter = fix;
            m_samplesAfterValid = 1;
            m_samplesAfterOnTime = 0;
            m_samplesAfterIntervalMs = r.verdict.intervalMs;
            m_samplesAfterUtcMs = m_fixTiming.StampsExact() ? r.utcMs : -1;
            m_samplesAfterReadOffMs = -1;
            m_samplesAfterReadOnTime = 0;
        }
    };
    // For each fix of a held run, how many of the waiting depths were read before it (-1: its
    // read not noted, its tick tells).
    auto readsBeforeReplayed = [this](const std::vector<live::ReplayedFix>& replayed) {
        std::vector<int> before;
        for (const live::ReplayedFix& r : replayed) {
            int n = -1;
            for (const RefusedRead& read : m_refusedReads)
                if (read.lat == r.fix.lat && read.lon == r.fix.lon &&
                    read.tick == static_cast<uint32_t>(r.fix.attr))
                    n = read.samplesBefore;
            before.push_back(n);
        }
        return before;
    };
    std::vector<CBvData> placedAlongRun;
    // A repeat that confirms a refused fix: the track starts there, no new fix yet.
    if (verdict.repeat && verdict.restartFrom) {
        CKvrData start = *verdict.restartFrom;
        start.quality = hdop10;
        const std::vector<int> readBefore = readsBeforeReplayed(verdict.replayed);
        const int waiting = m_liveSoundings.GetSize();
        restartAt(start, placedAlongRun);
        m_samplesAfterOnTime = 0;
        m_samplesAfterIntervalMs = -1;
        takeReplayed(verdict.replayed, readBefore, waiting - m_liveSoundings.GetSize(),
                     placedAlongRun);
        if (verdict.startHeld)
            m_startHeldPlaced.insert(m_startHeldPlaced.end(), placedAlongRun.begin(),
                                     placedAlongRun.end());
        else
            StoreLiveSoundings(placedAlongRun);
    }
    // A repeat's time may be another clock's (a multiplexer re-stamping the last position).
    if (verdict.jump) {
        markTime();
        // As many as the timing keeps of the fixes it refused.
        if (m_refusedReads.size() >= static_cast<size_t>(live::FixTiming::kRefusedKept))
            m_refusedReads.erase(m_refusedReads.begin());
        m_refusedReads.push_back({fix.lat, fix.lon, tick, m_liveSoundings.GetSize()});
    }
    if ((verdict.repeat || verdict.rest) && !verdict.restartFrom && m_samplesAfterValid &&
        fix.lat == m_samplesAfter.lat && fix.lon == m_samplesAfter.lon)
        m_stillThereRead = {tick, m_liveSoundings.GetSize(), fix.lat, fix.lon};
    if (verdict.repeat || verdict.jump) return 1;
    if (verdict.reachHeldGoesOn && m_reachHeld.valid) {
        // Goes on from the fixes held: what it places waits with theirs, and what waits now,
        // as read, in case a later fix shows them a glitch.
        if (m_logging || m_waitingKeptPastStop)
            for (const CKvrData& s : m_liveSoundings) m_reachHeld.later.Add(s);
        m_reachHeld.fixes.push_back(fix);
    } else if (verdict.reachHeld) {
        // What waits now, and how, in case a later fix shows this one a glitch.
        ReachHeld& held = m_reachHeld;
        held = ReachHeld{};
        held.valid = true;
        held.soundings = m_liveSoundings;
        held.marks = m_intervalMarks;
        held.refusedReads = m_refusedReads;
        held.samplesAfter = m_samplesAfter;
        held.samplesAfterValid = m_samplesAfterValid;
        held.samplesAfterOnTime = m_samplesAfterOnTime;
        held.samplesAfterReadOnTime = m_samplesAfterReadOnTime;
        held.samplesAfterIntervalMs = m_samplesAfterIntervalMs;
        held.samplesAfterReadOffMs = m_samplesAfterReadOffMs;
        held.samplesAfterUtcMs = m_samplesAfterUtcMs;
        held.intervalInBurst = m_intervalInBurst;
        held.intervalLongestGapMs = m_intervalLongestGapMs;
        held.waitingKeptPastStop = m_waitingKeptPastStop;
        held.velocityEast = m_velocityEast;
        held.velocityNorth = m_velocityNorth;
        held.velocityValid = m_velocityValid;
        held.trackAnchor = m_trackAnchor;
        held.fixTrack = m_fixTrack;
        held.fixes.push_back(fix);
        // A start held with it: its depths stand or wait again with this fix's.
        if (verdict.startWaitsWithReach) held.startPlaced.swap(m_startHeldPlaced);
    }
    m_readoutTexts[0] = live::LatitudeText(nmeaLat);
    m_readoutTexts[1] = live::LongitudeText(nmeaLon);
    m_readoutTexts[2] = readout::HdopText(hdop10);
    if (m_waterTemp.m_tempValid) {
        fix.aux1 = m_waterTemp.m_currentTemp;
        fix.aux2 = 666.0;
    }
    m_currentPos = fix;
    m_haveFix = 1;
    CKelvorPCDoc* doc = GetDocument();
    const int pointsBefore = m_trackLog.GetSize();
    // A boat at rest stays one point of the track.
    if (!verdict.rest) m_trackLog.Add(fix);
    if (pointsBefore == 0 && !m_originValid) {
        m_origin = fix;
        m_gridOrigin = fix;
        if (doc) {
            doc->m_origin = fix;
            doc->m_gridOrigin = fix;
        }
        m_originValid = 1;
        m_context.m_waypoints.CollectAround(m_origin, m_gridSize);
        const CBkgMap& bkg = m_context.m_bkgMap;
        if (!bkg.m_busy && !bkg.m_layerSwitchedOff) OnBackgroundMap();
    }
    std::optional<live::Velocity> v = verdict.velocity;
    if (v) {
        // A boat at rest is at rest at once; its course stays the one it came on.
        if (m_nmeaComSet.m_courseSmoothing && m_velocityValid && !verdict.rest)
            *v = live::Smooth(*v, {m_velocityEast, m_velocityNorth});
        m_velocityEast = v->east;
        m_velocityNorth = v->north;
        m_velocityValid = 1;
        const double speed = std::hypot(v->east, v->north);
        m_readoutTexts[5] = live::SpeedText(speed, m_genSet.m_unitsSpeed);
        const int course = verdict.rest ? static_cast<int>(std::lround(m_heading))
                                        : static_cast<int>(std::lround(live::CourseDegrees(*v)));
        m_heading = static_cast<float>(course);
        m_readoutTexts[6] =
            live::CourseText(course, m_haveHeading != 0, static_cast<int>(m_sensorHeading));
        if (LiveFvConnected() && !verdict.rest) {
            const bool useHeading = m_nmeaComSet.m_useTrueHeading && m_haveHeading;
            m_sideScan.AddLivePosition(fix, useHeading ? m_sensorHeading : m_heading,
                                       useHeading ? m_headingTick : tick);
        }
        m_services.SetTimer(2, kFixTimeoutMs);
    } else if (verdict.lastVelocityHolds && m_velocityValid) {
        v = live::Velocity{m_velocityEast, m_velocityNorth};
    }
    if (verdict.rest) {
        // A rest is told by how it ends: its depths wait for the fix that ends it (a flush
        // places them at the rest), its lines' times mark theirs.
        markTime();
        m_services.Invalidate();
        return 1;
    }
    if (verdict.restartFrom) {
        const std::vector<int> readBefore = readsBeforeReplayed(verdict.replayed);
        const int waiting = m_liveSoundings.GetSize();
        restartAt(*verdict.restartFrom, placedAlongRun);
        takeReplayed(verdict.replayed, readBefore, waiting - m_liveSoundings.GetSize(),
                     placedAlongRun);
    }
    // A rest this fix ends as a boat moves off: the depths read up to its last line lie at the
    // rest, at speed 0; the pair runs from that line.
    std::vector<CBvData> placed = std::move(placedAlongRun);
    if (verdict.restEnded && !verdict.restartFrom && m_samplesAfterValid) {
        CKvrData restLine = *verdict.restEnded;
        restLine.quality = m_samplesAfter.quality;
        const uint32_t until = static_cast<uint32_t>(restLine.attr);
        CKvrDataArray there, after;
        for (const CKvrData& s : m_liveSoundings)
            (static_cast<int32_t>(until - static_cast<uint32_t>(s.attr)) >= 0 ? there : after).Add(s);
        if ((m_logging || m_waitingKeptPastStop) && !there.empty()) {
            live::PlacementInput in =
                LivePlacementFor(*this, m_samplesAfter, live::Velocity{}, m_samplesAfter.quality);
            in.next = restLine;
            in.behind = m_fixTrack.Behind(m_samplesAfter, &restLine);
            placed = PlaceCountingStale(*this, in, there);
        }
        const int restUtcMs = m_fixTiming.StampsExact() ? verdict.restEndedUtcMs : -1;
        const int64_t restMs = m_samplesAfterUtcMs >= 0 && restUtcMs >= 0
                                   ? live::FixIntervalMs(m_samplesAfterUtcMs, restUtcMs, -1)
                                   : -1;
        m_fixTrack.Add(restLine, restUtcMs, restMs > 0 ? restMs : -1, false, true, false);
        m_liveSoundings = after;
        m_intervalMarks.clear();
        m_samplesAfter = restLine;
        m_samplesAfterUtcMs = restUtcMs;
        m_samplesAfterOnTime = 0;
        m_samplesAfterIntervalMs = restMs > 0 ? restMs : -1;
        m_samplesAfterReadOnTime = 0;
    }
    // The lines of the interval came at their pace: none in a burst, nor one held back alone
    // (a gap of half the interval or more before it). Not after a restart: its reads began
    // before the fix the track starts at.
    const int32_t intervalReadMs =
        m_samplesAfterValid ? static_cast<int32_t>(tick - static_cast<uint32_t>(m_samplesAfter.attr))
                            : 0;
    const bool readsSteady = m_samplesAfterValid && !verdict.restartFrom && !m_intervalInBurst &&
                             2 * m_intervalLongestGapMs < intervalReadMs;
    // The depths read since the last new fix lie between it and this one. A link's first fix,
    // or one too long after the last, has none before them: they are counted as depths no fix
    // could place.
    if ((m_logging || m_waitingKeptPastStop) && !m_liveSoundings.empty()) {
        if (verdict.first || verdict.longGap || !m_samplesAfterValid) {
            // Those read while the receiver still sent the last fix's position lie there.
            const bool stillThere = m_samplesAfterValid && !verdict.first;
            for (const CBvData& b : PlaceAtLastFixCountRest(
                     *this, stillThere ? verdict.stillThereUntil : std::nullopt))
                placed.push_back(b);
        } else {
            // A pair from a boat at rest, long enough that when it moved off is unknown: its
            // depths get no speed, most of them lay still. Nor do those of a pair whose speed
            // a rounding step of the positions makes, though its velocity moves them.
            live::PlacementInput in = LivePlacementFor(
                *this, m_samplesAfter,
                verdict.velocityOnlyMean ? std::nullopt : v, hdop10);
            in.velocityNoSpeed = verdict.velocityRounded || verdict.velocityFromSentOn;
            in.next = fix;
            in.intervalMs = verdict.intervalMs;
            in.untimedPairMs = m_fixTrack.UntimedStepMs(fix, utcMs, readsSteady);
            in.behind = m_fixTrack.Behind(m_samplesAfter, &fix);
            in.readsKeepTime = verdict.readsKeepTime && !m_intervalInBurst;
            in.marks = m_intervalMarks;
            for (const CBvData& b : PlaceBetweenFixes(*this, in)) placed.push_back(b);
        }
    }
    m_liveSoundings.RemoveAll();
    m_intervalMarks.clear();
    m_refusedReads.clear();
    m_waitingKeptPastStop = 0;
    // Another link's first fix: nothing learnt of the link before holds; after a silence, or
    // a new fix whose time is not later than the last one's (a clock stepped back), the
    // sounder's beat is learnt again.
    const bool timeBack = m_samplesAfterValid && m_samplesAfterUtcMs >= 0 && utcMs >= 0 &&
                          live::FixIntervalMs(m_samplesAfterUtcMs, utcMs, -1) < 0;
    if (verdict.first) m_fixTrack.Forget();
    if (verdict.first || verdict.longGap || timeBack) m_sounderPhase.Forget();
    // Out of a rest the boat moved off when nothing tells, and across a stall nothing timed
    // whether it kept the speed the link's cadence times a step by: no way for the latency.
    const bool wayUnknown =
        verdict.restEnded.has_value() || (verdict.stallEnded && verdict.intervalMs <= 0);
    m_fixTrack.Add(fix, utcMs, verdict.intervalMs, verdict.first || verdict.longGap, verdict.rest,
                   readsSteady, wayUnknown);
    m_samplesAfterReadOffMs = m_samplesAfterValid && verdict.intervalMs > 0
                                  ? std::llabs(intervalReadMs - verdict.intervalMs)
                                  : -1;
    m_samplesAfterReadOnTime = m_fixTiming.LastReadOnTime() ? 1 : 0;
    m_samplesAfter = fix;
    m_samplesAfterValid = 1;
    m_samplesAfterOnTime = verdict.readsKeepTime ? 1 : 0;
    m_samplesAfterIntervalMs = verdict.intervalMs;
    m_samplesAfterUtcMs = m_fixTiming.StampsExact() ? utcMs : -1;
    m_intervalLastRead = tick;
    m_intervalLastWasDepth = 0;
    m_intervalInBurst = 0;
    m_intervalLongestGapMs = 0;
    // Each sample is placed once; the next depth starts the next interval's list.
    m_liveFromGps = 1;
    if (verdict.startHeld)
        m_startHeldPlaced.insert(m_startHeldPlaced.end(), placed.begin(), placed.end());
    else if (verdict.reachHeld) {
        m_reachHeld.placed.insert(m_reachHeld.placed.end(), placed.begin(), placed.end());
        if (!verdict.reachHeldGoesOn) m_reachHeld.firstPlaced = m_reachHeld.placed.size();
        // Up to the fix both readings claim, they put the depths apart; from it on, alike.
        if (verdict.reachHeldUntold) m_reachHeld.untold = m_reachHeld.placed.size();
    }
    else if (closesUntold && !verdict.restartFrom && !verdict.glitchDropped)
        m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(static_cast<uint64_t>(placed.size()));
    else
        StoreLiveSoundings(placed);

    const bool recentred = ConsiderLiveRecentre();
    if (!m_recentreBusy && !recentred && LiveFvConnected() && m_sideScan.LiveStepReady()) {
        const int h = (m_gridSize - 1) / 2;
        const CKvrData corner = LocalToLatLon(m_origin, -h, -h, 1);
        if (m_sideScan.m_liveDrawingOn) {
            // The live worker draws through the renderer (m_mosaicLock per batch) and posts
            // UWM_KVR_SSREDRAW to the frame when it drew.
            m_sideScan.m_mainFrame = m_enetLink.m_frame;
            m_sideScan.DrawLiveStep(m_enetLink.m_sonarFv, m_mosaicRows, m_gridSize, corner);
        }
        m_services.SetTimer(26, kSideScanStepMs);
    }
    if (!m_recentreBusy && !recentred) {
        if (m_mapExists && !m_mapJobBusy) {
            if (m_view3D) m_render3DPending = 1;
            RunMapJob(MAPJOB_LOCAL_UPDATE);
        } else if (m_view3D && !m_mapExists && !m_mapJobBusy) {
            m_render3DPending = 1;
            RunMapJob(MAPJOB_RENDER);
        }
    }
    if (pointsBefore >= 3 && !verdict.rest) live::SimplifyTrack(m_trackLog, m_trackAnchor);
    m_services.Invalidate();
    return 1;
}

bool CKelvorPCView::ConsiderLiveRecentre() {
    const int automation = m_genSet.m_automation;
    if (automation < 1 || m_filteringMap || !m_originValid) return false;
    const bool jobAllows = !m_mapJobBusy || (m_localJob && m_mapExists) || (m_view3D && !m_force2D);
    if (!jobAllows) return false;
    const IntPoint cell = LatLonToLocal(m_currentPos, m_origin, 1);
    const int limit = (4 * m_gridSize - 4) / 10;
    if (std::abs(cell.x) <= limit && std::abs(cell.y) <= limit) return false;

    m_browseMode = 0;
    if (automation >= 4) m_recentreAhead = 1;
    const bool newMap = automation == 2 || automation == 3 || automation == 5 || automation == 6;
    const bool newRange = automation == 3 || automation == 6;
    if (m_view3D) {
        m_view3D = 0;
        m_zoomStep = m_zoomBefore3D;
        if (newMap) {
            OnRecenter();
            if (newRange) {
                WaitForMapJob(kJobWaitMs);
                OnFindDepthRange();
            }
            WaitForMapJob(kJobWaitMs);
            m_pending3D = 1;
            RunMapJob(MAPJOB_CREATE);
            m_mapFiltered = m_genSet.m_preFilter != 0;
        } else {
            m_pending3D = 1;
            OnRecenter();
        }
    } else {
        OnRecenter();
        if (newRange) {
            WaitForMapJob(kJobWaitMs);
            OnFindDepthRange();
        }
        if (newMap) {
            WaitForMapJob(kJobWaitMs);
            RunMapJob(MAPJOB_CREATE);
            m_mapFiltered = m_genSet.m_preFilter != 0;
        }
    }
    if (m_enetLink.m_connected) {
        m_enetLink.m_sonarFv.m_firstFrame = 0;
        m_sideScan.ResetLiveStep();
    }
    return true;
}

intptr_t CKelvorPCView::OnVertData(intptr_t, intptr_t) {
    // The sentence is taken even when it is ignored, so the next message gets the next one.
    if (!m_nmeaComSet.TakeSentence(CNMEAComSet::SounderSlot)) return 1;
    if (m_enetLink.m_connected) return 0;
    double d = m_nmeaComSet.GetDepth();
    if (!(d > 0.05)) return 1;
    if (m_genSet.m_relPosZ > 0 && d != kNoDepth) d += m_genSet.m_relPosZ / 100.0;
    uint32_t tick = 0;
    m_nmeaComSet.StoredSentence(CNMEAComSet::SounderSlot, &tick);
    NoteIntervalRead(tick, true);
    m_fixTiming.NoteLine(tick);
    if (m_liveFromGps) {
        m_liveFromGps = 0;
        m_liveSoundings.clear();
    }
    if (d < 800.0 && m_logging) {
        CKvrData sample;
        sample.attr = static_cast<int32_t>(tick);
        sample.quality = 0;
        sample.depth = d;
        sample.aux1 = sample.aux2 = 0.0;
        m_liveSoundings.Add(sample);
    }
    if (d != kNoDepth && d < kNoDepth) {
        m_liveDepth = d;
        m_haveDepth = 1;
        m_services.SetTimer(1, kDepthTimeoutMs);
        m_readoutTexts[3] = m_metricDepth
                                ? uilang::LengthText(d, 1, uilang::LengthUnit::Metres)
                                : uilang::LengthText(d / 0.3048, 1, uilang::LengthUnit::Feet);
    } else {
        m_readoutTexts[3] = QStringLiteral("--");
    }
    return 1;
}

intptr_t CKelvorPCView::OnSpeedData(intptr_t, intptr_t) {
    if (!m_nmeaComSet.TakeSentence(CNMEAComSet::SpeedSlot)) return 1;
    uint32_t tick = 0;
    m_nmeaComSet.StoredSentence(CNMEAComSet::SpeedSlot, &tick);
    // Sent with the receiver's fix, right before or after its position: no line of the link's
    // own beat (NoteLine), only what the receiver says of the boat's speed.
    if (const std::optional<nmea::GroundSpeed> ground = m_nmeaComSet.GetGroundSpeed())
        m_fixTiming.NoteGroundSpeed(ground->mps, ground->courseDeg, tick, ground->utcMs);
    return 1;
}

intptr_t CKelvorPCView::OnTempData(intptr_t, intptr_t) {
    if (!m_nmeaComSet.TakeSentence(CNMEAComSet::TemperatureSlot)) return 1;
    const double t = m_nmeaComSet.GetTemperature();
    if (!(t > 0.01)) return 1;
    m_waterTemp.m_tempValid = 1;
    m_services.SetTimer(3, kTempTimeoutMs);
    m_readoutTexts[7] = live::WaterTempText(t, m_waterTemp.m_unitF != 0);
    if (m_waterTemp.CheckAlarms(t)) m_services.SetTimer(5, kAlarmPeriodMs);
    m_waterTemp.m_currentTemp = t;
    m_waterTemp.TrackRange();
    return 1;
}

intptr_t CKelvorPCView::OnHeadData(intptr_t wParam, intptr_t lParam) {
    double h = static_cast<double>(lParam) / 100.0;
    if (h <= -1.0 || h >= 370.0) return 1;
    if (h > 360.0) h -= 360.0;
    m_services.SetTimer(20, kHeadingTimeoutMs);
    m_haveHeading = 1;
    m_headingTick = static_cast<uint32_t>(wParam);
    m_sensorHeadingExact = h;
    m_sensorHeading = static_cast<float>(std::lround(h));
    return 1;
}

void CKelvorPCView::DrawLiveSounding(int count) {
    const CKelvorPCDoc* doc = GetDocument();
    if (!doc || count <= 0) return;
    std::lock_guard lock(m_viewLock);
    if (!MapBitmapsUsable() || m_mapDC.isNull()) return;
    CDC dc(m_mapDC);
    const int total = doc->m_soundings.GetSize();
    const int half = (m_gridSize - 1) / 2;
    const double low = m_genSet.m_minDepth, high = m_genSet.m_maxDepth;
    for (int i = std::max(0, total - count); i < total; ++i) {
        const CBvData& s = doc->m_soundings[i];
        double v = s.depth;
        if (m_tideCorr.m_mode >= 1) v += m_tideCorr.m_currentLevel;
        if (!m_metricDepth) v *= 3.28084;
        int cls = 0;
        if (v < low)
            cls = 0;
        else if (v >= high)
            cls = 19;
        else
            cls = static_cast<int>((v - low) * 20.0 / (high - low));
        const IntPoint p = BvDataToLocal(s, m_origin, 1);
        const COLORREF colour =
            RGB(m_depthColors.m_red[cls], m_depthColors.m_green[cls], m_depthColors.m_blue[cls]);
        dc.FillSolidRect(p.x + half - 1, p.y + half - 1, 3, 3, colour);
    }
    dc.SetBkColor(RGB(255, 255, 255));
}

void CKelvorPCView::NoteIntervalRead(uint32_t tick, bool depth, bool closingFix) {
    const int32_t gap = static_cast<int32_t>(tick - m_intervalLastRead); // ticks wrap at 2^32
    // A depth read right after a GPS line (the fix that opened the interval, a repeat, a
    // refused fix) was sent after it, perhaps in the same moment: a multiplexer hands lines of
    // two devices sent together over in one read. And one read right before the new fix that
    // closes the interval was sent before that (the line keeps the order). Only two depths
    // read together, or a depth and a repeat or refused fix after it, show a burst; where the
    // fixes around were read on time (as the fix before tells, or the one that closes the
    // interval), a depth's read tells when it was sent.
    const bool afterGpsLine = depth && !m_intervalLastWasDepth;
    if (m_samplesAfterValid && (depth || m_intervalLastWasDepth) && gap >= 0 &&
        gap < static_cast<int32_t>(live::kBurstReadMs) && !afterGpsLine && !closingFix)
        m_intervalInBurst = 1;
    m_intervalLongestGapMs = std::max(m_intervalLongestGapMs, gap);
    m_intervalLastRead = tick;
    m_intervalLastWasDepth = depth ? 1 : 0;
}

void CKelvorPCView::HoldDocumentWrites() {
    // Depths read since the last fix are changes the save question is about, though no fix
    // placed them yet (the document may have been saved since the last one): a Yes takes them in.
    // So are those a fix reached only as the boat gathers speed placed: the link stopping, it
    // stands.
    if (m_documentHolds++ == 0 && m_logging &&
        (!m_liveSoundings.empty() || !m_reachHeld.placed.empty() ||
         !m_reachHeld.startPlaced.empty()))
        if (CKelvorPCDoc* doc = GetDocument()) doc->SetModifiedFlag();
}

void CKelvorPCView::TakeInHeldSoundings() {
    if (m_documentHolds == 0) return;
    // The depths read since the last fix would be placed by the next one, which comes after
    // the answer: they are placed now; the program or its document closes.
    PlaceWaitingSamples(true);
    MoveHeldSoundingsIn();
}

void CKelvorPCView::CountStartHeldSoundings() {
    if (m_startHeldPlaced.empty()) return;
    m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(static_cast<uint64_t>(m_startHeldPlaced.size()));
    m_startHeldPlaced.clear();
}

void CKelvorPCView::StoreReachHeldSoundings() {
    std::vector<CBvData> placed;
    // The start that waited with them stands; what they placed up to the last fix both they
    // and the fix before them reach is counted: it left them untold.
    placed.swap(m_reachHeld.startPlaced);
    const size_t untold = std::min(m_reachHeld.untold, m_reachHeld.placed.size());
    if (untold > 0)
        m_nmeaComSet.m_showNmea.CountDepthsWithoutFix(static_cast<uint64_t>(untold));
    placed.insert(placed.end(),
                  m_reachHeld.placed.begin() + static_cast<std::ptrdiff_t>(untold),
                  m_reachHeld.placed.end());
    m_reachHeld = ReachHeld{};
    StoreLiveSoundings(placed);
}

void CKelvorPCView::WaitAgainBeforeGlitch(const CKvrData& glitch) {
    ReachHeld held = std::move(m_reachHeld);
    m_reachHeld = ReachHeld{};
    // What waited at each of the glitch's fixes was read after what waited before it, and
    // the refused fixes since its last after all of that.
    for (const CKvrData& s : held.later) held.soundings.Add(s);
    for (RefusedRead& r : m_refusedReads) r.samplesBefore += held.soundings.GetSize();
    held.refusedReads.insert(held.refusedReads.end(), m_refusedReads.begin(), m_refusedReads.end());
    m_refusedReads = std::move(held.refusedReads);
    // Read while logging, they wait for the next fix though logging stopped since.
    if (!m_logging && !held.soundings.empty())
        m_waitingKeptPastStop = 1;
    else
        m_waitingKeptPastStop = held.waitingKeptPastStop || m_waitingKeptPastStop;
    for (const CKvrData& s : m_liveSoundings) held.soundings.Add(s);
    m_liveSoundings = std::move(held.soundings);
    m_stillThereRead = StillThereRead{};
    // The glitch's own lines timed nothing of the boat's: the marks from the fix before it.
    m_intervalMarks = std::move(held.marks);
    m_samplesAfter = held.samplesAfter;
    m_samplesAfterValid = held.samplesAfterValid;
    m_samplesAfterOnTime = held.samplesAfterOnTime;
    m_samplesAfterReadOnTime = held.samplesAfterReadOnTime;
    m_samplesAfterIntervalMs = held.samplesAfterIntervalMs;
    m_samplesAfterReadOffMs = held.samplesAfterReadOffMs;
    m_samplesAfterUtcMs = held.samplesAfterUtcMs;
    m_intervalInBurst = m_intervalInBurst || held.intervalInBurst;
    m_intervalLongestGapMs = std::max(m_intervalLongestGapMs, held.intervalLongestGapMs);
    m_velocityEast = held.velocityEast;
    m_velocityNorth = held.velocityNorth;
    m_velocityValid = held.velocityValid;
    m_fixTrack = std::move(held.fixTrack);
    // Nor are its fixes points of the track.
    auto isGlitchFix = [&held, &glitch](const CKvrData& point) {
        if (point.lat == glitch.lat && point.lon == glitch.lon) return true;
        for (const CKvrData& f : held.fixes)
            if (f.lat == point.lat && f.lon == point.lon) return true;
        return false;
    };
    bool removed = false;
    while (m_trackLog.GetSize() > 0 && isGlitchFix(m_trackLog[m_trackLog.GetSize() - 1])) {
        m_trackLog.RemoveAt(m_trackLog.GetSize() - 1);
        removed = true;
    }
    if (removed) m_trackAnchor = std::min(held.trackAnchor, std::max(m_trackLog.GetSize() - 1, 0));
}

void CKelvorPCView::PlaceWaitingSamples(bool linkStops) {
    // No fix comes to confirm a start after a silence: what waits with it has no fix. Nor
    // comes one to show a fix reached only as the boat gathers speed a glitch: it stands.
    if (linkStops) {
        CountStartHeldSoundings();
        StoreReachHeldSoundings();
    }
    std::vector<CBvData> placed;
    if ((m_logging || m_waitingKeptPastStop) && !m_liveSoundings.empty()) {
        const CKvrData& newest = m_liveSoundings[m_liveSoundings.GetSize() - 1];
        std::optional<uint32_t> stillThereUntil;
        const live::FixTiming::Waiting waiting =
            m_samplesAfterValid
                ? m_fixTiming.WaitingAtFlush(static_cast<uint32_t>(newest.attr), linkStops,
                                             &stillThereUntil, m_fixTrack.CadenceMs())
                : live::FixTiming::Waiting::Count;
        // The timing's rest, its last line the last new fix (the rest's lines leave the track
        // and the fix the depths wait after as they were before it).
        const bool atRest = m_samplesAfterValid && m_fixTiming.AtRest();
        if (waiting == live::FixTiming::Waiting::Keep) {
            // A track start nothing confirmed: the next fix places them, or refuses it.
            m_waitingKeptPastStop = 1;
            return;
        }
        if (waiting == live::FixTiming::Waiting::Place) {
            // No fix after them comes in time: at the last fix, or along the velocity from it
            // as far as their reads say where they keep time; the velocity only while it holds,
            // and no further than the boat went had it slowed since as hard as a boat can.
            std::optional<live::Velocity> v;
            if (m_velocityValid &&
                m_fixTiming.VelocityHoldsAtRead(static_cast<uint32_t>(newest.attr)))
                v = live::Velocity{m_velocityEast, m_velocityNorth};
            live::PlacementInput in =
                LivePlacementFor(*this, m_samplesAfter, v, m_samplesAfter.quality);
            // A boat at rest goes nowhere: the depths read since lie at the rest, whenever they
            // were taken; the latency moves none of them back along the way it came by.
            if (atRest) in.behind.clear();
            if (const auto slowing = m_fixTiming.SlowingAtLastVelocity(); v && slowing) {
                in.slowingMps2 = slowing->mps2;
                in.velocitySpanMs = slowing->spanMs;
            }
            // The velocity is its pair's mean, the boat's speed at the pair's middle; the
            // receiver's speed over ground sent beside the last fix is the boat's there, where
            // the depths read since start from.
            const double mean = v ? std::hypot(v->east, v->north) : 0.0;
            if (const auto ground = m_fixTiming.GroundSpeedAtLastFix(); mean > 0.0 && ground) {
                v = live::Velocity{v->east / mean * *ground, v->north / mean * *ground};
                in.velocity = v;
                in.velocitySpanMs = 0; // the speed at the fix, not at a pair's middle
            }
            in.readsKeepTime = m_samplesAfterOnTime != 0 && !m_intervalInBurst;
            // The next fix was due a period after the last, though fixes lost before that one
            // made its own interval longer.
            const int64_t cadence = m_fixTrack.CadenceMs();
            in.intervalMs = cadence > 0 && m_samplesAfterIntervalMs > cadence
                                ? cadence
                                : m_samplesAfterIntervalMs;
            placed = PlaceCountingStale(*this, in, m_liveSoundings);
        } else {
            // Those read while the receiver still sent the last fix's position lie there.
            placed = PlaceAtLastFixCountRest(*this, stillThereUntil, atRest);
        }
    }
    m_liveSoundings.RemoveAll();
    m_intervalMarks.clear();
    m_stillThereRead = StillThereRead{};
    // The lines read together before now handed over depths placed now: they say nothing of
    // the depths read after, placed by their own reads where the fixes keep time.
    m_intervalInBurst = 0;
    for (RefusedRead& r : m_refusedReads) r.samplesBefore = 0; // none of those waits now
    m_waitingKeptPastStop = 0;
    // Placed at a track's start not yet confirmed (the link running): they wait with it.
    if (!linkStops && m_fixTiming.StartHeld())
        m_startHeldPlaced.insert(m_startHeldPlaced.end(), placed.begin(), placed.end());
    else
        StoreLiveSoundings(placed);
}

void CKelvorPCView::MoveHeldSoundingsIn() {
    const int count = m_heldSoundings.GetSize();
    CKelvorPCDoc* doc = GetDocument();
    if (count == 0 || !doc) {
        m_heldSoundings.RemoveAll();
        return;
    }
    for (int i = 0; i < count; ++i) doc->m_soundings.Add(m_heldSoundings[i]);
    doc->ClearHistory(); // no snapshot holds them: an Undo past them would drop them
    m_heldSoundings.RemoveAll();
    doc->SetModifiedFlag();
    m_docHasData = 1;
    if (!SkipsLiveDrawing(*this)) DrawLiveSounding(count);
    m_services.Invalidate();
}

void CKelvorPCView::ReleaseDocumentWrites() {
    if (m_documentHolds == 0 || --m_documentHolds > 0) return;
    MoveHeldSoundingsIn();
}

void CKelvorPCView::OnWaterTempSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    const bool ok =
        dialogs->EditWaterTemp(m_waterTemp, [this] { m_services.SetTimer(5, kAlarmPeriodMs); });
    if (ok) ExchangeSettings(false);
}

void CKelvorPCView::OnShiftData() {
    const CKelvorPCDoc* doc = GetDocument();
    if (!doc || doc->m_soundings.IsEmpty()) return;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    m_logging = 0;
    // A live fix in hand lands first: the dialog opens when timer 32 fires, and the user
    // interface stays live meanwhile.
    m_services.SetTimer(32, kShiftDataDelayMs);
}

void CKelvorPCView::OpenShiftData() {
    m_services.KillTimer(32);
    const CKelvorPCDoc* doc = GetDocument();
    if (!doc || doc->m_soundings.IsEmpty()) return;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    // The chart view moves the open document's positions and depths; its choices are hidden.
    m_shiftData.m_movePositions = 1;
    m_shiftData.m_moveDepths = 1;
    m_shiftData.m_moveAddedDepths = 0;
    m_shiftData.m_hideDataChoice = 1;
    m_shiftData.SetStepUnits(m_metricLengths != 0, m_metricDepth != 0);
    dialogs->ShowShiftData(m_shiftData, m_enetLink.m_window);
}

bool CKelvorPCView::LiveFvConnected() const {
    return m_enetLink.m_connected && m_enetLink.m_fvSelected;
}

intptr_t CKelvorPCView::OnSsRedraw(intptr_t, intptr_t) {
    {
        std::lock_guard lock(m_sideScan.m_mosaicLock);
        m_sideScan.m_shownState = m_sideScan.m_drawnState;
    }
    m_services.Invalidate();
    return 1;
}

namespace {

std::size_t RoundedRow(int length) {
    return static_cast<std::size_t>((length + 3) / 4 * 4);
}

} // namespace

bool CKelvorPCView::PrepareMosaicCanvas() {
    const int resolution = m_sideScan.m_resolution;
    const int factor = resolution >= 1 && resolution <= 5 ? 1 << resolution : 1;
    const int n = m_gridSize;
    const int w = m_sideScan.m_batchSide; // the batch canvas the renderer draws pings into
    const double needed =
        static_cast<double>(n) * factor * n * factor + static_cast<double>(w) * factor * w * factor;
    const uint64_t available = m_freeMemoryHook ? m_freeMemoryHook() : platform::AvailableMemory();
    auto refuse = [this] {
        m_services.GetPrompts().MessageBox(
            uilang::Text("You do not have enough memory for the current resolution setting.\n"
                         "Please reduce the sidescan resolution, or the size of the internal "
                         "map."));
        return false;
    };
    if (needed > static_cast<double>(available)) return refuse();
    // The drawing thread works on the batch canvas: it must not run while the canvases change.
    m_sideScan.StopDrawingThread();
    try {
        const int rows = (n - 1) * factor + 1;
        const int batchRows = (w - 1) * factor + 1;
        CMosaicRows mosaic(static_cast<std::size_t>(rows),
                           std::vector<uint8_t>(RoundedRow(rows), 0));
        CMosaicRows batch(static_cast<std::size_t>(batchRows),
                          std::vector<uint8_t>(RoundedRow(batchRows), 0));
        std::lock_guard lock(m_viewLock);
        std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
        m_mosaicRows = std::move(mosaic);
        m_sideScan.m_batchRows = std::move(batch);
    } catch (const std::bad_alloc&) {
        return refuse();
    }
    m_sideScan.m_mosaicFactor = factor;
    m_sideScan.m_mosaicReady = 1;
    m_sideScan.m_mosaicAllocated = 1;
    // The nearest-ping plane is one cell per grid cell, N x N.
    m_sideScan.m_secondPlane = m_sideScan.AllocNearestPlane(n) ? 1 : 0;
    return true;
}
