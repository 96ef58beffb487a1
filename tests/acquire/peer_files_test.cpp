// Files written by other programs (gpsbabel, GDAL's ogr2ogr) import with every point they carry.
// The files are made here from one GPX track; a tool that is not installed skips its cases.
#include "acquire/import_convert.h"
#include "convert_harness.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using converttest::Harness;
using converttest::ReadChart;

namespace {

constexpr int kPoints = 60;

struct Source {
    double lat, lon, ele;
};

//! The track: a wandering line, five seconds between points, positions on whole thousandths of
//! a minute so that an NMEA log carries them unrounded.
std::vector<Source> Track() {
    std::vector<Source> track;
    for (int i = 0; i < kPoints; ++i) {
        const double latMinutes = 6.0 + 0.05 * i;
        const double lonMinutes = 6.0 + std::round(30.0 * std::sin(i * 0.3)) / 1000.0 + 0.02 * i;
        track.push_back({47.0 + latMinutes / 60.0, 8.0 + lonMinutes / 60.0, 2.0 + 0.25 * i});
    }
    return track;
}

QByteArray TrackGpx(const std::vector<Source>& track) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>t</name><trkseg>\n";
    for (std::size_t i = 0; i < track.size(); ++i) {
        const int s = static_cast<int>(i) * 5;
        text += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele>"
                               "<time>2024-06-01T10:%4:%5Z</time><fix>3d</fix><sat>6</sat>"
                               "</trkpt>\n")
                    .arg(track[i].lat, 0, 'f', 9)
                    .arg(track[i].lon, 0, 'f', 9)
                    .arg(track[i].ele, 0, 'f', 2)
                    .arg(s / 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    return text + "</trkseg></trk>\n</gpx>\n";
}

bool Have(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

//! Runs the tool; its error output when it failed, else empty.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return program + QStringLiteral(" did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

} // namespace

TEST(PeerFilesTest, TracksWrittenByGpsbabelAndOgr2ogrImportWithEveryPoint) {
    struct Case {
        const char* name;
        const char* tool;
        const char* output;    // the file the tool writes, beside the source
        QStringList arguments; // %in and %out stand for the source and the output
        bool depthIsElevation; // the importer takes the elevation as the depth
        double tolerance;      // degrees
    };
    const Case cases[] = {
        {"gpsbabel GPX",
         "gpsbabel",
         "gb.gpx",
         {"-i", "gpx", "-f", "%in", "-o", "gpx", "-F", "%out"},
         false,
         1e-8},
        {"gpsbabel KML",
         "gpsbabel",
         "gb.kml",
         {"-i", "gpx", "-f", "%in", "-o", "kml", "-F", "%out"},
         false,
         1e-6},
        {"gpsbabel NMEA log",
         "gpsbabel",
         "gb.log",
         {"-i", "gpx", "-f", "%in", "-o", "nmea", "-F", "%out"},
         true,
         1e-7},
        {"ogr2ogr GPX", "ogr2ogr", "og.gpx", {"-f", "GPX", "%out", "%in", "tracks"}, false, 1e-8},
        {"ogr2ogr LIBKML",
         "ogr2ogr",
         "ol.kml",
         {"-f", "LIBKML", "%out", "%in", "tracks"},
         false,
         1e-8},
        {"ogr2ogr shapefile of points",
         "ogr2ogr",
         "pts.shp",
         {"-f", "ESRI Shapefile", "%out", "%in", "track_points"},
         false,
         1e-8},
        {"ogr2ogr shapefile of a line",
         "ogr2ogr",
         "line.shp",
         {"-f", "ESRI Shapefile", "%out", "%in", "tracks"},
         false,
         1e-8},
    };
    const std::vector<Source> track = Track();
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tool = QString::fromLatin1(c.tool);
        if (!Have(tool)) {
            std::printf("%s is not installed: \"%s\" not tried\n", c.tool, c.name);
            continue;
        }
        Harness h;
        const QString in = h.File(QStringLiteral("track.gpx"));
        {
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(TrackGpx(track));
        }
        const QString out = h.File(QString::fromLatin1(c.output));
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QStringLiteral("%in"), in);
        arguments.replaceInStrings(QStringLiteral("%out"), out);
        const QString failed = RunTool(tool, arguments);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ++ran;

        // A sounder's log carries the depth where a GPS log carries the altitude: the GGA
        // sentence's altitude is taken as the depth.
        if (c.depthIsElevation) h.importSettings.m_nmeaImpSounder = 2;
        h.Run({out}, 0);
        const auto chart = ReadChart(import::OutputPath(out));
        ASSERT_TRUE(chart.ok) << h.Messages().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(static_cast<int>(chart.records.size()), kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const CBvData& p = chart.records[static_cast<std::size_t>(i)];
            ASSERT_NEAR(p.lat, track[i].lat, c.tolerance) << "point " << i;
            ASSERT_NEAR(p.lon, track[i].lon, c.tolerance) << "point " << i;
            if (c.depthIsElevation) {
                ASSERT_NEAR(p.depth, track[i].ele, 0.1) << "point " << i;
            }
        }
    }
    if (ran == 0) GTEST_SKIP() << "neither gpsbabel nor ogr2ogr is installed";
}
