// Gridding of the bottom types that soundings carry (hardness, vegetation height): a
// distance-weighted mean of nearby values for blocks of 3 x 3 cells, written only where the
// depth grid holds data, then smoothed into the bottom-type grid.
//
// A pure function over explicit inputs; the chart view's member GridBottomType
// (engine/view_gathering.cpp) passes its records, settings and grids in.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/smoothing_weights.h"
#include "engine/sounding_gathering.h"

#include <memory>
#include <vector>

namespace bottomtype {

//! The gridding's lists (as long as the point list, several times over): a caller that grids
//! map after map keeps one and passes it in, so the pages stay mapped between maps.
class GridScratch {
public:
    GridScratch();
    ~GridScratch();
    GridScratch(GridScratch&&) noexcept;
    GridScratch& operator=(GridScratch&&) noexcept;
    struct Lists;
    Lists& Get() { return *m_lists; }
    //! The block sums the last gridding left, as laid out (weight and value sums of each pair
    //! of blocks): for comparing two ways of summing bit by bit. Empty after GridBottomTypes
    //! made its types together: it values each row's blocks as their sums are made.
    std::vector<double> LastSums() const;
    //! The bytes the lists hold (their capacity), for weighing the gridding's memory.
    std::size_t ListBytes() const;

private:
    std::unique_ptr<Lists> m_lists;
};

//! What the gridding reads of the chart view.
struct BottomTypeInputs {
    const CBvDataArray* document = nullptr; //!< the chart document's soundings (may be null)
    const CBvDataResArray* area = nullptr;  //!< soundings of the indexed files (may be null)
    CKvrData origin;                        //!< map centre: cell ((N - 1) / 2, (N - 1) / 2)
    int coneAngle = 15;                     //!< LoobW, degrees
    int maxDepth = 30;                      //!< MaxDepth
    ActiveWindow window;                    //!< the view's active window
    int smoothRadius = 3;                   //!< half width of the smoothing fit
    //! Positions of `area`'s records as the depth gathering converted them (may be null); used
    //! when made over the same square and origin.
    const gathering::AreaPositions* areaPositions = nullptr;
    //! Sum with AVX-512 or AVX2 where the processor has it; false keeps the baseline
    //! instruction set. All give the same bits (the tests compare them).
    bool wideSums = true;
};

//! Grids type 1 (hardness) or 2 (vegetation) into `target` (value x 100, -1 where none) using
//! `work` as scratch (left holding the block values). Returns 1 when some sounding inside the
//! gathering square carried a value of the type, else 0 with nothing changed. Without `scratch`
//! the lists are the calling thread's own.
int GridBottomType(int type, const BottomTypeInputs& in, const CMapGrid& depth,
                   filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target,
                   GridScratch* scratch = nullptr);

//! Grids both types into targets[0] (hardness) and targets[1] (vegetation), either of which may
//! be null, as GridBottomType does each in turn (`work` left as the last of them leaves it), a
//! grid whose type no sounding carried filled with -1; valid[t] as GridBottomType returns it.
//! Where every sounding that carries one type carries the other, both come from one gathering
//! and one summing.
void GridBottomTypes(const BottomTypeInputs& in, const CMapGrid& depth,
                     filterkernels::SmoothWeightsView weights, CMapGrid& work,
                     CMapGrid* const targets[2], int valid[2], GridScratch* scratch = nullptr);

} // namespace bottomtype
