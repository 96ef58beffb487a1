// The user's waypoint icon file (kvrwpticons16.bmp): any image the reader takes, laid out onto
// the palette's icon grid; one it refuses gives no user icons.
#include "fuzz_target.h"
#include "waypoints/waypoint_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("kvrwpticons16.bmp");
    input.Write(data, size);
    const wpticons::UserIcons user = wpticons::LoadUserIconFile(input.QPath(), 16);
    const wpticons::IconSetInfo& i = user.info;
    if (i.count == 0) {
        if (!user.image.isNull() || i.width != 0) std::abort();
        return 0;
    }
    if (i.size != 16 || i.count > 342 || i.columns > 18 || i.rows > 19) std::abort();
    if (i.count > i.columns * i.rows || user.image.width() != i.width ||
        user.image.height() != i.height)
        std::abort();
    return 0;
}
