// The user's waypoint icon file (kvrwpticons16.bmp): any image the reader takes, laid out onto
// the palette's icon grid; one it refuses gives no user icons. Most inputs end in Qt's image
// decoders, so each input is also turned into a picture Qt always decodes: its first four bytes
// give the width and height (1 .. 512), the rest its pixels. That picture goes through the
// loader's own part (the size check, the count of icons, the grid and the copy) for each icon
// size.
#include "fuzz_target.h"
#include "waypoints/waypoint_icons.h"

#include <QImage>
#include <cstdlib>

namespace {

void CheckUserIcons(const QString& path, int size) {
    const wpticons::UserIcons user = wpticons::LoadUserIconFile(path, size);
    const wpticons::IconSetInfo& i = user.info;
    if (i.count == 0) {
        if (!user.image.isNull() || i.width != 0) std::abort();
        return;
    }
    const int columns = wpticons::kPaletteWidth / size;
    const int most = (wpticons::kPaletteHeight / size) * columns;
    if (i.size != size || i.count > most || i.columns > columns || i.rows > most / columns + 1)
        std::abort();
    if (i.count > i.columns * i.rows || user.image.width() != i.width ||
        user.image.height() != i.height || i.width != size * i.columns ||
        i.height != size * i.rows)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("kvrwpticons16.bmp");
    input.Write(data, size);
    CheckUserIcons(input.QPath(), 16);

    if (size < 4) return 0;
    const int width = 1 + ((data[0] | data[1] << 8) % 512);
    const int height = 1 + ((data[2] | data[3] << 8) % 512);
    QImage picture(width, height, QImage::Format_ARGB32);
    const size_t pixels = size - 4;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = pixels ? 4 + (size_t(y) * width + x) % pixels : 0;
            line[x] = pixels ? 0xFF000000u | uint32_t(data[at]) * 0x010101u : 0xFF808080u;
        }
    }
    static const fuzz::TempInput generated("kvrwpticons-generated.bmp");
    if (!picture.save(generated.QPath(), "BMP")) std::abort();
    for (const int iconSize : {16, 24, 32}) CheckUserIcons(generated.QPath(), iconSize);
    return 0;
}
