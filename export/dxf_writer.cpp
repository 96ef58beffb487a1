/*
 * Writes a DXF drawing piece by piece as alternating group codes and values, one per line.
 * WriteDxf keeps no state between calls, so the caller's order of modes alone makes the drawing
 * valid. The pieces interlock: each one before the file's end closes with the group code 0, whose
 * value is the first line of the next piece.
 */
#include "export/dxf_writer.h"

#include "platform/numbers.h"
#include "waypoints/waypoints.h"

#include <initializer_list>

namespace dxf {

namespace {

void Put(CArchive& ar, const QString& line) {
    CWaypoints::ArchiveLine(line, ar);
}

void Put(CArchive& ar, std::initializer_list<const char*> lines) {
    for (const char* line : lines) Put(ar, QString::fromLatin1(line));
}

QString Number(const char* format, double v) {
    return QString::fromLatin1(platform::FormatC(format, v));
}

} // namespace

void WriteDxf(CArchive& ar, int mode, int closed, double latitude, double longitude,
              double elevation) {
    switch (mode) {
    case kHead:
        Put(ar,
            {"0",  "SECTION",  "2", "HEADER",     "0", "ENDSEC", "0", "SECTION", "2",  "TABLES",
             "0",  "TABLE",    "2", "LAYER",      "0", "LAYER",  "2", "Layer1",  "70", "0",
             "62", "1",        "6", "Continuous", "0", "ENDTAB", "0", "ENDSEC",  "0",  "SECTION",
             "2",  "ENTITIES", "0"});
        break;
    case kPolylineStart:
        Put(ar, {"POLYLINE", "8", "Layer1", "62", "5", "70"});
        // Code 70 set to 1 closes the polyline, and 66 announces that vertices follow. The point's
        // x and y are 0.0 because only its z, under 30, carries the elevation.
        Put(ar, {closed != 0 ? "1" : "0", "66", "1", "10", "0.0", "20", "0.0", "30"});
        Put(ar, Number("%.1f", elevation));
        Put(ar, {"0"});
        break;
    case kVertex:
        // Longitude goes first, since code 10 is x and 20 is y.
        Put(ar, {"VERTEX", "8", "Layer1", "10"});
        Put(ar, Number("%11.8f", longitude));
        Put(ar, {"20"});
        Put(ar, Number("%11.8f", latitude));
        Put(ar, {"30"});
        Put(ar, Number("%.1f", elevation));
        Put(ar, {"0"});
        break;
    case kPolylineEnd:
        Put(ar, {"SEQEND", "8", "0", "0"});
        break;
    case kFileEnd:
        Put(ar, {"ENDSEC", "0", "EOF"});
        break;
    default:
        break;
    }
}

} // namespace dxf
