/*
 * Holds one process-wide table of label settings, indexed by data source slot, and fills every
 * slot with the same starting values.
 */
#include "scenovar/data/label_settings.h"

namespace scenovar {

// All settings read as zero until SetDefaultLabelSettings has run, so that call must come before
// any reader.
SourceLabelSettings& LabelSettings() {
    static SourceLabelSettings settings{};
    return settings;
}

namespace {
void FillStyle(TextStyle& style, int32_t colour, int32_t shadow, int32_t size, int32_t font) {
    for (int i = 0; i < kMaxDataSources; ++i) {
        style.colour[i] = colour;
        style.shadowColour[i] = shadow;
        style.size[i] = size;
        style.font[i] = font;
    }
}
} // namespace

// Overwrites every slot, so it has to run before a source's own text settings are applied; a later
// call would discard them.
void SetDefaultLabelSettings() {
    SourceLabelSettings& s = LabelSettings();
    for (int i = 0; i < kMaxDataSources; ++i) {
        s.contourLabelSize[i] = 18;
        s.contourLabelStyle[i] = 0;
        s.contourLabelScaleLimit[i] = 5;
        s.symbolScaleLimit[i] = 10;
        s.chartTextScaleLimit[i] = 20;
        s.lakeNameMinScale[i] = 10;
        s.cityNameMinScale[i] = 20;
        s.contourIntervalScaleLimit[i] = 10;
    }
    FillStyle(s.chartText, 0x000000, 0xFFFFFF, 14, 0);
    FillStyle(s.cityText, 0x707070, 0xFFFFFF, 16, 0);
    FillStyle(s.lakeText, 0xFF0000, 0xFFFFFF, 14, 1);
    FillStyle(s.shieldText, 0x000000, 0xFFFFFF, 12, 0);
}

} // namespace scenovar
