/*
 * Builds the KML text for two corner points as a list of lines and writes it through an
 * ExportFile. Write takes its text from Lines, which gets each corner's coordinates from
 * CoordinateLine, so the text can be had without touching the disk.
 */
#include "layers/launch_kml.h"

#include "export/export_file.h"
#include "platform/numbers.h"
#include "waypoints/waypoints.h"

namespace launchkml {

namespace {

//! "%11.8f": eight decimals, right-aligned in at least 11 characters.
QString Fixed11(double value) {
    // The width is a minimum and nothing is cut off: 5.25 becomes 5.25000000 with one space before
    // it, while -93.5 becomes -93.50000000 at 12 characters.
    return QString::fromStdString(platform::FormatDoubleC(value, 8))
        .rightJustified(11, QLatin1Char(' '));
}

} // namespace

QString CoordinateLine(const CKvrData& corner) {
    return QStringLiteral("    <coordinates>%1,%2,0</coordinates>")
        .arg(Fixed11(corner.lon), Fixed11(corner.lat));
}

QStringList Lines(const CKvrData& first, const CKvrData& second) {
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
                       "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                       "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
                       "xmlns:atom=\"http://www.w3.org/2005/Atom\">"),
        QStringLiteral("<Document>"),
    };
    for (const CKvrData* corner : {&first, &second}) {
        // Visibility 0 loads the placemark switched off, so it is listed but not drawn at first.
        lines << QStringLiteral(" <Placemark>") << QStringLiteral("  <visibility>0</visibility>")
              << QStringLiteral("  <Point>") << CoordinateLine(*corner)
              << QStringLiteral("  </Point>") << QStringLiteral(" </Placemark>");
    }
    lines << QStringLiteral("</Document>") << QStringLiteral("</kml>");
    return lines;
}

bool Write(const QString& path, const CKvrData& first, const CKvrData& second, QString* error) {
    ExportFile file(path);
    if (file.Open()) {
        for (const QString& line : Lines(first, second))
            CWaypoints::ArchiveLine(line, file.Archive());
        if (file.Commit()) return true;
    }
    // Reached when either Open or Commit fails; a caller that needs no message passes null.
    if (error) *error = file.ErrorText();
    return false;
}

} // namespace launchkml
