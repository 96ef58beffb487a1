/*
 * Holds the table of stored general settings and the arithmetic and list rules behind the settings
 * dialog, with no widget involved. The table ties each profile key to a CGenSet member, its
 * default and, for two of them, a range. The dialog looks up those same ranges when it exchanges
 * its fields. A change of depth unit uses two independent rules here: ConvertDepthRange rewrites
 * the Max and Min numbers, and FillContourModeCombo rewrites the list texts while its index keeps
 * its meaning.
 */
#include "app/gen_set.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include "render/color_class.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kMetresPerFoot = 0.3048;

//! Adds 0.5 and truncates toward zero, kept within the int range so that an absurd stored range
//! cannot overflow the conversion.
int RoundByTruncation(double value) {
    // Halves go up for positive values: 98.43 gives 98 and 2.5 gives 3.
    const double rounded = std::trunc(value + 0.5);
    // The limits are tested while the value is still a double, because casting a double outside
    // the int range is undefined behaviour.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

// Units has no range in the table, so a value other than 0 or 1 has to be recognised before
// anything is converted.
bool IsDepthUnit(int units) {
    return units == CGenSet::kMetres || units == CGenSet::kFeet;
}

} // namespace

const settings::Table<CGenSet>& CGenSet::Table() {
    using namespace settings;
    using G = CGenSet;
    // Built once, on the first call, and shared by every caller afterwards. The dialog asks for
    // the ranges of "LoobW" and "RelPosZ" by key, so renaming either one here means changing it
    // there too. Defaults may differ from the constructor's values: m_fullScreen is constructed as
    // 1 but its default here is 0.
    static const settings::Table<CGenSet> table{
        Integer("Latency", &G::m_latency, 0),
        Integer("LoobW", &G::m_coneAngle, 15, Range{kConeAngleMin, kConeAngleMax}),
        Integer("MaxDepth", &G::m_maxDepth, 30),
        Integer("MinDepth", &G::m_minDepth, 0),
        Integer("RelPosX", &G::m_relPosX, 0),
        Integer("RelPosY", &G::m_relPosY, 0),
        Integer("RelPosZ", &G::m_relPosZ, 0, Range{kKeelOffsetMin, kKeelOffsetMax}),
        Integer("Tilt", &G::m_tilt, 0),
        Flag("ManualInput", &G::m_manualInput, 0),
        Flag("MapDecimate", &G::m_mapDecimate, 0),
        Flag("MapSuspend", &G::m_mapSuspend, 0),
        Flag("NightMode", &G::m_nightMode, 0),
        Flag("UseXYTLa", &G::m_useXYTL, 0),
        Flag("MapRangeLimit", &G::m_mapRangeLimit, 0),
        Flag("PreFilter", &G::m_preFilter, 0),
        Flag("TrueAR3D", &G::m_trueAR3D, 0),
        Integer("Res3DCBox", &G::m_res3D, 1),
        Flag("CourseUp3D", &G::m_courseUp3D, 0),
        Flag("Mesh3D", &G::m_mesh3D, 0),
        Integer("InternalMapSizeCBox", &G::m_mapSizeSetting, 4),
        Integer("Automation", &G::m_automation, 0),
        Flag("SmoothFast", &G::m_smoothFast, 1),
        Flag("UseShoreLine", &G::m_useShoreLine, 1),
        Flag("IsoLines2D", &G::m_isoLines2D, 0),
        Integer("Units", &G::m_units, 1),
        Integer("UnitsDistance", &G::m_unitsDistance, 3),
        Integer("UnitsSpeed", &G::m_unitsSpeed, 0),
        Integer("IntRange", &G::m_fillLimitSetting, 0),
        Integer("ColorMap", &G::m_colorMap, 0),
        Flag("UILargeScale", &G::m_uiLargeScale, 0),
        Flag("UILargeIcons", &G::m_uiLargeIcons, 0),
        Integer("SurveyGridBearing", &G::m_surveyGridBearing, 0),
        Flag("BlkIsoLines2", &G::m_blackIsoLines, 0),
        Integer("ARCtrl", &G::m_arCtrl, 50),
        Flag("Gamepad", &G::m_gamepad, 0),
        Flag("FlipScrollWheel", &G::m_flipScrollWheel, 1),
        Integer("ExtrapRange", &G::m_extrapRange, 2),
        Flag("FootPrint", &G::m_footPrint, 0),
        Integer("GamepadMode", &G::m_gamepadMode, 0),
        Flag("Halo", &G::m_halo, 0),
        Flag("FullScreen", &G::m_fullScreen, 0),
        Integer("ExtrapFiltRange", &G::m_extrapFiltRange, 8),
        Integer("ShorelineSource", &G::m_shorelineSource, 0),
        Integer("ContourMode", &G::m_contourIntervalSetting, 3),
    };
    return table;
}

void CGenSet::FillContourModeCombo(ComboList& combo, bool metric, int selection) {
    // The old index can be reused after a unit change because both languages of the list, metres
    // and feet, come from the same spacings in the same order.
    if (selection < 0) selection = combo.selection;
    combo.items.clear();
    for (const render::ContourSpacing& spacing : render::kContourSpacings)
        combo.items.append(uilang::Text(metric ? spacing.metricText : spacing.feetText));
    // Valid indexes run from 0 to the item count minus one; an index equal to the count already
    // gives -1.
    combo.selection = selection >= 0 && selection < combo.items.size() ? selection : -1;
}

// Results are whole numbers, so a round trip can drift: 30 m becomes 98 ft and returns as 30 m,
// but 5 ft becomes 2 m and returns as 7 ft.
void CGenSet::ConvertDepthRange(int fromUnits, int toUnits) {
    if (fromUnits == toUnits || !IsDepthUnit(fromUnits) || !IsDepthUnit(toUnits)) return;
    // Both units are known to be valid and different here, so the else branch can only be feet to
    // metres.
    if (toUnits == kFeet) {
        m_maxDepth = RoundByTruncation(m_maxDepth / kMetresPerFoot);
        m_minDepth = RoundByTruncation(m_minDepth / kMetresPerFoot);
    } else {
        m_maxDepth = RoundByTruncation(m_maxDepth * kMetresPerFoot);
        m_minDepth = RoundByTruncation(m_minDepth * kMetresPerFoot);
    }
    // Reached only after a real conversion; the early return above leaves a negative Min
    // untouched.
    if (m_minDepth < 0) m_minDepth = 0;
}

// The feet are taken from the item, not computed from the metres, so both numbers must be kept in
// step by hand in the lists.
QString CGenSet::LengthItem(const MetresAndFeet& item) {
    using uilang::LengthText;
    using uilang::LengthUnit;
    return QStringLiteral("%1 (%2%3)") // notr
        .arg(LengthText(item.metres, 0, LengthUnit::Metres),
             item.roughly ? QStringLiteral("~") : QString(), // notr
             LengthText(item.feet, 0, LengthUnit::Feet));
}
