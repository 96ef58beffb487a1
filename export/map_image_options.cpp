/*
 * Holds the rules behind the map image options: one settings table ties profile keys to MapImParas
 * members, and the functions in mapimageopts decide which values are saved and how the controls
 * react. The dialog asks OnInitDialog for its opening state and OnCheckClicked for the effect of a
 * click; SaveAfterOk writes the keys that KeysToSave picks, looking each one up in the same table.
 * The rule functions take the members as const and answer with ids and states, so they touch no
 * widget. The id lists are shared by the opening and the click rules, which keeps the groups in
 * step.
 */
#include "export/map_image_options.h"

#include "platform/profile.h"
#include "platform/ui_text.h"

#include <QLatin1String>
#include <algorithm>

using settings::Flag;
using settings::Integer;
using settings::Range;

const settings::Table<MapImParas>& MapImParas::Table() {
    using P = MapImParas;
    static const Range kSize{1, 100};
    // Members behind a combo box hold the list index, not the number shown: the default 2 of
    // MapImPResolution picks "3" from the list 1, 2, 3, 5, 10. The order of those lists is
    // therefore part of the stored format. MapImMinorsMax belongs to m_minorsFrom and
    // MapImMinorsMin to m_minorsTo. m_allBlack has no row, so SaveAfterOk does not store it.
    static const settings::Table<MapImParas> table = {
        Integer("MapImPResolution", &P::m_resolution, 2),
        Integer("MapImPShoreLinePenW", &P::m_shoreWidth, 2),
        Integer("MapImPISOLinesW", &P::m_contourWidth, 2),
        Flag("MapImPBlackISO", &P::m_contourLines, 0),
        Flag("MapImMinors", &P::m_minors, 0),
        Integer("MapImMinorsCnt", &P::m_minorsCount, 0),
        Integer("MapImMinorsRange", &P::m_minorsRange, 0),
        Integer("MapImMinorsMax", &P::m_minorsFrom, 0),
        Integer("MapImMinorsMin", &P::m_minorsTo, 10),
        Integer("MapImMarginSize", &P::m_margin, 0),
        Flag("MapImPLegend", &P::m_legend, 1),
        Flag("MapImPGrid", &P::m_grid, 1),
        Integer("MapImPGridSeparation", &P::m_gridSeparation, 0),
        Flag("MapImPGridLat", &P::m_gridLat, 1),
        Flag("MapImPGridLong", &P::m_gridLong, 1),
        Integer("MapImPGridLabelSize", &P::m_gridLabelSize, 6, kSize),
        Flag("MapImPWaypoints", &P::m_waypoints, 0),
        Integer("MapImPWaypointSize", &P::m_waypointSize, 6, kSize),
        Flag("MapImPLabels", &P::m_depthLabels, 1),
        Integer("MapImPLabelSize", &P::m_labelSize, 6, kSize),
        Integer("MapImPLabelStyle", &P::m_labelStyle, 0),
        Integer("LabelsToShow", &P::m_labelsToShow, 0),
        Integer("LabelFormat", &P::m_labelFormat, 0),
        Integer("LabelDensity", &P::m_labelDensity, 1),
        Flag("MapImPFugCalibFile", &P::m_calibFugawi, 0),
        Flag("MapImPOziCalibFile", &P::m_calibOzi, 0),
        Flag("MapImPGECalibFile", &P::m_calibKml, 0),
        Flag("MapImTracks", &P::m_tracks, 0),
        Flag("MapImShading", &P::m_shading, 0),
        Integer("MapImShadingLight", &P::m_lightAzimuth, 225, Range{0, 360}),
        Flag("MapImMarkerLines", &P::m_markerLines, 0),
        Integer("MapImMarkerLineWidth", &P::m_markerLineWidth, 0),
        Flag("MapImBkgMap", &P::m_backgroundMap, 0),
    };
    return table;
}

namespace mapimageopts {

namespace {

const std::vector<int> kMinorControls = {
    id::kMinors,     id::kMinorsCount,   id::kMinorsEverywhere, id::kMinorsInRange,
    id::kMinorsFrom, id::kMinorsToLabel, id::kMinorsTo,         id::kUnitText};
const std::vector<int> kLabelControls = {
    id::kLabelSizeLabel,    id::kLabelSize,    id::kLabelStyleLabel,   id::kLabelStyle,
    id::kLabelDensityLabel, id::kLabelDensity, id::kLabelsToShowLabel, id::kLabelsToShow,
    id::kLabelFormatLabel,  id::kLabelFormat};
const std::vector<int> kGridControls = {
    id::kGridSeparation, id::kGridLabels,         id::kGridLat,
    id::kGridLong,       id::kGridLabelSizeLabel, id::kGridLabelSize};

// Plain assignment is what lets a later rule override an earlier one for the same id. An id that
// no rule names stays out of the map, and the dialog then leaves that control as it is.
void Enable(std::map<int, bool>& enabled, const std::vector<int>& ids, bool on) {
    for (int i : ids) enabled[i] = on;
}

} // namespace

const std::vector<int>& MinorContourControls() {
    return kMinorControls;
}

// Values whose controls were out of play are left out, so the profile keeps what it had for them.
// With the table's defaults, no mosaic and no contour-line mode, 27 of the 33 keys are picked: the
// five minor-contour keys and the waypoint size are missing.
std::vector<const char*> KeysToSave(const MapImParas& p, bool mosaicShown, bool contourLineMode) {
    std::vector<const char*> keys;
    if (!mosaicShown) keys.push_back("MapImPResolution");
    keys.insert(keys.end(), {"MapImPShoreLinePenW", "MapImPISOLinesW", "MapImPBlackISO"});
    // Contours are drawn either by choice or because of the view's mode, and the minor contours
    // matter in both cases. Their check box is saved even when it is off; the four details follow
    // only when it is on.
    if (p.m_contourLines || contourLineMode) {
        keys.push_back("MapImMinors");
        if (p.m_minors)
            keys.insert(keys.end(),
                        {"MapImMinorsCnt", "MapImMinorsRange", "MapImMinorsMax", "MapImMinorsMin"});
    }
    keys.insert(keys.end(), {"MapImMarginSize", "MapImPLegend", "MapImPGrid"});
    if (p.m_grid)
        keys.insert(keys.end(), {"MapImPGridSeparation", "MapImPGridLat", "MapImPGridLong",
                                 "MapImPGridLabelSize"});
    keys.push_back("MapImPWaypoints");
    if (p.m_waypoints) keys.push_back("MapImPWaypointSize");
    keys.push_back("MapImPLabels");
    if (p.m_depthLabels)
        keys.insert(keys.end(), {"MapImPLabelSize", "MapImPLabelStyle", "LabelsToShow",
                                 "LabelFormat", "LabelDensity"});
    keys.insert(keys.end(), {"MapImPFugCalibFile", "MapImPOziCalibFile", "MapImPGECalibFile",
                             "MapImTracks", "MapImShading", "MapImShadingLight", "MapImMarkerLines",
                             "MapImMarkerLineWidth", "MapImBkgMap"});
    return keys;
}

// Writes only the picked keys, so every key that KeysToSave names needs a row in the table.
void SaveAfterOk(const MapImParas& p, platform::Profile& profile, bool mosaicShown,
                 bool contourLineMode) {
    const settings::Table<MapImParas>& table = MapImParas::Table();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    for (const char* key : KeysToSave(p, mosaicShown, contourLineMode)) {
        const settings::Row<MapImParas>& row = table[key];
        // The picked rows all bind int members; a key for a member of another type would not fit
        // this std::get.
        const int value = p.*std::get<int MapImParas::*>(row.member);
        // A flag is reduced to 0 or 1 because it counts as set only at 1 when read back; a member
        // value of 2 is written as 1.
        profile.WriteProfileInt(section, QString::fromLatin1(key),
                                row.kind == settings::Kind::flag ? (value ? 1 : 0) : value);
    }
}

// Works from the members alone, so they must be filled before the call. The numbered rules run in
// order and may write the same id twice; moving one changes the outcome.
InitialControls OnInitDialog(const MapImParas& p) {
    InitialControls c;
    auto& shown = c.visible;
    auto& on = c.enabled;
    // 1. In the contour-line mode contours are always drawn; only their colour is chosen.
    shown[id::kContourWidthLabel] = p.m_isoLinesMode != 0;
    shown[id::kAllBlack] = p.m_isoLinesMode != 0;
    shown[id::kContourLines] = p.m_isoLinesMode == 0;
    // 2. The mosaic's factor replaces the resolution list.
    shown[id::kResolution] = p.m_fvResolution <= 0;
    shown[id::kFvResolution] = p.m_fvResolution > 0;
    // 3.
    if (p.m_bottomLayer) {
        // Overrides rule 1, which has just hidden this box outside the contour-line mode. Over a
        // bottom-type layer it switches the depth contours instead, hence the new text.
        shown[id::kAllBlack] = true;
        c.allBlackText = uilang::Text(kDepthContoursText);
    }
    // 4.
    on[id::kMapName] = on[id::kMapNameLabel] = p.m_legend != 0;
    c.focusMapName = p.m_legend != 0;
    // 5. to 7.
    Enable(on, kGridControls, p.m_grid != 0);
    on[id::kWaypointSizeLabel] = on[id::kWaypointSize] = p.m_waypoints != 0;
    Enable(on, kLabelControls, p.m_depthLabels != 0);
    // 8. and 9.
    if (p.m_isoLinesMode) {
        Enable(on, {id::kShading, id::kLightLabel, id::kLightAzimuth}, false);
    } else {
        // With shading on and no mosaic (factor 0) all three controls are enabled. With shading
        // off and factor 0 only the light controls are disabled, so the user can still tick the
        // box; with a factor of 16 the box is disabled too.
        if (p.m_shading && p.m_fvResolution == 0) {
            Enable(on, {id::kShading, id::kLightLabel, id::kLightAzimuth}, true);
        } else {
            if (p.m_fvResolution > 0) on[id::kShading] = false;
            Enable(on, {id::kLightLabel, id::kLightAzimuth}, false);
        }
        // The box that governs the minor contours depends on the layer: "Contour lines" normally,
        // "All black" over a bottom-type layer. When it is on, only two ids are set and the others
        // keep their state; when it is off, all eight are disabled.
        if ((p.m_contourLines && !p.m_bottomLayer) || (p.m_bottomLayer && p.m_allBlack))
            Enable(on, {id::kMinors, id::kMinorsCount}, true);
        else
            Enable(on, kMinorControls, false);
    }
    // 10.
    on[id::kMarkerLineWidth] = p.m_markerLines != 0;
    on[id::kBackgroundMap] = p.m_backgroundAvailable != 0;
    // 11. A bottom-type layer in the contour-line mode.
    if (!p.m_depthLayer && !p.m_bottomLayer) Enable(on, kMinorControls, false);
    // 12. Without a generated map there are no contours and no labels.
    if (!p.m_mapValid) {
        // Must stay last: it overrides what the rules above enabled, for example the label
        // controls from rule 7 when m_depthLabels is 1.
        Enable(on,
               {id::kContourLines, id::kContourWidthLabel, id::kContourWidth, id::kAllBlack,
                id::kDepthLabels},
               false);
        Enable(on, kLabelControls, false);
        Enable(on, kMinorControls, false);
    }
    return c;
}

// The dependants take the state of the clicked box, so ticking enables them and clearing disables
// them. Of the members only m_bottomLayer is read, which no control changes.
std::vector<std::pair<int, bool>> OnCheckClicked(int checkId, bool checked, const MapImParas& p) {
    std::vector<int> dependants;
    switch (checkId) {
    case id::kLegend:
        dependants = {id::kMapName, id::kMapNameLabel};
        break;
    case id::kGrid:
        dependants = kGridControls;
        break;
    case id::kWaypoints:
        dependants = {id::kWaypointSizeLabel, id::kWaypointSize};
        break;
    case id::kDepthLabels:
        dependants = kLabelControls;
        break;
    case id::kShading:
        dependants = {id::kLightLabel, id::kLightAzimuth};
        break;
    case id::kMarkerLines:
        dependants = {id::kMarkerLineWidth};
        break;
    case id::kContourLines:
        if (!p.m_bottomLayer) dependants = kMinorControls;
        break;
    case id::kAllBlack:
        if (p.m_bottomLayer) dependants = kMinorControls;
        break;
    default:
        break;
    }
    std::vector<std::pair<int, bool>> effects;
    for (int i : dependants) effects.emplace_back(i, checked);
    return effects;
}

} // namespace mapimageopts
