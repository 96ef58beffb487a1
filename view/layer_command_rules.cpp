/*
 * Decides what a background-map or resolution command leads to, from plain values and without
 * touching a view. The area functions compare settings before and after and answer with a BkgArea
 * for the caller to load. The resolution functions turn a setting into a factor, the factor into
 * bytes and the bytes into a message.
 */
#include "view/layer_command_rules.h"
#include "platform/ui_text.h"

namespace layercmd {

namespace {
constexpr int kChartCard = 0;
constexpr int kOnline = 1;
constexpr int kCustom = 2;
} // namespace

BkgArea ToggleArea(bool shift, int source, int areaMode) {
    if (shift || (source == kOnline && areaMode == 0)) return BkgArea::Window;
    return BkgArea::Grid;
}

// A change of zoom or area mode alone keeps the mark; the map type counts only for the source now
// in use.
bool ClearsLoadedArea(const BkgSettings& before, const BkgSettings& after) {
    if (after.source != before.source) return true;
    if (after.source == kChartCard && after.geMapType != before.geMapType) return true;
    if (after.source == kOnline && after.enMapTypeV2 != before.enMapTypeV2) return true;
    return false;
}

// A new source is settled first, so the switch compares settings of one and the same source. For
// online maps the area mode picks the zoom that matters: enZoom going from 10 to 12 reloads in
// mode 1 but gives None in mode 0, which looks at enMaxZoom.
BkgArea DialogReloadArea(const BkgSettings& before, const BkgSettings& after) {
    if (after.source != before.source)
        return after.source == kOnline && after.areaMode == 0 ? BkgArea::Window : BkgArea::Grid;
    switch (after.source) {
    case kOnline:
        if (after.areaMode == 1)
            return after.enZoom != before.enZoom || after.enMapTypeV2 != before.enMapTypeV2
                       ? BkgArea::CentreGridSize
                       : BkgArea::None;
        if (after.areaMode == 0)
            return after.enMaxZoom != before.enMaxZoom || after.enMapTypeV2 != before.enMapTypeV2
                       ? BkgArea::Window
                       : BkgArea::None;
        return BkgArea::None;
    case kChartCard:
        return after.geZoom != before.geZoom || after.geMapType != before.geMapType ? BkgArea::Grid
                                                                                    : BkgArea::None;
    case kCustom:
        // A custom map loads again even when no setting differs.
        return BkgArea::CentreGridSize;
    default:
        return BkgArea::None;
    }
}

int ImgLayerLevel(double metresPerPixel) {
    if (metresPerPixel >= 0.78125) return 12;
    if (metresPerPixel >= 0.390625) return 13;
    return 14;
}

uint64_t MosaicMemoryNeed(int factor, int n, int m) {
    // Widened before multiplying, because the squares outgrow 32 bits: 32 x 10001 squared is about
    // 1.02e11.
    const uint64_t fn = static_cast<uint64_t>(factor) * static_cast<uint64_t>(n);
    const uint64_t fm = static_cast<uint64_t>(factor) * static_cast<uint64_t>(m);
    return fn * fn + fm * fm;
}

std::optional<QString> ResolutionMessage(int oldFactor, int newFactor, int n, int m,
                                         bool mosaicExists, uint64_t freeBytes) {
    const QString shortOfMemory =
        uilang::Text("You do not have enough memory for this resolution setting.\r\n"
                     "Please reduce the resolution, or the size of the internal map.");
    const QString restart =
        uilang::Text("You must restart Marevo for a change in resolution to have effect.");
    const uint64_t need = MosaicMemoryNeed(newFactor, n, m);
    if (!mosaicExists) {
        if (need > freeBytes) return shortOfMemory;
        return std::nullopt;
    }
    // What the present canvases hold is given back at the restart.
    const uint64_t old = MosaicMemoryNeed(oldFactor, n, m);
    // The values are unsigned, so need > old must be tested before subtracting or a lower factor
    // would wrap to a huge number. With n and m of 1000, going from factor 1 to 2 needs 8,000,000
    // - 2,000,000 = 6,000,000 free bytes.
    if (need > old && need - old > freeBytes)
        return shortOfMemory + QStringLiteral("\r\n") + restart;
    return restart;
}

int ResolutionFactor(int resolution) {
    return resolution >= 1 && resolution <= 5 ? 1 << resolution : 1;
}

} // namespace layercmd
