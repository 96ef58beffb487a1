// The box of a side-looking channel file (first byte even) or an XTF file (odd) as the Flankview
// file index reads it from the record headers.
#include "app/chart_index.h"
#include "fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const fuzz::TempInput son("B002.SON");
    static const fuzz::TempInput xtf("scan.xtf");
    static const fuzz::TempInput index("scan.fvi");
    const fuzz::TempInput& input = (data[0] & 1) ? xtf : son;
    input.Write(data + 1, size - 1);
    platform::ScriptedPrompts prompts;
    CDataBase db;
    db.SetPrompts(&prompts);
    db.m_isChartIndex = 0;
    db.m_editPath = index.QPath();
    db.AddScanFiles({input.QPath()});
    if (db.m_editCount > 1 || db.m_editExtents.GetSize() != db.m_editCount) std::abort();
    for (const CKvrData& box : db.m_editExtents) {
        if (box.quality < 1 || static_cast<size_t>(box.quality) > size) std::abort();
    }
    return 0;
}
