/*
 * Reads a chart file's records, or takes a contour from the caller, and writes them as an ST
 * track, an SNT route or, for a contour, a chart file. ConvertLineToTrack settles source, format
 * and replacing in turn before a writer runs, while ConvertContour gets name and type from one
 * save dialog. Both track writers open an ExportFile, write to its archive, then end in Finish, or
 * in Abandon on a CArchiveException. They report their own failures, so a caller that gets false
 * adds no message.
 */
#include "export/track_conversion.h"

#include "app/chart_data_file.h"
#include "export/export_file.h"
#include "export/export_text.h"
#include "export/st_track_layout.h"
#include "export/st_track_writer.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trackconversion {

namespace {

QString TrackConversionText(const char* s) {
    return QString::fromLatin1(s);
}

QString Section() {
    return QString::fromLatin1(platform::kProgramSection);
}

//! Says that the track file was not made, naming it and why.
void ReportCreateFailed(platform::Prompts& prompts, const QString& why) {
    prompts.MessageBox(uilang::Text(kCreateFailed) + QStringLiteral("\r\n") + why);
}

//! Puts a written file in place; a failure to write it reads as a failed creation.
bool Finish(ExportFile& file, platform::Prompts& prompts) {
    if (file.Commit()) return true;
    ReportCreateFailed(prompts, file.ErrorText());
    return false;
}

//! Drops a file whose writing failed and says so.
bool Abandon(ExportFile& file, const CArchiveException& e, platform::Prompts& prompts) {
    file.Discard();
    ReportCreateFailed(prompts, uilang::Text("Cannot write the file %1: %2")
                                    .arg(file.TargetPath(), QString::fromLocal8Bit(e.Reason().c_str())));
    return false;
}

} // namespace

int16_t StDepth(double depth) {
    const double cm = std::trunc(depth * 100.0 + 0.5);
    // The negated test also catches NaN, which fails every comparison and so becomes -32768;
    // casting it would be undefined. At the other end 400 m is 40000 cm and becomes 32767.
    if (!(cm > std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
    if (cm >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(cm);
}

ReadResult ReadChartFile(const QString& path, CKvrDataArray* points) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) return ReadResult::OpenFailed;
    CArchive ar(file.Fd(), CArchive::load);
    CBvDataHeader header;
    try {
        if (!header.Serialize(ar) || !header.HasValidRecordLayout())
            return ReadResult::NotSupported;
        // Checked before points is emptied or a record loaded: 100 bytes left with records of 40
        // hold 2, so a count of 3 is refused. A negative count turns into a huge unsigned value
        // and fails here too.
        if (ar.BytesLeft() / BvRecordSize(header.recordType) <
            static_cast<uint64_t>(header.recordCount))
            return ReadResult::NotSupported;
        points->SetSize(0);
        CBvDataRes record;
        for (int32_t i = 0; i < header.recordCount; ++i) {
            record.Load(ar, header.recordType);
            points->Add(record.ToKvrData());
        }
    } catch (const CArchiveException&) {
        // Records loaded before the failure are still in points, so its contents count only after
        // Ok.
        return ReadResult::NotSupported;
    }
    return ReadResult::Ok;
}

bool WriteStTrack(const QString& path, const CKvrDataArray& points,
                  const std::vector<int16_t>& depths, int16_t depth, const QString& name,
                  uint32_t time, platform::Prompts& prompts) {
    const int count = points.GetSize();
    if (count == 0) {
        prompts.MessageBox(uilang::Text(kNoData));
        return false;
    }
    // One segment has no pen-up pairs, so the number of points is the file's point count and can
    // be compared directly.
    if (count > sttrack::kMaxPointCount) {
        prompts.MessageBox(uilang::Text(kTooManyPoints).arg(count));
        return false;
    }
    StSegment segment;
    segment.points = std::span<const CKvrData>(points.GetData(), static_cast<std::size_t>(count));
    segment.depth = depth;
    if (!depths.empty()) segment.depths = depths;
    const StSegment segments[] = {segment};
    if (CStTrackWriter::FindUnstorableStep(segments)) {
        prompts.MessageBox(uilang::Text(kUnstorableStep));
        return false;
    }
    ExportFile file(path);
    if (!file.Open()) {
        ReportCreateFailed(prompts, file.ErrorText());
        return false;
    }
    try {
        CStTrackWriter::Write(file.Archive(), segments, name, time);
    } catch (const CArchiveException& e) {
        return Abandon(file, e, prompts);
    }
    return Finish(file, prompts);
}

// Takes points by value because Densify and Thin change them. An empty line is not refused here:
// ConvertLineToTrack and ConvertContour test for it first.
bool WriteSntTrack(const QString& path, CKvrDataArray points, const QString& name, uint32_t time,
                   platform::Prompts& prompts) {
    ExportFile file(path);
    if (!file.Open()) {
        ReportCreateFailed(prompts, file.ErrorText());
        return false;
    }
    try {
        CSntTrackWriter writer;
        // Densify goes first because it can push the count past the 352 slots, and Thin brings it
        // back. 200 points 900 m apart become 199 * 4 + 1 = 797, then step 3 keeps 266, so gaps
        // can exceed 300 m again.
        writer.Densify(points);
        writer.Thin(points);
        writer.WriteHeader(file.Archive(), points.GetSize());
        writer.WriteInfoBlock(file.Archive(), points, name, time);
        writer.WritePoints(file.Archive(), points);
    } catch (const CArchiveException& e) {
        return Abandon(file, e, prompts);
    }
    return Finish(file, prompts);
}

void ConvertLineToTrack(Services& services) {
    platform::Prompts& prompts = services.prompts;
    QString source;
    if (!prompts.OpenFile(&source, uilang::Text(kLineChooserTitle),
                          uilang::Text(kLineChooserFilter), QStringLiteral("*.mvd"))) // notr
        return;
    CKvrDataArray points;
    switch (ReadChartFile(source, &points)) {
    case ReadResult::OpenFailed:
        prompts.MessageBox(uilang::Text(kOpenFailed));
        return;
    case ReadResult::NotSupported:
        prompts.MessageBox(uilang::Text(kNotSupported));
        return;
    case ReadResult::Ok:
        break;
    }

    const QString key = TrackConversionText(kTrackFormatKey);
    int format = services.profile.GetProfileInt(Section(), key, 0);
    // Without the callback the stored format is used unasked. A cancel returns before the profile
    // is written, so the old choice stays.
    if (services.askTrackFormat && !services.askTrackFormat(&format)) return;
    services.profile.WriteProfileInt(Section(), key, format);
    const bool snt = format >= 1;

    const QString target =
        exporting::ReplaceExtension(source, snt ? QStringLiteral("snt") : QStringLiteral("st"));
    // A source that already has the target's extension would be overwritten by its own track.
    if (platform::SameFile(target, source)) {
        prompts.MessageBox(uilang::Text(kCreateFailed));
        return;
    }
    // Tested before the replace question, so the user is not asked about a file that will not be
    // made.
    if (points.GetSize() == 0) {
        prompts.MessageBox(uilang::Text(kNoData));
        return;
    }
    // The track is written beside the chart, under a name the user did not choose.
    if (!platform::ConfirmReplacing(prompts, {target})) return;
    bool written = false;
    if (snt) {
        written =
            WriteSntTrack(target, points, exporting::FileTitle(source), services.now, prompts);
    } else {
        std::vector<int16_t> depths;
        depths.reserve(static_cast<std::size_t>(points.GetSize()));
        for (int i = 0; i < points.GetSize(); ++i) depths.push_back(StDepth(points[i].depth));
        written = WriteStTrack(target, points, depths, 0, exporting::FileTitleCapitalised(source),
                               services.now, prompts);
    }
    if (written) prompts.MessageBox(uilang::Text(kDone));
}

bool ConvertContour(CKvrDataArray& contour, Services& services) {
    platform::Prompts& prompts = services.prompts;
    if (contour.GetSize() == 0) return false;
    // The type and folder chosen are remembered once "Set data type" is answered too.
    platform::HeldProfileWrites remembered;
    const QString key = TrackConversionText(kContourTypeKey);
    const int preset = services.profile.GetProfileInt(Section(), key, 0);
    // The type chosen is the type written, its extension on the name.
    const QStringList filters{uilang::Text("Marevo Files (*.mvd)"),
                              uilang::Text("Selvang ST track(*.st)"),
                              uilang::Text("Navorin Link SNT track(*.snt)")};
    // A stored value outside 1 to 3, or the default 0, falls back to the chart file.
    int type = preset >= 1 && preset <= 3 ? preset : 1;
    // A file another window holds is refused in the chooser, before it asks whether to replace
    // the file there: written behind that window's back, it would come back at its next save.
    const auto refuse = [&services](const QString& chosen) {
        return fileholder::Refusal(services.holder, chosen);
    };
    QString path;
    if (!prompts.SaveFileOfType(&path, &type, uilang::Text(kContourChooserTitle), filters,
                                QString(), refuse))
        return false;
    // Held back until remembered.Keep(), so a cancel in the data type dialog drops it.
    services.profile.WriteProfileInt(Section(), key, type);

    // The track types ask nothing more, so the choice is kept now, even if the writing then fails.
    if (type != 1) remembered.Keep();
    if (type == 2) {
        // With an empty depths list the whole contour gets the depth of its first point.
        if (!WriteStTrack(path, contour, {}, StDepth(contour[0].depth),
                          exporting::FileTitleCapitalised(path), services.now, prompts))
            return false;
    } else if (type == 3) {
        if (!WriteSntTrack(path, contour, exporting::FileTitle(path), services.now, prompts))
            return false;
    } else {
        const CKvrData& first = contour[0];
        const CKvrData& last = contour[contour.GetSize() - 1];
        // Compared exactly: a contour whose ends coincide presets 6, an open one 5. A single point
        // counts as closed.
        int dataType = first.lat == last.lat && first.lon == last.lon ? 6 : 5;
        int lineStyle = 0;
        if (services.askDataType && !services.askDataType(&dataType, &lineStyle)) return false;
        remembered.Keep();
        // Set before saving so that the saved line carries them; the caller's contour keeps the
        // change even when saving fails. Type 5 gives quality 1005, type 0 clears both fields.
        contour[0].attr = dataType != 0 ? lineStyle : 0;
        contour[0].quality = dataType != 0 ? 1000 + dataType : 0;
        if (!services.saveChartFile || !services.saveChartFile(contour, path)) return false;
        // Joined only after a successful save, so the map data gains no line that was not written.
        if (services.join) services.join(contour);
    }
    prompts.MessageBox(uilang::Text(kDone));
    return true;
}

} // namespace trackconversion
