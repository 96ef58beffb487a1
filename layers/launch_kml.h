// The small KML file that hands the chart's area to Google Earth (or whichever program opens
// .kml files): one placemark at each of two opposite corners of the area.
#pragma once

#include "app/records.h"

#include <QString>
#include <QStringList>

namespace launchkml {

//! The file's lines without their line ends, the corners in the order given.
QStringList Lines(const CKvrData& first, const CKvrData& second);
//! The coordinate line of a corner: longitude, then latitude, "%11.8f" each.
QString CoordinateLine(const CKvrData& corner);
//! Writes the lines, each ending in CR LF, to `path` in place of any earlier file; false with
//! `error` set when it could not be written (an earlier file then stays as it was).
bool Write(const QString& path, const CKvrData& first, const CKvrData& second, QString* error);

} // namespace launchkml
