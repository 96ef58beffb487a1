// The median-cut colour quantiser the chart card's image layer uses: pixels are split into at
// most 256 boxes, each split cutting the box with the widest channel range at its median, and
// every pixel takes its box's colour. Channels are the pixel's first three bytes (blue, green,
// red of a 32-bit 0xAARRGGBB word or of a BGR row).
//
// The pixels' colours are gathered into one array in which every box is a run: a split
// partitions its box's run in place and counts the channels of the smaller part only (the other
// part's counts are the difference). The splits form a tree through which each pixel finds its
// box at the end, so the time grows with the pixels, not faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBVUDWaitDlg;

class CMedianCut {
public:
    static constexpr int kMaxBoxes = 256;

    //! Sizes the box index for `count` pixels (65536 until set).
    void SetPixelCount(int count);
    //! 24 bits: rows of width x height pixels, `stride` bytes apart; anything else packed
    //! 32-bit pixels.
    void SetLayout(int bitsPerPixel, int width, int height, int stride);
    //! Progress after each split: (maximum colours x 10, boxes so far).
    void SetProgress(CBVUDWaitDlg* wait) { m_wait = wait; }
    //! Reduces the pixels in place to at most `maxColours` (1..256) colours; the number made.
    int Quantize(uint8_t* pixels, int maxColours);
    //! Replaces each of `count` table entries (0x00RRGGBB words) by the nearest palette colour
    //! (squared channel differences; the first of equally near colours wins).
    static void MapToPalette(uint32_t* table, int count, const uint32_t* palette, int size);
    //! The box colours of the last quantisation (channel 0 | channel 1 << 8 | channel 2 << 16).
    const std::vector<uint32_t>& Colours() const { return m_colours; }

private:
    struct Box {
        std::size_t begin = 0, end = 0; //!< its colours in m_values
        int lo[3] = {}, hi[3] = {}, range[3] = {};
    };
    //! A node of the split tree: a cut sending colours whose channel (at bit `shift`) is above
    //! `cut` to next[1] and the others to next[0], or a box, which leads to itself.
    struct Node {
        int box = -1;
        uint32_t shift = 0, cut = 255;
        int next[2] = {0, 0};
    };
    //! Adds the channels of m_values[begin, end) to three histograms of 256 bins, one after
    //! the other at `histograms`.
    void Count(std::size_t begin, std::size_t end, uint32_t* histograms) const;
    //! The lowest and highest used bin and the range of each channel of the box.
    void Bounds(int box);
    uint32_t* Histogram(int box, int channel) {
        return &m_histograms[(static_cast<std::size_t>(channel) * kMaxBoxes + box) * 256];
    }
    uint32_t ColourAt(std::size_t offset) const {
        return m_base[offset] | static_cast<uint32_t>(m_base[offset + 1]) << 8 |
               static_cast<uint32_t>(m_base[offset + 2]) << 16;
    }

    int m_pixelCount = 65536;
    int m_bits = 32;
    int m_width = 0, m_height = 0, m_stride = 0;
    CBVUDWaitDlg* m_wait = nullptr;
    const uint8_t* m_base = nullptr;
    std::vector<uint8_t> m_boxOf;       //!< box of every pixel
    std::vector<uint32_t> m_histograms; //!< 3 x 256 boxes x 256 bins
    std::vector<Box> m_boxes;
    std::vector<uint32_t> m_values; //!< the pixels' colours, channel 0 in the low byte
    std::vector<Node> m_tree;
    std::vector<uint32_t> m_colours;
};
