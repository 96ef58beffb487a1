#include "acquire/import_convert.h"

#include "acquire/abs_time.h"
#include "acquire/shape_import.h"
#include "acquire/sonar_import.h"
#include "acquire/text_import.h"
#include "acquire/tide_corr.h"
#include "acquire/track_import.h"
#include "acquire/vector_import.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "app/file_holder.h"
#include "app/gen_set.h"
#include "app/import_settings.h"
#include "app/read_failure.h"
#include "export/export_file.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/fixed_point.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFileInfo>

#include <cmath>
#include <limits>
#include <optional>

namespace import {

namespace {

const QString kSection = QString::fromLatin1(platform::kProgramSection);

QString ImportConvertText(const char* text) {
    return QString::fromLatin1(text);
}

//! A message as shown: the stored line breaks become the display's.
int Say(platform::Prompts& prompts, const QString& text,
        const QString& caption = QStringLiteral("Marevo"), // notr
        unsigned type = platform::MB_OK) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return prompts.MessageBox(shown, caption, type);
}

//! The one-file or several-file form of a message.
QString OneOrSeveral(bool several, const char* one, const char* withPath, const QString& path) {
    return several ? uilang::Text(withPath) + path : uilang::Text(one);
}

//! Whether `type` is one of `names`, in any letter case ("Gpx" is "gpx").
bool IsAny(const QString& type, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Profile keys of the import's own tide settings.
constexpr const char* kTideModeImp = "TideCorrModeImp";
constexpr const char* kTide1Imp = "TideCorrection1Imp";
constexpr const char* kTide2OffsetImp = "TideCorrection2OffsetImp";
constexpr const char* kUseOffsetImp = "UseTC2OffsetImp";
constexpr const char* kTidePathImp = "TideDataFilePathImp";

} // namespace

namespace {

ReadReport Report(FileEnd end, const QString& why) {
    ReadReport report;
    report.end = end;
    report.why = why;
    return report;
}

} // namespace

ReadReport CutReport(const QString& why) {
    return Report(FileEnd::Cut, why);
}

ReadReport NothingReport(const QString& why) {
    return Report(FileEnd::Nothing, why);
}

void AddNote(ReadReport& report, const QString& sentence) {
    if (sentence.isEmpty()) return;
    if (!report.note.isEmpty()) report.note += QLatin1Char(' ');
    report.note += sentence;
}

void DropByteOrderMark(std::string* firstLine) {
    if (firstLine->starts_with("\xEF\xBB\xBF")) firstLine->erase(0, 3);
}

ReadProgress::ReadProgress(ImportContext& ctx) : m_ctx(ctx) {
    const uint64_t left = ctx.ar.BytesLeft();
    if (left != std::numeric_limits<uint64_t>::max()) m_total = ctx.ar.Position() + left;
}

void ReadProgress::Tell() {
    if (m_total == 0 || !m_ctx.progress) return;
    const uint64_t at = m_ctx.ar.Position();
    if (at < m_next) return;
    m_next = at + kStep;
    m_ctx.progress(at, m_total);
}

ReadReport FailureReport(const CArchiveException& e) {
    if (e.m_cause == CArchiveException::endOfFile || e.m_cause == CArchiveException::badFormat)
        return CutReport(readfailure::Reason(readfailure::Why::CutShort));
    return Report(FileEnd::Unreadable, readfailure::Reason(e));
}

QStringList ImportFilters() {
    return {uilang::Text("Selvang sonar logs (*.dat)"),
            uilang::Text("Selvang sonar logs (*.son)"),
            uilang::Text("Selvang tracks (*.st)"),
            uilang::Text("Marevo Live files (*.mvu)"),
            uilang::Text("Kelvor files (*.kvr)"),
            QStringLiteral("Google Earth (*.kml)"), // notr
            uilang::Text("GPS eXchange format (*.gpx)"),
            uilang::Text("Data/text files (*.txt)"),
            uilang::Text("CSV files (*.csv)"),
            uilang::Text("ESRI shape files (*.shp)"),
            uilang::Text("NMEA 0183 log (*.log)"),
            QStringLiteral("eXtended Triton Format XTF (*.xtf)")}; // notr
}

bool SelectionFitsNameBuffer(const QStringList& paths) {
    if (paths.isEmpty()) return true;
    qsizetype used = QFileInfo(paths.front()).path().size() + 1;
    for (const QString& path : paths) used += QFileInfo(path).fileName().size() + 1;
    return used + 1 <= kNameBufferSize;
}

QString PathType(const QString& path) {
    const QString last = path.right(3);
    if (last.compare(QLatin1String(".st"), Qt::CaseInsensitive) == 0) return path.right(2);
    return last;
}

QString SelectionType(const QStringList& paths) {
    if (paths.isEmpty()) return QString();
    if (paths.size() == 1) return QFileInfo(paths.front()).suffix();
    return PathType(paths.back());
}

bool TypeAccepted(const QString& type) {
    return ImportConvertText(kPackedExtensions).contains(type, Qt::CaseInsensitive);
}

bool IsKmlOrShp(const QString& type) {
    return IsAny(type, {"kml", "KML", "shp", "SHP"});
}

Reader ReaderFor(const QString& type) {
    if (IsAny(type, {"kvr", "KVR"})) return ReadKvrFile;
    if (IsAny(type, {"xtf", "XTF"})) return ReadXtf;
    if (IsAny(type, {"son", "SON"})) return ReadSonarChannel;
    if (IsAny(type, {"plt", "PLT"})) return ReadPltFile;
    if (IsAny(type, {"gpx", "GPX"})) return ReadGpxFile;
    if (IsAny(type, {"kml", "KML"})) return ReadKmlFile;
    if (IsAny(type, {"log", "LOG"})) return ReadNmeaLog;
    if (IsAny(type, {"st", "ST"})) return ReadStTrack;
    if (IsAny(type, {"mvu", "MVU"})) return ReadMvuFile;
    if (IsAny(type, {"shp", "SHP"})) return static_cast<Reader>(ReadShapeFile);
    if (IsAny(type, {"dnd", "DND"})) return ReadDnd;
    return ReadTextSoundings;
}

QString OutputPath(const QString& selected) {
    const QFileInfo file(selected);
    const QString suffix = file.suffix();
    const QString stem =
        suffix.isEmpty() ? selected : selected.left(selected.size() - suffix.size() - 1);
    if (suffix.compare(QLatin1String("son"), Qt::CaseInsensitive) == 0) {
        const QString folder = QFileInfo(file.path()).fileName();
        const bool recording =
            folder.startsWith(QLatin1String("R0")) || folder.startsWith(QLatin1String("Rec0"));
        return (recording ? file.path() : stem) + QStringLiteral("cs.mvd");
    }
    return stem + QStringLiteral(".mvd");
}

void RemoveMarkedPoints(CBvDataArray& points) {
    std::erase_if(points, [](const CBvData& p) { return p.depth == kRemoveMark; });
}

bool HasTimes(const CBvDataArray& points) {
    int untimed = 0;
    for (const CBvData& p : points)
        if (p.attr == 0 && ++untimed >= 2) return false;
    return true;
}

LeftOut RemoveImpossibleAndDensePoints(CBvDataArray& points) {
    LeftOut left;
    if (points.empty()) return left;
    double lastLat = points[0].lat, lastLon = points[0].lon;
    for (std::size_t i = 1; i < points.size(); ++i) {
        CBvData& p = points[i];
        if (p.lat == lastLat && p.lon == lastLon) {
            p.depth = kRemoveMark;
            ++left.repeats;
        } else {
            lastLat = p.lat;
            lastLon = p.lon;
        }
    }
    for (CBvData& p : points) {
        if (p.depth == kRemoveMark) continue;
        if (p.depth > 14000.0f || (p.lat == 0.0 && p.lon == 0.0)) {
            p.depth = kRemoveMark;
            ++left.impossible;
        }
    }
    RemoveMarkedPoints(points);
    if (points.empty() || !HasTimes(points)) return left;
    uint32_t reference = static_cast<uint32_t>(points[0].attr);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto t = static_cast<uint32_t>(points[i].attr);
        if (t - reference < 500u) {
            points[i].depth = kRemoveMark;
            ++left.dense;
        } else {
            reference = t;
        }
    }
    RemoveMarkedPoints(points);
    return left;
}

QString LeftOutText(const LeftOut& left) {
    QStringList sentences;
    if (left.repeats > 0)
        sentences << uilang::Text("%n sounding(s) were left out as repeats of the position "
                                  "before.",
                                  "", left.repeats);
    if (left.impossible > 0)
        sentences << uilang::Text("%n sounding(s) at 0° N 0° E or deeper than 14,000 m "
                                  "were left out.",
                                  "", left.impossible);
    if (left.dense > 0)
        sentences << uilang::Text("%n sounding(s) less than half a second after the one before "
                                  "were left out.",
                                  "", left.dense);
    return sentences.join(QLatin1Char(' '));
}

void SmoothTrack(CBvDataArray& points) {
    const std::size_t n = points.size();
    if (n < 3) return;
    double prevLat = points[0].lat, prevLon = points[0].lon;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double lat = points[i].lat, lon = points[i].lon;
        points[i].lat = (prevLat + lat + points[i + 1].lat) / 3.0;
        points[i].lon = (prevLon + lon + points[i + 1].lon) / 3.0;
        prevLat = lat;
        prevLon = lon;
    }
}

void ApplyCorrections(CBvDataArray& points, const CorrectionSettings& set, int latencyMs) {
    const std::size_t n = points.size();
    if (n < 2) return;
    const bool timed = HasTimes(points);
    if (set.relPosZ > 0)
        for (CBvData& p : points) p.depth += static_cast<float>(set.relPosZ / 100.0);

    constexpr double kPiSpeed = 3.1416;
    constexpr double kPiOffsets = 3.14;
    constexpr double kEarth = 6370000.0;
    double P = 0.0, offLat = 0.0, offLon = 0.0;
    CBvData c = points[0];
    CBvData x = points[0];
    for (std::size_t k = 0; k + 1 < n; ++k) {
        c = k == 0 ? points[0] : x; // point k as it was before this step
        x = points[k + 1];
        double dt = 1000.0;
        if (timed) {
            dt = static_cast<double>(static_cast<int64_t>(x.attr) - c.attr);
            if (dt < 10.0) dt = 1000.0;
        }
        const double vN = 1000.0 * ((x.lat - c.lat) * kPiSpeed / 180.0 * kEarth) / dt;
        const double cosPhi = std::cos(x.lat * kPiSpeed / 180.0);
        const double vE = cosPhi * (x.lon - c.lon) * kPiSpeed / 180.0 * kEarth * 1000.0 / dt;
        const double v = std::sqrt(vE * vE + vN * vN);
        const double tiltShift = std::tan(set.tilt * kPiOffsets / 180.0) * c.depth * 1000.0;
        double s = latencyMs;
        offLat = offLon = 0.0;
        if (v > 0.0) {
            const double B = v * kPiOffsets * 100.0 * kEarth;
            offLat = set.relPosY * vE * 180.0 / B;
            offLon = -set.relPosY * vN * 180.0 / (B * cosPhi);
            s = std::trunc((set.relPosX * 10.0 - tiltShift) / v) + latencyMs;
        }
        P = -s / dt;
        points[k].lat = c.lat + P * (x.lat - c.lat) + offLat;
        points[k].lon = c.lon + P * (x.lon - c.lon) + offLon;
    }
    CBvData& last = points[n - 1];
    last.lat = x.lat + P * (x.lat - c.lat) + offLat;
    last.lon = x.lon + P * (x.lon - c.lon) + offLon;
}

float KeepOffNoDepth(float depth) {
    return depth == -1.0f ? depth + 0.0001f : depth;
}

void ApplyFixedTide(CBvDataArray& points, double correction) {
    for (CBvData& p : points) p.depth = KeepOffNoDepth(static_cast<float>(p.depth - correction));
}

void ApplyTideTable(CBvDataArray& points, CTideCorr& tide, double offset) {
    for (CBvData& p : points) {
        tide.GetLevelAt(static_cast<uint32_t>(p.attr));
        p.depth = KeepOffNoDepth(static_cast<float>(p.depth - (tide.m_tableLevel + offset)));
    }
}

namespace {

//! The command's state across its files.
class Command {
public:
    Command(const ConvertInputs& in, ConvertUi& ui) : m_in(in), m_ui(ui), m_prompts(ui.Prompts()) {}

    void Run();

private:
    enum class Outcome { Next, EndLoop, EndCommand };

    bool Ask(const char* text) {
        return Say(m_prompts, uilang::Text(text), uilang::Text(kCorrectionsCaption),
                   platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    }
    //! The tide window; false when Escape or its close box ended the command.
    bool SetUpTide();
    Outcome ConvertFile(const QString& selected, std::size_t index);
    //! The bar at `percent`, where it is not already.
    void ShowProgress(int percent);
    //! How far the reading of file `index` (of the selected ones) is: the bar moves by the
    //! file's share, and the window is drawn a few times a second.
    void ShowFileProgress(std::size_t index, uint64_t done, uint64_t total);
    //! Once a large file has been shown being read: the window drawn between the steps after
    //! the reading, each of which takes a large file's tenth of a second or more.
    void KeepDrawn();
    //! `selected` names the output; `inputPath` (the file read) and `type` are for the messages
    //! and corrections.
    bool CorrectAndWrite(ImportContext& ctx, const QString& selected, const QString& inputPath,
                         const QString& type);
    //! After `inputPath` was converted: says a part read (the soundings written, where it
    //! ends) and what the file lacks beside its points or what was left out, and keeps the
    //! selected file for the closing message.
    void SayPartRead(const ImportContext& ctx, const QString& selected, const QString& inputPath);
    //! A file that gave no points: named with why, the line a text reader stopped at, or no
    //! data found.
    void SayNothingRead(const ImportContext& ctx, const QString& inputPath);
    bool LoadTideForLog(const ImportContext& ctx);
    //! Asks before `outPath`, an existing file, is replaced by what `inputPath` gave; a No is
    //! said and FALSE.
    bool ConfirmReplace(const QString& outPath, const QString& inputPath);
    //! Whether a window holds `outPath`, the output of a selected file; the refusal is said.
    bool OutputHeld(const QString& outPath);
    CBvDataHeader MakeHeader(const ImportContext& ctx, const QString& type) const;
    //! Adds a written file to the import's chart file index; one that could not be added is
    //! kept for the closing message with why, and later files are not tried after a failure.
    void AddToIndex(const QString& outPath);
    //! The closing message: how many files were converted, which were not, and the files that
    //! were written but not added to the index, with why. Nothing where one file failed alone
    //! (its failure was said).
    void SayHowItWent();

    const ConvertInputs& m_in;
    ConvertUi& m_ui;
    platform::Prompts& m_prompts;
    QStringList m_paths;
    int m_filterIndex = 0;
    bool m_several = false;
    QString m_selectionType;
    int m_dataType = 0;
    int m_lineStyle = 0;
    bool m_dataTypeCancelled = false; //!< "Set data type" was cancelled: the command ends
    bool m_corrections = false;
    bool m_latencyWithoutTimes = false;
    CTideCorr m_tide;
    QString m_reading;          //!< the file being read, named when it turns out damaged
    int m_selected = 0;         //!< files selected
    int m_converted = 0;        //!< files written
    QStringList m_notConverted; //!< the selected files that gave no chart data file
    QStringList m_inPart;       //!< the selected files converted only in part
    QStringList m_notAdded;     //!< files written but not added to the index
    QString m_notAddedWhy;      //!< why they were not
    int m_shownProgress = -1;   //!< where the bar stands
    bool m_drawn = false;       //!< the window was drawn during the reading
    uint32_t m_lastDrawn = 0;   //!< when it was drawn last
    //! What the chooser and the questions remember, written right before the first file is.
    platform::HeldProfileWrites* m_remembered = nullptr;
};

void Command::Run() {
    platform::Profile& profile = m_in.profile;
    // The type and folder chosen and the tide window's settings are remembered when the first
    // file is written, after every question before it ("Set data type" of a single file
    // included): a command ended at any of them leaves the profile as it was.
    platform::HeldProfileWrites remembered;
    m_remembered = &remembered;
    m_filterIndex = profile.GetProfileInt(kSection, QStringLiteral("ImportFileType"), 0);
    if (!m_prompts.OpenFiles(&m_paths, &m_filterIndex, uilang::Text(kChooserTitle),
                             ImportFilters()))
        return;
    if (!SelectionFitsNameBuffer(m_paths)) {
        Say(m_prompts, uilang::Text(kTooManyFilesMessage));
        return;
    }
    profile.WriteProfileInt(kSection, QStringLiteral("ImportFileType"), m_filterIndex);
    for (const QString& path : m_paths) {
        if (path.size() < 6) {
            Say(m_prompts, uilang::Text(kTooManyFilesMessage));
            return;
        }
    }
    m_several = m_paths.size() > 1;
    m_selectionType = SelectionType(m_paths);
    if (!TypeAccepted(m_selectionType)) {
        Say(m_prompts, uilang::Text(kTypeNotSupportedMessage));
        return;
    }
    // An output another window holds would come back as that window's old copy at its next
    // save: such a file is left out before anything is asked.
    m_selected = static_cast<int>(m_paths.size());
    m_paths.removeIf([this](const QString& path) {
        if (!OutputHeld(OutputPath(path))) return false;
        m_notConverted << path;
        return true;
    });
    if (m_paths.isEmpty()) return;

    if (m_several) {
        if (m_in.dataTypeMode) {
            if (!m_ui.AskDataType(&m_dataType, &m_lineStyle)) return; // nothing written yet
        } else if (m_in.importSettings.m_impXYTL && !IsKmlOrShp(m_selectionType)) {
            m_corrections = Ask(kCorrectionsQuestion);
            if (m_corrections) m_latencyWithoutTimes = Ask(kLatencyWithoutTimesQuestion);
        }
    }
    m_tide.Attach(m_prompts, m_in.clock, profile);
    if (m_in.askTide && !IsKmlOrShp(m_selectionType) && !SetUpTide()) return;

    // Busy from here to the end, on every way out.
    m_ui.Repaint();
    m_in.busyFlag = 1;
    // The status bar says the command ended, and the bar is emptied, on every way out; the
    // closing message follows that.
    struct BusyScope {
        const ConvertInputs& in;
        ConvertUi& ui;
        bool ended = false;
        void End() {
            if (ended) return;
            ended = true;
            ui.SetProgress(0);
            ui.SetStatusText(uilang::Text(kImportEnded));
        }
        ~BusyScope() {
            End();
            in.busyFlag = 0;
            ui.Repaint();
        }
    } busy{m_in, m_ui};
    m_ui.SetStatusText(uilang::Text(kImportingStatus));
    ShowProgress(0);

    const std::size_t n = static_cast<std::size_t>(m_paths.size());
    for (std::size_t i = 0; i < n; ++i) {
        const QString& selected = m_paths[static_cast<qsizetype>(i)];
        const int convertedBefore = m_converted;
        Outcome outcome;
        try {
            outcome = ConvertFile(selected, i);
        } catch (const CArchiveException& e) {
            // A damaged file is named with why; the next file follows.
            Say(m_prompts, readfailure::Message(m_reading, e), QStringLiteral("Marevo"), // notr
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
            outcome = Outcome::Next;
        }
        if (outcome == Outcome::EndCommand) return;
        if (m_converted == convertedBefore) m_notConverted << selected;
        if (outcome == Outcome::EndLoop) {
            for (std::size_t k = i + 1; k < n; ++k)
                m_notConverted << m_paths[static_cast<qsizetype>(k)];
            break;
        }
        ShowProgress(static_cast<int>((i * 100 + 100) / n));
    }

    const CAutoSave& autoSave = m_in.autoSave;
    if (!m_in.haveFix && autoSave.m_autoAddDB && autoSave.m_importAddToDB) {
        try {
            m_in.chartIndex.LoadFileInfos(autoSave.m_aAddDBPathFile);
        } catch (const CArchiveException& e) {
            // An index the adds could not read was said with them.
            if (m_notAdded.isEmpty())
                Say(m_prompts, readfailure::Message(autoSave.m_aAddDBPathFile, e),
                    QStringLiteral("Marevo"), // notr
                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    }
    busy.End();
    SayHowItWent();
}

void Command::SayHowItWent() {
    QString text;
    const QString inPart = m_inPart.join(QStringLiteral("\r\n"));
    if (m_notConverted.isEmpty()) {
        // A single file read in part was said with it: "done" is said of whole files only.
        if (m_several && !m_inPart.isEmpty())
            text = uilang::Text(kAllConvertedSomeInPart, "", m_selected)
                       .arg(QString::number(m_converted), inPart);
        else if (m_several)
            text = uilang::Text("Conversion done: %n file(s) converted.", "", m_converted);
        else if (m_inPart.isEmpty())
            text = uilang::Text(kConversionDone);
    } else if (m_selected > 1) {
        text = uilang::Text(kSomeNotConverted, "", m_selected)
                   .arg(QString::number(m_converted), m_notConverted.join(QStringLiteral("\r\n")));
        if (!m_inPart.isEmpty())
            text += QStringLiteral("\r\n") + uilang::Text(kConvertedInPart).arg(inPart);
    }
    if (!m_notAdded.isEmpty()) {
        if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
        text +=
            readfailure::NotAddedToIndex(m_notAdded, m_in.autoSave.m_aAddDBPathFile, m_notAddedWhy);
    }
    if (text.isEmpty()) return;
    const bool failed = !m_notConverted.isEmpty() || !m_inPart.isEmpty() || !m_notAdded.isEmpty();
    Say(m_prompts, text, QStringLiteral("Marevo"), // notr
        failed ? platform::MB_OK | platform::MB_ICONEXCLAMATION : platform::MB_OK);
}

void Command::AddToIndex(const QString& outPath) {
    if (!m_notAdded.isEmpty()) {
        m_notAdded << outPath; // the index failed before: it is not tried again
        return;
    }
    const QString why =
        m_in.chartIndex.AddFileToIndexWhyNot(m_in.autoSave.m_aAddDBPathFile, outPath);
    if (why.isEmpty()) return;
    m_notAdded << outPath;
    m_notAddedWhy = why;
}

bool Command::SetUpTide() {
    platform::Profile& profile = m_in.profile;
    CTideCorr& t = m_tide;
    t.m_showCurrentLevel = 0;
    t.m_fileOption = 1;
    t.m_metricDisplay = m_in.metric ? 1 : 0;
    t.m_mode = profile.GetProfileInt(kSection, ImportConvertText(kTideModeImp), 0);
    t.m_correction1 = profile.GetProfileInt(kSection, ImportConvertText(kTide1Imp), 0) / 100.0;
    t.m_correction2Offset =
        profile.GetProfileInt(kSection, ImportConvertText(kTide2OffsetImp), 0) / 100.0;
    t.m_useTC2Offset = profile.GetProfileInt(kSection, ImportConvertText(kUseOffsetImp), 0);
    const QString viewPath = CTideCorr::ChosenOrDefaultFile(
        profile.GetProfileString(kSection, QStringLiteral("TideDataFilePath"), QString()));
    t.m_dataFilePath = CTideCorr::ChosenOrDefaultFile(
        profile.GetProfileString(kSection, ImportConvertText(kTidePathImp), viewPath));
    t.InitDialogTexts();
    if (!m_ui.AskTide(t)) return false;
    profile.WriteProfileInt(kSection, ImportConvertText(kTideModeImp), t.m_mode);
    if (t.m_mode == 1) {
        profile.WriteProfileInt(kSection, ImportConvertText(kTide1Imp),
                                platform::RoundToHundredths(t.m_correction1));
    } else if (t.m_mode == 2) {
        profile.WriteProfileInt(kSection, ImportConvertText(kTide2OffsetImp),
                                platform::RoundToHundredths(t.m_correction2Offset));
        profile.WriteProfileInt(kSection, ImportConvertText(kUseOffsetImp), t.m_useTC2Offset);
        profile.WriteProfileString(kSection, ImportConvertText(kTidePathImp), t.m_dataFilePath);
    }
    return true;
}

void Command::ShowProgress(int percent) {
    // The end of each file is shown even where the reading got there: the bar's last word.
    m_shownProgress = percent;
    m_ui.SetProgress(percent);
}

void Command::ShowFileProgress(std::size_t index, uint64_t done, uint64_t total) {
    const uint64_t n = static_cast<uint64_t>(m_paths.size());
    if (total == 0 || n == 0) return;
    const uint64_t inFile = std::min<uint64_t>(done, total) * 100 / total;
    const int percent = static_cast<int>((index * 100 + inFile) / n);
    if (percent > m_shownProgress) ShowProgress(percent);
    if (!m_drawn) {
        m_drawn = true;
        m_lastDrawn = m_in.clock.TickCount();
        m_ui.KeepDrawn();
        return;
    }
    KeepDrawn();
}

void Command::KeepDrawn() {
    const uint32_t now = m_in.clock.TickCount();
    if (!m_drawn || !platform::TicksPassed(m_lastDrawn, now, 40)) return;
    m_lastDrawn = now;
    m_ui.KeepDrawn();
}

Command::Outcome Command::ConvertFile(const QString& selected, std::size_t index) {
    QString path = selected;
    QString type = PathType(path);
    if (IsAny(type, {"dat", "DAT"})) {
        path = RecordingChannelPath(path, m_in.importSettings.m_son83 != 0);
        type = QStringLiteral("SON");
    }

    m_reading = path;
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        // Named with the system's reason, one file as well as several.
        Say(m_prompts, readfailure::Message(path, readfailure::Why::NotOpened, file.ErrorString()),
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return Outcome::Next;
    }
    CArchive ar(file.Fd(), CArchive::load);
    CBvDataArray points;
    ImportContext ctx{.ar = ar,
                      .file = file,
                      .path = path.toStdString(),
                      .points = points,
                      .scratch = {},
                      .header = {},
                      .firstEchoEnergy = {},
                      .secondWindowEnergy = {},
                      .importSettings = m_in.importSettings,
                      .bottomType = m_in.bottomType,
                      .tilt = m_in.genSet.m_tilt,
                      .prompts = m_prompts,
                      .isLastOfSeveral = m_several,
                      .columnChooser = m_ui.ColumnChooser()};
    ctx.progress = [this, index](uint64_t done, uint64_t total) {
        ShowFileProgress(index, done, total);
    };
    const ReadResult read = ReaderFor(type)(ctx);
    KeepDrawn();
    if (read == ReadResult::EndCommand) return Outcome::EndCommand;
    if (read == ReadResult::EndFileLoop) {
        if (ctx.report.end != FileEnd::Whole) SayNothingRead(ctx, path);
        return Outcome::EndLoop;
    }
    if (read == ReadResult::SkipFile) return Outcome::Next;

    if (!points.empty()) {
        if (CorrectAndWrite(ctx, selected, path, type)) SayPartRead(ctx, selected, path);
        return m_dataTypeCancelled ? Outcome::EndCommand : Outcome::Next;
    }
    SayNothingRead(ctx, path);
    return Outcome::Next;
}

void Command::SayPartRead(const ImportContext& ctx, const QString& selected,
                          const QString& inputPath) {
    const ReadReport& report = ctx.report;
    QString text;
    if (report.end != FileEnd::Whole) {
        // The soundings written, not the points or pings read: post-processing may leave out
        // many of them.
        text = uilang::Text("%1\r\nIt was read only in part: %n sounding(s) were written from it. "
                            "%2",
                            "", static_cast<int>(ctx.points.size()))
                   .arg(inputPath, report.why);
        if (!report.note.isEmpty()) text += QLatin1Char(' ') + report.note;
    } else if (!report.note.isEmpty()) {
        text = uilang::Text(kConvertedWithNote).arg(inputPath, report.note);
    }
    if (text.isEmpty()) return;
    m_inPart << selected;
    Say(m_prompts, text, QStringLiteral("Marevo"), // notr
        platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void Command::SayNothingRead(const ImportContext& ctx, const QString& path) {
    // An empty file, a cut or unreadable one and one that holds only what its reader does not
    // read are named with why, one file as well as several.
    const QString why = QFileInfo(path).size() == 0 && ctx.ar.Position() == 0
                            ? uilang::Text("The file is empty.")
                            : ctx.report.why;
    if (!why.isEmpty()) {
        Say(m_prompts, uilang::Text(kNoDataSeveral) + path + QStringLiteral("\r\n") + why,
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (ctx.unreadLineNumber > 0) {
        constexpr int kShownLength = 80;
        QString line = QString::fromUtf8(
            ctx.unreadLine.data(),
            static_cast<qsizetype>(std::min<std::size_t>(ctx.unreadLine.size(), kShownLength)));
        if (ctx.unreadLine.size() > kShownLength) line += QStringLiteral("...");
        const QString which =
            ctx.unreadWhy.isEmpty()
                ? uilang::Text(kLineNotReadWhyUnknown).arg(ctx.unreadLineNumber).arg(line)
                : uilang::Text(kLineNotRead).arg(ctx.unreadLineNumber).arg(ctx.unreadWhy, line);
        Say(m_prompts, uilang::Text(kNoLineRead).arg(path, which));
        return;
    }
    // Every file that gave nothing is named, with why as far as it is known.
    Say(m_prompts, uilang::Text(kNoDataSeveral) + path + QStringLiteral("\r\n") +
                       uilang::Text("It holds no soundings that could be read."));
}

bool Command::OutputHeld(const QString& outPath) {
    const QString refusal = fileholder::Refusal(m_in.holder, outPath, fileholder::ImportRefusal);
    if (refusal.isEmpty()) return false;
    Say(m_prompts, refusal, QStringLiteral("Marevo"), // notr
        platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return true;
}

bool Command::ConfirmReplace(const QString& outPath, const QString& inputPath) {
    // The file there may be one the user has edited since it was made: it is replaced only when
    // the user says so.
    if (Say(m_prompts, uilang::Text("%1 already exists.\nDo you want to replace it?").arg(outPath),
            uilang::Text("Replace file?"),
            platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) ==
        platform::IDYES)
        return true;
    Say(m_prompts, uilang::Text("%1 was not imported: %2 was kept as it was.")
                       .arg(QFileInfo(inputPath).fileName(), outPath));
    return false;
}

bool Command::LoadTideForLog(const ImportContext& ctx) {
    CAbsTime times;
    const int64_t s0 =
        CAbsTime::StartValue(ctx.startTime, ctx.logHasDate, ctx.logHasTimeOfDay, m_in.clock);
    times.Prepare(s0, ctx.timeFromLog);
    if (!m_ui.ConfirmStartTime(times)) return false;
    const int64_t start = times.Result(s0, ctx.timeFromLog);
    const int hours =
        static_cast<int>(static_cast<uint32_t>(ctx.points.back().attr) / 3600000u) + 1;
    return m_tide.LoadTableForLog(start, hours);
}

bool Command::CorrectAndWrite(ImportContext& ctx, const QString& selected, const QString& inputPath,
                              const QString& type) {
    CBvDataArray& points = ctx.points;
    const QString outPath = OutputPath(selected);
    const LeftOut left = RemoveImpossibleAndDensePoints(points);
    // A sonar log's pings are samples at the sounder's rate, many to each position fix: the
    // pings at one position and close in time are its sampling, not soundings of their own.
    if (!ctx.report.pings) AddNote(ctx.report, LeftOutText(left));
    KeepDrawn();

    const int tideMode = m_in.askTide && !IsKmlOrShp(m_selectionType) ? m_tide.m_mode : 0;
    if (tideMode == 2 && !points.empty() && !LoadTideForLog(ctx)) {
        Say(m_prompts, OneOrSeveral(m_several, kTideAbortedOne, kTideAbortedSeveral, inputPath));
        return false;
    }

    bool corrected = false;
    if (!points.empty()) {
        if (m_in.importSettings.m_tmpTracks) SmoothTrack(points);
        bool corrections = m_corrections;
        if (!m_several && points.size() >= 2) {
            if (m_in.dataTypeMode) {
                if (!m_ui.AskDataType(&m_dataType, &m_lineStyle)) {
                    m_dataTypeCancelled = true;
                    return false;
                }
            } else if (m_in.importSettings.m_impXYTL && !IsKmlOrShp(type))
                corrections = Ask(kCorrectionsQuestion);
        }
        if (corrections && points.size() >= 2) {
            const CGenSet& g = m_in.genSet;
            int latency = g.m_latency;
            if (!HasTimes(points)) {
                bool assumeSecond = m_latencyWithoutTimes;
                if (!m_several && g.m_latency != 0) assumeSecond = Ask(kNoTimingQuestion);
                if (!assumeSecond) latency = 0;
            }
            ApplyCorrections(points, {g.m_latency, g.m_relPosX, g.m_relPosY, g.m_relPosZ, g.m_tilt},
                             latency);
            corrected = true;
        }
        if (tideMode == 1) {
            ApplyFixedTide(points, m_tide.m_correction1);
        } else if (tideMode == 2) {
            ApplyTideTable(points, m_tide,
                           m_tide.m_useTC2Offset ? m_tide.m_correction2Offset : 0.0);
        }
    }
    if (points.empty()) {
        // Every sounding read was left out: said with why.
        const QString why = LeftOutText(left);
        Say(m_prompts,
            why.isEmpty() ? OneOrSeveral(m_several, kNoDataOne, kNoDataSeveral, inputPath)
                          : uilang::Text(kNoDataSeveral) + inputPath + QStringLiteral("\r\n") + why,
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }

    CBvDataHeader header = MakeHeader(ctx, type);
    if (tideMode == 1) header.SetModeValue(1, static_cast<float>(m_tide.m_correction1));
    if (tideMode == 2)
        header.SetModeValue(
            2, static_cast<float>(m_tide.m_useTC2Offset ? m_tide.m_correction2Offset : 0.0));
    if (corrected) {
        const CGenSet& g = m_in.genSet;
        header.SetViewParams(g.m_coneAngle, g.m_latency, g.m_relPosX, g.m_relPosY, g.m_relPosZ,
                             g.m_tilt, 1);
    }
    if (m_in.dataTypeMode && m_dataType != 0) {
        points[0].attr = m_lineStyle;
        points[0].quality = 1000 + m_dataType;
        header.SetLineInfo(points[0].ToKvrData());
    }

    if (OutputHeld(outPath)) return false;
    if (QFileInfo(outPath).isFile() && !ConfirmReplace(outPath, inputPath)) return false;

    m_remembered->Keep(); // the command goes through: the first file is written now
    KeepDrawn();
    ExportFile out(outPath);
    bool written = out.Open();
    if (written) {
        try {
            header.SerializeWithRecords(out.Archive(), points);
            written = out.Commit();
        } catch (const CArchiveException&) {
            written = out.Commit(); // gives the write's failure with the system's reason
        }
    }
    if (!written) {
        Say(m_prompts, out.ErrorText(), QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    ++m_converted;
    KeepDrawn();
    if (m_in.autoSave.m_importAddToDB) AddToIndex(outPath);
    return true;
}

CBvDataHeader Command::MakeHeader(const ImportContext& ctx, const QString& type) const {
    CBvDataHeader header;
    const CKvrData last = ctx.points.back().ToKvrData();
    if (IsAny(type, {"kvr", "KVR"})) {
        header = ctx.header;
    } else if (IsAny(type, {"mvu", "MVU"})) {
        header = ctx.header;
        header.SetPositions(last, last);
    } else {
        header.recordType = 1;
        if (IsAny(type, {"son", "SON"})) {
            header.recordType = 2;
            header.SetExtraValue(m_in.bottomType.m_btSaltWater,
                                 static_cast<float>(m_in.bottomType.m_btGlobalGain));
        }
        header.SetPositions(last, last);
    }
    header.recordCount = static_cast<int32_t>(ctx.points.size());
    header.sourceCode = 10 + m_filterIndex;
    return header;
}

} // namespace

void RunImportConvert(const ConvertInputs& in, ConvertUi& ui) {
    Command(in, ui).Run();
}

} // namespace import
