// Large blocks (map grids, map bitmaps, point lists) backed by transparent huge pages, so that
// the first write into a fresh block takes one fault per 2 MB instead of one per 4 KB page.
#pragma once

#include <cstddef>
#include <iterator>

namespace platform {

//! The page size the kernel backs an advised block with where it can.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

//! Asks the kernel to back the whole 2 MB-aligned pages inside [block, block + bytes) with
//! huge pages when they are first touched. Call it before the block is written. Blocks holding
//! no such page are left alone; the contents never change. False when the system refused or
//! there was nothing to advise.
bool AdviseHugePages(void* block, std::size_t bytes);

//! Gives the memory of the whole pages inside [block, block + bytes) back to the system while
//! the block stays allocated: they read as zeros afterwards and cost a fault each when next
//! written. For scratch that is dead until the next job, so that a later stage can use the
//! memory. False when nothing was released.
bool ReleasePages(void* block, std::size_t bytes);

//! Empties `list` and gives the memory of its block back (see ReleasePages); the list keeps
//! its capacity, so the next fill needs no new block.
template <class List>
void ReleaseListPages(List& list) {
    list.clear();
    ReleasePages(list.data(), list.capacity() * sizeof(*list.data()));
}

//! Room for at least `count` elements in `list`, asked for huge pages before anything is
//! written into it; the elements it holds are kept. A list with that room already keeps its
//! block, so a list reused from job to job pays for its pages once.
template <class List>
void ReserveHugePages(List& list, std::size_t count) {
    if (list.capacity() >= count) return;
    List larger;
    larger.reserve(count);
    AdviseHugePages(larger.data(), larger.capacity() * sizeof(*larger.data()));
    larger.insert(larger.end(), std::make_move_iterator(list.begin()),
                  std::make_move_iterator(list.end()));
    list.swap(larger);
}

//! `list` made a copy of `from`, its block asked for huge pages first when it needs a new one.
template <class List>
void AssignHugePages(List& list, const List& from) {
    list.clear();
    ReserveHugePages(list, from.size());
    list.assign(from.begin(), from.end());
}

} // namespace platform
