// Label settings kept per data source: one value per source for each setting. Set to their
// defaults once per process; the text settings file of a source overrides the keys it names.
#pragma once

#include "scenovar/data/data_sources.h"

#include <cstdint>

namespace scenovar {

struct TextStyle {
    int32_t colour[kMaxDataSources];       // 0xRRGGBB
    int32_t shadowColour[kMaxDataSources]; // 0xRRGGBB
    int32_t size[kMaxDataSources];
    int32_t font[kMaxDataSources];
};

struct SourceLabelSettings {
    int32_t contourLabelSize[kMaxDataSources];
    int32_t contourLabelStyle[kMaxDataSources];
    int32_t contourLabelScaleLimit[kMaxDataSources];
    int32_t symbolScaleLimit[kMaxDataSources];
    int32_t chartTextScaleLimit[kMaxDataSources];
    int32_t lakeNameMinScale[kMaxDataSources];
    int32_t cityNameMinScale[kMaxDataSources];
    int32_t contourIntervalScaleLimit[kMaxDataSources];
    TextStyle chartText;
    TextStyle cityText;
    TextStyle lakeText;
    TextStyle shieldText;
};

SourceLabelSettings& LabelSettings();
void SetDefaultLabelSettings();

} // namespace scenovar
