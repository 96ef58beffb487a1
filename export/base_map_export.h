// The shoreline and base-map export: the shore lines of a chart file index (chart data files of
// the kinds 1001 to 1004) written into one file whose extension picks the format: ST track, GPX,
// KML, OziExplorer track, Lowrance USR trail, ESRI shapefile, DXF drawing or a Polish MP base map
// with lakes as areas and their islands merged in. Widget-free: the chart view's command shows
// the choosers and the options dialog through the callbacks of Services.
#pragma once

#include "app/records.h"

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace basemap {

enum class Format { St, Gpx, Kml, Plt, Usr, Dxf, Shp, Mp, Lcm };

// Texts of the command.
inline constexpr char kIndexTitle[] = QT_TRANSLATE_NOOP("uilang", "Select index");
inline constexpr char kIndexFilter[] = QT_TRANSLATE_NOOP("uilang", "Marevo Index (*.mvi)");
inline constexpr char kSaveTitle[] =
    QT_TRANSLATE_NOOP("uilang", "Select output format and file name");
//! The save dialog's filters in Qt form: filter index 1 is ST, 2 GPX (as stored in
//! "BaseMapFileType"), then one for each further format the command writes. Typing an extension
//! chooses its format whatever filter is shown.
inline constexpr char kSaveFilter[] = QT_TRANSLATE_NOOP(
    "uilang", "Selvang ST (*.st);;GPS eXchange format (*.gpx);;Google Earth (*.kml);;"
              "OziExplorer track (*.plt);;Lowrance USR (*.usr);;ESRI shape files (*.shp);;"
              "AutoCAD DXF (*.dxf);;Polish MP (*.mp)");
inline constexpr char kNoShorelines[] = QT_TRANSLATE_NOOP("uilang", "No shorelines found.");
inline constexpr char kFileTypeNotSupported[] =
    QT_TRANSLATE_NOOP("uilang", "File type not supported.");
inline constexpr char kStatusText[] = QT_TRANSLATE_NOOP("uilang", "Creating base map...");
inline constexpr char kDone[] = QT_TRANSLATE_NOOP("uilang", "Shoreline extraction done");
inline constexpr char kLcmNotSupported[] = QT_TRANSLATE_NOOP(
    "uilang", "The Lowrance lcm map format is not supported,\r\nno output written.");
//! The web address in the GPX files' creator.
inline constexpr char kProjectAddress[] = "https://marevo.org";
inline constexpr char kTrackName[] = "Kelvor Shorelines";
inline constexpr char kUsrTrailName[] = "Kelvor Shoreline";

// Profile values of the command.
inline constexpr char kFileTypeKey[] = "BaseMapFileType";
inline constexpr char kStyleKey[] = "LcmMpBaseStyle";
inline constexpr char kMergeKey[] = "LcmMpBaseMerge";

//! The format of a chosen file by its extension, without regard to case; nothing for others.
std::optional<Format> FormatOfPath(const QString& path);
//! The filter index the save dialog opens on for the stored "BaseMapFileType": the stored
//! filter when it is one of kSaveFilter's (1 ST, 2 GPX, ...), else 1.
int InitialFilterIndex(int storedFileType);

//! The shore lines of an index: all records back to back; line k is starts[k] .. starts[k+1]-1.
struct ShoreLines {
    CKvrDataArray points;
    std::vector<int> starts{0};

    int LineCount() const { return static_cast<int>(starts.size()) - 1; }
    int Start(int k) const { return starts[static_cast<std::size_t>(k)]; }
    int Count(int k) const {
        return starts[static_cast<std::size_t>(k) + 1] - starts[static_cast<std::size_t>(k)];
    }
    //! The kind of line k: the quality of its first record.
    int Kind(int k) const { return points[static_cast<std::size_t>(Start(k))].quality; }
    //! Kinds 1003 and 1004 are loops; their last record repeats the first point.
    bool IsLoop(int k) const { return Kind(k) == 1003 || Kind(k) == 1004; }
    //! Appends a line.
    void Add(const CKvrDataArray& line);
};

enum class LoadResult { Unreadable, NoShorelines, Loaded };
//! Reads the index and every shore-line file it lists (files that cannot be opened are passed
//! over; a damaged data file is named with why through `prompts`).
LoadResult LoadShoreLines(const QString& indexPath, platform::Prompts& prompts, ShoreLines& out);

// ---- Base map objects ----

//! The choices of the ".lcm/.mp Options" dialog.
struct MapOptions {
    int style = 0; //!< 0 "Lines only", 1 lake outlines as areas
    int merge = 0; //!< 1: islands merged into their lakes
};

//! Closed polygons back to back, with the point count of each.
struct PolygonTable {
    CKvrDataArray points;
    std::vector<int> counts;

    int Start(int i) const;
};

//! Whether position p lies inside the polygon of `count` points from `start` (its last point
//! repeating the first) by the angle sum of the vectors from p to its points.
bool IsInside(const CKvrData& p, const CKvrDataArray& points, int start, int count);
//! The loops as lakes and islands: nested loops found by containment, islands cut into their
//! lake's outline through a keyhole north of each island's top; islands with no lake edge
//! north of them are dropped.
PolygonTable BuildMergedPolygons(const ShoreLines& lines);
//! The perimeter in whole local metres of a polygon, the closing step included.
double Perimeter(const CKvrDataArray& points, int start, int count);
//! The map-object list of the base map (the Polish MP writer's convention).
CKvrDataArray BuildMapObjects(const ShoreLines& lines, const MapOptions& options);

// ---- Writers: each creates nothing when it refuses, and no partial file on failure ----

//! What a writer did: ok, or the text of a message box that says why nothing was written.
struct Result {
    bool ok = true;
    QString message;
};

Result WriteStFile(const ShoreLines& lines, const QString& path, uint32_t time);
Result WriteGpxFile(const ShoreLines& lines, const QString& path, int32_t now);
Result WriteKmlFile(const ShoreLines& lines, const QString& path);
Result WritePltFile(const ShoreLines& lines, const QString& path);
Result WriteUsrFile(const ShoreLines& lines, const QString& path);
Result WriteDxfFile(const ShoreLines& lines, const QString& path);
//! The .shp, .shx, .dbf and .prj (WGS 84) files beside each other: the .shp at the path as
//! chosen, the others named after it without its extension.
Result WriteShapefile(const ShoreLines& lines, const QString& path);
//! The files a shapefile at `path` is written with beside it (.prj, .shx, .dbf).
QStringList ShapefileCompanions(const QString& path);

//! What the export asks of its surroundings.
struct Services {
    platform::Prompts& prompts;
    int32_t now = 0;         //!< current time, seconds since 1970
    bool metricDepth = true; //!< the view shows depths in metres
    //! The save dialog: the chosen path, or nothing when cancelled (the caller stores the
    //! filter index).
    std::function<std::optional<QString>()> askOutputPath = {};
    //! Runs the ".lcm/.mp Options" dialog and returns (and stores) what it holds when taken;
    //! nothing when cancelled, which ends the command with nothing written.
    std::function<std::optional<MapOptions>()> askMapOptions = {};
    //! Called once the shore lines are loaded, before the save dialog (the view stops logging).
    std::function<void()> shorelinesLoaded = {};
    //! Called once the output file was chosen, before anything is written: the view redraws
    //! and is busy.
    std::function<void()> started = {};
    //! Status text and progress bar (0 to 100); either may be empty.
    std::function<void(const QString&)> status = {};
    std::function<void(int)> progress = {};
};

//! The command after the index was chosen: loads the shore lines, asks for the output file and
//! writes it. Shows "Shoreline extraction done" and returns true only when the file was
//! written; a refusal or failure shows its message, naming the file, and leaves no file.
bool CreateBaseMap(const QString& indexPath, Services& services);
//! Writes the loaded lines into the chosen file, as CreateBaseMap after the save dialog.
bool WriteBaseMap(const ShoreLines& lines, const QString& path, Services& services);

// ---- The command's choosers ----

//! "Select index": the chart file index to take the shore lines from; nothing when cancelled.
std::optional<QString> AskIndexPath(platform::Prompts& prompts);
//! The save dialog, opening on the filter "BaseMapFileType" names (ST above 2); the filter of
//! the name chosen is stored back. Nothing when cancelled.
std::optional<QString> AskOutputPath(platform::Prompts& prompts, platform::Profile& profile);
//! The options of the ".lcm/.mp Options" dialog as stored, for when it cannot be shown.
MapOptions StoredMapOptions(const platform::Profile& profile);

} // namespace basemap
