#include "layers/median_cut.h"

#include "layers/bvud_wait.h"

#include <algorithm>

namespace {

constexpr int kBins = 256;

} // namespace

void CMedianCut::SetPixelCount(int count) {
    m_pixelCount = std::max(0, count);
    m_boxOf.assign(static_cast<size_t>(m_pixelCount), 0);
}

void CMedianCut::SetLayout(int bitsPerPixel, int width, int height, int stride) {
    m_bits = bitsPerPixel == 24 ? 24 : 32;
    m_width = width;
    m_height = height;
    m_stride = stride;
}

void CMedianCut::Rebuild(int b) {
    Box& box = m_boxes[static_cast<size_t>(b)];
    for (int ch = 0; ch < 3; ++ch) {
        uint32_t* h = &m_histograms[(static_cast<size_t>(ch) * kMaxBoxes + b) * kBins];
        std::fill(h, h + kBins, 0u);
        for (uint32_t offset : box.pixels) ++h[ChannelOf(offset, ch)];
        int lo = 0, hi = kBins - 1;
        while (lo < kBins && h[lo] == 0) ++lo;
        while (hi >= 0 && h[hi] == 0) --hi;
        if (lo > hi) lo = hi = 0;
        box.lo[ch] = lo;
        box.hi[ch] = hi;
        box.range[ch] = hi - lo + 1;
    }
}

int CMedianCut::Quantize(uint8_t* pixels, int maxColours) {
    const int n = std::clamp(maxColours, 1, kMaxBoxes);
    m_base = pixels;
    if (static_cast<int>(m_boxOf.size()) != m_pixelCount) SetPixelCount(m_pixelCount);
    m_histograms.assign(static_cast<size_t>(3) * kMaxBoxes * kBins, 0u);
    m_boxes.assign(1, Box());
    m_colours.clear();
    // Every pixel in box 0, by its byte offset.
    Box& first = m_boxes[0];
    if (m_bits == 24) {
        const int count = std::min(m_pixelCount, m_width * m_height);
        first.pixels.reserve(static_cast<size_t>(count));
        for (int y = 0, i = 0; y < m_height; ++y)
            for (int x = 0; x < m_width && i < count; ++x, ++i)
                first.pixels.push_back(static_cast<uint32_t>(y) * m_stride + x * 3u);
    } else {
        first.pixels.reserve(static_cast<size_t>(m_pixelCount));
        for (int i = 0; i < m_pixelCount; ++i) first.pixels.push_back(static_cast<uint32_t>(i) * 4u);
    }
    std::fill(m_boxOf.begin(), m_boxOf.end(), 0);
    if (first.pixels.empty()) return 0;
    Rebuild(0);

    for (int i = 1; i < n; ++i) {
        // The box with the widest channel range; the lower number on equal ranges.
        int best = -1, widest = 0;
        for (int b = 0; b < i; ++b) {
            const Box& box = m_boxes[static_cast<size_t>(b)];
            const int w = std::max({box.range[0], box.range[1], box.range[2]});
            if (w > widest) {
                widest = w;
                best = b;
            }
        }
        if (widest <= 1) break;
        Box& box = m_boxes[static_cast<size_t>(best)];
        const int* r = box.range;
        const int ch = r[0] >= r[1] && r[0] >= r[2] ? 0 : (r[1] >= r[0] && r[1] >= r[2] ? 1 : 2);
        const uint32_t* h = &m_histograms[(static_cast<size_t>(ch) * kMaxBoxes + best) * kBins];
        const uint64_t total = box.pixels.size();
        const uint64_t half = total / 2;
        const int lo = box.lo[ch], hi = box.hi[ch];
        int t = hi - 1;
        uint64_t sum = 0;
        for (int bin = lo; bin <= hi; ++bin) {
            sum += h[bin];
            if (sum > half) {
                t = bin;
                const uint64_t before = sum - h[bin];
                const uint64_t after = total - sum;
                if (bin > lo && after < before) t = bin - 1;
                if (t >= hi) t = hi - 1;
                break;
            }
        }
        // The pixels above the cut move to the new box i.
        Box moved;
        std::vector<uint32_t> kept;
        kept.reserve(box.pixels.size());
        for (uint32_t offset : box.pixels) {
            if (ChannelOf(offset, ch) > t)
                moved.pixels.push_back(offset);
            else
                kept.push_back(offset);
        }
        box.pixels.swap(kept);
        m_boxes.push_back(std::move(moved));
        Rebuild(best);
        Rebuild(i);
        if (m_wait) m_wait->SetProgress(n * 10, i);
    }

    const int boxes = static_cast<int>(m_boxes.size());
    m_colours.assign(static_cast<size_t>(boxes), 0u);
    for (int b = 0; b < boxes; ++b) {
        const Box& box = m_boxes[static_cast<size_t>(b)];
        const uint64_t half = box.pixels.size() / 2;
        uint32_t colour = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t* h = &m_histograms[(static_cast<size_t>(ch) * kMaxBoxes + b) * kBins];
            uint64_t sum = 0;
            int value = 0;
            for (int bin = box.lo[ch]; bin < kBins; ++bin) {
                sum += h[bin];
                if (sum > half) {
                    value = bin;
                    break;
                }
            }
            colour |= static_cast<uint32_t>(value) << (8 * ch);
        }
        m_colours[static_cast<size_t>(b)] = colour;
        for (uint32_t offset : box.pixels) {
            pixels[offset] = static_cast<uint8_t>(colour);
            pixels[offset + 1] = static_cast<uint8_t>(colour >> 8);
            pixels[offset + 2] = static_cast<uint8_t>(colour >> 16);
            const size_t index = m_bits == 24 ? 0 : offset / 4;
            if (m_bits != 24 && index < m_boxOf.size()) m_boxOf[index] = static_cast<uint8_t>(b);
        }
    }
    m_histograms.clear();
    m_histograms.shrink_to_fit();
    return boxes;
}

void CMedianCut::MapToPalette(uint32_t* table, int count, const uint32_t* palette, int size) {
    for (int i = 0; i < count; ++i) {
        const int r = (table[i] >> 16) & 255, g = (table[i] >> 8) & 255, b = table[i] & 255;
        int best = -1;
        int64_t bestDistance = 0;
        for (int k = 0; k < size; ++k) {
            const int dr = static_cast<int>((palette[k] >> 16) & 255) - r;
            const int dg = static_cast<int>((palette[k] >> 8) & 255) - g;
            const int db = static_cast<int>(palette[k] & 255) - b;
            const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
            if (best < 0 || d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        if (best >= 0) table[i] = (table[i] & 0xFF000000u) | (palette[best] & 0x00FFFFFFu);
    }
}
