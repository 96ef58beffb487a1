/*
 * Turns traced contour lines into an ST track with an optional SWR label file, or into a GPX file.
 * CreateContourLines asks for a path, takes the format from its extension, has the lines traced
 * and hands them to Export, which asks the remaining questions before it calls a writer. The
 * writers read a Lines view, whose Starts cuts the flat point array into lines and whose value
 * methods turn labels or level codes into depths. Once its file is open, a writer ends in
 * ContourExportFinish.
 */
#include "export/contour_export.h"

#include "engine/coordinates.h"
#include "export/export_choosers.h"
#include "export/export_file.h"
#include "export/export_text.h"
#include "export/st_track_layout.h"
#include "export/st_track_writer.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

namespace contourexport {

namespace {

constexpr double kFeetToMetres = 0.3048;
constexpr uint16_t kRouteSlotEnd = 0x8000;
constexpr uint16_t kRouteLinkBase = 0xC000;
// Distance between the numbers of neighbouring full routes: the route itself plus its twelve
// labels. It has to change together with swr::kGroupSize.
constexpr int kRouteLinkStep = 13;

// Drops the fraction, so 2.9 gives 2. NaN and infinities give 0 and larger values stop at the int
// limits, because casting a double outside the int range is undefined behaviour.
int Truncated(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Keeps the low 16 bits: values from -32768 to 32767 come through unchanged, while 70000 becomes
// 4464.
int16_t Low16(int v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

QString ContourExportLine(const char* format, auto... args) {
    return QString::fromLatin1(platform::FormatC(format, args...));
}

Result Refused(const QString& message) {
    return {false, message};
}

//! Commits the file, or names it in the failure.
Result ContourExportFinish(ExportFile& file) {
    // The writers swallow CArchiveException, so a failed write reaches their result only through
    // this call; a path that opened a file has to end here.
    if (file.Commit()) return {};
    return {false, file.ErrorText()};
}

} // namespace

std::optional<Format> FormatOfPath(const QString& path) {
    const QString ext = exporting::FileExtension(path).toLower();
    if (ext == QLatin1String("st")) return Format::St;
    if (ext == QLatin1String("gpx")) return Format::Gpx;
    return std::nullopt;
}

std::optional<Format> FormatOrRefuse(const QString& path, platform::Prompts& prompts) {
    const std::optional<Format> format = FormatOfPath(path);
    if (!format) prompts.MessageBox(uilang::Text(kFileTypeNotSupported));
    return format;
}

int InitialFilterIndex(int storedFileType) {
    return storedFileType == 2 ? 2 : 1;
}

QString LabelFilePath(const QString& stPath) {
    // The bound at 0 matters because QString::left returns the whole string for a negative length.
    // The path lake.st keeps its dot and becomes lake.swr.
    return stPath.left(std::max<qsizetype>(stPath.size() - 2, 0)) + QStringLiteral("swr");
}

// ---- Values of a line ----

std::vector<int> Lines::Starts() const {
    const int n = LineCount();
    std::vector<int> starts(static_cast<std::size_t>(n) + 1, 0);
    int64_t at = 0;
    for (int i = 0; i < n; ++i) {
        // Negative counts add nothing and the running end stops at the number of points. Counts of
        // 3, 5 and 4 over ten points give 0, 3, 8, 10, so the last line keeps two points. The
        // 64-bit sum cannot overflow before it is cut.
        at = std::min<int64_t>(at + std::max(set.pointCounts[static_cast<std::size_t>(i)], 0),
                               set.points.GetSize());
        starts[static_cast<std::size_t>(i) + 1] = static_cast<int>(at);
    }
    return starts;
}

int Lines::Start(int i) const {
    // Starts is rebuilt on each call, so a loop over the lines should take the vector once, as the
    // writers do.
    return Starts()[static_cast<std::size_t>(i)];
}

int Lines::Count(int i) const {
    const std::vector<int> starts = Starts();
    return starts[static_cast<std::size_t>(i) + 1] - starts[static_cast<std::size_t>(i)];
}

double Lines::LabelDepth(int i) const {
    return i < labels.GetSize() ? labels[static_cast<std::size_t>(i)].depth : 0.0;
}

double Lines::LineValue(int i) const {
    if (!IsBottomLayer()) return LabelDepth(i);
    // Level codes count twentieths of the colour range: from 10 to 50, code 5 gives 10 + 40 / 20 *
    // 5 = 20. Dividing by 20.0 keeps the fraction that integer division would lose. Line i must
    // have an entry in levelCodes.
    return bottomRangeMin +
           (bottomRangeMax - bottomRangeMin) / 20.0 * set.levelCodes[static_cast<std::size_t>(i)];
}

int Lines::StoredDepth(int i) const {
    double v = LineValue(i);
    // Only depths are converted, not bottom values. A label of 10 ft becomes 3.048 m, then 304.8 +
    // 0.5, stored as 305.
    if (!IsBottomLayer() && !metricDepth) v *= kFeetToMetres;
    return Truncated(v * 100.0 + 0.5);
}

int Lines::WholeDepth(int i) const {
    return Truncated(LabelDepth(i) + 0.5);
}

// ---- ST ----

Result WriteStFile(const Lines& lines, const QString& path, uint32_t time) {
    std::vector<StSegment> segments;
    int points = 0;
    const std::vector<int> starts = lines.Starts();
    for (int i = 0; i < lines.LineCount(); ++i) {
        const int start = starts[static_cast<std::size_t>(i)];
        const int count = starts[static_cast<std::size_t>(i) + 1] - start;
        if (count <= 2) continue; // short lines keep their place among the labels only
        StSegment s;
        // The span points into lines.set.points without copying, so the set must stay unchanged
        // until Write has finished.
        s.points = std::span<const CKvrData>(lines.set.points.data() + start,
                                             static_cast<std::size_t>(count));
        s.depth = Low16(lines.StoredDepth(i));
        segments.push_back(s);
        points += count;
    }
    // With no segments the total is 0, which passes the size check and meets the refusal for empty
    // output after it.
    const int total =
        segments.empty() ? 0 : sttrack::PointCount(points, static_cast<int>(segments.size()));
    if (total > sttrack::kMaxPointCount)
        return Refused(uilang::Text("There are too many points (%1) for an .st file.\r\nIncrease the "
                                    "contour spacing and/or clear parts of the map.")
                           .arg(uilang::DisplayNumber(total, 0)));
    if (segments.empty())
        return Refused(uilang::Text("There are no contour lines of more than two points to "
                                    "write to an .st file."));
    // The refusals all stand before the file is opened, so lines that cannot be stored leave a
    // file already at this path alone.
    if (CStTrackWriter::FindUnstorableStep(segments))
        return Refused(uilang::Text(
            "The contour lines have neighbouring points more than 32767 m apart, which an .st "
            "file cannot hold.\r\nClear distant parts of the map."));

    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    try {
        CStTrackWriter::Write(file.Archive(), segments, exporting::FileTitleCapitalised(path),
                              time);
    } catch (const CArchiveException&) {
        // Commit reports the failed write and drops the file.
    }
    return ContourExportFinish(file);
}

// ---- SWR labels ----

Result WriteLabelFile(const Lines& lines, const QString& path, uint32_t time, uint8_t labelIcon) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    try {
        swr::WriteHomeRecord(ar);
        const int n = lines.LineCount();
        // One counter numbers routes and labels alike. Fourteen lines give route 1 with labels 2
        // to 13 and route 14 with labels 15 and 16; no lines leave just the home and end records.
        int number = 1;
        for (int first = 0; first < n; first += swr::kGroupSize) {
            const int k = std::min(swr::kGroupSize, n - first);
            const int route = number++;
            std::array<uint16_t, swr::kGroupSize> entries;
            entries.fill(swr::kUnusedSlot);
            // The route is written before its labels, so their numbers are worked out ahead. They
            // hold only while the label loop below draws from the counter in the same order.
            for (int j = 0; j < k; ++j) entries[static_cast<std::size_t>(j)] = route + 1 + j;
            // A route with free slots is ended right after its last label: with two labels, slot 2
            // holds the end mark and the later slots stay unused. A full route has no slot left
            // for the mark and links on instead.
            if (k < swr::kGroupSize) entries[static_cast<std::size_t>(k)] = kRouteSlotEnd;
            // Full route 1 gets 0xC000 + 1 + 13 = 0xC00E, the base plus 14, which is the number
            // the next route will take.
            const uint16_t link =
                k < swr::kGroupSize
                    ? swr::kLastGroupTag
                    : static_cast<uint16_t>(kRouteLinkBase + route + kRouteLinkStep);
            swr::WriteGroupRecord(ar, static_cast<uint16_t>(route), link, entries);
            for (int j = 0; j < k; ++j) {
                const int i = first + j;
                swr::WaypointRecord label;
                label.number = static_cast<uint16_t>(number++);
                label.icon = labelIcon;
                label.depth = Low16(lines.StoredDepth(i));
                label.time = time;
                // A line without a label point keeps the record's default position but is still
                // written, so the numbers listed in the route stay matched.
                if (i < lines.labels.GetSize()) {
                    CKvrData p = lines.labels[static_cast<std::size_t>(i)];
                    coords::ConvertMercator(&p, &label.northing, &label.easting, 0);
                }
                // The name is cut, not rounded, and stays in display units, while the depth field
                // holds centimetres: a metric label of 3.9 is named 3 and stored as 390.
                label.name =
                    QByteArray::number(Truncated(lines.LineValue(i))).left(swr::kNameLength);
                swr::WriteWaypointRecord(ar, label);
            }
        }
        // Every route was full: the last one links on, so a closing empty route follows.
        if (n > 0 && n % swr::kGroupSize == 0) {
            // After twelve lines the counter stands at 14, the number route 1 linked to, so this
            // record gives that link its target.
            std::array<uint16_t, swr::kGroupSize> entries;
            entries.fill(swr::kUnusedSlot);
            entries[0] = kRouteSlotEnd;
            swr::WriteGroupRecord(ar, static_cast<uint16_t>(number), swr::kLastGroupTag, entries);
        }
        swr::WriteEndRecord(ar);
    } catch (const CArchiveException&) {
        // Commit reports the failed write and drops the file.
    }
    return ContourExportFinish(file);
}

// ---- GPX ----

namespace {

const char* BottomTrackName(int layer) {
    return layer == 1 ? " <name>Marevo bottom hardness</name>"
                      : " <name>Marevo bottom roughness</name>";
}

} // namespace

Result WriteGpxFile(const Lines& lines, const QString& path, int32_t now,
                    const GpxOptions& options) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    const auto put = [&ar](const QString& text) { CWaypoints::ArchiveLineUtf8(text, ar); };
    try {
        put(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        put(exporting::GpxOpenTag(QStringLiteral("Marevo")));
        put(QStringLiteral("<metadata>"));
        put(exporting::GpxTimeElement(now));
        // The bounds come before the tracks in the file and so need their own pass over the
        // points. Each value starts at the opposite extreme, so a first point at 59, 10 sets all
        // four.
        double minLat = 90.0, minLon = 180.0, maxLat = -90.0, maxLon = -180.0;
        for (const CKvrData& p : lines.set.points) {
            minLat = std::min(minLat, p.lat);
            minLon = std::min(minLon, p.lon);
            maxLat = std::max(maxLat, p.lat);
            maxLon = std::max(maxLon, p.lon);
        }
        put(ContourExportLine(
            "<bounds minlat=\"%11.8f\" minlon=\"%11.8f\" maxlat=\"%11.8f\" maxlon=\"%11.8f\"/>",
            minLat, minLon, maxLat, maxLon));
        put(QStringLiteral("</metadata>"));

        const int n = lines.LineCount();
        const std::vector<int> starts = lines.Starts();
        const auto countOf = [&starts](int i) {
            return starts[static_cast<std::size_t>(i) + 1] - starts[static_cast<std::size_t>(i)];
        };
        if (options.labels) {
            // A line without a label gets no waypoint here, whereas the label file still writes a
            // record for it.
            for (int i = 0; i < n && i < lines.labels.GetSize(); ++i) {
                const CKvrData& label = lines.labels[static_cast<std::size_t>(i)];
                put(ContourExportLine("<wpt lat=\"%11.8f\" lon=\"%11.8f\">", label.lat, label.lon));
                put(ContourExportLine(" <name>%d</name>", Truncated(lines.LineValue(i))));
                put(QStringLiteral("</wpt>"));
            }
        }

        const QString base = exporting::XmlEscape(exporting::FileTitleCapitalised(path));
        // Used for separate tracks only. The second line, with 57 points at 9.6 m in a file titled
        // Lake, is named "Lake - 2/57/10m".
        const auto trackName = [&](int i) {
            if (lines.IsBottomLayer())
                return QString::fromLatin1(BottomTrackName(lines.displayLayer));
            return QStringLiteral(" <name>") + base +
                   ContourExportLine(lines.metricDepth ? " - %d/%d/%dm</name>"
                                                       : " - %d/%d/%dft</name>",
                                     i + 1, countOf(i), lines.WholeDepth(i));
        };
        // A single track is opened here and closed after the loop, while separate ones are opened
        // and closed inside it. The tests of options.separate have to agree or the tags no longer
        // balance.
        if (!options.separate) {
            put(QStringLiteral("<trk>"));
            put(lines.IsBottomLayer() ? QString::fromLatin1(BottomTrackName(lines.displayLayer))
                                      : QStringLiteral(" <name>Marevo Contours - ") + base +
                                            QStringLiteral("</name>"));
        }
        for (int i = 0; i < n; ++i) {
            if (options.separate) {
                put(QStringLiteral("<trk>"));
                put(trackName(i));
            }
            // Short and even empty lines get a segment too, so segments match lines one to one,
            // unlike in the ST file.
            put(QStringLiteral(" <trkseg>"));
            const int start = starts[static_cast<std::size_t>(i)];
            const int count = countOf(i);
            for (int k = start; k < start + count; ++k) {
                const CKvrData& p = lines.set.points[static_cast<std::size_t>(k)];
                put(ContourExportLine("  <trkpt lat=\"%11.8f\" lon=\"%11.8f\">", p.lat, p.lon));
                put(QStringLiteral("  </trkpt>"));
            }
            put(QStringLiteral(" </trkseg>"));
            if (options.separate) put(QStringLiteral("</trk>"));
        }
        if (!options.separate) put(QStringLiteral("</trk>"));
        put(QStringLiteral("</gpx>"));
    } catch (const CArchiveException&) {
        // Commit reports the failed write and drops the file.
    }
    return ContourExportFinish(file);
}

// ---- The export ----

bool Export(const Lines& lines, const QString& path, Format format, Services& services) {
    platform::Prompts& prompts = services.prompts;
    // What the command remembers (the chooser's folder and type, the GPX options) is written
    // once every question is answered, right before the files.
    platform::HeldProfileWrites remembered;
    const auto fail = [&](const Result& r) {
        prompts.MessageBox(r.message, QStringLiteral("Marevo"), // notr
                           platform::MB_OK | platform::MB_ICONERROR);
        return false;
    };
    const auto time = static_cast<uint32_t>(services.now);
    if (format == Format::St) {
        // Both files are settled before either is written: the label file beside the track
        // replaces an existing one only after a Yes.
        const bool labelFile =
            prompts.MessageBox(uilang::Text(kLabelQuestion), uilang::Text(kLabelQuestionCaption),
                               platform::MB_YESNO | platform::MB_ICONEXCLAMATION) ==
            platform::IDYES;
        // Declining the replacement ends the whole export, the track included, not just the label
        // file.
        if (labelFile && !platform::ConfirmReplacing(prompts, {LabelFilePath(path)})) return false;
        remembered.Keep();
        if (Result r = WriteStFile(lines, path, time); !r.ok) return fail(r);
        if (labelFile) {
            // The track is already committed at this point, so a failing label file makes Export
            // return false but leaves the track in place.
            Result r = WriteLabelFile(lines, LabelFilePath(path), time, services.labelIcon);
            if (!r.ok) return fail(r);
        }
    } else {
        // An empty callback means the default options, one track of segments without labels; a
        // callback that returns nothing means cancel.
        const std::optional<GpxOptions> options =
            services.askGpxOptions ? services.askGpxOptions() : GpxOptions{};
        if (!options) return false; // cancelled: nothing written
        remembered.Keep();
        if (Result r = WriteGpxFile(lines, path, services.now, *options); !r.ok) return fail(r);
    }
    if (services.progress) services.progress(100);
    prompts.MessageBox(uilang::Text(kDone));
    return true;
}

// ---- The command ----

GpxOptions StoredGpxOptions(const platform::Profile& profile) {
    const QString section = QString::fromLatin1(platform::kProgramSection);
    // Only a stored 1 switches an option on; a missing key reads as 0, and other numbers count as
    // off too.
    return {profile.GetProfileInt(section, QString::fromLatin1(kGpxLabelsKey), 0) == 1,
            profile.GetProfileInt(section, QString::fromLatin1(kGpxSeparateKey), 0) == 1};
}

std::optional<QString> AskOutputPath(platform::Prompts& prompts, platform::Profile& profile) {
    const int stored = profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                             QString::fromLatin1(kFileTypeKey), 1);
    return exporting::AskSavePath(
        prompts, profile, kFileTypeKey,
        {uilang::Text(kSaveTitle), uilang::Text(kSaveFilter), InitialFilterIndex(stored)});
}

bool CreateContourLines(CommandServices& services) {
    platform::HeldProfileWrites remembered; // until the export writes (Export)
    const std::optional<QString> path = AskOutputPath(services.prompts, services.profile);
    if (!path) return false;
    const auto progress = [&](int v) {
        if (services.progress) services.progress(v);
    };
    if (services.started) services.started();
    if (services.status) services.status(uilang::Text(kStatusText));
    progress(10);
    // Checked before tracing, so an unsupported extension costs no tracing, though started and the
    // first progress step have already run.
    const std::optional<Format> format = FormatOrRefuse(*path, services.prompts);
    if (!format) return false;
    // Lines keeps references to these two locals, so they have to outlive it; Export is done with
    // them before this function returns.
    CContourLineSet set;
    CKvrDataArray labels;
    if (services.trace) services.trace(set, labels);
    progress(75);
    const Lines lines{.set = set,
                      .labels = labels,
                      .displayLayer = services.displayLayer,
                      .metricDepth = services.metricDepth,
                      .bottomRangeMin = services.bottomRangeMin,
                      .bottomRangeMax = services.bottomRangeMax};
    Services exportServices{.prompts = services.prompts,
                            .askGpxOptions =
                                [&]() -> std::optional<GpxOptions> {
                                    // This wrapper is never empty, so Export always calls it, and
                                    // the stored options replace Export's plain defaults when
                                    // there is no dialog.
                                    if (services.askGpxOptions) return services.askGpxOptions();
                                    return StoredGpxOptions(services.profile);
                                },
                            .now = services.now,
                            .labelIcon = services.labelIcon,
                            .progress = services.progress};
    return Export(lines, *path, *format, exportServices);
}

} // namespace contourexport
