// Map grids made for the view and its jobs: a grid of the largest map is 400 MB, and its first
// fill would fault once per 4 KB page; its block is asked for huge pages before anything is
// written into it.
#pragma once

#include "engine/map_grid.h"
#include "platform/huge_pages.h"

#include <cstddef>
#include <memory>

//! A new n x n grid (cells not initialised) whose block is backed by huge pages where the
//! kernel can.
inline std::unique_ptr<CMapGrid> NewMapGrid(int n) {
    auto grid = std::make_unique<CMapGrid>(n);
    if (n > 0)
        platform::AdviseHugePages((*grid)[0], static_cast<std::size_t>(n) *
                                                  static_cast<std::size_t>(n) * sizeof(int32_t));
    return grid;
}
