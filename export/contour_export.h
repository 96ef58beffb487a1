// The contour-line export after the lines are traced: the ST track of all lines with its SWR
// label file, or a GPX file of tracks and optional label waypoints. Widget-free: the chart
// view's command asks for the file, traces the lines and makes the labels, then calls Export.
#pragma once

#include "app/records.h"
#include "engine/contour_line_set.h"

#include <QtGlobal>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace contourexport {

enum class Format { St = 1, Gpx = 2 };

// Texts of the command.
inline constexpr char kSaveTitle[] =
    QT_TRANSLATE_NOOP("uilang", "Select output format and file name");
//! The save dialog's filters in Qt form; filter index 1 is ST, 2 GPX.
inline constexpr char kSaveFilter[] =
    QT_TRANSLATE_NOOP("uilang", "Selvang ST (*.st);;GPS eXchange format (*.gpx)");
inline constexpr char kFileTypeNotSupported[] =
    QT_TRANSLATE_NOOP("uilang", "File type not supported.");
inline constexpr char kDone[] = QT_TRANSLATE_NOOP("uilang", "Iso line extraction done");
inline constexpr char kLabelQuestion[] =
    QT_TRANSLATE_NOOP("uilang", "Do you want to generate a waypoint (label) file?");
inline constexpr char kLabelQuestionCaption[] = QT_TRANSLATE_NOOP("uilang", "Create waypoints?");
inline constexpr char kStatusText[] = QT_TRANSLATE_NOOP("uilang", "Creating contours...");

// Profile values of the command.
inline constexpr char kFileTypeKey[] = "ISOFileType"; //!< filter of the save dialog: 1 ST, 2 GPX
inline constexpr char kGpxLabelsKey[] = "TrackOptGpxLabels";
inline constexpr char kGpxSeparateKey[] = "TrackOptGpxSep";

//! The format of a chosen file by its extension, compared without regard to case; nothing for
//! any other extension or none.
std::optional<Format> FormatOfPath(const QString& path);
//! FormatOfPath, showing "File type not supported." when there is none.
std::optional<Format> FormatOrRefuse(const QString& path, platform::Prompts& prompts);
//! The filter index the save dialog opens on for the stored `ISOFileType`: 1 or 2 as stored,
//! anything else 1 (ST).
int InitialFilterIndex(int storedFileType);
//! The label file beside an ST file: the path without its last two characters, then "swr".
QString LabelFilePath(const QString& stPath);

//! The traced lines and what the view's settings make of them.
struct Lines {
    const CContourLineSet& set;
    //! One label point per line, its depth the line's depth in display units.
    const CKvrDataArray& labels;
    int displayLayer = 0; //!< 0 depth, 1 hardness, 2 vegetation, 3 roughness
    bool metricDepth = true;
    int bottomRangeMin = 0; //!< colour range of the bottom layers (layers 1 and 2)
    int bottomRangeMax = 0;

    int LineCount() const { return set.GetLineCount(); }
    //! Where each line starts in set.points, and one entry more: the end of the last line.
    //! Counts beyond the points there are are cut to them.
    std::vector<int> Starts() const;
    //! Where line i starts in set.points, and its point count (cut as in Starts).
    int Start(int i) const;
    int Count(int i) const;
    bool IsBottomLayer() const { return displayLayer == 1 || displayLayer == 2; }
    //! The line's depth in display units (0 when the line has no label).
    double LabelDepth(int i) const;
    //! The bottom value for layers 1 and 2, else the label depth.
    double LineValue(int i) const;
    //! Centimetres for depth (feet turned to metres first), the bottom value times 100 else;
    //! rounded half up.
    int StoredDepth(int i) const;
    //! The label depth rounded half up, for track names.
    int WholeDepth(int i) const;
};

struct GpxOptions {
    bool labels = false;   //!< label waypoints in the file
    bool separate = false; //!< one track per line instead of one segment per line
};

//! What a writer did: ok, or the text of a message box that says why nothing was written.
struct Result {
    bool ok = true;
    QString message;
};

//! The ST file of the lines of more than two points, each at its line's stored depth, named
//! after the file's title. Refused before any file is created: more than 20,000 records, no
//! such line at all, or a jump between neighbouring points that the records cannot hold.
Result WriteStFile(const Lines& lines, const QString& path, uint32_t time);
//! The SWR label file: one label per line (also the short ones), grouped in routes of twelve.
Result WriteLabelFile(const Lines& lines, const QString& path, uint32_t time, uint8_t labelIcon);
//! The GPX file: metadata with the UTC time of `now` and the bounds, label waypoints when
//! asked, then the lines as one track of segments or as a track each; UTF-8 throughout.
Result WriteGpxFile(const Lines& lines, const QString& path, int32_t now,
                    const GpxOptions& options);

//! What the export asks of its surroundings.
struct Services {
    platform::Prompts& prompts;
    //! Runs the GPX options dialog and returns (and stores) what it holds when taken; nothing
    //! when it was cancelled, and then nothing is written.
    std::function<std::optional<GpxOptions>()> askGpxOptions;
    int32_t now = 0;        //!< current time, seconds since 1970
    uint8_t labelIcon = 22; //!< the label code of the waypoint store
    //! The progress bar (0 to 100), set to 100 before the closing message; may be empty.
    std::function<void(int)> progress = {};
};

//! Writes the chosen file of already traced lines: ST then, on Yes to the label question (and
//! to replacing an existing label file, asked before anything is written), the label file; or
//! GPX with the options asked for (cancelled: nothing written, false). Shows "Iso line extraction done" and returns
//! true when everything asked for was written; otherwise shows the refusal or the failure
//! (naming the file) and returns false. No file is left half-written.
bool Export(const Lines& lines, const QString& path, Format format, Services& services);

// ---- The command ----

//! The GPX options as stored, for when no options dialog can be shown.
GpxOptions StoredGpxOptions(const platform::Profile& profile);
//! The save dialog, opening on the filter `ISOFileType` names (ST for anything but 1 or 2);
//! the filter of the name chosen is stored back. Nothing when cancelled.
std::optional<QString> AskOutputPath(platform::Prompts& prompts, platform::Profile& profile);

//! What the whole command asks of the chart view.
struct CommandServices {
    platform::Prompts& prompts;
    platform::Profile& profile;
    int32_t now = 0;        //!< current time, seconds since 1970
    uint8_t labelIcon = 22; //!< the label code of the waypoint store
    // The view's display settings the line values follow (see Lines).
    int displayLayer = 0;
    bool metricDepth = true;
    int bottomRangeMin = 0;
    int bottomRangeMax = 0;
    //! Called once a file was chosen, before anything else: the view redraws and is busy.
    std::function<void()> started = {};
    //! Status-bar text and progress bar (0 to 100); either may be empty.
    std::function<void(const QString&)> status;
    std::function<void(int)> progress = {};
    //! Traces the contours of the shown map into the empty set and makes one label per line.
    std::function<void(CContourLineSet&, CKvrDataArray&)> trace;
    //! Runs the GPX options dialog (nothing: cancelled); empty: the stored options.
    std::function<std::optional<GpxOptions>()> askGpxOptions;
};

//! "Create Contour Lines": the save dialog, then (busy) the extension check, the tracing and
//! the file of the chosen format. True when the file was written. Cancel does nothing more;
//! an unsupported extension shows "File type not supported." and writes nothing.
bool CreateContourLines(CommandServices& services);

} // namespace contourexport
