// A small BSB chart writer for tests, benchmarks and fuzz seeds: a text header ended by 0x1A, a
// NUL and the depth byte, run-length coded rows (base-128 row numbers, counted from 1), the
// big-endian row table and its offset in the last 4 bytes. Rows are given as runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct BsbRun {
    int index; //!< colour index, 1 .. 2^depth - 1
    int count; //!< pixels
};

//! The bytes of one row: its number, its runs, the closing 0.
inline std::vector<uint8_t> EncodeBsbRow(int number, const std::vector<BsbRun>& runs, int depth) {
    std::vector<uint8_t> out;
    // The row number in base 128, most significant group first.
    std::vector<uint8_t> groups;
    uint32_t n = static_cast<uint32_t>(number);
    do {
        groups.push_back(static_cast<uint8_t>(n & 0x7F));
        n >>= 7;
    } while (n);
    for (std::size_t i = groups.size(); i-- > 0;)
        out.push_back(static_cast<uint8_t>(groups[i] | (i ? 0x80 : 0)));
    const int shift = 7 - depth;
    const uint32_t mask = depth >= 7 ? 0u : (1u << shift) - 1u;
    for (const BsbRun& r : runs) {
        uint32_t run = static_cast<uint32_t>(r.count - 1);
        int extra = 0;
        while ((run >> (7 * extra)) > mask) ++extra;
        uint8_t first = static_cast<uint8_t>((r.index << shift) | (run >> (7 * extra)));
        if (extra) first |= 0x80;
        out.push_back(first);
        for (int i = extra - 1; i >= 0; --i)
            out.push_back(static_cast<uint8_t>(((run >> (7 * i)) & 0x7F) | (i ? 0x80 : 0)));
    }
    out.push_back(0);
    return out;
}

struct BsbChart {
    int depth = 7;
    int width = 0;
    int height = 0;
    std::vector<std::string> header; //!< header lines, without line ends
    std::vector<std::vector<BsbRun>> rows;
    int dataDepth = -1; //!< the depth byte after the header; -1: `depth`
};

//! The whole file.
inline std::vector<uint8_t> WriteBsb(const BsbChart& chart) {
    std::vector<uint8_t> out;
    for (const std::string& line : chart.header) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    out.push_back(0x1A);
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(chart.dataDepth < 0 ? chart.depth : chart.dataDepth));
    std::vector<uint32_t> offsets;
    for (std::size_t y = 0; y < chart.rows.size(); ++y) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        const std::vector<uint8_t> row =
            EncodeBsbRow(static_cast<int>(y) + 1, chart.rows[y], chart.depth);
        out.insert(out.end(), row.begin(), row.end());
    }
    const uint32_t table = static_cast<uint32_t>(out.size());
    const auto bigEndian = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    for (uint32_t o : offsets) bigEndian(o);
    bigEndian(table);
    return out;
}

//! The bytes of the shifted (".NO1") form of a chart file.
inline std::vector<uint8_t> ShiftedBsb(std::vector<uint8_t> bytes) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(b + 9);
    return bytes;
}

//! A chart of width x height whose rows are runs of `runLength` pixels cycling through the
//! colours 1 .. 2^depth - 1, with a header naming the size, the depth and a grey palette.
inline BsbChart StripedBsb(int width, int height, int depth, int runLength) {
    BsbChart chart;
    chart.depth = depth;
    chart.width = width;
    chart.height = height;
    const int colours = (1 << depth) - 1;
    chart.header = {"VER/3.0", "BSB/NA=TEST,NU=1,RA=" + std::to_string(width) + "," +
                                   std::to_string(height) + ",DU=254"};
    for (int i = 1; i <= colours; ++i) {
        const int v = i * 255 / colours;
        chart.header.push_back("RGB/" + std::to_string(i) + "," + std::to_string(v) + "," +
                               std::to_string(255 - v) + "," + std::to_string(v / 2));
    }
    chart.header.push_back("IFM/" + std::to_string(depth));
    for (int y = 0; y < height; ++y) {
        std::vector<BsbRun> runs;
        int index = 1 + y % colours;
        for (int x = 0; x < width; x += runLength) {
            runs.push_back({index, std::min(runLength, width - x)});
            index = index % colours + 1;
        }
        chart.rows.push_back(std::move(runs));
    }
    return chart;
}

} // namespace testsupport
