#include "layers/bsb_chart.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kMaxHeaderLine = 1024;

//! The low bits of a run byte that start the run length, by depth.
constexpr uint8_t kRunMask[8] = {0, 63, 31, 15, 7, 3, 1, 0};

bool Refill(BsbImage* image) {
    image->bufferStart += static_cast<int64_t>(image->bufferLen);
    image->bufferPos = 0;
    image->bufferLen = std::fread(image->buffer.data(), 1, image->buffer.size(), image->file);
    return image->bufferLen > 0;
}

//! The next byte, or -1 at the end of the file.
inline int NextByte(BsbImage* image) {
    if (image->bufferPos >= image->bufferLen && !Refill(image)) return -1;
    return image->buffer[image->bufferPos++];
}

//! Moves to file offset `offset`; false when the stream refused.
bool SeekTo(BsbImage* image, int64_t offset) {
    // Within what was read last: only the read position moves.
    if (offset >= image->bufferStart &&
        offset < image->bufferStart + static_cast<int64_t>(image->bufferLen)) {
        image->bufferPos = static_cast<std::size_t>(offset - image->bufferStart);
        return true;
    }
    if (fseeko(image->file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    image->bufferStart = offset;
    image->bufferPos = image->bufferLen = 0;
    return true;
}

//! A big-endian 32-bit value at the current position; false at the end of the file.
bool ReadBigEndian(BsbImage* image, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int b = NextByte(image);
        if (b < 0) return false;
        v = (v << 8) | static_cast<uint32_t>(b);
    }
    *value = v;
    return true;
}

//! The leading integer after `prefix` in `text`; false when none starts there.
bool IntAfter(std::string_view text, std::size_t at, int* out) {
    int32_t v = 0;
    if (at > text.size() || platform::ParseIntPrefixC(text.substr(at), &v) == 0) return false;
    *out = v;
    return true;
}

//! Up to `count` comma-separated integers from `text`, as "%d,%d,..." would read them; the
//! number read.
int ReadInts(std::string_view text, int* values, int count) {
    int n = 0;
    std::size_t at = 0;
    while (n < count) {
        int32_t v = 0;
        const std::size_t used = platform::ParseIntPrefixC(text.substr(at), &v);
        if (used == 0) break;
        values[n++] = v;
        at += used;
        if (n == count) break;
        if (at >= text.size() || text[at] != ',') break;
        ++at;
    }
    return n;
}

void Fail(BsbImage* image) {
    if (image->file) std::fclose(image->file);
    image->file = nullptr;
}

//! Parses one header line into the record; false when a required value cannot be read.
bool ParseHeaderLine(std::string_view line, BsbImage* image) {
    if (line.substr(0, 4) == "RGB/") {
        int v[4];
        if (ReadInts(line.substr(4), v, 4) == 4 && v[0] >= 1 && v[0] <= 255) {
            image->red[v[0] - 1] = static_cast<uint8_t>(v[1]);
            image->green[v[0] - 1] = static_cast<uint8_t>(v[2]);
            image->blue[v[0] - 1] = static_cast<uint8_t>(v[3]);
            ++image->colours;
        }
    }
    if (const std::size_t ra = line.find("RA="); ra != std::string_view::npos) {
        int v[4];
        const int n = ReadInts(line.substr(ra + 3), v, 4);
        if (n == 4) {
            image->width = v[2];
            image->height = v[3];
        } else if (n >= 2) {
            image->width = v[0];
            image->height = v[1];
        } else {
            std::fprintf(stderr, "failed to read width,height from RA=\n");
            return false;
        }
    }
    if (const std::size_t dx = line.find("DX="); dx != std::string_view::npos) {
        if (platform::ParseDoublePrefixC(line.substr(dx + 3), &image->xResolution) == 0) {
            std::fprintf(stderr, "failed to read xresolution\n");
            return false;
        }
    }
    if (const std::size_t dy = line.find("DY="); dy != std::string_view::npos) {
        if (platform::ParseDoublePrefixC(line.substr(dy + 3), &image->yResolution) == 0) {
            std::fprintf(stderr, "failed to read yresolution\n");
            return false;
        }
    }
    if (line.substr(0, 4) == "IFM/") IntAfter(line, 4, &image->depth);
    if (line.substr(0, 4) == "VER/") {
        double v = 0.0;
        if (platform::ParseDoublePrefixC(line.substr(4), &v) > 0)
            image->version = static_cast<float>(v);
    }
    return true;
}

//! Opens the file itself, or for a shifted chart an unshifted copy in a temporary file.
std::FILE* OpenChartFile(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return nullptr;
    }
    if (!BsbIsShiftedName(path)) return in;
    std::FILE* copy = std::tmpfile();
    if (!copy) {
        std::perror("tmpfile()");
        std::fclose(in);
        return nullptr;
    }
    std::vector<uint8_t> block(kBufferSize);
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
        for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<uint8_t>(block[i] - 9);
        if (std::fwrite(block.data(), 1, n, copy) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (!ok || std::fflush(copy) != 0) {
        std::perror(path);
        std::fclose(copy);
        return nullptr;
    }
    std::rewind(copy);
    return copy;
}

} // namespace

bool BsbIsShiftedName(const char* path) {
    const std::string_view name(path);
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    const std::string_view ext = name.substr(dot);
    return ext.size() == 4 && (ext[1] == 'N' || ext[1] == 'n') && (ext[2] == 'O' || ext[2] == 'o') &&
           ext[3] == '1';
}

int BsbOpen(const char* path, BsbImage* image) {
    *image = BsbImage{};
    image->file = OpenChartFile(path);
    if (!image->file) return 0;
    image->buffer.resize(kBufferSize);

    if (fseeko(image->file, 0, SEEK_END) != 0) {
        std::perror(path);
        Fail(image);
        return 0;
    }
    image->fileSize = ftello(image->file);
    if (!SeekTo(image, 0)) {
        Fail(image);
        return 0;
    }

    // The header: every byte before the first 0x1A, at most kBsbMaxHeader of them.
    std::string header;
    int c;
    while ((c = NextByte(image)) >= 0 && c != 0x1A && header.size() <= kBsbMaxHeader)
        header.push_back(static_cast<char>(c));
    if (header.size() > kBsbMaxHeader) {
        std::fprintf(stderr, "malloc(%d) failed for text header - BSB file possibly corrupt\n",
                     static_cast<int>(header.size() + 1));
        Fail(image);
        return 0;
    }
    if (header.empty() || c != 0x1A) {
        Fail(image);
        return 0;
    }

    image->colours = 0;
    image->width = image->height = -1;
    image->version = -1;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::string_view line(header.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxHeaderLine) break;
        if (!ParseHeaderLine(line, image)) {
            Fail(image);
            return 0;
        }
    }
    if (image->width == -1 || image->height == -1) {
        std::fprintf(stderr, "Error: Could not read RA=%d,%d\n", image->width, image->height);
        Fail(image);
        return 0;
    }
    // The depth drives a shift and a mask, the size every allocation: both must be sane.
    if (image->depth < 1 || image->depth > 7) {
        std::fprintf(stderr, "Error: depth %d from IFM tag is not 1 to 7\n", image->depth);
        Fail(image);
        return 0;
    }
    if (image->width < 1 || image->width > kBsbMaxSize || image->height < 1 ||
        image->height > kBsbMaxSize) {
        std::fprintf(stderr, "Error: size %d x %d from RA= is not 1 to %d\n", image->width,
                     image->height, kBsbMaxSize);
        Fail(image);
        return 0;
    }

    // After the 0x1A: one byte, then the data's own depth.
    const int skipped = NextByte(image);
    const int depth = NextByte(image);
    if (skipped < 0 || depth < 0) {
        std::fprintf(stderr, "Error: BSB file ends after its header\n");
        Fail(image);
        return 0;
    }
    if (depth != image->depth)
        std::fprintf(stderr, "Warning: depth from IFM tag (%d) != depth from bitstream (%d)\n",
                     image->depth, depth);
    return 1;
}

namespace {

//! Reads the row table once: its offset from the file's last 4 bytes, then the entries that lie
//! inside the file (the others' rows cannot be sought).
void ReadRowTable(BsbImage* image) {
    image->tableRead = true;
    uint32_t table = 0;
    if (image->fileSize < 4 || !SeekTo(image, image->fileSize - 4) ||
        !ReadBigEndian(image, &table))
        return;
    const int64_t room = (image->fileSize - static_cast<int64_t>(table)) / 4;
    const int64_t count = std::min<int64_t>(image->height, std::max<int64_t>(room, 0));
    if (count <= 0 || !SeekTo(image, table)) return;
    image->rowOffsets.resize(static_cast<std::size_t>(count));
    for (uint32_t& offset : image->rowOffsets) {
        if (!ReadBigEndian(image, &offset)) {
            image->rowOffsets.clear();
            return;
        }
    }
}

} // namespace

int BsbSeekToRow(BsbImage* image, int row) {
    if (!image->file || row < 0 || row >= image->height) return 0;
    if (!image->tableRead) ReadRowTable(image);
    if (static_cast<std::size_t>(row) >= image->rowOffsets.size()) return 0;
    const uint32_t offset = image->rowOffsets[static_cast<std::size_t>(row)];
    if (static_cast<int64_t>(offset) >= image->fileSize) return 0;
    // Rows read in order follow each other: the next one is usually in the buffer already.
    return SeekTo(image, offset) ? 1 : 0;
}

int BsbReadRow(BsbImage* image, uint8_t* row) {
    if (!image->file || image->depth < 1 || image->depth > 7) return 0;
    const int width = image->width;
    const int shift = 7 - image->depth;
    const uint8_t mask = kRunMask[image->depth];

    // The row number, base 128; only its end matters here.
    uint32_t number = 0;
    int b;
    do {
        b = NextByte(image);
        if (b < 0) {
            std::fprintf(stderr, "Warning: EOF reading row %d\n", static_cast<int>(number));
            return 0;
        }
        number = number * 128 + static_cast<uint32_t>(b & 0x7F);
    } while (b & 0x80);

    int written = 0;
    uint8_t last = 0;
    for (;;) {
        b = NextByte(image);
        if (b < 0) {
            std::fprintf(stderr, "Warning: EOF reading row %d\n", static_cast<int>(number));
            return 0;
        }
        if (b == 0) break;
        const uint8_t value = static_cast<uint8_t>(((b & 0x7F) >> shift) - 1);
        uint64_t run = static_cast<uint64_t>(b & mask);
        while (b & 0x80) {
            b = NextByte(image);
            if (b < 0) {
                std::fprintf(stderr, "Warning: EOF reading row %d\n", static_cast<int>(number));
                return 0;
            }
            // Held below the width: a longer run is cut at the row's end anyway.
            run = std::min<uint64_t>(run * 128 + static_cast<uint64_t>(b & 0x7F), 1u << 20);
        }
        last = value;
        const int count = static_cast<int>(std::min<uint64_t>(run + 1, width - written));
        if (count == 1)
            row[written] = value;
        else
            std::memset(row + written, value, static_cast<std::size_t>(count));
        written += count;
    }
    if (written < width) {
        if (width - written > 7) {
            std::fprintf(stderr, "Warning: Short row for row %d written=%d width=%d\n",
                         static_cast<int>(number), written, width);
            return 0;
        }
        std::memset(row + written, last, static_cast<std::size_t>(width - written));
    }
    return 1;
}

int BsbClose(BsbImage* image) {
    if (image->file) std::fclose(image->file);
    image->file = nullptr;
    return 1;
}
