// The chart view's live-link commands and the handlers of the Ethernet link's socket messages.
#include "acquire/enet_link.h"
#include "acquire/nmea_com_set.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sockets.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

namespace {

//! GPS sentences from the Ethernet stream are passed on at most this often.
constexpr uint32_t kEnetGpsIntervalMs = 850;

} // namespace

void CKelvorPCView::AttachLiveLink(QObject* frame, QObject* window) {
    m_nmeaComSet.Attach(frame, &Services().GetPrompts(), &Services().GetClock());
    m_enetLink.Attach(frame, &Services().GetPrompts(), &Services().GetClock());
    m_enetLink.m_window = window;
}

void CKelvorPCView::OnNmeaComSettings() {
    ViewDialogs* dialogs = Services().Dialogs();
    if (!dialogs || !dialogs->EditLiveSources(m_nmeaComSet)) return;
    m_nmeaComSet.RefreshReaderConfig();
    ExchangeSettings(false);
}

void CKelvorPCView::OnShowNmea() {
    CShowNMEA& monitor = m_nmeaComSet.m_showNmea;
    monitor.m_running = 1;
    monitor.m_insertPos = 0;
    monitor.m_keptLines = 48;
    m_nmeaComSet.m_monitorOn = 1;
    if (ViewDialogs* dialogs = Services().Dialogs()) dialogs->ShowNmeaMonitor(monitor);
    m_nmeaComSet.m_monitorOn = 0;
}

intptr_t CKelvorPCView::OnEnetGps(intptr_t, intptr_t) {
    const int n = m_enetLink.ReceiveGps();
    if (!m_enetLink.OnGpsStream(n)) return 1;
    if (!m_nmeaComSet.VerifyChecksum(m_enetLink.m_lastGga)) return 1;
    const uint32_t now = Services().GetClock().TickCount();
    if (platform::TicksElapsed(m_nmeaComSet.m_lastGpsTick, now) <= kEnetGpsIntervalMs) return 1;
    m_nmeaComSet.StoreSentence(CNMEAComSet::GpsSlot, m_enetLink.m_lastGga, now);
    m_nmeaComSet.m_lastGpsTick = now;
    platform::PostMessage(m_enetLink.m_frame, UWM_KVR_GPSDATA, 0, 0);
    return 1;
}

namespace {

//! A control connection: anything but a plain read asks for the stream again; what the unit
//! sends is read and dropped.
void OnControlEvent(CEnetLink& link, int socket, intptr_t lParam, uint8_t* scratch,
                    void (CEnetLink::*sendStart)()) {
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

void CKelvorPCView::ProcessSonar2DStream(int n) {
    for (int type = m_enetLink.m_sonar2D.FeedBytes(n); type != -1;
         type = m_enetLink.m_sonar2D.FeedBytes(0)) {}
}

void CKelvorPCView::ProcessFvStream(int n) {
    for (int type = m_enetLink.m_sonarFv.FeedBytes(n); type != -1;
         type = m_enetLink.m_sonarFv.FeedBytes(0)) {}
}
