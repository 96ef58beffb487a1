// The sonar lab's depth tools over the pings: the edge search and the bottom detector, which read
// each ping's samples from the open channel file in blocks over the machine's cores, and the
// smoothing of the depth line.
#include "sonar/sonar_lab.h"

#include "platform/random_access_file.h"
#include "sonar/bottom_detector.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan_math.h"
#include "sonar/sonar_lab_parts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using sonarlab::CommandProgress;

void CSonarLab::FrameRange(bool all, int* begin, int* end) const {
    if (all) {
        *begin = 0;
        *end = m_pingCount;
    } else {
        *begin = std::clamp(m_firstPing, 0, m_pingCount);
        *end = std::min(m_pingCount, *begin + std::max(0, m_visibleCount));
    }
}

namespace {

//! The pings that one thread works on, a contiguous run of the channel.
struct PingBlock {
    int from = 0, to = 0;
};

} // namespace

void CSonarLab::FillDrawn(size_t n, const std::function<void(size_t, size_t)>& fill) {
    // The memory a large channel's lists take is touched for the first time as they are filled,
    // which costs a good part of a second a gigabyte: the window is drawn between the parts.
    // The command goes on (a stop asked meanwhile stops it before its first ping is read).
    constexpr size_t kPart = 65536;
    CommandProgress drawn(m_progress, m_keepGoing, *m_clock, false);
    for (size_t from = 0; from < n; from += kPart) {
        if (from > 0) drawn.Show(int64_t(from), int64_t(n));
        fill(from, std::min(n, from + kPart));
    }
}

template <class Work>
bool CSonarLab::ForEachPingBlock(int first, int end, int lookBack, Work work) {
    if (first >= end || !m_file.isOpen()) return true;
    platform::RandomAccessFile file;
    if (!file.OpenDuplicate(m_file.handle())) return true;
    // Where each ping's samples start, from `first` on.
    std::vector<int64_t> offsets(size_t(end - first));
    int64_t at = SampleOffset(first);
    for (int i = first; i < end; ++i) {
        offsets[size_t(i - first)] = at;
        at += m_headerLength + int64_t(m_pings[i].attr);
    }
    const int pings = end - first;
    // Blocks of fewer pings than this are not worth a thread.
    constexpr int kBlockPings = 2048;
    // The machine's cores are asked (a read of a system file) only where more than one block
    // could use them.
    const int blocksMost = pings / kBlockPings;
    const int threads =
        blocksMost <= 1 ? 1
                        : std::clamp(std::min(sonarlog::ThreadsWanted(m_threads), blocksMost), 1, 64);
    // Several blocks a thread, taken in turn as the threads come free: a thread slowed by other
    // programs holds up no other.
    const int blockPings = threads == 1 ? pings : std::max(kBlockPings, pings / (threads * 8));
    std::atomic<int64_t> done{0};
    // Set when the user stops the command: every block ends at its next ping.
    std::atomic<bool> stop{false};
    CommandProgress progress(m_progress, m_keepGoing, *m_clock);
    const auto show = [&](int64_t sum) {
        if (!progress.Show(sum, pings)) stop.store(true, std::memory_order_relaxed);
    };
    // Asked once before the threads start: a command stopped at once reads nothing.
    show(0);
    const std::thread::id caller = std::this_thread::get_id();
    // A thread reads its blocks' pings (and the `lookBack` before each) in large pieces of its
    // own, no larger than the pings' bytes; a block stops at a ping the file no longer holds.
    const size_t pieceBytes = sonarlab::PieceBytes(at - offsets[0] + m_headerLength);
    std::vector<std::unique_ptr<uint8_t[]>> buffers(static_cast<size_t>(threads));
    sonarlog::ForEachPiece(
        pings, blockPings, threads,
        [&](int64_t blockFrom, int64_t blockTo, int slot) {
            const PingBlock block{first + int(blockFrom), first + int(blockTo)};
            std::unique_ptr<uint8_t[]>& buffer = buffers[size_t(slot)];
            if (!buffer) buffer = sonarlab::PieceBuffer(pieceBytes);
            sonarlog::WindowReader reader(file, buffer.get(), pieceBytes);
            const bool onCaller = std::this_thread::get_id() == caller;
            int counted = 0;
            work(block, std::max(first, block.from - lookBack), [&](int i) -> const uint8_t* {
                if (stop.load(std::memory_order_relaxed)) return nullptr;
                const uint8_t* s =
                    reader.At(offsets[size_t(i - first)], size_t(uint32_t(m_pings[i].attr)));
                if (i >= block.from && ++counted == 256) {
                    const int64_t sum =
                        done.fetch_add(counted, std::memory_order_relaxed) + counted;
                    counted = 0;
                    if (onCaller) show(sum);
                }
                return s;
            });
            done.fetch_add(counted, std::memory_order_relaxed);
        },
        [&] { show(done.load(std::memory_order_relaxed)); });
    m_stopped = progress.Stopped();
    return !m_stopped;
}

void CSonarLab::RefineDepthBySearch(bool all) {
    NoteDepthsChanged();
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    // Each ping on its own: its new depth depends on its samples and its depth only. The
    // results are kept aside and taken in once every block is done: the window is drawn from
    // the depth line meanwhile, and a stopped command leaves it as it was.
    const size_t n = size_t(std::max(0, end - begin));
    std::vector<double> found;
    found.reserve(n);
    FillDrawn(n, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) found.push_back(m_pings[begin + int(k)].aux1);
    });
    if (!ForEachPingBlock(begin, end, 0, [&](PingBlock block, int from, const auto& samples) {
            for (int i = from; i < block.to; ++i) {
                const uint8_t* s = samples(i);
                if (!s) return;
                const CKvrData& p = m_pings[i];
                const double depth = sidescan::FindBottomEdge(s, p.attr, 0, p.aux1, p.aux2, false);
                // Where the search finds no bottom for a ping without depth, it keeps none (the
                // search would give 0 m).
                if (!(p.aux1 == kNoDepth && depth <= 0.0)) found[size_t(i - begin)] = depth;
            }
        }))
        return;
    for (int i = begin; i < end; ++i) m_pings[i].aux1 = found[size_t(i - begin)];
    m_edited = 1;
}

void CSonarLab::RefineDepthByDetector(bool all, bool singlePing) {
    NoteDepthsChanged();
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    const size_t n = size_t(std::max(0, end - begin));
    // The results, a ping not read keeping its depth; moved back by the detector's delay.
    // What the threads detect ping by ping: the coarse depth and, at the tracker's estimate,
    // the refined one; `read` marks the pings read.
    std::vector<double> found, coarse, refined;
    std::vector<uint8_t> read;
    found.reserve(n);
    coarse.reserve(n);
    refined.reserve(n);
    read.reserve(n);
    FillDrawn(n, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) found.push_back(m_pings[begin + int(k)].aux1);
        coarse.resize(to);
        refined.resize(to);
        read.resize(to, 0);
    });
    constexpr int kLookBack = 4; // the tracker's estimate is the median of the last five pings
    const bool whole = ForEachPingBlock(begin, end, singlePing ? 0 : kLookBack,
                     [&](PingBlock block, int from, const auto& samples) {
        CBottomDetector tracker;
        // The ring as the whole run would hold it at `from`: the same slots, full past the
        // first five pings (the pings before `from` are read before they are used).
        tracker.m_ringIndex = (from - begin) % 5;
        tracker.m_ringFull = from - begin >= 5 ? 1 : 0;
        for (int i = from; i < block.to; ++i) {
            const uint8_t* s = samples(i);
            if (!s) return;
            const size_t k = size_t(i - begin);
            const CKvrData& p = m_pings[i];
            if (singlePing) {
                found[k] = DetectBottom(s, p.attr, 0, p.aux2, 0);
                read[k] = 1;
                continue;
            }
            const double c = DetectBottomSmoothed(s, p.attr, p.aux2, 0);
            const double estimate = tracker.AddCoarse(c);
            if (i < block.from) continue;
            coarse[k] = c;
            if (estimate >= 0.1) refined[k] = RefineBottomDepth(s, p.attr, 0, estimate, p.aux2, 0);
            read[k] = 1;
        }
    });
    // Stopped by the user: every depth stays as it was.
    if (!whole) return;
    if (!singlePing) {
        // The tracker over the detected depths in the pings' order, as far as they were read;
        // the window is drawn meanwhile (a gigabyte's pings take a tenth of a second), and the
        // command, its blocks all done, goes on to its end.
        CommandProgress drawn(m_progress, m_keepGoing, *m_clock, false);
        CBottomDetector tracker;
        for (size_t k = 0; k < n && read[k]; ++k) {
            if ((k & 0xFFFF) == 0xFFFF) drawn.Show(int64_t(k), int64_t(n));
            const double estimate = tracker.AddCoarse(coarse[k]);
            found[k] = estimate < 0.1 ? estimate : tracker.AddRefined(refined[k], 1);
        }
    } else {
        // Pings after one not read keep their depths, as when read in turn.
        const size_t unread = size_t(std::find(read.begin(), read.end(), 0) - read.begin());
        for (size_t k = unread; k < n; ++k) found[k] = m_pings[begin + int(k)].aux1;
    }
    const int shift = singlePing ? 2 : 4;
    for (int i = begin; i < end - shift; ++i)
        found[size_t(i - begin)] = found[size_t(i - begin + shift)];
    // 0 m is the detector's "no bottom found": the ping keeps the depth it had (none for a ping
    // without depth), as a 0 m saved for it would be a sounding nobody measured.
    for (int i = begin; i < end; ++i)
        if (found[size_t(i - begin)] > 0.0) m_pings[i].aux1 = found[size_t(i - begin)];
    m_edited = 1;
}

void CSonarLab::SmoothDepth(bool all, bool median) {
    NoteDepthsChanged();
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    // A ping without depth stays without one and is left out of its neighbours' filters: its
    // -1000 m is no depth to average.
    const auto none = [this](int i) { return m_pings[i].aux1 == kNoDepth; };
    if (median) {
        std::vector<double> copy(static_cast<size_t>(m_pingCount));
        for (int i = 0; i < m_pingCount; ++i) copy[size_t(i)] = m_pings[i].aux1;
        const int from = all ? 3 : std::max(begin, 3);
        const int to = all ? m_pingCount - 3 : std::min(m_pingCount - 3, end);
        for (int i = from; i < to; ++i) {
            if (none(i)) continue;
            double w[7];
            int k = 0;
            for (int j = i - 3; j <= i + 3; ++j)
                if (copy[size_t(j)] != kNoDepth) w[k++] = copy[size_t(j)];
            std::nth_element(w, w + k / 2, w + k);
            m_pings[i].aux1 = w[k / 2];
        }
    }
    for (int i = begin + 1; i <= end - 1; ++i)
        if (!none(i) && !none(i - 1))
            m_pings[i].aux1 = 0.7 * m_pings[i - 1].aux1 + 0.3 * m_pings[i].aux1;
    for (int i = end - 2; i >= begin; --i)
        if (!none(i) && !none(i + 1))
            m_pings[i].aux1 = 0.7 * m_pings[i + 1].aux1 + 0.3 * m_pings[i].aux1;
    m_edited = 1;
}
