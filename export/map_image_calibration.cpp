/*
 * Builds the text of a map image's calibration file and writes it beside the image.
 * WriteMapImageCalibration picks one line builder by kind, takes the target from CalibrationPath
 * and sends the lines through an ExportFile. The builders touch no file and keep no state: they
 * turn the same Calibration into lines, so the three formats place the image by the same two
 * corners. The writer goes through Open, the archive writes and Commit in that order; a failure in
 * any of these steps removes the file already standing under that name.
 */
#include "export/map_image_calibration.h"

#include "export/export_file.h"
#include "export/export_text.h"
#include "platform/numbers.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "waypoints/waypoints.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace mapcalib {

namespace {

// The arguments must match the printf conversions in the format, as nothing here converts them.
// Map names and paths stay out of this function and are joined as QString, since the result is
// read back as UTF-8 and a name needs no format.
template <class... Args>
QString MapImageCalibrationLine(const char* format, Args... args) {
    return QString::fromStdString(platform::FormatC(format, args...));
}

//! One used calibration point line of the .map.
QString MapPointLine(int number, int pixelX, int pixelY, double lat, double lon) {
    // Positions are split into degrees and minutes, so -12.5 as a latitude is printed as 12,
    // 30.00000000 and S.
    const DegreesMinutes la = ToDegreesMinutes(lat, true);
    const DegreesMinutes lo = ToDegreesMinutes(lon, false);
    // The hemisphere is a single char, while %s needs a zero-terminated string, hence the
    // two-element arrays. The latitude letter is passed twice: after the latitude minutes and
    // again as the last field of the line.
    const char latH[2] = {la.hemisphere, 0};
    const char lonH[2] = {lo.hemisphere, 0};
    return MapImageCalibrationLine(
        "Point%02d,xy,  %d,  %d,in, deg,  %d, %11.8f,%s,  %d, %11.8f,%s, grid,   ,"
        "           ,           ,%s",
        number, pixelX, pixelY, la.degrees, la.minutes, latH, lo.degrees, lo.minutes, lonH, latH);
}

QString EmptyMapPointLine(int number) {
    return MapImageCalibrationLine(
        "Point%02d,xy,     ,     ,in, deg,    ,        ,N,    ,        ,W, grid,   ,"
        "           ,           ,N",
        number);
}

} // namespace

QString ExtensionOf(int kind) {
    switch (kind) {
    case kFugawi:
        return QString::fromLatin1(kJprExtension);
    case kOziExplorer:
        return QString::fromLatin1(kMapExtension);
    case kKml:
        return QString::fromLatin1(kKmlExtension);
    default:
        return {};
    }
}

// The image's own extension is dropped, so chart.png and chart.bmp in one folder share one
// calibration file per kind, and the later save replaces the earlier one's.
QString CalibrationPath(const QString& imagePath, int kind) {
    return exporting::ReplaceExtension(imagePath, ExtensionOf(kind));
}

DegreesMinutes ToDegreesMinutes(double value, bool latitude) {
    DegreesMinutes d;
    // The sign goes into the letter alone; degrees and minutes are taken from the absolute value,
    // so a reader has to apply S or W as a minus.
    d.hemisphere = value > 0 ? (latitude ? 'N' : 'E') : (latitude ? 'S' : 'W');
    const double a = std::fabs(value);
    // The cast cuts towards zero, which on the absolute value gives the whole degrees: 10.75
    // becomes 10, and the remaining 0.75 becomes 45 minutes.
    d.degrees = static_cast<int>(a);
    d.minutes = (a - d.degrees) * 60.0;
    return d;
}

// The list order is the file's line order, 14 lines as kJprLineCount says. The "pp" line holds the
// middle longitude: edges at 10 and 11 give 10.5. The reference points run clockwise from the top
// left, and their last two fields are the pixel column and row.
QStringList JprLines(const Calibration& c) {
    const double latN = c.topLeft.lat, lonW = c.topLeft.lon;
    const double latS = c.bottomRight.lat, lonE = c.bottomRight.lon;
    // The corner positions belong to the first and last pixels, so the far column and row are one
    // less than the size: a width of 1001 gives columns 0 to 1000.
    const int right = c.width - 1, bottom = c.height - 1;
    return {
        QString::fromLatin1(kJprVersionLine),
        QString::fromLatin1(kJprProjectionLine),
        MapImageCalibrationLine("pp=%11.8f", (lonW + lonE) * 0.5),
        QStringLiteral("p1=0"),
        QStringLiteral("p2=1"),
        QStringLiteral("p3=0"),
        QStringLiteral("p4=0"),
        QString::fromLatin1(kJprDatumPrefix) + QString::fromLatin1(kJprDatum),
        QString::fromLatin1(kJprNamePrefix) + c.name,
        QString::fromLatin1(kJprImageTypePrefix) + exporting::FileExtension(c.imagePath),
        MapImageCalibrationLine("rp1=%11.8f,%11.8f,0,0", latN, lonW),
        MapImageCalibrationLine("rp2=%11.8f,%11.8f,%d,0", latN, lonE, right),
        MapImageCalibrationLine("rp3=%11.8f,%11.8f,%d,%d", latS, lonE, right, bottom),
        MapImageCalibrationLine("rp4=%11.8f,%11.8f,0,%d", latS, lonW, bottom),
    };
}

QStringList MapLines(const Calibration& c) {
    const double latN = c.topLeft.lat, lonW = c.topLeft.lon;
    const double latS = c.bottomRight.lat, lonE = c.bottomRight.lon;
    const int right = c.width - 1, bottom = c.height - 1;
    QStringList lines = {
        QString::fromLatin1(kMapHeaderLine),
        c.name,
        c.imagePath,
        QStringLiteral("1 ,Map Code,"),
        QStringLiteral("WGS 84,WGS 84,   0.0000,   0.0000,WGS 84"),
        QStringLiteral("Reserved 1"),
        QStringLiteral("Reserved 2"),
        QStringLiteral("Magnetic Variation,,,E"),
        QStringLiteral("Map Projection,Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No"),
    };
    // Point lines count columns from 1 and rows from 0. For a width of 1001 they run from 1 to
    // 1001, whereas the MMPXY lines further down use 0 to 1000 for the same pixels.
    const int left = kMapPointFirstPixelX;
    lines << MapPointLine(1, left, 0, latN, lonW) << MapPointLine(2, c.width, 0, latN, lonE)
          << MapPointLine(3, c.width, bottom, latS, lonE)
          << MapPointLine(4, left, bottom, latS, lonW);
    // Fills slots 5 to 30, so the block has kMapPointLines lines whatever the number of used
    // points.
    for (int n = kMapUsedPoints + 1; n <= kMapPointLines; ++n) lines << EmptyMapPointLine(n);
    // The MMPXY and MMPLL lines list the same four corners in the same clockwise order and belong
    // together by number; MMPLL gives longitude before latitude, unlike the .jpr points. MM1B is
    // metres per pixel, the inverse of the resolution: 5 pixels per metre give 0.20000000, so
    // pixelsPerMetre must not be 0.
    lines << MapImageCalibrationLine(
                 "Projection Setup,     0.000000000,    %11.8f,            1.00,            "
                 "0.00,            0.00,,,,,",
                 (lonW + lonE) * 0.5)
          << QStringLiteral("Map Feature = MF ; Map Comment = MC     These follow if they exist")
          << QStringLiteral("Track File = TF      These follow if they exist")
          << QStringLiteral("Moving Map Parameters = MM?    These follow if they exist")
          << QStringLiteral("MM0,Yes") << QStringLiteral("MMPNUM,4")
          << QStringLiteral("MMPXY,1,0,0") << MapImageCalibrationLine("MMPXY,2,%d,0", right)
          << MapImageCalibrationLine("MMPXY,3,%d,%d", right, bottom)
          << MapImageCalibrationLine("MMPXY,4,0,%d", bottom)
          << MapImageCalibrationLine("MMPLL,1,  %11.8f,  %11.8f", lonW, latN)
          << MapImageCalibrationLine("MMPLL,2,  %11.8f,  %11.8f", lonE, latN)
          << MapImageCalibrationLine("MMPLL,3,  %11.8f,  %11.8f", lonE, latS)
          << MapImageCalibrationLine("MMPLL,4,  %11.8f,  %11.8f", lonW, latS)
          << MapImageCalibrationLine("MM1B,%11.8f", 1.0 / c.pixelsPerMetre);
    return lines;
}

// The overlay refers to the image by bare file name, so both files must stay in the same folder.
// Name and reference are escaped before they enter the markup. The prefix and name are filled in
// by one arg call with two values, so a "%1" inside a map name is not taken for a place marker.
QStringList KmlLines(const Calibration& c) {
    const QString name = exporting::XmlEscape(c.name);
    const QString href = exporting::XmlEscape(QFileInfo(c.imagePath).fileName());
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<kml xmlns=\"%1\">").arg(QString::fromLatin1(kKmlNamespace)),
        QStringLiteral("<GroundOverlay>"),
        QStringLiteral("    <name>%1%2</name>").arg(QString::fromLatin1(kKmlNamePrefix), name),
        QStringLiteral("    <color>ffffffff</color>"),
        QStringLiteral("    <Icon>"),
        QStringLiteral("        <href>%1</href>").arg(href),
        QStringLiteral("        <viewBoundScale>0.75</viewBoundScale>"),
        QStringLiteral("    </Icon>"),
        QStringLiteral("    <LatLonBox>"),
        MapImageCalibrationLine("        <north>%11.8f</north>", c.topLeft.lat),
        MapImageCalibrationLine("        <south>%11.8f</south>", c.bottomRight.lat),
        MapImageCalibrationLine("        <east>%11.8f</east>", c.bottomRight.lon),
        MapImageCalibrationLine("        <west>%11.8f</west>", c.topLeft.lon),
        QStringLiteral("    </LatLonBox>"),
        QStringLiteral("</GroundOverlay>"),
        QStringLiteral("</kml>"),
    };
}

// An unknown kind returns before the path is formed, so no file is removed or written for it. The
// lines are complete before the file is opened, and `error` may be null.
bool WriteMapImageCalibration(int kind, const Calibration& c, QString* error) {
    QStringList lines;
    switch (kind) {
    case kFugawi:
        lines = JprLines(c);
        break;
    case kOziExplorer:
        lines = MapLines(c);
        break;
    case kKml:
        lines = KmlLines(c);
        break;
    default:
        if (error) *error = uilang::Text("Unknown calibration file kind %1").arg(kind);
        return false;
    }
    // Written after its image: a calibration that cannot be written leaves no older file of its
    // name, which tells where an earlier image lay. A name that is a symbolic link stays a link:
    // the file removed is the one it points to, which the write would have replaced.
    const QString path = CalibrationPath(c.imagePath, kind);
    // Shared exit for every failure from here on: it removes the stale file, passes the reason on
    // and returns false, so callers can return its result directly.
    const auto failed = [&path, error](const QString& why) {
        QFile::remove(platform::WriteTargetOf(path));
        if (error) *error = why;
        return false;
    };
    ExportFile file(path);
    if (!file.Open()) return failed(file.ErrorText());
    try {
        CArchive& ar = file.Archive();
        for (int i = 0; i < lines.size(); ++i) {
            // The KML's first line declares UTF-8, so its lines must be written in that encoding.
            // The .map path line is found by its 1-based number, hence i + 1: it is lines[2].
            if (kind == kKml) {
                CWaypoints::ArchiveLineUtf8(lines[i], ar);
            } else if (kind == kOziExplorer && i + 1 == kMapImagePathLine) {
                // The path as the file system names it, so that other programs find the image.
                const QByteArray path = QFile::encodeName(lines[i]);
                // Written as raw bytes, so the line end that ArchiveLine would supply has to be
                // added by hand.
                ar.Write(path.constData(), static_cast<std::size_t>(path.size()));
                ar.Write("\r\n", 2);
            } else {
                CWaypoints::ArchiveLine(lines[i], ar);
            }
        }
    } catch (const CArchiveException& e) {
        // The unfinished output is given up before the old file is removed; Commit must not be
        // reached after a failed write.
        file.Discard();
        return failed(uilang::Text("Cannot write the file %1: %2")
                          .arg(file.TargetPath(), QString::fromLocal8Bit(e.Reason().c_str())));
    }
    if (!file.Commit()) return failed(file.ErrorText());
    return true;
}

} // namespace mapcalib
