#include "app/gen_set.h"

#include "render/color_class.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kMetresPerFoot = 0.3048;

//! Adds 0.5 and truncates toward zero, kept within the int range so that an absurd stored range
//! cannot overflow the conversion.
int RoundByTruncation(double value) {
    const double rounded = std::trunc(value + 0.5);
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

bool IsDepthUnit(int units) {
    return units == CGenSet::kMetres || units == CGenSet::kFeet;
}

} // namespace

void CGenSet::FillContourModeCombo(ComboList& combo, bool metric, int selection) {
    if (selection < 0) selection = combo.selection;
    combo.items.clear();
    for (const render::ContourSpacing& spacing : render::kContourSpacings)
        combo.items.append(QString::fromLatin1(metric ? spacing.metricText : spacing.feetText));
    combo.selection = selection >= 0 && selection < combo.items.size() ? selection : -1;
}

void CGenSet::ConvertDepthRange(int fromUnits, int toUnits) {
    if (fromUnits == toUnits || !IsDepthUnit(fromUnits) || !IsDepthUnit(toUnits)) return;
    if (toUnits == kFeet) {
        m_maxDepth = RoundByTruncation(m_maxDepth / kMetresPerFoot);
        m_minDepth = RoundByTruncation(m_minDepth / kMetresPerFoot);
    } else {
        m_maxDepth = RoundByTruncation(m_maxDepth * kMetresPerFoot);
        m_minDepth = RoundByTruncation(m_minDepth * kMetresPerFoot);
    }
    if (m_minDepth < 0) m_minDepth = 0;
}
