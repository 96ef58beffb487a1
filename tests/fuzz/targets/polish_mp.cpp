// A Polish MP file as the merge of MP files reads it: lines, areas and points of the types the
// writer produces, with their labels.
#include "export/polish_mp.h"
#include "fuzz_target.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("map.mp");
    input.Write(data, size);
    CKvrDataArray objects;
    QStringList labels;
    const int added = polishmp::ReadPolishMp(objects, labels, input.QPath());
    // Every vertex takes at least "(,)" of the file, every label a line of its own.
    if (added < 0 || added != objects.GetSize() || static_cast<size_t>(added) > size / 3 ||
        static_cast<size_t>(labels.size()) > size)
        std::abort();
    for (const CKvrData& r : objects) {
        if (r.attr < polishmp::kLine || r.attr > polishmp::kPoint) std::abort();
        if (!polishmp::TypeLine(static_cast<int>(r.attr), r.quality)) std::abort();
        if (r.aux2 < 0 || r.aux2 >= std::max<double>(1, labels.size())) std::abort();
    }
    return 0;
}
