// The live step: at each new position fix the track is estimated from the ring of the four
// newest fixes (on the user-interface thread, which owns the ring), and a worker draws the
// Flankview pings that the Ethernet link has buffered since the last step, each placed by
// extrapolating the fixes to the ping's time, through the mosaic renderer.
//
// Threads: the worker reads only frames the link has published (CEnetSonarBuffer's
// m_publishedMark, stored last with release) and follows a frame's link only when a later frame
// is published, so every byte it reads was written before it looked. It writes the mosaic
// through MergeBatch (m_mosaicLock per batch), the frame cursor and the flags as atomics.
// It is one std::thread, always joined: by the next step, StartRun, StopDrawingThread,
// ResetLiveStep and the engine's end.
#include "acquire/enet_sonar_buffer.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kLiveTurnPi = 3.14;
constexpr int kMaxFramesPerStep = 200;
constexpr int kMinSamples = 100, kMaxSamples = 15000;

uint32_t U32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

float FloatAt(const uint8_t* p) {
    const uint32_t bits = U32At(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

//! b - a as a signed number of ms, from the unsigned tick difference.
double TickSpan(uint32_t a, uint32_t b) {
    return static_cast<double>(static_cast<int32_t>(b - a));
}

double Wrap360(double h) {
    for (int k = 0; k < 2 && h < 0; ++k) h += 360;
    for (int k = 0; k < 2 && h >= 360; ++k) h -= 360;
    return h;
}

//! A frame as the worker reads it; valid only when all of it lies inside the buffer.
struct Frame {
    int mark = 0;
    int type = 0;
    int samples = 0;
    uint32_t time = 0;
    float headingCorrection = 0, depth = 0;
    int32_t frequency = 0;
    const uint8_t* data = nullptr;
};

bool ReadFrame(const uint8_t* base, int mark, Frame& f) {
    constexpr int size = CEnetSonarBuffer::kDataSize;
    if (mark < 25 || mark > size - 13) return false;
    const int c = static_cast<int>(U32At(base + mark + 9));
    f.mark = mark;
    f.type = base[mark + 5];
    f.samples = c;
    if (c < 0 || c > size || mark + c + 50 > size) return true; // its length decides
    f.time = U32At(base + mark + c + 15);
    f.headingCorrection = FloatAt(base + mark + c + 19);
    f.depth = FloatAt(base + mark + c + 35);
    f.frequency = static_cast<int32_t>(U32At(base + mark + c + 46));
    f.data = base + mark + 13;
    return true;
}

} // namespace

void CSideScan::JoinLiveStep() {
    if (m_liveThread.joinable()) m_liveThread.join();
}

bool CSideScan::DrawLiveStep(const CEnetSonarBuffer& fv, CMosaicRows& rows, int n,
                             const CKvrData& corner) {
    if (m_liveRun.load() || m_liveRingCount < 4) return false;
    JoinLiveStep();

    // The estimate over the ring: D the oldest slot (the ring index), A the next, then B, C.
    const int i = m_liveRingNext;
    CKvrData& A = m_liveRing[static_cast<std::size_t>((i + 1) % 4)];
    CKvrData& B = m_liveRing[static_cast<std::size_t>((i + 2) % 4)];
    const CKvrData& C = m_liveRing[static_cast<std::size_t>((i + 3) % 4)];
    const CKvrData& D = m_liveRing[static_cast<std::size_t>(i)];
    if (m_liveResync.exchange(0)) {
        A.aux1 = A.lon;
        A.aux2 = A.lat;
        m_predictedHeading = A.depth;
    }
    const auto ta = static_cast<uint32_t>(A.attr);
    const double tB = static_cast<uint32_t>(static_cast<uint32_t>(B.attr) - ta);
    const double tC = static_cast<uint32_t>(static_cast<uint32_t>(C.attr) - ta);
    const double tD = static_cast<uint32_t>(ta - static_cast<uint32_t>(D.attr));
    const double denominator = 0.5 * tC * tC + tB * tB + 0.5 * tD * tD;
    auto slope = [&](double a, double b, double c, double d) {
        if (denominator <= 0) return 0.0;
        return (0.5 * tC * (c - a) + tB * (b - a) + 0.5 * tD * (a - d)) / denominator;
    };
    LiveEstimate e;
    e.lat = A.aux2;
    e.lon = A.aux1;
    e.latSlope = slope(A.aux2, B.lat, C.lat, D.lat);
    e.lonSlope = slope(A.aux1, B.lon, C.lon, D.lon);
    e.timeA = ta;
    e.timeNewest = static_cast<uint32_t>(C.attr);

    // Headings relative to the predicted one, across north.
    const double H = m_predictedHeading;
    auto relative = [H](double h) {
        if (H < 90 && h > 270) return h - 360 - H;
        if (H > 270 && h < 90) return h + 360 - H;
        return h - H;
    };
    const auto ha = static_cast<uint32_t>(A.quality);
    const double uB = TickSpan(ha, static_cast<uint32_t>(B.quality));
    const double uC = TickSpan(ha, static_cast<uint32_t>(C.quality));
    const double uD = TickSpan(ha, static_cast<uint32_t>(D.quality));
    const double hDenominator = uC * uC + uB * uB + 0.5 * uD * uD;
    e.heading = H;
    e.headingTimeA = ha;
    e.headingSlope = hDenominator > 0 ? (uC * relative(C.depth) + uB * relative(B.depth) +
                                         0.5 * uD * relative(D.depth)) /
                                            hDenominator
                                      : 0.0;
    // The fitted track follows the fixes; the prediction moves on to the newest fix.
    B.aux2 = A.aux2 + e.latSlope * tB;
    B.aux1 = A.aux1 + e.lonSlope * tB;
    m_predictedHeading = Wrap360(H + e.headingSlope * uC);

    m_liveEstimate = e;
    m_liveBuffer = &fv;
    m_liveRows = &rows;
    m_liveN = n;
    m_liveOrigin = corner;
    m_liveRun = 1;
    m_liveThread = std::thread([this] { DrawLiveFrames(); });
    return true;
}

bool CSideScan::DrawLiveFrames() {
    struct ClearBusy {
        CSideScan& s;
        ~ClearBusy() { s.m_liveRun = 0; }
    } clearBusy{*this};
    if (!m_liveBuffer || !m_liveRows) return false;
    const uint8_t* base = m_liveBuffer->Data();
    CMosaicRows& rows = *m_liveRows;
    const int n = m_liveN;
    const LiveEstimate& e = m_liveEstimate;
    int cursor = m_liveFrame.load();
    if (cursor == 0) return false;
    const int published = m_liveBuffer->m_publishedMark.load(std::memory_order_acquire);
    if (published == 0) return false;
    if (!m_mosaicExists.load()) ClearMosaic(rows, (n - 1) * std::max(1, m_mosaicFactor) + 1);

    // The renderer works on the samples in place: copies, made once per step.
    std::vector<uint8_t> port(kMaxSamples), stbd(kMaxSamples);
    auto resync = [&] {
        m_liveResync = 1;
        m_liveFrame = 0;
    };
    //! The frame linked from `mark`, when a later one is published; false at the end.
    auto next = [&](int mark, Frame& f) {
        if (mark == published) return false;
        if (mark < 0 || mark > CEnetSonarBuffer::kDataSize - 4) return false;
        return ReadFrame(base, static_cast<int>(U32At(base + mark)), f);
    };
    auto usable = [&](const Frame& f) {
        if (f.samples < kMinSamples || f.samples > kMaxSamples || !f.data) {
            resync();
            return false;
        }
        return true;
    };
    bool drew = false;
    int frames = 0;
    Frame f;
    while (frames < kMaxFramesPerStep && !m_liveDrawStop.load() && next(cursor, f)) {
        if (!usable(f)) return drew;
        if (TickSpan(e.timeNewest, f.time) >= 0) break; // not before the newest fix
        ++frames;
        Frame s;
        if (f.type != 2) {
            cursor = f.mark;
            continue;
        }
        // A port frame forms a ping with the starboard frame right behind it.
        if (!next(f.mark, s)) break; // its partner has not arrived: the next step takes both
        if (!usable(s)) return drew;
        if (s.type != 3) {
            cursor = f.mark;
            continue;
        }
        ++frames;
        cursor = s.mark;
        if (f.frequency < 250000 || f.frequency > 900000) {
            resync();
            return drew;
        }
        m_sonarKind = 2;
        m_frequencyClass = sonarlog::FrequencyClass(f.frequency);

        CKvrData ping;
        const double dt = TickSpan(e.timeA, f.time);
        ping.lat = e.lat + e.latSlope * dt;
        ping.lon = e.lon + e.lonSlope * dt;
        double heading = e.heading + e.headingSlope * TickSpan(e.headingTimeA, f.time);
        const double range = f.samples * sonarlog::kSampleMetres;
        ping.depth = f.depth;
        ping.attr = static_cast<int32_t>(f.time);
        if (m_scanUseXY) {
            constexpr double K = 11112000.0; // centimetres per degree of latitude
            const double klon = K * std::cos(ping.lat * kLiveTurnPi / 180);
            const double h = heading * kLiveTurnPi / 180;
            ping.lat -= (m_scanRelPosX * std::cos(h) - m_scanRelPosY * std::sin(h)) / K;
            ping.lon -= (m_scanRelPosX * std::sin(h) + m_scanRelPosY * std::cos(h)) / klon;
        }
        heading = Wrap360(heading + f.headingCorrection);
        ping.aux1 = heading;
        ping.aux2 = range;
        m_pingHeading = heading;
        m_pingRange = range;

        bool draw = true;
        if (m_limitDrawingRadius && m_limitRadiusVal > 0) {
            const double radius =
                m_metricDistance ? m_limitRadiusVal : m_limitRadiusVal * 0.3048;
            const double distance = Distance(ping, m_previousLivePing);
            double change = std::fabs(heading - m_previousLivePing.aux1);
            if (change > 180) change = 360 - change;
            if (distance > 0 && change / distance > 180 / (radius * kLiveTurnPi)) draw = false;
        }
        m_previousLivePing = ping;
        if (!draw) continue;
        std::memcpy(port.data(), f.data, static_cast<std::size_t>(f.samples));
        std::memcpy(stbd.data(), s.data, static_cast<std::size_t>(s.samples));
        DrawDualPing(rows, n, port.data(), f.samples, 0, false, 0, stbd.data(), s.samples, 0,
                     false, 1, ping, m_liveOrigin);
        drew = true;
        if (m_enableRawSidescan == 1) m_rawSideScan.AddPosition(ping);
    }
    m_liveFrame = cursor;
    if (drew) {
        m_newData = 1;
        {
            std::lock_guard lock(m_mosaicLock);
            ++m_drawnState[0];
            m_drawnState[1] = cursor;
        }
        platform::PostMessage(m_mainFrame, UWM_KVR_SSREDRAW, 0, 0);
    }
    return drew;
}
