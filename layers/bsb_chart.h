// Scanned nautical charts in the BSB raster format (".kap", and ".NO1" whose bytes are shifted
// by 9): a text header ended by 0x1A, then run-length coded rows of palette indexes, then a
// table of big-endian row offsets whose own offset is in the file's last 4 bytes. Plain
// functions over one open chart; diagnostics go to the standard error stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct BsbImage {
    std::FILE* file = nullptr;
    int depth = 0;       //!< bits per pixel, from "IFM/" (1..7)
    float version = -1;  //!< from "VER/"
    int width = -1;      //!< pixels, from "RA="
    int height = -1;     //!< rows, from "RA="
    double xResolution = 0.0;
    double yResolution = 0.0;
    int colours = 0; //!< "RGB/" lines read
    //! The palette: colour index i of the header (1..255) at entry i - 1.
    uint8_t red[256] = {};
    uint8_t green[256] = {};
    uint8_t blue[256] = {};

    // The reader's own: the file's length, the row table once read, and a read buffer.
    int64_t fileSize = 0;
    bool tableRead = false;
    std::vector<uint32_t> rowOffsets; //!< the rows whose table entry lies inside the file
    int64_t bufferStart = 0; //!< file offset of buffer[0]
    std::size_t bufferPos = 0;
    std::size_t bufferLen = 0;
    std::vector<uint8_t> buffer;
};

//! Largest width and height a chart may state in its "RA=" tag.
inline constexpr int kBsbMaxSize = 65535;

//! The most bytes a chart's text header may have before its 0x1A. Real headers (the tags, a
//! palette of at most 255 colours, calibration points and border polygons) stay within tens of
//! kilobytes; a file without its 0x1A within this many bytes is refused, not held whole.
inline constexpr std::size_t kBsbMaxHeader = std::size_t(4) << 20;

//! Opens the chart and reads its header; 1 on success, 0 on failure (nothing left open). A
//! depth outside 1..7, a size outside 1..65535 or a header longer than kBsbMaxHeader fails.
int BsbOpen(const char* path, BsbImage* image);
//! Positions the chart at the data of `row` through the row table; 1 when done, 0 when the row,
//! the table or the row's offset lies outside the file.
int BsbSeekToRow(BsbImage* image, int row);
//! Decodes the row at the current position into `row` (width bytes, colour index - 1 each);
//! 1 when a full row was produced. A row up to 7 pixels short is filled with its last colour.
int BsbReadRow(BsbImage* image, uint8_t* row);
//! Closes the chart; 1.
int BsbClose(BsbImage* image);

//! Whether `path` names a shifted chart: its extension after the last separator is ".NO1" in
//! any letter case.
bool BsbIsShiftedName(const char* path);
