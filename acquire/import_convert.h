// Import/Convert without widgets: the file selection checks, the reader choice, the common
// post-processing of a file's points (duplicates, impossible points, time thinning, track
// smoothing), the X/Y/Z, tilt and latency corrections, the tide correction, the output name and
// header, and the whole command over an injected user interface (`ConvertUi`), which the chart
// view provides through its services and tests provide with scripts.
#pragma once

#include "acquire/import_context.h"
#include "app/file_holder.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <atomic>

class CAbsTime;
class CAutoSave;
class CBType;
class CDataBase;
class CGenSet;
class CImportSettings;
class CTideCorr;

namespace platform {
class Clock;
class Profile;
class Prompts;
} // namespace platform

namespace import {

// Messages; "\r\n" stands for a line break and is shown as one.
inline constexpr const char* kTooManyFilesMessage = QT_TRANSLATE_NOOP(
    "uilang", "Too many files selected, please select\r\n a smaller number of files.");
inline constexpr const char* kTypeNotSupportedMessage =
    QT_TRANSLATE_NOOP("uilang", "File type not supported.");
inline constexpr const char* kCorrectionsCaption =
    QT_TRANSLATE_NOOP("uilang", "Apply corrections?");
inline constexpr const char* kCorrectionsQuestion =
    QT_TRANSLATE_NOOP("uilang", "Do you want to apply\r\nX/Y/Z/Tilt/Latency corrections?");
inline constexpr const char* kLatencyWithoutTimesQuestion = QT_TRANSLATE_NOOP(
    "uilang",
    "If the data does not include timing information\r\na sample interval of 1 second will be "
    "assumed\r\nwhen correcting for Latency.\r\nPress yes to correct for Latency.");
inline constexpr const char* kNoTimingQuestion = QT_TRANSLATE_NOOP(
    "uilang",
    "The data does not include timing information.\r\nTo correct for Latency a sample interval "
    "of 1 second will be assumed.\r\nPress yes to correct for Latency.");
inline constexpr const char* kImportingStatus = QT_TRANSLATE_NOOP("uilang", "Importing data...");
inline constexpr const char* kConversionDone = QT_TRANSLATE_NOOP("uilang", "Conversion done");
inline constexpr const char* kTideAbortedOne =
    QT_TRANSLATE_NOOP("uilang", "Import with tide correction aborted.");
inline constexpr const char* kTideAbortedSeveral =
    QT_TRANSLATE_NOOP("uilang", "Import with tide correction aborted. File: \r\n");
inline constexpr const char* kNoDataOne = QT_TRANSLATE_NOOP("uilang", "No data found.");
inline constexpr const char* kNoDataSeveral =
    QT_TRANSLATE_NOOP("uilang", "No data found in file: \r\n");
//! A text file none of whose first lines could be read: the file, then which line and why.
inline constexpr const char* kNoLineRead = QT_TRANSLATE_NOOP(
    "uilang", "No data found in file: \r\n%1\r\n%2\r\nEach line should hold latitude,longitude,depth "
              "separated by commas, in decimal degrees and metres with a decimal point, such as "
              "58.249,11.948,2.0; semicolons and decimal commas (58,249;11,948;2,0) are not read. "
              "A first line may name the columns (latitude, longitude and depth, or y, x and z) "
              "in any order.");
//! The line of a text file named: its number, why (in brackets) and its text.
inline constexpr const char* kLineNotRead =
    QT_TRANSLATE_NOOP("uilang", "Line %1 could not be read (%2): %3");
inline constexpr const char* kLineNotReadWhyUnknown =
    QT_TRANSLATE_NOOP("uilang", "Line %1 could not be read: %2");
//! A file converted whole that lacks something beside its points or left some out: the file,
//! then what.
inline constexpr const char* kConvertedWithNote =
    QT_TRANSLATE_NOOP("uilang", "%1 was converted. %2");
//! The end of a command over several files of which some were not converted, listed after it.
inline constexpr const char* kSomeNotConverted =
    QT_TRANSLATE_N_NOOP("uilang", "Converted: %1 of %n file(s). Not converted:\r\n%2");
//! The end of a command over several files that all were converted, some only in part (listed).
inline constexpr const char* kAllConvertedSomeInPart =
    QT_TRANSLATE_N_NOOP("uilang", "Converted: %1 of %n file(s), of these only in part:\r\n%2");
//! Added to kSomeNotConverted: the files converted only in part.
inline constexpr const char* kConvertedInPart =
    QT_TRANSLATE_NOOP("uilang", "Converted only in part:\r\n%1");
//! The status bar once the command has ended.
inline constexpr const char* kImportEnded = QT_TRANSLATE_NOOP("uilang", "Import ended.");

//! The extensions the selection check accepts, packed into one string.
inline constexpr const char* kPackedExtensions =
    "datxxsonxxstxxmvuxxkvrxxkmlxxgpxxxtxtxxcsvxxshpxxlogxxxtf";
//! Title of the file chooser.
inline constexpr const char* kChooserTitle =
    QT_TRANSLATE_NOOP("uilang", "Select file(s) to import/convert");
//! The name buffer of the file chooser, in characters.
constexpr int kNameBufferSize = 16384;
//! Depth that marks a point for removal during post-processing.
constexpr float kRemoveMark = -4444.0f;

//! The 12 filters of the file chooser in Qt form; entry i is filter index i + 1.
QStringList ImportFilters();
//! Whether the selected names fit the chooser's name buffer, summed as the buffer holds them:
//! the folder, then each file name, each ended by a zero, and a final zero.
bool SelectionFitsNameBuffer(const QStringList& paths);
//! The type the selection check tests: the extension of a single file, or the last three
//! characters of the last of several ("st"/"ST" for ".st"/".ST").
QString SelectionType(const QStringList& paths);
//! Whether `type` occurs in the packed extension string (in any letter case).
bool TypeAccepted(const QString& type);
//! KML and shapefiles carry no depths to correct: no questions or tide dialog for them.
bool IsKmlOrShp(const QString& type);
//! The type of one path: its last three characters, the last two for ".st" in any case.
QString PathType(const QString& path);

using Reader = ReadResult (*)(ImportContext&);
//! The reader of a type (as PathType gives it, dat already turned into SON).
Reader ReaderFor(const QString& type);

//! The output path of a selected file, by the file's own type whatever filter the chooser shows:
//! a channel file (.son) gives "cs.mvd" beside it, named after the recording folder when that
//! begins with "R0" or "Rec0", else after the channel file; any other file its own path with its
//! extension (if any) replaced by ".mvd", so a .dat gives the recording's folder name beside it.
QString OutputPath(const QString& selected);

//! The points post-processing left out, by why.
struct LeftOut {
    int repeats = 0;    //!< at the position of the point before
    int impossible = 0; //!< at 0/0 or deeper than 14,000 m
    int dense = 0;      //!< less than 500 ms after the last one kept
};
//! Post-processing steps up to the time thinning: duplicate positions, depths over 14,000,
//! points at 0/0 and points less than 500 ms after the last kept one (timed data only) are
//! removed; the order stays.
LeftOut RemoveImpossibleAndDensePoints(CBvDataArray& points);
//! What was left out, as whole sentences; empty when nothing was.
QString LeftOutText(const LeftOut& left);
//! Removes the points whose depth is kRemoveMark, keeping the order.
void RemoveMarkedPoints(CBvDataArray& points);
//! Fewer than two points without a time: the data has times.
bool HasTimes(const CBvDataArray& points);
//! Every point but the first and the last gets the mean of its own and its neighbours'
//! latitudes and longitudes (from before the step); needs at least three points.
void SmoothTrack(CBvDataArray& points);

//! The corrections' settings (the general settings' units: ms, cm, degrees).
struct CorrectionSettings {
    int latency = 0;
    int relPosX = 0;
    int relPosY = 0;
    int relPosZ = 0;
    int tilt = 0;
};
//! The X/Y/Z, tilt and latency corrections over n >= 2 points with the latency `latencyMs`
//! (0 for data without times unless the user accepted the 1 s interval).
void ApplyCorrections(CBvDataArray& points, const CorrectionSettings& settings, int latencyMs);
//! A depth a correction left at exactly the no-depth value gets 0.0001 added.
float KeepOffNoDepth(float depth);
//! Tide mode 1: every depth minus the fixed correction (metres).
void ApplyFixedTide(CBvDataArray& points, double correction);
//! Tide mode 2: every depth minus the table's level at its time plus the offset.
void ApplyTideTable(CBvDataArray& points, CTideCorr& tide, double offset);

//! What the command asks of its surroundings.
class ConvertUi {
public:
    virtual ~ConvertUi() = default;
    virtual platform::Prompts& Prompts() = 0;
    virtual void Repaint() = 0;
    //! Text of the main frame's status pane 4.
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    //! "Set data type": true for OK, which takes the choice; false (values as they were) when
    //! the user cancelled, which ends the command with nothing written.
    virtual bool AskDataType(int* dataType, int* lineStyle) = 0;
    //! The tide dialog in its import form over `tide`: true when Enter goes on with the
    //! import (the dialog's fields taken); false when Escape or the close box ends the command
    //! with nothing written (`tide` as it was).
    virtual bool AskTide(CTideCorr& tide) = 0;
    //! "Please verify start time of log" over prepared `times`; false when cancelled.
    virtual bool ConfirmStartTime(CAbsTime& times) = 0;
    //! Asks for a shapefile's depth column; none: depth 0.
    virtual ShpColumnChooser* ColumnChooser() { return nullptr; }
    //! Lets the window draw itself, the progress bar with it, while a long file is read; the
    //! user's clicks and keys meanwhile are dropped. Called a few times a second at most.
    virtual void KeepDrawn() {}
};

//! What the command takes from the chart view.
struct ConvertInputs {
    const CImportSettings& importSettings;
    const CAutoSave& autoSave;
    const CGenSet& genSet;
    const CBType& bottomType;
    CDataBase& chartIndex;
    platform::Profile& profile;
    platform::Clock& clock;
    std::atomic<int>& busyFlag;
    bool askTide = false;      //!< TideCorrectionImport
    bool metric = true;        //!< values of the tide dialog in metres
    bool haveFix = false;      //!< a live position fix arrived since the start
    bool dataTypeMode = false; //!< Ctrl was down when the command started
    //! Which window holds a file: such an output is refused before any question. Unset (no
    //! application), no window holds a file.
    fileholder::Query holder = {};
};

//! The whole command: chooser, checks, questions, the loop over the files, the index reload.
void RunImportConvert(const ConvertInputs& in, ConvertUi& ui);

} // namespace import
