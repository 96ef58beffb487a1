// Pieces laid into a file at their offsets: only their bytes are written, as writing each on its
// own would, and a piece outside the file writes nothing.
#include "platform/random_access_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class WritePiecesTest : public ::testing::Test {
protected:
    platform::PrivateTempFolder folder{"marevo-pieces-"};
    std::string path = folder.Path() + "/file.bin";

    void Make(const Bytes& bytes) {
        platform::RemoveFile(path);
        ASSERT_TRUE(platform::WriteNewFile(path, bytes.data(), bytes.size()));
    }
    Bytes Read() const {
        platform::RandomAccessFile f;
        if (!f.Open(path)) return {};
        Bytes b(size_t(f.Size()));
        b.resize(f.ReadAt(0, b.data(), b.size()));
        return b;
    }
};

// A file of 9 MB: pieces at its first and last bytes, across pages and across the spans the
// file is mapped in, far apart and side by side.
TEST_F(WritePiecesTest, OnlyThePiecesBytesChangeAsIfWrittenOneByOne) {
    constexpr int64_t kSize = 9 << 20;
    Bytes original(static_cast<size_t>(kSize));
    for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t(i * 7 + (i >> 12));
    const std::vector<std::vector<int64_t>> layouts = {
        {0},
        {kSize - 12},
        {0, 4096 - 6, 8190, kSize - 12},
        {(4 << 20) - 5, (4 << 20) + 7, (8 << 20) - 1},
        {100, 112, 124, 136},
        {1027 - 12, 2 * 1027 - 12, 3 * 1027 - 12, 5000 * 1027 - 12, 8000 * 1027 - 12},
    };
    for (const auto& offsets : layouts) {
        SCOPED_TRACE(testing::Message() << offsets.size() << " pieces from " << offsets[0]);
        Make(original);
        Bytes expected = original;
        std::vector<Bytes> contents;
        for (size_t k = 0; k < offsets.size(); ++k) {
            Bytes c(12);
            for (size_t j = 0; j < c.size(); ++j) c[j] = uint8_t(0xA0 + k + j);
            std::copy(c.begin(), c.end(), expected.begin() + offsets[k]);
            contents.push_back(c);
        }
        std::vector<platform::FilePiece> pieces;
        for (size_t k = 0; k < offsets.size(); ++k)
            pieces.push_back({offsets[k], contents[k].data(), contents[k].size()});
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(platform::WritePiecesAt(fd, pieces.data(), pieces.size()));
        ::close(fd);
        EXPECT_TRUE(Read() == expected);
    }
}

// Pieces that do not lie in order within the file are refused before anything is written, and
// a file written so carries a new modification time, as after a write.
TEST_F(WritePiecesTest, PiecesOutsideTheFileOrOutOfOrderWriteNothing) {
    const Bytes original(10000, 0x55);
    const Bytes c(12, 0xEE);
    const struct {
        const char* what;
        std::vector<int64_t> offsets;
    } cases[] = {
        {"past the end", {0, 9990}},
        {"before the start", {-1, 100}},
        {"out of order", {500, 100}},
        {"overlapping", {100, 106}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Make(original);
        std::vector<platform::FilePiece> pieces;
        for (int64_t at : t.offsets) pieces.push_back({at, c.data(), c.size()});
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(platform::WritePiecesAt(fd, pieces.data(), pieces.size()));
        ::close(fd);
        EXPECT_TRUE(Read() == original);
    }
    Make(original);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const struct timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::futimens(fd, old), 0);
    const platform::FilePiece piece{20, c.data(), c.size()};
    EXPECT_TRUE(platform::WritePiecesAt(fd, &piece, 1));
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_GT(st.st_mtim.tv_sec, 1000);
}

} // namespace
