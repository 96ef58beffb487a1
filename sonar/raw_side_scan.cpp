// The raw waterfall's ring, its settings and its image.
#include "sonar/raw_side_scan.h"

#include "platform/gdi_objects.h"
#include "platform/memory_info.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/color_scale.h"
#include "sonar/raw_side_scan_ruler.h"
#include "sonar/st_screen_buffer.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kTimeWindow = 10000;   // ms: a fix further off restarts the attach cursor
constexpr int kAttachWindow = 4000;  // ms: pings this much older than a fix take it
constexpr int kAttachWalk = 80;      // records looked at per fix
constexpr int kTrailer = 8;          // room kept after a record (the next one's back link)

// Subtracting as unsigned and converting back keeps the difference right when the tick count
// passes the int limit: later -2147483648 and earlier 2147483647 give 1. A plain signed
// subtraction would overflow there. The result is negative when the first argument is the older
// one.
int32_t TicksBetween(int later, int earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

} // namespace

// --- Settings -----------------------------------------------------------------------------

const settings::Table<CRawSideScan>& CRawSideScan::SettingsTable() {
    using namespace settings;
    using R = CRawSideScan;
    static const settings::Table<CRawSideScan> table{
        Integer("RawSSHeight", &R::m_heightStored, 5000),
        Flag("RawForcePause", &R::m_forcePause, 1),
        Flag("RawWptSlantCorr", &R::m_wptSlantCorr, 1),
        Integer("RawBufSize", &R::m_bufferSize, 0, Range{0, 2}),
        Flag("RawResample", &R::m_resample, 1),
    };
    return table;
}

void CRawSideScan::LoadSaveSettings(platform::Profile& profile, bool load) {
    if (load) {
        SettingsTable().Load(*this, profile);
        m_heightRatio = m_heightStored / 10000.0;
        // An out-of-range size becomes the smallest choice here, while the clamp in AllocateBuffer
        // would turn a 7 into 2.
        if (m_bufferSize < 0 || m_bufferSize > 2) m_bufferSize = 0;
    } else {
        // Rounding instead of truncating keeps a ratio that lands just below a whole number from
        // losing one unit at each save.
        m_heightStored = static_cast<int>(std::lround(m_heightRatio * 10000.0));
        SettingsTable().Save(*this, profile);
    }
}

// --- Record fields ------------------------------------------------------------------------

void CRawSideScan::WriteInt(int offset, int32_t v) {
    // Bytes are written one at a time, lowest first, because payload lengths are arbitrary and a
    // record can start at an unaligned offset. The caller holds the ring lock and makes sure the
    // four bytes lie inside the block.
    uint8_t* p = m_ring.get() + offset;
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void CRawSideScan::WriteDouble(int offset, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    uint8_t* p = m_ring.get() + offset;
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t CRawSideScan::ReadInt(int offset) const {
    const uint8_t* p = m_ring.get() + offset;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

double CRawSideScan::ReadDouble(int offset) const {
    const uint8_t* p = m_ring.get() + offset;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// The header holds the links at 0 and 4, five doubles from 8 to 47, then sample count, ping index
// and time at 48, 52 and 56. The offsets must match those AddPing writes. Nothing is checked here,
// so the offset has to be a live record.
CRawSideScan::RecordView CRawSideScan::ReadRecord(int o) const {
    RecordView r;
    r.prev = ReadInt(o);
    r.next = ReadInt(o + 4);
    r.depth = ReadDouble(o + 8);
    r.lat = ReadDouble(o + 16);
    r.lon = ReadDouble(o + 24);
    r.heading = ReadDouble(o + 32);
    r.range = ReadDouble(o + 40);
    r.n = ReadInt(o + 48);
    r.index = ReadInt(o + 52);
    r.time = ReadInt(o + 56);
    return r;
}

// This is the guard to pass before following a link or a remembered offset. With the oldest record
// at 3000 and the write position at 1000, offsets from 3000 up or below 1000 are inside. When the
// two are equal the ring is full, so the second form applies and accepts both parts.
bool CRawSideScan::IsLiveRecord(int offset) const {
    if (!m_ring || m_count <= 0 || offset < 0 || offset > m_capacity - kHeaderBytes) return false;
    // The records held run from the oldest to the write position, around the end once wrapped.
    const bool inside = m_oldest < m_writePos ? offset >= m_oldest && offset < m_writePos
                                              : offset >= m_oldest || offset < m_writePos;
    if (!inside) return false;
    const int n = ReadInt(offset + 48);
    // The count is limited first and then subtracted from the capacity, so a garbage value cannot
    // overflow the sum. In a dual record n is the length of one side.
    return n > 0 && n <= kMaxPayload && offset + kHeaderBytes <= m_capacity - n;
}

// Walks forward from the oldest record over m_count - 1 links. Each next link must lead to a live
// record whose back link returns, and the walk has to end exactly at the newest. An empty ring
// only needs m_newest to be -1.
bool CRawSideScan::RingConsistent() const {
    if (m_count == 0) return m_newest == -1;
    int o = m_oldest;
    for (int i = 1; i < m_count; ++i) {
        if (!IsLiveRecord(o)) return false;
        const int next = ReadInt(o + 4);
        if (!IsLiveRecord(next) || ReadInt(next) != o) return false;
        o = next;
    }
    return o == m_newest && IsLiveRecord(o);
}

// --- The ring -----------------------------------------------------------------------------

void CRawSideScan::AllocateBuffer() {
    static constexpr int kSizes[3] = {1 << 22, 1 << 24, 1 << 26};
    const int choice = std::clamp(m_bufferSize, 0, 2);
    int capacity = kSizes[choice];
    const uint64_t available = m_freeMemory ? m_freeMemory() : platform::AvailableMemory();
    // When memory is short, the smallest choice drops from 4 MB to 2 MB and both larger ones drop
    // to 4 MB.
    if (available < static_cast<uint64_t>(capacity)) {
        if (m_showMessage)
            m_showMessage(uilang::Text("You do not have enough memory for the target buffer "
                                       "size.\r\nA smaller buffer will be used."));
        capacity = choice == 0 ? 1 << 21 : 1 << 22;
    }
    // The block is made before the lock is taken: a delivering thread never waits for it.
    std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<std::size_t>(capacity)]());
    std::lock_guard<std::mutex> lock(m_ringLock);
    m_ring = std::move(block);
    m_capacity = capacity;
    m_bufferAllocated = 1;
    // Offsets into the old block mean nothing in the new one, so the ring is emptied before the
    // lock is released.
    EmptyRing();
}

// Only the bookkeeping is cleared; the sample bytes stay until overwritten. -1 means none, because
// 0 is a valid record offset. A layout of -1 lets the next ping choose the layout. A caller that
// shares the ring with other threads must hold the lock.
void CRawSideScan::EmptyRing() {
    m_writePos = 0;
    m_newest = -1;
    m_oldest = 0;
    m_count = 0;
    m_wrapped = 0;
    m_layout = -1;
    m_attachCursor = -1;
    m_paused = 0;
    m_pausedTop = -1;
}

void CRawSideScan::Reset() {
    // AllocateBuffer takes the ring lock itself, and a std::mutex cannot be locked twice by one
    // thread, so this call has to come before the lock below.
    if (!m_bufferAllocated) AllocateBuffer();
    std::lock_guard<std::mutex> lock(m_ringLock);
    m_rescalePending = 1;
    m_marks.clear();
    EmptyRing();
    // The drag flags stay: they belong to the user-interface thread, and a replay resets from
    // its own thread. A pan under way goes on over the new ring from its newest ping.
    m_lastPositionTime = 0;
}

// Needs at least one record and the lock. A cursor or paused view resting on the dropped record is
// released, because its bytes are about to be reused; the view then returns to the newest ping.
void CRawSideScan::DropOldest() {
    if (m_attachCursor == m_oldest) m_attachCursor = -1;
    if (m_pausedTop == m_oldest) {
        m_pausedTop = -1;
        m_paused = 0;
    }
    --m_count;
    if (m_count == 0) {
        m_newest = -1;
        m_oldest = m_writePos;
    } else {
        // The next link is read only while another record remains, since the newest record's link
        // does not lead to a successor.
        m_oldest = ReadInt(m_oldest + 4);
    }
}

// Appends one ping as a header plus samples and links it both ways. Layout 0 is port only, 1
// starboard only and 2 both. Unusable input is dropped silently. The order matters: wrap, free the
// space ahead, write the record, then move the write position and the newest and oldest offsets.
void CRawSideScan::AddPing(int layout, const CKvrData& position, int pingIndex, int time,
                           const uint8_t* port, int portCount, bool portReversed,
                           const uint8_t* stbd, int stbdCount, bool stbdReversed) {
    if (layout < 0 || layout > 2) return;
    const int pc = portCount - kDroppedSamples;
    const int sc = stbdCount - kDroppedSamples;
    const bool usesPort = layout != 1, usesStbd = layout != 0;
    if ((usesPort && (pc <= 0 || !port)) || (usesStbd && (sc <= 0 || !stbd))) return;
    const int n = layout == 0 ? pc : layout == 1 ? sc : std::max(pc, sc);
    // The sum is formed in 64 bits so that two large counts cannot wrap round and slip under the
    // limit.
    const int64_t given = layout == 2 ? int64_t{pc} + sc : n;
    if (given > kMaxPayload) return;
    // Both sides of a dual record hold n bytes, the shorter one padded at its outer end.
    const int payload = layout == 2 ? 2 * n : n;
    const int size = kHeaderBytes + payload;

    std::lock_guard<std::mutex> lock(m_ringLock);
    if (!m_ring || m_capacity < size + kTrailer) return;
    // The first ping after the ring is emptied fixes the layout, and pings of another layout are
    // ignored until it is emptied again, because the renderer uses one layout for all rows.
    if (m_layout < 0) m_layout = layout;
    if (layout != m_layout) return;

    // A record is never split across the end. With 1304 bytes left and a record of 2000, 2008 are
    // needed, so writing restarts at offset 0 and the tail stays unused.
    if (m_capacity - m_writePos < size + kTrailer) {
        if (m_newest >= 0) {
            WriteInt(m_newest + 4, 0);
            // This may overwrite the back link of an old record at the front. The dropping below
            // reads only next links, so it still works.
            WriteInt(0, m_newest);
        }
        // Records beyond the old write position are older than every record at the front.
        while (m_count > 0 && m_oldest >= m_writePos) DropOldest();
        m_writePos = 0;
        m_wrapped = 1;
        // Dropping the last record left m_oldest at the old write position, so it has to follow
        // the move to the front.
        if (m_count == 0) m_oldest = 0;
    }
    if (m_wrapped)
        for (;;) {
            // Records starting under the new one or its trailing back link go; one starting
            // right behind it stays.
            const int at = m_oldest - m_writePos;
            // With the write position at 1000 and a size of 500, an oldest record at 1400 or 1502
            // goes, while one at 1500 or 1504 stays. At 1500 the trailing link lands on that
            // record's own back link, which the renderer does not follow because it stops at the
            // oldest. A negative distance means nothing old lies ahead.
            if (m_count == 0 || at < 0 || at == size || at >= size + 4) break;
            DropOldest();
        }

    const int o = m_writePos;
    const int prev = m_count > 0 ? m_newest : -1;
    WriteInt(o, prev);
    WriteInt(o + 4, 0);
    WriteDouble(o + 8, position.depth);
    WriteDouble(o + 16, position.lat);
    WriteDouble(o + 24, position.lon);
    WriteDouble(o + 32, position.aux1);
    // The range shrinks with the dropped samples, so the distance per sample stays as it was.
    WriteDouble(o + 40, position.aux2 * n / (n + kDroppedSamples));
    WriteInt(o + 48, n);
    WriteInt(o + 52, pingIndex);
    WriteInt(o + 56, time);
    std::memset(m_ring.get() + o + 60, 0, kHeaderBytes - 60);
    uint8_t* s = m_ring.get() + o + kHeaderBytes;
    // Zeroing first supplies the padding. With 300 port and 500 starboard samples n is 500, and
    // port starts 200 bytes in, leaving its zeros at the outer end.
    std::memset(s, 0, static_cast<std::size_t>(payload));
    if (usesPort) {
        // Port right-aligned, outer end first.
        uint8_t* p = s + (n - pc);
        // The stored port side ends with the sample nearest the centre, so input that begins at
        // the centre is turned round and reversed input is copied straight.
        if (portReversed)
            std::memcpy(p, port, static_cast<std::size_t>(pc));
        else
            for (int i = 0; i < pc; ++i) p[i] = port[pc - 1 - i];
    }
    if (usesStbd) {
        uint8_t* q = s + (layout == 2 ? n : 0);
        // Starboard is stored from the centre outwards, the opposite of port, so here the reversed
        // input is the one turned round.
        if (stbdReversed)
            for (int i = 0; i < sc; ++i) q[i] = stbd[sc - 1 - i];
        else
            std::memcpy(q, stbd, static_cast<std::size_t>(sc));
    }
    // The previous record is linked last, which also replaces the placeholder 0 written to it on a
    // wrap.
    if (prev >= 0) WriteInt(prev + 4, o);
    m_writePos = o + size;
    WriteInt(m_writePos, o); // the back link of the record that comes next
    m_newest = o;
    if (m_count == 0) m_oldest = o;
    ++m_count;
}

// Gives a fix to pings recorded up to 4 seconds before it, walking forward from the cursor. For a
// fix at 10000, a ping at 5500 is passed over, those at 6000 and 9900 take it, and one at 10100
// ends the walk. The cursor stays on the last ping served, so a later fix can update that one
// again.
void CRawSideScan::AddPosition(const CKvrData& fix) {
    const int t = fix.attr;
    std::lock_guard<std::mutex> lock(m_ringLock);
    if (m_count == 0) return;
    // The live test must come first, because the last condition reads the time through the cursor.
    const bool stale = !IsLiveRecord(m_attachCursor) ||
                       TicksBetween(t, m_lastPositionTime) > kTimeWindow ||
                       TicksBetween(t, ReadInt(m_attachCursor + 56)) > kTimeWindow;
    if (stale) {
        // A restart only places the cursor on the newest ping; this fix is written to no record.
        m_attachCursor = m_newest;
        m_lastPositionTime = t;
        return;
    }
    int o = m_attachCursor;
    for (int i = 0; i < kAttachWalk; ++i) {
        const int dt = TicksBetween(t, ReadInt(o + 56));
        if (dt >= 0 && dt <= kAttachWindow) {
            WriteDouble(o + 8, fix.depth);
            WriteDouble(o + 16, fix.lat);
            WriteDouble(o + 24, fix.lon);
            WriteDouble(o + 32, fix.aux1);
            // A fix without a positive range leaves the ping's own range in place.
            if (fix.aux2 > 0) WriteDouble(o + 40, fix.aux2);
            m_attachCursor = o;
            m_lastPositionTime = t;
        }
        if (dt <= 0 || o == m_newest) break;
        const int next = ReadInt(o + 4);
        if (!IsLiveRecord(next)) break;
        o = next;
    }
}

// --- The image ----------------------------------------------------------------------------

void CRawSideScan::RenderWaterfall(CSTScreenBuffer& buffer) {
    const int w = buffer.Width(), h = buffer.Height();
    if (w <= 0 || h <= 0 || !buffer.Bits()) return;
    const int s = m_sensitivity ? *m_sensitivity : 50;
    const int c = m_contrast ? *m_contrast : 50;
    // Sensitivity sets the sample value that falls in the middle class. At 50 and 50 the base is
    // 102 and the factor 10/102, so samples 0, 102 and 204 give classes 0, 10 and 20. Each 25
    // steps of contrast multiply the slope by e.
    const double base = 2.0 * (101 - s);
    const double factor = std::exp((c - 50) / 25.0) * 10.0 / base;
    const CColorScale& colors = m_colors ? *m_colors : render::ScanTable(0);
    uint32_t classColor[21];
    for (int k = 0; k < 21; ++k)
        classColor[k] = uint32_t{colors.m_red[k]} << 16 | uint32_t{colors.m_green[k]} << 8 |
                        colors.m_blue[k];
    auto put = [&](int x, int y, uint32_t rgb) {
        buffer.SetPoint(x, y, static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                        static_cast<int>(rgb & 0xFF));
    };
    // White goes in first, so rows without a ping and pixels beyond a ping's range stay white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(x, y, 0xFFFFFF);

    std::lock_guard<std::mutex> lock(m_ringLock);
    if (m_count == 0 || !IsLiveRecord(m_newest)) return;
    if (m_rescalePending) {
        const double range = ReadDouble(m_newest + 40);
        if (range > 0) {
            // Fits the newest ping to the width. A dual ping of 50 m on 1000 pixels gives 0.1 m
            // per pixel and an offset of -50 at the left edge. Without a positive range the
            // request stays pending for a later draw.
            m_scale = (m_layout == 2 ? 2 * range : range) / w;
            m_offset = m_layout == 1 ? 0.0 : -range;
            m_rescalePending = 0;
        }
    }
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(m_scale > 0)) return;
    const int layout = m_layout;
    // Each row shows one ping, going back in time down the image, from the paused ping if it is
    // still held or else from the newest.
    int o = m_paused && IsLiveRecord(m_pausedTop) ? m_pausedTop : m_newest;
    for (int y = 0; y < h; ++y) {
        const int n = ReadInt(o + 48);
        const double range = ReadDouble(o + 40);
        const uint8_t* samples = Samples(o);
        if (range > 0) {
            const double perMetre = n / range;
            // Averaging starts when a pixel spans more than 1.5 samples. At 0.1 m per pixel and
            // 1000 samples over 50 m it spans 2.
            const bool average = m_resample && m_scale * perMetre > 1.5;
            // Signed sample coordinate k: k < 0 port (-1 next to the centre), k >= 0 starboard.
            auto sampleAt = [&](int k, int& value) {
                if (k < 0) {
                    // With n at 500, k of -1 reads byte 499, -500 reads byte 0, and -501 lies
                    // outside.
                    if (layout == 1 || -k > n) return false;
                    value = samples[n + k]; // port: outer end first, right-aligned
                    return true;
                }
                if (layout == 0 || k >= n) return false;
                value = samples[(layout == 2 ? n : 0) + k];
                return true;
            };
            for (int x = 0; x < w; ++x) {
                const double d = x * m_scale + m_offset;
                int value = 0;
                bool have = false;
                if (average) {
                    // Floor is needed instead of a cast, which would round -0.5 and 0.5 both to 0
                    // and mix the two sides at the centre. The end index is excluded, because the
                    // next pixel starts there.
                    const int k0 = static_cast<int>(std::floor(d * perMetre));
                    const int k1 = static_cast<int>(std::floor((d + m_scale) * perMetre));
                    int sum = 0, count = 0;
                    for (int k = k0; k < k1; ++k) {
                        int v;
                        if (sampleAt(k, v)) {
                            sum += v;
                            ++count;
                        }
                    }
                    if (count > 0) {
                        value = sum / count;
                        have = true;
                    }
                } else {
                    have = sampleAt(static_cast<int>(std::floor(d * perMetre)), value);
                }
                if (!have) continue;
                const int k = std::clamp(static_cast<int>(std::trunc((value - base) * factor + 10)),
                                         0, 20);
                put(x, y, classColor[k]);
            }
        }
        // The oldest record's back link may point at overwritten bytes, so the walk stops before
        // reading it.
        if (o == m_oldest) break;
        const int prev = ReadInt(o);
        if (!IsLiveRecord(prev)) break;
        o = prev;
    }
    const double centre = std::floor(-m_offset / m_scale);
    // A port-only image has its centre exactly at w, one past the last column, so that value is
    // accepted and drawn at w - 1.
    if (centre >= 0 && centre <= w) {
        const int cx = std::min(static_cast<int>(centre), w - 1);
        for (int y = 0; y < h; ++y) put(cx, y, 0);
    }
}

// Draws into an off-screen bitmap first. The ring lock is released when the inner call returns, so
// copying to the screen does not hold up arriving pings.
void CRawSideScan::RenderWaterfall(CDC* dc, int x, int y, int width, int height) {
    if (!dc || width <= 0 || height <= 0) return;
    CSTScreenBuffer buffer;
    if (!buffer.CreateBitmap(width, height)) return;
    RenderWaterfall(buffer);
    buffer.Draw(dc, x, y);
}

// Places ticks at whole multiples of the step in the display unit. For 1000 pixels at 0.1 m and an
// offset of -50 the span is 100 m, a seventh is 14.3 and the step 10. The tick at -50 falls on x 0
// and is left out; -40 lands on x 100.
std::vector<rawsidescan::RulerTick> rawsidescan::RulerTicks(int width, double scale,
                                                             double offset, bool metric) {
    std::vector<RulerTick> ticks;
    if (width <= 0 || !(scale > 0)) return ticks;
    const double unit = metric ? 1.0 : 0.3048;
    const int step = CRawSideScan::RulerStep(width * scale / unit / 7);
    const double first = std::ceil(offset / unit / step) * step;
    for (double v = first;; v += step) {
        const int x = static_cast<int>(std::lround((v * unit - offset) / scale));
        if (x > width) break;
        if (x < 20 || x > width - 20) continue;
        const int value = static_cast<int>(std::lround(v));
        ticks.push_back({x, uilang::LengthText(value, 0,
                                               metric ? uilang::LengthUnit::Metres
                                                      : uilang::LengthUnit::Feet)});
    }
    return ticks;
}

int CRawSideScan::Draw(CDC& dc, const IntRect& pane, int metric, int /*hover*/, int x, int y,
                       int feed) {
    // The unit has to be stored before the other overload runs, because the ruler and the read-out
    // take it from the member.
    m_metric = metric ? 1 : 0;
    Draw(dc, pane, IntPoint{x, y});
    return feed == 0 ? 1 : 0;
}

void CRawSideScan::Draw(CDC& dc, const IntRect& pane, IntPoint mouse) {
    const int width = pane.right - pane.left;
    const int imageTop = pane.top + 3;
    const int height = pane.bottom - imageTop;
    // Cleared on every draw, so the read-out is empty whenever the pointer is off the image.
    m_readout.clear();
    m_imageLeft = pane.left;
    m_imageTop = imageTop;
    m_imageWidth = std::max(width, 0);
    m_imageHeight = std::max(height, 0);
    if (width <= 0 || height <= 0) return;
    // The image comes before the ruler because rendering may set m_scale and m_offset, which the
    // ticks are computed from.
    if (m_bufferAllocated) RenderWaterfall(&dc, pane.left, imageTop, width, height);
    // The bar: a 3-pixel line in colour class 5 of the side-scan scale.
    const CColorScale& colors = m_colors ? *m_colors : render::ScanTable(0);
    CPen bar(PS_SOLID, 3, RGB(colors.m_red[5], colors.m_green[5], colors.m_blue[5]));
    CPen* oldPen = dc.SelectObject(&bar);
    dc.MoveTo(pane.left, pane.top + 1);
    dc.LineTo(pane.right, pane.top + 1);
    // The range ruler along it.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (const rawsidescan::RulerTick& t : rawsidescan::RulerTicks(width, m_scale, m_offset,
                                                                    m_metric != 0)) {
        const int x = pane.left + t.x;
        dc.MoveTo(x, imageTop);
        dc.LineTo(x, imageTop + 5);
        IntRect box{x - 40, imageTop + 5, x + 40, imageTop + 21};
        dc.DrawText(t.label, box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    // The old pen goes back before the local pens are destroyed, as GDI must not lose a pen that
    // is still selected.
    dc.SelectObject(oldPen);
    DrawMarks(dc);
    if (mouse.x >= pane.left && mouse.x < pane.right && mouse.y >= imageTop &&
        mouse.y < pane.bottom)
        DrawMeasurement(dc, mouse);
    dc.SetBkMode(oldMode);
}

void CRawSideScan::DrawMarks(CDC& dc) {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    for (const ShownMark& s : ShownMarks()) {
        int iconSet = 0, icon = -1;
        {
            std::lock_guard<std::mutex> lock(m_ringLock);
            // The lock is taken separately for each mark, and a reset from another thread may have
            // emptied the list since ShownMarks returned, so the index is tested again.
            if (s.index >= m_marks.size()) continue;
            const int w = WaypointOfMark(m_marks[s.index]);
            if (w >= 0) {
                const CKvrData& p = m_waypoints->m_positions[w];
                iconSet = static_cast<int>(p.aux1);
                icon = static_cast<int>(p.aux2);
            }
        }
        // Set 0 or icon -1, the values kept when no waypoint was found, fail this test and lead to
        // the flag.
        const bool hasIcon =
            m_waypoints && iconSet >= 1 &&
            iconSet < static_cast<int>(m_waypoints->m_iconDC.size()) &&
            !m_waypoints->m_iconDC[iconSet].isNull() && icon >= 0 &&
            icon < m_waypoints->m_iconSets[iconSet].count;
        if (hasIcon) {
            m_waypoints->DrawIcon(dc, s.at, iconSet, icon);
            continue;
        }
        // A small flag: the pole from the target up, the pennant to its right.
        const int x = s.at.x, y = s.at.y;
        dc.MoveTo(x, y);
        dc.LineTo(x, y - 14);
        dc.LineTo(x + 8, y - 11);
        dc.LineTo(x, y - 8);
    }
    dc.SelectObject(oldPen);
}

// Measures from the reference line if one is set, otherwise from the centre, where distances to
// port are negative. It relies on the image rectangle that Draw has just stored.
void CRawSideScan::DrawMeasurement(CDC& dc, IntPoint mouse) {
    const double unit = m_metric ? 1.0 : 0.3048;
    const double at = (mouse.x - m_imageLeft) * m_scale + m_offset;
    QString text;
    CPen magenta(PS_SOLID, 1, RGB(255, 0, 255));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&magenta);
    if (m_referenceSet) {
        const int rx =
            m_imageLeft + static_cast<int>(std::lround((m_referenceDistance - m_offset) / m_scale));
        dc.MoveTo(rx, m_imageTop);
        dc.LineTo(rx, m_imageTop + m_imageHeight);
        dc.MoveTo(mouse.x - 5, mouse.y);
        // LineTo leaves out its end pixel, so 6 here gives five pixels on either side of the
        // pointer.
        dc.LineTo(mouse.x + 6, mouse.y);
        dc.MoveTo(mouse.x, mouse.y - 5);
        dc.LineTo(mouse.x, mouse.y + 6);
        dc.MoveTo(rx, mouse.y);
        dc.LineTo(mouse.x, mouse.y);
        const double ref = m_referenceDistance;
        double depth = 0.0;
        bool ping = false;
        {
            std::lock_guard<std::mutex> lock(m_ringLock);
            const int o = RecordAtRowLocked(mouse.y - m_imageTop);
            if (o >= 0) {
                ping = true;
                depth = ReadDouble(o + 8);
            }
        }
        // A height needs the pointer on the same side as the reference and further out. That also
        // makes the distance non-zero, so the division below is defined.
        const bool beyond = ((at > 0 && ref >= 0) || (at < 0 && ref <= 0)) &&
                            std::abs(at) > std::abs(ref);
        if (beyond && ping) {
            // Similar triangles: reference at 24, pointer at 30 and depth 10 give 6 * 10 / 30 = 2.
            // To port both signs flip and the height stays positive, while the distance turns
            // negative.
            const double distance = at - ref, height = (at - ref) * depth / at;
            text = (m_metric ? uilang::Text("Distance to reference: %1m   Height: %2m")
                             : uilang::Text("Distance to reference: %1ft   Height: %2ft"))
                       .arg(uilang::DisplayNumber(distance / unit, 2),
                            uilang::DisplayNumber(height / unit, 2));
        } else {
            text = (m_metric ? uilang::Text("Distance to center: %1m")
                             : uilang::Text("Distance to center: %1ft"))
                       .arg(uilang::DisplayNumber((at - ref) / unit, 2));
        }
    } else {
        text = (m_metric ? uilang::Text("%1m from center") : uilang::Text("%1ft from center"))
                   .arg(uilang::DisplayNumber(at / unit, 2));
    }
    // The read-out box, 10 px right of and above the pointer, joined to it.
    dc.SelectObject(&black);
    const IntSize extent = dc.GetTextExtent(text);
    const int left = mouse.x + 10, bottom = mouse.y - 10;
    IntRect box{left, bottom - extent.cy - 4, left + extent.cx + 8, bottom};
    dc.MoveTo(mouse.x, mouse.y);
    dc.LineTo(left, bottom);
    // The fill comes before the frame and the text, which it would otherwise cover.
    dc.FillSolidRect(box, RGB(254, 254, 254));
    dc.MoveTo(box.left, box.top);
    dc.LineTo(box.right - 1, box.top);
    dc.LineTo(box.right - 1, box.bottom - 1);
    dc.LineTo(box.left, box.bottom - 1);
    dc.LineTo(box.left, box.top);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(box.left + 4, box.top + 2, text);
    dc.SelectObject(oldPen);
    m_readout = text;
}

// Turns a seventh of the visible span into a round step: 0.4 gives 1, 8.9 gives 8, 9 gives 10, 17
// gives 15, 87 gives 80 and 250 gives 200. The result is at least 1, so the tick loop always
// advances.
int CRawSideScan::RulerStep(double seventh) {
    if (seventh < 1) return 1;
    const int v = static_cast<int>(seventh);
    if (v <= 8) return v;
    if (v <= 15) return 10;
    if (v <= 19) return 15;
    if (v < 100) return v / 10 * 10;
    return v / 100 * 100;
}

// Removes the depth from a slant distance by Pythagoras and keeps the side's sign: -50 at depth 30
// becomes -40.
double CRawSideScan::GroundDistance(double slant, double depth, bool correct) {
    if (!correct) return slant;
    const double a = std::abs(slant), d = std::abs(depth);
    // A point no further than the depth counts as straight below; this also keeps the square root
    // from a negative argument.
    if (d >= a) return 0.0;
    return std::copysign(std::sqrt(a * a - d * d), slant);
}
