/*
 * Ties the bottom-type settings to their stored keys in one table, which both directions of
 * ExchangeProfile use and from which the dialog takes its ranges.
 */
#include "app/btype.h"

#include "platform/fixed_point.h"
#include "platform/profile.h"

int CBType::ToThousandths(double value) {
    return platform::ToThousandths(value);
}

const settings::Table<CBType>& CBType::Table() {
    using namespace settings;
    // Defaults of the Thousandths entries are in stored units, their ranges in real ones: 750
    // means an alpha of 0.75, checked against 0.1 to 1. The vegetation limits carry no range,
    // unlike the hardness limits.
    static const settings::Table<CBType> table{
        Integer("BTColorMap", &CBType::m_btColorMap, 1),
        Integer("BTColorMapW", &CBType::m_btColorMapW, 0),
        Integer("BTMaxRangeH", &CBType::m_btMaxRangeH, 100,
                Range{kHardnessRangeMin, kHardnessRangeMax}),
        Integer("BTMinRangeH", &CBType::m_btMinRangeH, 0,
                Range{kHardnessRangeMin, kHardnessRangeMax}),
        Integer("BTMaxRangeW", &CBType::m_btMaxRangeW, 100),
        Integer("BTMinRangeW", &CBType::m_btMinRangeW, 0),
        Flag("BT2DLayering", &CBType::m_bt2DLayering, 1),
        Thousandths("BT2DAlpha", &CBType::m_bt2DAlpha, 750, Range{kAlphaMin, kAlphaMax}),
        Flag("BTSaltWaterQV", &CBType::m_btSaltWater, 0),
        Thousandths("BTGlobalGainQV", &CBType::m_btGlobalGain, 1000, Range{kGainMin, kGainMax}),
        Flag("BTHideBelowMin", &CBType::m_btHideBelowMin, 1),
    };
    return table;
}

void CBType::ExchangeProfile(platform::Profile& p, bool load) {
    if (load)
        Table().Load(*this, p);
    else
        Table().Save(*this, p);
}
