/*
 * Converts chart data files into live chart-card files, one output beside each source. RunCommand
 * gets the selection and passes it to ExportFiles, which asks its questions first and then calls
 * ExportOne per file, turning each failure into a message and going on with the next. ExportOne
 * reads header and records through one archive and writes them through an ExportFile, so an output
 * appears under its final name only after a successful commit.
 */
#include "export/live_chart_export.h"

#include "app/chart_data_file.h"
#include "app/mvu_file.h"
#include "app/records.h"
#include "export/export_file.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QFileInfo>

namespace livechart {

namespace {

QString Text(const char* s) {
    return QString::fromLatin1(s);
}

void Report(std::function<void(int)>& progress, int percent) {
    // Calling an empty std::function would throw, so an absent callback is skipped here.
    if (progress) progress(percent);
}

} // namespace

QString OutputPath(const QString& source) {
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash: "d.x/chart" has its dot at 1 and slash at 3, so it
    // becomes "d.x/chart.mvu". With neither character both are -1 and the suffix is appended too.
    if (dot > slash) return source.left(dot + 1) + QStringLiteral("mvu");
    return source + QStringLiteral(".mvu");
}

bool HoldsBottomValues(const QString& path) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    // A file that cannot be opened or read counts as holding no bottom values; the user hears of
    // it later, when ExportOne meets the same file.
    if (!file.IsOpen()) return false;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        CBvDataHeader header;
        if (!header.Serialize(ar)) return false;
        return header.recordType == 2 || header.recordType == 3;
    } catch (const CArchiveException&) {
        return false;
    }
}

FileResult ExportOne(const QString& source, bool extended, QString* why) {
    // Sets the reason and the result together, so no CreateFailed leaves without its reason when
    // the caller passed a place for it.
    const auto createFailed = [why](const QString& reason) {
        if (why) *why = reason;
        return FileResult::CreateFailed;
    };
    platform::FileHandle file = platform::FileHandle::OpenForReading(source);
    if (!file.IsOpen()) return FileResult::OpenFailed;
    CArchive in(file.Fd(), CArchive::load);
    CBvDataHeader header;
    try {
        // This read leaves the archive at the first record, where the loop below goes on, so
        // nothing else may be read from it in between except the records.
        if (!header.Serialize(in) || !header.HasValidRecordLayout())
            return FileResult::NotSupported;
    } catch (const CArchiveException&) {
        return FileResult::NotSupported;
    }
    if (header.dataKind == CBvDataHeader::kMarkerLine) return FileResult::MarkerLine;

    const QString target = OutputPath(source);
    // A source already named "a.mvu" maps to itself, and committing would put the output in place
    // of the chart. The test therefore comes before the output is opened.
    if (platform::SameFile(target, source))
        return createFailed(uilang::Text("Cannot write the file %1: %2")
                                .arg(target, uilang::Text("it is the chart data file itself")));
    ExportFile out(target);
    if (!out.Open()) return createFailed(out.ErrorText());

    const bool bottomValues = header.recordType == 2 || header.recordType == 3;
    // Bottom values go out only in the extended version and from record types 2 and 3; otherwise
    // the mask is 0, even in an extended file.
    const uint8_t mask = extended && bottomValues ? mvu::kBottomValues : 0;
    mvu::Header h;
    h.version = extended ? mvu::kVersionExtended : mvu::kVersionPlain;
    h.createTime = header.createTime;
    h.sourceCode = header.sourceCode;
    h.north = header.north;
    h.south = header.south;
    h.east = header.east;
    h.west = header.west;
    // Computed from the fields just copied, so it has to follow their assignments.
    h.check = mvu::CheckValue(h.createTime, h.north, h.south, h.east, h.west);
    h.count = header.recordCount;
    try {
        CArchive& ar = out.Archive();
        mvu::WriteHeader(ar, h);
        if (extended) {
            mvu::Extension e;
            e.saltWater = static_cast<uint8_t>(header.saltWater & 0xFF);
            // The same mask is passed to WriteRecord below; the two must agree for the extension
            // to describe the records that follow it.
            e.mask = mask;
            e.gain = header.hardnessGain;
            mvu::WriteExtension(ar, e);
        }
        // A count beyond the records the file holds is caught here, before anything is put
        // in place of an existing output.
        if (in.BytesLeft() / BvRecordSize(header.recordType) <
            static_cast<std::size_t>(header.recordCount)) {
            // The division drops a partial record: 100 bytes left with records of 12 bytes would
            // hold 8, so a count of 9 ends here. A negative count turns into a huge unsigned
            // number and is refused as well.
            out.Discard();
            return FileResult::NotSupported;
        }
        CBvData record;
        mvu::Record r;
        for (int32_t i = 0; i < header.recordCount; ++i) {
            record.SerializeRecord(in, header.recordType);
            r.lat = record.lat;
            r.lon = record.lon;
            r.depth = record.depth;
            r.attr = record.attr;
            r.hardness = record.hardness;
            r.vegetation = record.vegetation;
            mvu::WriteRecord(ar, r, mask);
        }
    } catch (const CArchiveException&) {
        out.Discard();
        return FileResult::NotSupported;
    }
    return out.Commit() ? FileResult::Written : createFailed(out.ErrorText());
}

QString ResultMessage(FileResult result, const QString& path, bool severalFiles) {
    // The text for several files ends in a line break and takes the path after it; the text for
    // one file stands without a path.
    auto pick = [&](const char* several, const char* one) {
        return severalFiles ? uilang::Text(several) + path : uilang::Text(one);
    };
    switch (result) {
    case FileResult::Written:
        return QString();
    case FileResult::OpenFailed:
        return pick(QT_TRANSLATE_NOOP("uilang", "Error. Could not open file: \r\n"),
                    QT_TRANSLATE_NOOP("uilang", "Error: Could not open file."));
    case FileResult::NotSupported:
        return pick(QT_TRANSLATE_NOOP("uilang", "Data format not supported in file: \r\n"),
                    QT_TRANSLATE_NOOP("uilang", "Data format not supported"));
    case FileResult::MarkerLine:
        return pick(
            QT_TRANSLATE_NOOP(
                "uilang", "The file contains a marker line which cannot be used on MV Live: \r\n"),
            QT_TRANSLATE_NOOP("uilang",
                              "The file contains a marker line which cannot be used on MV Live."));
    case FileResult::CreateFailed:
        return pick(QT_TRANSLATE_NOOP("uilang", "Error. Could not create file: \r\n"),
                    QT_TRANSLATE_NOOP("uilang", "Error: Could not create file."));
    }
    return QString();
}

bool FitsNameBuffer(const QStringList& paths) {
    if (paths.isEmpty()) return true;
    // Only the first path's folder is counted, as the selection is taken to share one. For
    // "/a/b.mvd" and "/a/c.mvd" that is 2 + 1 for the folder and 5 + 1 for each name, 15 in all,
    // and the final zero makes 16.
    qsizetype used = QFileInfo(paths.front()).path().size() + 1;
    for (const QString& path : paths) used += QFileInfo(path).fileName().size() + 1;
    return used + 1 <= kNameBufferChars;
}

void ExportFiles(const QStringList& paths, Services& services) {
    platform::Prompts& prompts = services.prompts;
    // The format chosen (and the chooser's folder, under RunCommand) is remembered once every
    // question is answered.
    platform::HeldProfileWrites remembered;
    const QString section = QString::fromLatin1(platform::kProgramSection);
    const QString key = Text(kFormatKey);

    bool bottomValues = false;
    for (const QString& path : paths) {
        // One path of fewer than six characters, such as "a.mvd" with five, ends the command for
        // the whole selection, before any output is written.
        if (path.size() < 6) {
            prompts.MessageBox(uilang::Text(kTooManyFilesShortPath));
            return;
        }
        // After the first file with bottom values no further headers are loaded, but the length
        // test still runs on the remaining paths.
        if (!bottomValues) bottomValues = HoldsBottomValues(path);
    }
    const int n = static_cast<int>(paths.size());

    bool extended = false;
    if (bottomValues) {
        int format = services.profile.GetProfileInt(section, key, 0);
        // Without a callback the stored format is used as it is. A cancel leaves before the new
        // value is written.
        if (services.askFormat && !services.askFormat(&format)) return;
        services.profile.WriteProfileInt(section, key, format);
        // One answer holds for the whole selection, so charts without bottom values also go out in
        // the extended version, with a mask of 0.
        extended = format > 0;
    }

    // Every output is written beside its chart under a name the user did not choose (one that
    // is the chart itself is refused, not asked about).
    QStringList outputs;
    for (const QString& path : paths)
        if (!platform::SameFile(OutputPath(path), path)) outputs << OutputPath(path);
    if (!platform::ConfirmReplacing(prompts, outputs)) return;
    // Each return above skips this call, so it is reached only with the questions answered and
    // replacing agreed to.
    remembered.Keep();

    if (services.started) services.started();
    if (services.status) services.status(uilang::Text(kExportingStatus));
    Report(services.progress, 0);
    bool allWritten = true;
    // Counting from 1 makes the percentage that of the files finished: three files report 33, 66
    // and 100.
    for (int i = 1; i <= n; ++i) {
        const QString& path = paths[i - 1];
        QString why;
        const FileResult result = ExportOne(path, extended, &why);
        if (result != FileResult::Written) {
            allWritten = false;
            // A file that could not be made is named, not the chart it was made from.
            const QString named = result == FileResult::CreateFailed ? OutputPath(path) : path;
            QString message = ResultMessage(result, named, n > 1);
            if (!why.isEmpty()) message += QStringLiteral("\r\n") + why;
            prompts.MessageBox(message);
        } else if (n == 1) {
            // The bar is filled before the message box, because the report after this branch runs
            // only once the box has returned.
            Report(services.progress, 100);
            prompts.MessageBox(uilang::Text(kDone));
        }
        Report(services.progress, 100 * i / n);
    }
    // Done only when it is: after a failure the messages said what was not written.
    if (n > 1 && allWritten) prompts.MessageBox(uilang::Text(kDone));
}

void RunCommand(Services& services) {
    platform::HeldProfileWrites remembered; // until the export writes (ExportFiles)
    QStringList paths;
    int filterIndex = 1;
    // A cancel and an empty selection both end the command without a message. The filter index is
    // required by the call but not used afterwards.
    if (!services.prompts.OpenFiles(&paths, &filterIndex, uilang::Text(kChooserTitle),
                                    {uilang::Text(kChooserFilter)}, Text(kChooserInitial)) ||
        paths.isEmpty())
        return;
    if (!FitsNameBuffer(paths)) {
        services.prompts.MessageBox(uilang::Text(kTooManyFiles));
        return;
    }
    ExportFiles(paths, services);
}

} // namespace livechart
