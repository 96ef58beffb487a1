// The rules of the chart view's background-map, chart-card and Flankview commands, apart from
// the view: which area a background load takes, when the Background Map dialog reloads, the
// image layer's level and the side-scan resolution's memory warning.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace layercmd {

//! Which area a background load covers.
enum class BkgArea {
    None,           //!< no load
    Window,         //!< the window centre, 1.1 x the larger client side (offset question first)
    Grid,           //!< the map origin, N metres
    CentreGridSize, //!< the window centre, N metres
};

//! The toggle's area: the window with Shift (key or latch) or for online maps in area mode 0,
//! else the grid.
BkgArea ToggleArea(bool shift, int source, int areaMode);

//! The background settings the dialog may change.
struct BkgSettings {
    int source = 0;
    int geMapType = 0;
    int geZoom = 0;
    int enMapTypeV2 = 0;
    int enZoom = 0;
    int enMaxZoom = 0;
    int areaMode = 0;
};

//! Whether the engine's loaded-area mark is cleared after the dialog: a new source, a new
//! GEMapType for the chart card, a new ENMapTypeV2 for online maps.
bool ClearsLoadedArea(const BkgSettings& before, const BkgSettings& after);
//! What a layer that is on loads again after the dialog.
BkgArea DialogReloadArea(const BkgSettings& before, const BkgSettings& after);

//! The image layer's level for a background image of `metresPerPixel`: 12 from 0.78125 m,
//! 13 from 0.390625 m, 14 below.
int ImgLayerLevel(double metresPerPixel);

//! Bytes the side-scan canvases take at resolution factor f: (f N)^2 + (f m)^2.
uint64_t MosaicMemoryNeed(int factor, int n, int m);
//! The message after the resolution factor changed from `oldFactor` to `newFactor`, weighed
//! against `freeBytes`; none when nothing needs saying.
std::optional<QString> ResolutionMessage(int oldFactor, int newFactor, int n, int m,
                                         bool mosaicExists, uint64_t freeBytes);

//! The side-scan resolution setting (0 to 5) as its factor 1 to 32; 1 outside.
int ResolutionFactor(int resolution);

} // namespace layercmd
