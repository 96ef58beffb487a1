#include "app/btype.h"

#include "platform/fixed_point.h"
#include "platform/profile.h"

namespace {

using platform::kProgramSection;

int LoadFlag(const platform::Profile& p, const char* key, int def) {
    return p.GetProfileInt(kProgramSection, key, def) == 1 ? 1 : 0;
}

} // namespace

int CBType::ToThousandths(double value) {
    return platform::ToThousandths(value);
}

void CBType::ExchangeProfile(platform::Profile& p, bool load) {
    if (load) {
        m_btColorMap = p.GetProfileInt(kProgramSection, "BTColorMap", 1);
        m_btColorMapW = p.GetProfileInt(kProgramSection, "BTColorMapW", 0);
        m_btMaxRangeH = p.GetProfileInt(kProgramSection, "BTMaxRangeH", 100);
        m_btMinRangeH = p.GetProfileInt(kProgramSection, "BTMinRangeH", 0);
        m_btMaxRangeW = p.GetProfileInt(kProgramSection, "BTMaxRangeW", 100);
        m_btMinRangeW = p.GetProfileInt(kProgramSection, "BTMinRangeW", 0);
        m_bt2DLayering = LoadFlag(p, "BT2DLayering", 1);
        m_bt2DAlpha = p.GetProfileInt(kProgramSection, "BT2DAlpha", 750) / 1000.0;
        m_btSaltWater = LoadFlag(p, "BTSaltWaterQV", 0);
        m_btGlobalGain = p.GetProfileInt(kProgramSection, "BTGlobalGainQV", 1000) / 1000.0;
        m_btHideBelowMin = LoadFlag(p, "BTHideBelowMin", 1);
        return;
    }
    p.WriteProfileInt(kProgramSection, "BTColorMap", m_btColorMap);
    p.WriteProfileInt(kProgramSection, "BTColorMapW", m_btColorMapW);
    p.WriteProfileInt(kProgramSection, "BTMaxRangeH", m_btMaxRangeH);
    p.WriteProfileInt(kProgramSection, "BTMinRangeH", m_btMinRangeH);
    p.WriteProfileInt(kProgramSection, "BTMaxRangeW", m_btMaxRangeW);
    p.WriteProfileInt(kProgramSection, "BTMinRangeW", m_btMinRangeW);
    p.WriteProfileInt(kProgramSection, "BT2DLayering", m_bt2DLayering ? 1 : 0);
    p.WriteProfileInt(kProgramSection, "BT2DAlpha", ToThousandths(m_bt2DAlpha));
    p.WriteProfileInt(kProgramSection, "BTSaltWaterQV", m_btSaltWater ? 1 : 0);
    p.WriteProfileInt(kProgramSection, "BTGlobalGainQV", ToThousandths(m_btGlobalGain));
    p.WriteProfileInt(kProgramSection, "BTHideBelowMin", m_btHideBelowMin ? 1 : 0);
}
