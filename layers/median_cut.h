// The median-cut colour quantiser the chart card's image layer uses: pixels are split into at
// most 256 boxes, each split cutting the box with the widest channel range at its median, and
// every pixel takes its box's colour. Channels are the pixel's first three bytes (blue, green,
// red of a 32-bit 0xAARRGGBB word or of a BGR row).
//
// Each box keeps its own list of pixels, so a split walks and rebuilds only the box it cuts.
#pragma once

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
        std::vector<uint32_t> pixels; //!< byte offsets of its pixels
        int lo[3] = {}, hi[3] = {}, range[3] = {};
    };
    void Rebuild(int box);
    int ChannelOf(uint32_t offset, int channel) const { return m_base[offset + channel]; }

    int m_pixelCount = 65536;
    int m_bits = 32;
    int m_width = 0, m_height = 0, m_stride = 0;
    CBVUDWaitDlg* m_wait = nullptr;
    const uint8_t* m_base = nullptr;
    std::vector<uint8_t> m_boxOf;         //!< box of every pixel
    std::vector<uint32_t> m_histograms;   //!< 3 x 256 boxes x 256 bins
    std::vector<Box> m_boxes;
    std::vector<uint32_t> m_colours;
};
