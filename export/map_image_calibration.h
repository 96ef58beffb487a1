// The calibration side files of a map image: a Fugawi .jpr, an OziExplorer 2.2 .map and a
// Google Earth KML ground overlay, each placing a north-up image by the positions of its
// top-left and bottom-right pixels. The layout of the three files is kept here in one place:
// the map image export writes them, and the background map's calibration reader recognises
// their lines by the same prefixes, offsets and tags.
#pragma once

#include "app/records.h"

#include <QString>
#include <QStringList>

namespace mapcalib {

//! The kinds of calibration file, as the map image export numbers them.
enum Kind : int { kFugawi = 0, kOziExplorer = 1, kKml = 2 };

// File extensions, without the dot.
inline constexpr char kJprExtension[] = "jpr";
inline constexpr char kMapExtension[] = "map";
inline constexpr char kKmlExtension[] = "kml";

// ---- Fugawi .jpr ----------------------------------------------------------------------------
inline constexpr int kJprLineCount = 14;
inline constexpr char kJprVersionLine[] = "vr=1.16";
inline constexpr char kJprProjectionLine[] = "pr=Transverse Mercator";
//! The datum line: "dm=" and the datum; a reader takes the five characters after the prefix.
inline constexpr char kJprDatumPrefix[] = "dm=";
inline constexpr char kJprDatum[] = "WGS84";
inline constexpr char kJprNamePrefix[] = "nm=";
//! The image type line: "it=" and the image file's extension.
inline constexpr char kJprImageTypePrefix[] = "it=";
//! Reference points "rp1=" to "rp4=": latitude, longitude, pixel column, pixel row (from 0).
inline constexpr char kJprRefPointPrefix[] = "rp";
inline constexpr int kJprRefPointFieldsOffset = 4; //!< "rpN=" before the fields

// ---- OziExplorer .map -----------------------------------------------------------------------
inline constexpr int kMapLineCount = 54;
inline constexpr char kMapHeaderLine[] = "OziExplorer Map Data File Version 2.2";
//! Line 2 holds the map name, line 3 the image path as the file system names it (1-based).
inline constexpr int kMapNameLine = 2;
inline constexpr int kMapImagePathLine = 3;
//! Calibration point lines "Point01" to "Point30" start at this line (1-based).
inline constexpr int kMapFirstPointLine = 10;
inline constexpr int kMapPointLines = 30;
inline constexpr int kMapUsedPoints = 4;
inline constexpr char kMapPointPrefix[] = "Point";
//! "Point01,xy," before the point's fields: pixel x, pixel y, unit, latitude degrees, minutes,
//! hemisphere, longitude degrees, minutes, hemisphere.
inline constexpr int kMapPointFieldsOffset = 11;
//! The pixel x of the left edge in the Point lines (the right edge is the width); the MMPXY
//! lines and the .jpr count from 0. A reader subtracts it from a pixel x other than 0.
inline constexpr int kMapPointFirstPixelX = 1;

// ---- KML --------------------------------------------------------------------------------------
inline constexpr int kKmlLineCount = 17;
//! Google's own namespace name for KML 2.2, which Google Earth reads (not the OGC one).
inline constexpr char kKmlNamespace[] = "http://earth.google.com/kml/2.2";
inline constexpr char kKmlNamePrefix[] = "Marevo map - ";
//! Elements a reader takes its values from, each on one line.
inline constexpr char kKmlHrefTag[] = "href";
inline constexpr char kKmlNorthTag[] = "north";
inline constexpr char kKmlSouthTag[] = "south";
inline constexpr char kKmlEastTag[] = "east";
inline constexpr char kKmlWestTag[] = "west";
inline constexpr char kKmlRotationTag[] = "rotation";

//! What one calibration file describes. Only latitude and longitude of the corners are used.
struct Calibration {
    CKvrData topLeft;     //!< position of pixel (0, 0)
    CKvrData bottomRight; //!< position of pixel (width - 1, height - 1)
    int width = 0;        //!< image width in pixels
    int height = 0;       //!< height of the calibrated area in pixels (KML: not used)
    int pixelsPerMetre = 1;
    QString name;      //!< map name written into the file
    QString imagePath; //!< the saved image, final name
};

//! The extension of a kind's file; empty for any other kind.
QString ExtensionOf(int kind);
//! The calibration file beside the image: its extension replaced by the kind's.
QString CalibrationPath(const QString& imagePath, int kind);

//! A latitude or longitude as the .map point lines give it: whole degrees and minutes of the
//! absolute value, and the hemisphere: "N"/"E" above 0, "S"/"W" otherwise (also at 0).
struct DegreesMinutes {
    int degrees = 0;
    double minutes = 0;
    char hemisphere = 'N';
};
DegreesMinutes ToDegreesMinutes(double value, bool latitude);

//! The lines of each file, without line ends. Line 3 of the .map is the image path as text.
QStringList JprLines(const Calibration& c);
QStringList MapLines(const Calibration& c);
QStringList KmlLines(const Calibration& c);

//! Writes the file of `kind` beside c.imagePath, through a temporary file: the .jpr and .map in
//! Windows-1252 (but the .map's image line as the file system names the path), the KML in
//! UTF-8 with its name and image reference escaped; lines end with CR LF. False, with the
//! reason naming the file in `error`, when it could not be written; an old file of that name,
//! which would tell where an earlier image lay, is then removed (through a symbolic link of that
//! name, the file it points to; the link stays). Any other kind writes nothing and returns
//! false.
bool WriteMapImageCalibration(int kind, const Calibration& c, QString* error = nullptr);

} // namespace mapcalib
