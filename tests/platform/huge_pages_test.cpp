// Huge-page advice on large blocks: the kernel records it on exactly the whole 2 MB pages of
// the block, and the list helpers keep what the lists hold.
#include "platform/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

bool KernelHasHugePages() {
    return QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
}

// The VmFlags of the mapping holding `address`, from /proc/self/smaps.
QString MappingFlagsAt(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        const int dash = line.indexOf('-'), space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.indexOf(':') > space) {
            bool ok1 = false, ok2 = false;
            const auto from = line.left(dash).toULongLong(&ok1, 16);
            const auto to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok1 && ok2 && from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return QString::fromLatin1(line.mid(8)).trimmed();
        }
    }
    return {};
}

bool AdvisedAt(const void* address) {
    return MappingFlagsAt(address).split(QLatin1Char(' ')).contains(QStringLiteral("hg"));
}

constexpr std::size_t kMb = std::size_t{1} << 20;

// A fresh anonymous mapping of its own, so that no advice given to memory earlier in the run
// can show through.
class FreshMapping {
public:
    explicit FreshMapping(std::size_t bytes) : m_bytes(bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    ~FreshMapping() {
        if (m_base) munmap(m_base, m_bytes);
    }
    FreshMapping(const FreshMapping&) = delete;
    FreshMapping& operator=(const FreshMapping&) = delete;
    //! The first 2 MB boundary inside the mapping.
    char* Boundary() const {
        const auto base = reinterpret_cast<std::uintptr_t>(m_base);
        return reinterpret_cast<char*>((base + 2 * kMb - 1) & ~(2 * kMb - 1));
    }
    bool Ok() const { return m_base != nullptr; }

private:
    std::size_t m_bytes;
    char* m_base = nullptr;
};

TEST(HugePages, TheAdviceCoversTheWholeHugePagesOfABlockAndNothingAroundThem) {
    if (!KernelHasHugePages()) GTEST_SKIP() << "the kernel has no transparent huge pages";
    // A block that starts 4 KB past a 2 MB boundary: its first and last partial pages are not
    // the block's alone, so only the pages in between may be advised.
    const FreshMapping memory(16 * kMb);
    ASSERT_TRUE(memory.Ok());
    char* const boundary = memory.Boundary();
    char* block = boundary + 4096;
    const std::size_t bytes = 8 * kMb;
    std::memset(block, 0x5A, bytes);

    ASSERT_TRUE(platform::AdviseHugePages(block, bytes));
    EXPECT_FALSE(AdvisedAt(block)) << "the partial page at the start";
    EXPECT_TRUE(AdvisedAt(boundary + 2 * kMb));
    EXPECT_TRUE(AdvisedAt(boundary + 8 * kMb - 1));
    EXPECT_FALSE(AdvisedAt(block + bytes - 1)) << "the partial page at the end";
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(block[i], 0x5A) << i;
}

TEST(HugePages, BlocksWithoutAWholeHugePageAreLeftAlone) {
    const FreshMapping memory(8 * kMb);
    ASSERT_TRUE(memory.Ok());
    char* const boundary = memory.Boundary();
    struct Case {
        const char* what;
        char* block;
        std::size_t bytes;
    } const cases[] = {
        {"no block", nullptr, 4 * kMb},
        {"smaller than a page", boundary, 2 * kMb - 1},
        {"two pages' worth across a boundary", boundary + 4096, 2 * kMb},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::AdviseHugePages(c.block, c.bytes)) << c.what;
        if (c.block && KernelHasHugePages()) {
            EXPECT_FALSE(AdvisedAt(c.block + 8192)) << c.what;
        }
    }
}

TEST(HugePages, ListsKeepTheirElementsAndTheirLargerBlock) {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < 1000; ++i) list.push_back(i * 7);
    platform::ReserveHugePages(list, 3'000'000);
    ASSERT_GE(list.capacity(), 3'000'000u);
    ASSERT_EQ(list.size(), 1000u);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)], i * 7);
    if (KernelHasHugePages()) {
        EXPECT_TRUE(AdvisedAt(list.data() + 1'000'000));
    }

    // A list with room keeps its block: what the last job touched stays in use.
    const int32_t* block = list.data();
    std::vector<int32_t> from(2'500'000, -1);
    from.back() = 42;
    platform::AssignHugePages(list, from);
    EXPECT_EQ(list.data(), block);
    EXPECT_EQ(list, from);

    // A list without room gets a new block holding the copy.
    std::vector<int32_t> small;
    platform::AssignHugePages(small, from);
    EXPECT_EQ(small, from);
}

TEST(HugePages, ReleasedListsKeepTheirBlockButNotItsMemory) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<int64_t> list(3'000'000, 7);
    const int64_t* block = list.data();
    const std::size_t capacity = list.capacity();
    // Whole pages of the block, from the first boundary inside it.
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::size_t pages = 64;
    const auto resident = [&] {
        std::vector<unsigned char> in(pages);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(start), pages * page, in.data()), 0);
        std::size_t count = 0;
        for (unsigned char c : in) count += c & 1u;
        return count;
    };
    ASSERT_EQ(resident(), pages);

    platform::ReleaseListPages(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), capacity);
    EXPECT_EQ(resident(), 0u);

    // Filled again in the same block, as the next job fills it.
    list.assign(capacity, -3);
    EXPECT_EQ(list.data(), block);
    EXPECT_EQ(list.front(), -3);
    EXPECT_EQ(list.back(), -3);
}

} // namespace
