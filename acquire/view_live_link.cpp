// The chart view's live-link commands and the handlers of the Ethernet link's socket messages.
#include "acquire/enet_link.h"
#include "acquire/live_sonar.h"
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_sentences.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sockets.h"
#include "platform/unit_symbols.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <cmath>

namespace {

//! GPS sentences from the Ethernet stream are passed on at most this often.
constexpr uint32_t kEnetGpsIntervalMs = 850;
// Counted from the last sounding taken, because ProcessSonar2DStream sets timer 1 again each time
// it updates the live depth.
constexpr unsigned kViewLiveLinkDepthTimeoutMs = 5000; // timer 1

} // namespace

void CKelvorPCView::AttachLiveLink(QObject* frame, QObject* window) {
    m_nmeaComSet.Attach(frame, &Services().GetPrompts(), &Services().GetClock());
    m_enetLink.Attach(frame, &Services().GetPrompts(), &Services().GetClock());
    m_enetLink.m_window = window;
}

// Without dialogs, or when EditLiveSources returns false, neither the reader configuration nor the
// settings exchange runs.
void CKelvorPCView::OnNmeaComSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(Services());
    if (!dialogs || !dialogs->EditLiveSources(m_nmeaComSet)) return;
    m_nmeaComSet.RefreshReaderConfig();
    ExchangeSettings(false);
}

// m_monitorOn is 1 only while ShowNmeaMonitor runs, and OnEnetGps lists sentences only then. The
// monitor's fields are reset before the flag goes up, so no line lands in the state of an earlier
// showing.
void CKelvorPCView::OnShowNmea() {
    CShowNMEA& monitor = m_nmeaComSet.m_showNmea;
    monitor.m_running = 1;
    monitor.m_insertPos = 0;
    monitor.m_keptLines = 48;
    m_nmeaComSet.m_monitorOn = 1;
    if (ViewDialogs* dialogs = viewdialogs::DialogsFor(Services()))
        dialogs->ShowNmeaMonitor(monitor);
    m_nmeaComSet.m_monitorOn = 0;
}

// The tests run in a fixed order: listing, bytes, checksum, comma count, and the rate limit last.
// A bad sentence is therefore listed and counted under the first test it fails, and it never uses
// up the interval a good one could have had.
intptr_t CKelvorPCView::OnEnetGps(intptr_t, intptr_t) {
    const int n = m_enetLink.ReceiveGps();
    if (!m_enetLink.OnGpsStream(n)) return 1;
    // Dropped as the serial readers drop them, and counted in the monitor as theirs are.
    const std::string& gga = m_enetLink.m_lastGga;
    CShowNMEA& monitor = m_nmeaComSet.m_showNmea;
    if (m_nmeaComSet.m_monitorOn) monitor.AddLineA(gga); // listed as the readers list theirs
    if (!nmea::HasOnlySentenceBytes(gga)) {
        monitor.CountDropped(CShowNMEA::BadBytes);
        return 1;
    }
    if (!m_nmeaComSet.VerifyChecksum(gga)) {
        monitor.CountDropped(CShowNMEA::BadChecksum);
        return 1;
    }
    if (nmea::FieldCommas(gga) < nmea::CommasForPosition(nmea::PositionKind::Gga)) {
        monitor.CountDropped(CShowNMEA::CutShort);
        return 1;
    }
    const uint32_t now = Services().GetClock().TickCount();
    // With the last sentence at tick 10000, one at 10850 is dropped and one at 10851 passes. The
    // tick is stored before HandOver, so a refused hand-over also starts a new wait.
    if (platform::TicksElapsed(m_nmeaComSet.m_lastGpsTick, now) <= kEnetGpsIntervalMs) return 1;
    m_nmeaComSet.m_lastGpsTick = now;
    // The message carries no data; it only announces what HandOver has put in the GPS slot, so it
    // must follow a successful hand-over.
    if (m_nmeaComSet.HandOver(CNMEAComSet::GpsSlot, m_enetLink.m_lastGga, now))
        platform::PostMessage(m_enetLink.m_frame, UWM_KVR_GPSDATA, 0, 0);
    return 1;
}

namespace {

//! A control connection: anything but a plain read asks for the stream again; what the unit
//! sends is read and dropped.
void OnControlEvent(CEnetLink& link, int socket, intptr_t lParam, uint8_t* scratch,
                    void (CEnetLink::*sendStart)()) {
    // The whole lParam is compared, so a read event with an error code in its upper half also asks
    // for the stream again.
    if (lParam != platform::FD_READ) (link.*sendStart)();
    if (socket >= 0) platform::Receive(socket, scratch, CEnetLink::kScratchSize);
}

} // namespace

intptr_t CKelvorPCView::OnEnetSonar2D(intptr_t, intptr_t lParam) {
    OnControlEvent(m_enetLink, m_enetLink.m_control2D, lParam, m_enetLink.m_scratch2D.data(),
                   &CEnetLink::SendSonar2DStart);
    return 1;
}

intptr_t CKelvorPCView::OnEnetSonarFv(intptr_t, intptr_t lParam) {
    OnControlEvent(m_enetLink, m_enetLink.m_controlFv, lParam, m_enetLink.m_scratchFv.data(),
                   &CEnetLink::SendSonarFvStart);
    return 1;
}

intptr_t CKelvorPCView::OnEnetSonarUdp2D(intptr_t, intptr_t) {
    CEnetSonarBuffer& buffer = m_enetLink.m_sonar2D;
    const int n = platform::Receive(m_enetLink.m_stream2D, buffer.DatagramArea(),
                                    CEnetSonarBuffer::kDatagramArea);
    // The datagram was received straight into the buffer's own area, so AddDatagram needs only its
    // length. Parsing starts when it returns true; an empty or failed receive is ignored.
    if (n > 0 && buffer.AddDatagram(n)) ProcessSonar2DStream(buffer.FrameLength());
    return 1;
}

intptr_t CKelvorPCView::OnEnetSonarUdpFv(intptr_t, intptr_t) {
    CEnetSonarBuffer& buffer = m_enetLink.m_sonarFv;
    const int n = platform::Receive(m_enetLink.m_streamFv, buffer.DatagramArea(),
                                    CEnetSonarBuffer::kDatagramArea);
    // A side-looking ping without its own depth takes the 2D sonar's, else the live depth.
    const float substitute = m_enetLink.m_2DSelected && m_enetLink.m_connected
                                 ? m_enetLink.m_sonar2D.m_currentDepth
                                 : static_cast<float>(m_liveDepth);
    if (n > 0 && buffer.AddDatagram(n, substitute)) ProcessFvStream(buffer.FrameLength());
    return 1;
}

// FeedBytes(n) brings in the new bytes once; FeedBytes(0) then steps through what is already
// buffered until it returns -1. Each valid type 1 frame updates the bottom type, but only one per
// sounding interval becomes a sounding.
void CKelvorPCView::ProcessSonar2DStream(int n) {
    CEnetSonarBuffer& buffer = m_enetLink.m_sonar2D;
    for (int type = buffer.FeedBytes(n); type != -1; type = buffer.FeedBytes(0)) {
        if (type != 1) continue;
        const double depth = livesonar::FrameDepth(buffer);
        // OnEnetSonarUdpFv reads this as its substitute depth. It is stored ahead of the interval
        // test, so it is fresher than m_liveDepth, and it lacks the offset added below.
        buffer.m_currentDepth = static_cast<float>(depth);
        // NaN fails both comparisons and stops as well; the frames left wait for the next call.
        if (!(depth > 0.0 && depth < livesonar::kMaxDepth)) return;
        livesonar::UpdateBottomType(buffer, depth, m_bottomType.m_btSaltWater != 0,
                                    m_bottomType.m_btGlobalGain);

        const uint32_t now = Services().GetClock().TickCount();
        // The interval must not be negative: cast to unsigned it would become huge and hold back
        // nearly every sounding.
        if (platform::TicksElapsed(buffer.m_lastSoundingTick, now) <=
            static_cast<uint32_t>(buffer.m_soundingInterval))
            continue;
        buffer.m_lastSoundingTick = now;
        double d = depth;
        // The offset is in centimetres and counts only when positive: a depth of 4.2 m with
        // m_relPosZ 35 gives 4.55 m.
        if (m_genSet.m_relPosZ > 0) d += m_genSet.m_relPosZ / 100.0;
        // The first sonar sounding after a spell of GPS-fed depths empties the list, so that it
        // never mixes the two sources.
        if (m_liveFromGps) {
            m_liveFromGps = 0;
            m_liveSoundings.clear();
        }
        // The offset can lift d to the maximum or beyond; such a depth is not logged but is still
        // shown as the live depth.
        if (d < livesonar::kMaxDepth && m_logging) {
            CKvrData sample;
            // The tick count goes into a signed field and turns negative in its upper half, so
            // convert it back to unsigned before comparing times.
            sample.attr = static_cast<int32_t>(now);
            sample.quality = 0;
            sample.depth = d;
            sample.aux1 = buffer.m_hardness.Sample();
            sample.aux2 = buffer.m_vegetation.Sample();
            m_liveSoundings.Add(sample);
        }
        m_liveDepth = d;
        m_haveDepth = 1;
        Services().SetTimer(1, kViewLiveLinkDepthTimeoutMs);
        m_readoutTexts[3] = m_metricDepth
                                ? uilang::LengthText(d, 1, uilang::LengthUnit::Metres)
                                : uilang::LengthText(d / 0.3048, 1, uilang::LengthUnit::Feet);
    }
}

// Works one frame behind: a ping is added when the next type 3 frame arrives, because AddPing
// takes the samples of both the previous frame and the new one.
void CKelvorPCView::ProcessFvStream(int n) {
    CEnetSonarBuffer& buffer = m_enetLink.m_sonarFv;
    for (int type = buffer.FeedBytes(n); type != -1; type = buffer.FeedBytes(0)) {
        if (type != 2 && type != 3) continue;
        const uint32_t now = Services().GetClock().TickCount();
        const uint32_t time = livesonar::FvPingTime(buffer, type, now);
        // Types 2 and 3 are both stamped, before any test can skip the frame, so that the next
        // frame finds its predecessor even while live side scan is off.
        const int prev = livesonar::StampFvFrame(buffer, time);
        // A live step that lost the stream takes it up again here.
        int lost = 0;
        // Only a value of 0 is replaced by the new mark; a frame position the live step still
        // holds stays as it is.
        m_sideScan.m_liveFrame.compare_exchange_strong(lost, buffer.m_mark);
        if (!m_sideScan.m_live || type != 3 || prev <= 0) continue;

        CKvrData pos;
        if (m_velocityValid) {
            pos = m_currentPos;
            if (m_sideScan.m_antennaOffsetOn) {
                const double c = m_heading * 3.14 / 180.0;
                const double f = m_sideScan.m_antennaForwardCm;
                const double s = m_sideScan.m_antennaSidewaysCm;
                // Moves the antenna's position back along the heading by f and to its left by s.
                // Heading 90, f 200 and s 100 raise the latitude by about 100 / 11112000, or
                // 0.000009 degrees, and take the 200 off the longitude.
                pos.lat = pos.lat - f * std::cos(c) / 11112000.0 + s * std::sin(c) / 11112000.0;
                // Meridians draw together away from the equator, hence the cosine: at latitude 60
                // the same distance spans twice as many degrees of longitude.
                pos.lon = pos.lon - (f * std::sin(c) + s * std::cos(c)) /
                                        (std::cos(pos.lat * 3.14 / 180.0) * 11112000.0);
            }
        } else {
            // No real latitude is 1000, so a ping without a valid position is still added but can
            // be told apart.
            pos.lat = 1000.0;
        }
        const uint8_t* data = buffer.Data();
        const int prevLength = livesonar::FrameSamples(data, prev);
        // After a wrap the previous frame may be overwritten: its length must stay inside.
        if (prevLength <= 0 || prevLength > CEnetSonarBuffer::kDataSize - prev - 13) continue;
        pos.aux1 = m_heading;
        pos.aux2 = prevLength * livesonar::kSampleDepth;
        pos.depth = m_haveDepth ? m_liveDepth : 0.0;
        // Both sample pointers lead into the buffer's own storage, which later datagrams
        // overwrite. The time passed is the newer frame's.
        m_sideScan.m_rawSideScan.AddPing(
            2, pos, -1, static_cast<int>(time), livesonar::SamplesAt(data, prev), prevLength, false,
            livesonar::SamplesAt(data, buffer.m_mark), buffer.m_frameLength, false);
    }
}
