// A map calibration file read as each of its three kinds (OziExplorer .map, Fugawi .jpr, Google
// Earth .kml) beside a small image it may name ("chart.png"), with the calibration fitted.
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "layers/bkg_map.h"
#include "platform/prompts.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const bool imageWritten = [] {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(20, 90, 160));
        return image.save(QString::fromStdString(folder.Path("chart.png")), "PNG");
    }();
    if (!imageWritten) std::abort();
    for (const char* name : {"chart.map", "chart.jpr", "chart.kml"}) {
        const std::string path = folder.Path(name);
        fuzz::TempFolder::Write(path, {data, size});
        CBkgMap map;
        platform::ScriptedPrompts prompts;
        const bool loaded = map.LoadCalibratedMap(QString::fromStdString(path), prompts);
        if (loaded && (map.m_mapImage.isNull() || map.m_calibPoints.size() < 2)) std::abort();
        if (!loaded && prompts.Messages().size() > 1) std::abort();
        if (loaded) {
            CKvrData p;
            map.ApplyCalibration(p);
        }
    }
    return 0;
}
