// The options of "Create Map Image" without a window: the members of the options dialog
// (CMapImParasDlg) and of the 3D snapshot's dialog (CMap3DParasDlg), their stored values as
// settings rows, the rows written back after OK, and the dialog's control rules (which controls
// show and which are enabled when it opens and when a check box is clicked).
#pragma once

#include "platform/settings_table.h"

#include <QtGlobal>
#include <QString>
#include <map>
#include <vector>

namespace platform {
class Profile;
}

//! The members of the map image options dialog, in its declaration order, with the values its
//! constructor gives them. Members marked "set by the command" have no control.
struct MapImParas {
    int m_isoLinesMode = 0;    //!< set by the command: the view's contour-line mode
    int m_resolution = 0;      //!< combo 1128: 1, 2, 3, 5, 10 pixels per metre (a stored 5: 20)
    int m_shoreWidth = 0;      //!< combo 1129
    int m_contourWidth = 0;    //!< combo 1131
    QString m_mapName;         //!< edit 1134
    int m_gridSeparation = 0;  //!< combo 1145
    int m_legend = 0;          //!< check 1142
    int m_grid = 0;            //!< check 1143
    int m_waypoints = 0;       //!< check 1144
    int m_contourLines = 0;    //!< check 1193
    int m_depthLabels = 0;     //!< check 1180
    int m_waypointSize = 1;    //!< edit 1092, 1..100
    int m_labelSize = 1;       //!< edit 1269, 1..100
    int m_labelStyle = 0;      //!< combo 1270
    int m_gridLabelSize = 1;   //!< edit 1279, 1..100
    int m_gridLat = 0;         //!< check 1276
    int m_gridLong = 0;        //!< check 1277
    int m_calibFugawi = 0;     //!< check 1280
    int m_calibOzi = 0;        //!< check 1281
    int m_calibKml = 0;        //!< check 1282
    int m_allBlack = 0;        //!< check 1289
    int m_labelsToShow = 0;    //!< combo 1149
    int m_labelFormat = 0;     //!< combo 1306
    int m_bottomLayer = 0;     //!< set by the command: a bottom-type layer outside the line mode
    int m_fvResolution = 0;    //!< set by the command: the mosaic's factor when it is shown
    int m_labelDensity = 0;    //!< combo 1348
    int m_tracks = 0;          //!< check 1349
    int m_shading = 0;         //!< check 1352
    int m_lightAzimuth = 0;    //!< edit 1302, 0..360
    int m_markerLines = 0;     //!< check 1350
    int m_markerLineWidth = 0; //!< combo 1351
    int m_backgroundMap = 0;   //!< check 1357
    int m_backgroundAvailable = 0; //!< set by the command
    int m_minors = 0;              //!< check 1396
    int m_minorsCount = 0;         //!< combo 1397
    int m_minorsFrom = 0;          //!< edit 1297
    int m_minorsTo = 0;            //!< edit 1308
    int m_minorsRange = 0;         //!< radio group 1247 (0 everywhere, 1 the range)
    QString m_unitText;            //!< static 1398
    int m_depthLayer = 0;          //!< set by the command: the depth layer is shown
    int m_mapValid = 0;            //!< set by the command: a generated map is present
    QString m_fvResolutionText;    //!< static 1402
    int m_margin = 0;              //!< combo 2015

    //! The stored options: one row per profile value, flags set only at 1.
    static const settings::Table<MapImParas>& Table();
};

//! The members of the 3D snapshot's dialog.
struct Map3DParas {
    QString m_mapName; //!< edit 1285
    int m_legend = 0;  //!< check 1283
};

namespace mapimageopts {

// Profile values besides the dialog's rows.
inline constexpr char kFileTypeKey[] = "MapIMFileType"; //!< filter of the save dialog, 1..6
inline constexpr int kDefaultFileType = 3;
inline constexpr char kLegend3DKey[] = "Map3DPLegend";

//! The keys written back after OK, in table order: every row the rules pick. `mosaicShown`:
//! the side-scan mosaic is shown; `contourLineMode`: the view's contour-line mode.
std::vector<const char*> KeysToSave(const MapImParas& p, bool mosaicShown, bool contourLineMode);
//! Writes the rows KeysToSave picks.
void SaveAfterOk(const MapImParas& p, platform::Profile& profile, bool mosaicShown,
                 bool contourLineMode);

// ---- The dialog's control rules ---------------------------------------------------------------

//! Control ids of the options dialog (resource 158).
namespace id {
inline constexpr int kResolution = 1128, kShoreWidth = 1129, kContourWidth = 1131, kMapName = 1134,
                     kGridSeparation = 1145, kLegend = 1142, kGrid = 1143, kWaypoints = 1144,
                     kContourLines = 1193, kDepthLabels = 1180, kWaypointSize = 1092,
                     kLabelSize = 1269, kLabelStyle = 1270, kGridLabelSize = 1279, kGridLat = 1276,
                     kGridLong = 1277, kFugawi = 1280, kOzi = 1281, kKml = 1282, kAllBlack = 1289,
                     kLabelsToShow = 1149, kLabelFormat = 1306, kLabelDensity = 1348,
                     kTracks = 1349, kShading = 1352, kLightAzimuth = 1302, kMarkerLines = 1350,
                     kMarkerLineWidth = 1351, kBackgroundMap = 1357, kMinors = 1396,
                     kMinorsCount = 1397, kMinorsFrom = 1297, kMinorsTo = 1308,
                     kMinorsEverywhere = 1247, kMinorsInRange = 1255, kUnitText = 1398,
                     kFvResolution = 1402, kMargin = 2015, kContourWidthLabel = 1146,
                     kMinorsToLabel = 1399, kMapNameLabel = 1275, kGridLabels = 1271,
                     kGridLabelSizeLabel = 1278, kWaypointSizeLabel = 1272, kLabelSizeLabel = 1273,
                     kLabelStyleLabel = 1274, kLabelDensityLabel = 1356, kLabelsToShowLabel = 1355,
                     kLabelFormatLabel = 1354, kLightLabel = 1353;
// The 3D snapshot's dialog (resource 173).
inline constexpr int kLegend3D = 1283, kMapNameLabel3D = 1284, kMapName3D = 1285;
} // namespace id

//! The text check box 1289 takes over a bottom-type layer.
inline constexpr char kDepthContoursText[] = QT_TRANSLATE_NOOP("uilang", "Depth contours");

//! What the dialog does to its controls when it opens: ids shown or hidden, ids enabled or
//! disabled (the last rule for an id wins), a new text for 1289, and whether the map-name edit
//! gets the focus with its text selected.
struct InitialControls {
    std::map<int, bool> visible;
    std::map<int, bool> enabled;
    QString allBlackText; //!< empty: keep the resource's text
    bool focusMapName = false;
};
InitialControls OnInitDialog(const MapImParas& p);

//! The controls a check box switches with itself: (id, enabled) for each dependant; empty when
//! the click does nothing (1193 over a bottom-type layer, 1289 without one, other ids).
std::vector<std::pair<int, bool>> OnCheckClicked(int checkId, bool checked, const MapImParas& p);

//! The minor-contour controls the rules switch together.
const std::vector<int>& MinorContourControls();

} // namespace mapimageopts
