// An ESRI shapefile (.shp, .shx, .dbf) as Import/Convert reads it. The input holds the three
// files: a byte choosing the depth column, the little-endian 32-bit sizes of the .shp and .shx,
// then the .shp, the .shx and the .dbf (the rest).
#include "acquire/shape_import.h"
#include "acquire/shp_db_grid.h"
#include "fuzz_target.h"

#include <cstring>

namespace {

class ByteChooser : public import::ShpColumnChooser {
public:
    explicit ByteChooser(uint8_t pick) : m_pick(pick) {}
    int ChooseColumn(const import::ShpDbGrid& grid) override {
        for (const QStringList& row : grid.rows)
            if (row.size() > grid.columns.size()) std::abort();
        if (m_pick == 0xFF || grid.columns.isEmpty()) return -1;
        return m_pick % grid.columns.size();
    }

private:
    uint8_t m_pick;
};

uint32_t Size32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput shp("shape.shp");
    static const fuzz::TempInput shx("shape.shx");
    static const fuzz::TempInput dbf("shape.dbf");
    if (size < 9) return 0;
    const size_t shpSize = std::min<size_t>(Size32(data + 1), size - 9);
    const size_t shxSize = std::min<size_t>(Size32(data + 5), size - 9 - shpSize);
    const uint8_t* p = data + 9;
    shp.Write(p, shpSize);
    shx.Write(p + shpSize, shxSize);
    dbf.Write(p + shpSize + shxSize, size - 9 - shpSize - shxSize);

    fuzz::ReaderRun run;
    ByteChooser chooser(data[0]);
    run.FromFile(shp.Path(),
                 [&](import::ImportContext& ctx) { return import::ReadShapeFile(ctx, &chooser); });
    return 0;
}
