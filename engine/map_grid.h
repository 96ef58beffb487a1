// The square raster grid of the map engine: N x N signed 32-bit cells of 1 m.
// Cell (i, j) is rows[i][j]; i runs east, j south. A cell >= 0 holds data, -1 is empty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t MAPGRID_EMPTY = -1;

class CMapGrid {
public:
    //! Allocates an n x n grid in one block; cells are not initialised.
    explicit CMapGrid(int n)
        : m_size(n),
          m_cells(new int32_t[static_cast<std::size_t>(n) * static_cast<std::size_t>(n)]),
          m_rows(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i)
            m_rows[static_cast<std::size_t>(i)] = m_cells.get() + static_cast<std::size_t>(i) * n;
    }
    CMapGrid(const CMapGrid&) = delete;
    CMapGrid& operator=(const CMapGrid&) = delete;

    int Size() const { return m_size; }
    int32_t* operator[](int i) { return m_rows[static_cast<std::size_t>(i)]; }
    const int32_t* operator[](int i) const { return m_rows[static_cast<std::size_t>(i)]; }
    int32_t** Rows() { return m_rows.data(); }
    int32_t* const* Rows() const { return m_rows.data(); }

    //! Sets every cell to v.
    void Fill(int32_t v) {
        std::fill(m_cells.get(), m_cells.get() + static_cast<std::size_t>(m_size) * m_size, v);
    }
    //! Copies every cell of another grid of the same size.
    void CopyFrom(const CMapGrid& other) {
        std::copy(other.m_cells.get(),
                  other.m_cells.get() + static_cast<std::size_t>(m_size) * m_size, m_cells.get());
    }

private:
    int m_size;
    std::unique_ptr<int32_t[]> m_cells;
    std::vector<int32_t*> m_rows;
};
