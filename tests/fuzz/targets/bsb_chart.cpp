// A BSB chart (".kap", and the same bytes as a shifted ".NO1"): the header, every row through
// the row table, and the reference points of the calibration.
#include "fuzz_target.h"
#include "layers/bkg_map.h"
#include "layers/bsb_chart.h"

#include <vector>

namespace {

void ReadChart(const std::string& path) {
    BsbImage image;
    if (BsbOpen(path.c_str(), &image)) {
        if (image.width < 1 || image.width > kBsbMaxSize || image.height < 1 ||
            image.height > kBsbMaxSize || image.depth < 1 || image.depth > 7)
            std::abort();
        std::vector<uint8_t> row(static_cast<std::size_t>(image.width) + 1, 0x5A);
        for (int y = 0; y < image.height; ++y)
            if (BsbSeekToRow(&image, y)) BsbReadRow(&image, row.data());
        if (row.back() != 0x5A) std::abort(); // written past the row
        BsbClose(&image);
    }
    CBkgMap map;
    const int points = map.ReadBsbHeader(QString::fromStdString(path));
    if (points != static_cast<int>(map.m_calibPoints.size())) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::TempInput plain("chart.kap"), shifted("chart.NO1");
    ReadChart(plain.Write(data, size));
    ReadChart(shifted.Write(data, size));
    return 0;
}
