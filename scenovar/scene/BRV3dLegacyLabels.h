// The label overlay of a legacy 2D frame: depth labels from the contour-text files (kept from
// frame to frame in the scene's label cache, the ones that are not a multiple of 5 placed after
// the others), bitmap symbols, chart texts, lake and city names and road shields, laid over the
// tiles without overlapping and drawn through the text batch.
#pragma once

#include "scenovar/data/legacy_labels.h"
#include "scenovar/scene/BRVScene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scenovar {

//! The state of one composition: the window labels are placed in and the collision grid.
struct LabelComposition {
    BRVScene* scene = nullptr;
    int64_t window[4] = {}; // the current view window (widened while records are read)
    LabelCollisionGrid grid;
    bool quarterUnits = false;
    //! Every depth label drawn, in order (the overlay's own record, read by tests).
    struct Drawn {
        std::string text;
        int64_t x = 0, y = 0;
        int32_t colour = 0;
    };
    std::vector<Drawn> drawn;
    //! Every row of the label table as drawn: anchor (base), look and the symbol drawn (0 none).
    struct TableLabel {
        std::string text;
        double x = 0, y = 0;
        int32_t colour = 0, shadowColour = 0;
        int size = 0, alignment = -1, symbol = 0;
    };
    std::vector<TableLabel> table;
};

//! 0 rejected, 1 drawn, 2 held back for the later pass.
int PlaceContourLabel(LabelComposition& c, const char* text, int count, int64_t x, int64_t y,
                      int angle, int size, int style, bool forced, int pass);

//! Draws one depth label at once (base coordinates), switching the batch colour when needed.
void DrawLegacyLabelText(LabelComposition& c, const char* text, int length, int64_t x, int64_t y,
                         int angle, int size, int32_t colour, int style);

// Label cache operations.
constexpr int kCacheClearUsed = 0, kCacheFind = 1, kCacheLookUp = -1, kCacheAppend = 2,
              kCacheFreeUnused = 3, kCacheFreeAll = 4;
//! op 0 clears the used marks; op 1 / -1 return the slot holding `record` (or -1) and note the
//! first free slot in `firstFree`; op 2 appends `label` to `slot`, which takes `record`; op 3
//! frees the slots not used this frame; op 4 frees every slot.
int ContourLabelCacheOp(BRVScene* scene, int op, int record = -1, int slot = -1,
                        const CachedContourLabel* label = nullptr, int* firstFree = nullptr);

//! Builds and draws the overlay of one legacy frame; 1 when it ran to its end, 0 when a source
//! removal stopped it (the tile cache is then emptied). `composition` (may be null) receives
//! the depth labels drawn.
int ComposeLegacyLabels(BRVScene* scene, int width, int height, double centreX, double centreY,
                        int resolutionIndex, int density, double scale,
                        LabelComposition* composition = nullptr);

//! The overlay as the legacy frame calls it: the camera in the source's base coordinates.
int ComposeFrameLabels(BRVScene* scene);

//! Called after every contour-text record the overlay reads (tests set the removal flag from
//! it). Returns the previous hook.
using LabelRecordHook = void (*)(int record);
LabelRecordHook SetLabelRecordHook(LabelRecordHook hook);

} // namespace scenovar
