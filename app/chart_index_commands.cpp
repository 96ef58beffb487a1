/*
 * Finds the sounding or line point that a click or a stored position refers to, either in arrays
 * held in memory or among the records of a chart data file. Distances are compared as squares of
 * whole-number local offsets, so no root is taken. For a deletion the file is read whole into a
 * header and a record array, changed there, and written back from the same two objects. No state
 * is kept between calls.
 */
#include "app/chart_index_commands.h"

#include "app/chart_data_file.h"
#include "app/read_failure.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <cstdlib>

namespace cfi {

namespace {

// Squared offset of p from the click in half metres, or -1 outside the near window.
int64_t NearDist2(double lat, double lon, CKvrData click) {
    const IntPoint d = coords::LatLonToLocal(lat, lon, click.lat, click.lon, 2.0);
    // The window is a square with strict edges: an offset of 49 on an axis counts, 50 does not. A
    // square sum cannot be negative, so -1 is free to mean "outside".
    if (std::abs(d.x) >= kNearWindow || std::abs(d.y) >= kNearWindow) return -1;
    return static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y;
}

// Works on arrays whose elements have lat and lon. On equal distances the lower index stays.
template <class Array>
Candidate Nearest(const Array& points, CKvrData click) {
    Candidate best;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const auto& p = points[static_cast<std::size_t>(i)];
        const int64_t d2 = NearDist2(p.lat, p.lon, click);
        if (d2 < 0) continue;
        // dist2 starts at 0, which no distance can undercut, so the first point in the window has
        // to be taken by the Found() test.
        if (!best.Found() || d2 < best.dist2) {
            best.index = i;
            best.dist2 = d2;
        }
    }
    return best;
}

// The limit itself still counts: offsets (8, 0) give 64 and are kept, (8, 1) give 65 and become an
// empty Candidate.
Candidate WithinReach(Candidate c) {
    return c.Found() && c.dist2 > kMaxCandidateDist2 ? Candidate{} : c;
}

} // namespace

Candidate NearestDocumentSounding(const CBvDataArray& soundings, CKvrData click) {
    if (soundings.size() <= 1) return {};
    return WithinReach(Nearest(soundings, click));
}

Candidate NearestIndexedPoint(const CBvDataResArray& soundings, const CBvDataLev1Array& lines,
                              CKvrData click) {
    Candidate best = Nearest(soundings, click);
    Candidate line = Nearest(lines, click);
    if (line.Found() && (!best.Found() || line.dist2 < best.dist2)) {
        best = line;
        // Tells the caller which array the index refers to; without it a line index would be read
        // as a sounding index.
        best.line = true;
    }
    return WithinReach(best);
}

bool ClickInsideGrid(CKvrData click, CKvrData origin, int n) {
    const IntPoint d = coords::LatLonToLocal(click.lat, click.lon, origin.lat, origin.lon, 1.0);
    // For n = 5 half is 3, so offsets -2 to 2 pass; for n = 4 the division rounds down, half is 2
    // and only -1 to 1 pass.
    const int half = (n - 1) / 2 + 1;
    return std::abs(d.x) < half && std::abs(d.y) < half;
}

int DeepestSounding(const CBvDataResArray& soundings) {
    int best = -1;
    float deepest = 0.0f;
    for (int i = 0; i < static_cast<int>(soundings.size()); ++i) {
        const float d = soundings[static_cast<std::size_t>(i)].depth;
        if (d > deepest) {
            deepest = d;
            best = i;
        }
    }
    return best;
}

int FindRecord(const CBvDataArray& records, double lat, double lon, float depth, bool exact,
               bool line) {
    if (exact) {
        // Positions and depth are compared without tolerance, so the target must carry the very
        // values stored in the record.
        for (int i = 0; i < static_cast<int>(records.size()); ++i) {
            const CBvData& r = records[static_cast<std::size_t>(i)];
            if (r.lat == lat && r.lon == lon && (line || r.depth == depth)) return i;
        }
        return -1;
    }
    int best = -1;
    // Only seeds the search, far above the limit of 5 tested at the end.
    int64_t bestDist2 = 64000000;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const CBvData& r = records[static_cast<std::size_t>(i)];
        const IntPoint d = coords::LatLonToLocal(lat, lon, r.lat, r.lon, 2.0);
        // No window bounds the offsets here, so the product is widened first: 50000 squared no
        // longer fits 32 bits.
        const int64_t d2 = static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y;
        if (d2 < bestDist2) {
            bestDist2 = d2;
            best = i;
        }
    }
    // Offsets (2, 0) give 4 and match; (2, 1) give 5 and do not. Depth plays no part in this mode.
    return best >= 0 && bestDist2 < 5 ? best : -1;
}

int FindRecordInFile(const QString& path, double lat, double lon, float depth, bool exact,
                     bool line, bool remove, platform::Prompts& prompts) {
    CBvDataHeader header;
    CBvDataArray records;
    QString failure;
    const ChartFileRead read = ReadChartDataFile(path, header, records, &failure);
    if (read == ChartFileRead::kMissing) {
        // A plain search passes over a missing file quietly; only a deletion tells the user.
        if (remove)
            prompts.MessageBox(
                uilang::Text("The point was not deleted: %1 could not be read (%2).")
                    .arg(path, platform::FileHandle::OpenForReading(path).ErrorString()),
                QStringLiteral("Marevo"), // notr
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return -1;
    }
    if (read == ChartFileRead::kRefused) {
        prompts.MessageBox(failure, QStringLiteral("Marevo"), // notr
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return -1; // not a record index: callers open or change nothing
    }
    const int found = FindRecord(records, lat, lon, depth, exact, line);
    if (found < 0 || !remove) return found;

    // Must run before RemoveAt, while index 0 is still the old first record. A line's only record
    // has no successor to take the values.
    if (line && found == 0 && records.GetSize() > 1) {
        records[1].attr = records[0].attr;
        records[1].quality = records[0].quality;
    }
    records.RemoveAt(found);
    // The whole file is written anew beside the old one, which it replaces only when complete;
    // a write that fails says so, naming the file and why, and the point stays.
    const auto failed = [&](const QString& why) {
        prompts.MessageBox(
            uilang::Text("The point was not deleted: %1 could not be written (%2).").arg(path, why),
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return -1;
    };
    platform::SafeFileWriter out(path);
    if (!out.Open()) return failed(out.ErrorString());
    try {
        CArchive ar(out.Fd(), CArchive::store);
        // Stamped before the header is serialized, so that the new stamp reaches the file.
        header.StampModified();
        if (!header.SerializeWithRecords(ar, records))
            return failed(readfailure::Reason(readfailure::Why::NotSupported));
        // Closed inside the try and before Commit, so an exception raised while closing still
        // keeps the old file in place.
        ar.Close();
    } catch (const CArchiveException& e) {
        return failed(QString::fromLocal8Bit(e.Reason()));
    }
    if (!out.Commit()) return failed(out.ErrorString());
    // The index is the record's place before the removal.
    return found;
}

// depth is in metres; 3.048 becomes 10 feet when metric is false.
QString DepthText(const char* format, double depth, bool metric) {
    return uilang::Text(format).arg(uilang::LengthText(
        metric ? depth : depth / 0.3048, 1,
        metric ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet));
}

} // namespace cfi
