/*
 * Reduces an image to a small set of colours in place, and separately maps a colour table to a
 * given palette. Quantize gathers the pixels' colours, splits them box by box, picks one colour
 * for each box and then sends the pixels down the split tree to write the result. SetLayout and
 * SetPixelCount must describe the buffer before Quantize runs, since it is given no size itself.
 * The boxes, their histograms and the tree have to change together at each split.
 */
#include "layers/median_cut.h"

#include "layers/bvud_wait.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kBins = 256;

} // namespace

void CMedianCut::SetPixelCount(int count) {
    m_pixelCount = std::max(0, count);
    m_boxOf.assign(static_cast<size_t>(m_pixelCount), 0);
}

void CMedianCut::SetLayout(int bitsPerPixel, int width, int height, int stride) {
    // With 32 bits, Quantize goes by the pixel count alone and leaves width, height and stride
    // unused.
    m_bits = bitsPerPixel == 24 ? 24 : 32;
    m_width = width;
    m_height = height;
    m_stride = stride;
}

void CMedianCut::Count(std::size_t begin, std::size_t end, uint32_t* histograms) const {
    uint32_t* h0 = histograms;
    uint32_t* h1 = histograms + kBins;
    uint32_t* h2 = histograms + 2 * kBins;
    for (std::size_t k = begin; k < end; ++k) {
        const uint32_t c = m_values[k];
        ++h0[c & 255];
        ++h1[(c >> 8) & 255];
        // No mask is needed here because ColourAt leaves bits 24 to 31 zero; a value with them set
        // would index past the histogram.
        ++h2[c >> 16];
    }
}

void CMedianCut::Bounds(int b) {
    Box& box = m_boxes[static_cast<size_t>(b)];
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t* h = Histogram(b, ch);
        int lo = 0, hi = kBins - 1;
        while (lo < kBins && h[lo] == 0) ++lo;
        while (hi >= 0 && h[hi] == 0) --hi;
        // A histogram without counts ends with lo 256 and hi -1; both become 0, giving range 1,
        // which is never split.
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
    // Room for the largest number of boxes is made at once, so pointers from Histogram stay valid
    // while boxes are added.
    m_histograms.assign(static_cast<size_t>(3) * kMaxBoxes * kBins, 0u);
    m_boxes.assign(1, Box());
    m_colours.clear();
    // The root begins as a leaf: no channel value exceeds 255, so it leads back to itself until
    // the first split.
    m_tree.assign(1, Node{0, 0, 255, {0, 0}});
    // The pixels by byte offset: rows of a 24-bit image, else packed 32-bit words.
    std::vector<uint32_t> offsets;
    if (m_bits == 24) {
        const int count = std::min(m_pixelCount, m_width * m_height);
        offsets.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int y = 0, i = 0; y < m_height; ++y)
            for (int x = 0; x < m_width && i < count; ++x, ++i)
                offsets.push_back(static_cast<uint32_t>(y) * m_stride + x * 3u);
    }
    const size_t total =
        m_bits == 24 ? offsets.size() : static_cast<size_t>(std::max(m_pixelCount, 0));
    const auto offsetOf = [&](size_t k) { return m_bits == 24 ? size_t{offsets[k]} : k * 4; };
    m_values.clear();
    m_values.reserve(total);
    for (size_t k = 0; k < total; ++k) m_values.push_back(ColourAt(offsetOf(k)));
    std::fill(m_boxOf.begin(), m_boxOf.end(), 0);
    if (total == 0) {
        m_values.clear();
        return 0;
    }
    m_boxes[0].end = total;
    std::vector<uint32_t> counted(static_cast<size_t>(3) * kBins); // channel after channel
    Count(0, total, counted.data());
    for (int c = 0; c < 3; ++c)
        std::copy_n(&counted[static_cast<size_t>(c) * kBins], kBins, Histogram(0, c));
    Bounds(0);

    std::vector<int> leafOf{0};  // the tree node of each box
    std::vector<int> depthOf{0}; // of each tree node
    int deepest = 0;
    // Written before it is read: no zeros first.
    const std::unique_ptr<uint32_t[]> scratch = std::make_unique_for_overwrite<uint32_t[]>(total);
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
        // Each box then holds a single colour, so further splits would gain nothing; an image of 5
        // colours ends with at most 5 boxes however many were asked for.
        if (widest <= 1) break;
        Box& box = m_boxes[static_cast<size_t>(best)];
        const int* r = box.range;
        const int ch = r[0] >= r[1] && r[0] >= r[2] ? 0 : (r[1] >= r[0] && r[1] >= r[2] ? 1 : 2);
        const uint32_t* h = Histogram(best, ch);
        const uint64_t size = box.end - box.begin;
        const uint64_t half = size / 2;
        const int lo = box.lo[ch], hi = box.hi[ch];
        int t = hi - 1;
        uint64_t sum = 0;
        // The cut goes at the bin where the running count passes half, or one below when fewer
        // colours lie above that bin than under it. Counts of 2, 3 and 1 at 10, 20 and 30 give
        // size 6 and half 3; the sum passes it at 20 with 2 before and 1 after, so t is 19 and the
        // split is 2 to 4.
        for (int bin = lo; bin <= hi; ++bin) {
            sum += h[bin];
            if (sum > half) {
                t = bin;
                const uint64_t before = sum - h[bin];
                const uint64_t after = size - sum;
                if (bin > lo && after < before) t = bin - 1;
                // Keeping t below hi sends at least the colours in bin hi to the new box, while
                // those in bin lo stay in the old one, so neither part is empty.
                if (t >= hi) t = hi - 1;
                break;
            }
        }
        // The colours above the cut move to the new box i, at the end of the run.
        const int shift = 8 * ch;
        // Without a branch per colour: those kept are packed forward in place, those moved go
        // to the scratch array and follow them.
        size_t kept = box.begin, moving = 0;
        for (size_t k = box.begin; k < box.end; ++k) {
            const uint32_t c = m_values[k];
            const size_t above = ((c >> shift) & 255) > static_cast<uint32_t>(t) ? 1 : 0;
            // Both writes happen for each colour, but only the matching index advances. As kept
            // never passes k, no colour is overwritten before it is read.
            m_values[kept] = c;
            scratch[moving] = c;
            kept += 1 - above;
            moving += above;
        }
        std::copy_n(scratch.get(), moving, m_values.begin() + static_cast<std::ptrdiff_t>(kept));
        const size_t mid = kept;
        Box moved;
        moved.begin = mid;
        moved.end = box.end;
        box.end = moved.begin;
        // Count the smaller part; the other keeps the rest of the box's counts.
        const bool movedSmaller = moved.end - moved.begin <= box.end - box.begin;
        std::fill(counted.begin(), counted.end(), 0u);
        if (movedSmaller)
            Count(moved.begin, moved.end, counted.data());
        else
            Count(box.begin, box.end, counted.data());
        // This may move the vector's storage, so the reference box must not be used from here on.
        m_boxes.push_back(moved);
        for (int c = 0; c < 3; ++c) {
            uint32_t* kept = Histogram(best, c);
            uint32_t* above = Histogram(i, c);
            const uint32_t* part = &counted[static_cast<size_t>(c) * kBins];
            for (int bin = 0; bin < kBins; ++bin) {
                // The old box's histogram still holds the counts of both parts here, so rest has
                // to be taken before either is overwritten.
                const uint32_t rest = kept[bin] - part[bin];
                above[bin] = movedSmaller ? part[bin] : rest;
                kept[bin] = movedSmaller ? rest : part[bin];
            }
        }
        Bounds(best);
        Bounds(i);
        // The tree: box best's leaf becomes the cut between it and box i.
        const int node = leafOf[static_cast<size_t>(best)];
        const int below = static_cast<int>(m_tree.size());
        m_tree.push_back(Node{best, 0, 255, {below, below}});
        m_tree.push_back(Node{i, 0, 255, {below + 1, below + 1}});
        depthOf.resize(m_tree.size(), depthOf[static_cast<size_t>(node)] + 1);
        deepest = std::max(deepest, depthOf[static_cast<size_t>(node)] + 1);
        // The leaf is overwritten in place, so its parent's link still leads here and now reaches
        // both halves.
        m_tree[static_cast<size_t>(node)] =
            Node{-1, static_cast<uint32_t>(shift), static_cast<uint32_t>(t), {below, below + 1}};
        leafOf[static_cast<size_t>(best)] = below;
        leafOf.push_back(below + 1);
        if (m_wait) m_wait->SetProgress(n * 10, i);
    }

    const int boxes = static_cast<int>(m_boxes.size());
    m_colours.assign(static_cast<size_t>(boxes), 0u);
    for (int b = 0; b < boxes; ++b) {
        const Box& box = m_boxes[static_cast<size_t>(b)];
        const uint64_t half = (box.end - box.begin) / 2;
        uint32_t colour = 0;
        // Each channel takes its own median, so the result can be a colour that no pixel had. With
        // two pixels at 10 and 20, half is 1 and the first sum above it is at 20.
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t* h = Histogram(b, ch);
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
    }
    // Every pixel takes its box's colour, its box found by its own colour. Sixteen pixels go
    // down the tree side by side for as many steps as it is deep (a box leads to itself), so
    // that neither a branch nor a wait for the next node holds each step up.
    constexpr size_t kLanes = 16;
    for (size_t k0 = 0; k0 < total; k0 += kLanes) {
        const size_t lanes = std::min(kLanes, total - k0);
        uint32_t own[kLanes];
        int at[kLanes];
        for (size_t j = 0; j < lanes; ++j) {
            // The colours of the group are read before its pixels are overwritten below, as the
            // descent depends on them.
            own[j] = ColourAt(offsetOf(k0 + j));
            at[j] = 0;
        }
        for (int d = 0; d < deepest; ++d)
            for (size_t j = 0; j < lanes; ++j) {
                const Node& cut = m_tree[static_cast<size_t>(at[j])];
                at[j] = cut.next[((own[j] >> cut.shift) & 255) > cut.cut ? 1 : 0];
            }
        for (size_t j = 0; j < lanes; ++j) {
            const size_t k = k0 + j;
            const size_t offset = offsetOf(k);
            const int b = m_tree[static_cast<size_t>(at[j])].box;
            const uint32_t colour = m_colours[static_cast<size_t>(b)];
            pixels[offset] = static_cast<uint8_t>(colour);
            pixels[offset + 1] = static_cast<uint8_t>(colour >> 8);
            // The fourth byte of a 32-bit pixel is left as it was.
            pixels[offset + 2] = static_cast<uint8_t>(colour >> 16);
            if (m_bits != 24 && k < m_boxOf.size()) m_boxOf[k] = static_cast<uint8_t>(b);
        }
    }
    // The large work arrays are released, while m_colours stays for Colours().
    m_histograms.clear();
    m_histograms.shrink_to_fit();
    m_values.clear();
    m_values.shrink_to_fit();
    return boxes;
}

void CMedianCut::MapToPalette(uint32_t* table, int count, const uint32_t* palette, int size) {
    for (int i = 0; i < count; ++i) {
        const int r = (table[i] >> 16) & 255, g = (table[i] >> 8) & 255, b = table[i] & 255;
        // Stays -1 for an empty palette, which leaves the entry as it is.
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
        // The top byte is kept: 0x80F0F0F0 against black and white has distances 172800 and 675
        // and becomes 0x80FFFFFF.
        if (best >= 0) table[i] = (table[i] & 0xFF000000u) | (palette[best] & 0x00FFFFFFu);
    }
}
