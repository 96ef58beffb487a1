// Depth labels gathered from a contour-text record (12-byte character items) over a tile box, as
// the legacy label overlay gathers them, then entered into the overlay's collision grid with
// their number texts. The first byte picks the tile box and the label density; the rest is the
// record as the contour-text file hands it out.
#include "fuzz_target.h"
#include "scenovar/data/legacy_labels.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Tile boxes the overlay meets: a 3,200 m tile of a UTM folder, a level-9 tile in level-20
// Web-Mercator pixels, and the smallest box.
const int64_t kBoxes[3][4] = {
    {400000, 6000000, 403200, 6003200}, {131072000, 96468992, 131596288, 96993280}, {0, 0, 1, 1}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace scenovar;
    if (size == 0) return 0;
    const int64_t* box = kBoxes[data[0] % 3];
    const int density = 1 + (data[0] / 3) % 84;
    const uint8_t* record = data + 1;
    const size_t bytes = size - 1;
    const std::vector<GatheredContourLabel> labels = GatherContourLabels(record, bytes, box);
    // Each label takes at least one whole item of its own.
    if (labels.size() > bytes / kContourItemBytes) std::abort();
    // Positions are means of 16-bit ten-thousandths of the tile (y from its north edge): within
    // a few tile sizes of the box.
    const int64_t w = box[2] - box[0], h = box[3] - box[1];
    const int64_t wide[4] = {box[0] - 4 * w, box[1] - 4 * h, box[2] + 4 * w, box[3] + 4 * h};
    LabelCollisionGrid grid = MakeCollisionGrid(wide, density);
    int pass = 0;
    for (const GatheredContourLabel& l : labels) {
        if (l.count < 1 || l.count > kMaxGatheredCharacters || l.text[l.count] != '\0')
            std::abort();
        if (std::memchr(l.text, '!', static_cast<size_t>(l.count))) std::abort();
        if (l.x < wide[0] || l.x > wide[2] || l.y < wide[1] || l.y > wide[3]) std::abort();
        if (l.angle < -32768 || l.angle > 32767) std::abort();
        const int value = std::atoi(std::string(l.text, static_cast<size_t>(l.count)).c_str());
        const bool quarter = pass % 2 != 0;
        if (FormatContourValue(value, quarter).empty()) std::abort();
        (void)HoldsBackContourLabel(value, value, quarter);
        const int blocked = IsLabelCellBlocked(grid, wide, value, l.x, l.y, pass % 4);
        if (blocked != 0 && blocked != 1) std::abort();
        ++pass;
    }
    return 0;
}
