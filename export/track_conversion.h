// "Convert Line to Track" and "Convert Selected Contour": a chart data file's records, or the
// contour selected in the chart view, written as the sounder's ST track, the autopilot's SNT
// route or (the contour) a chart data file. Widget-free: the choosers and messages go through
// the prompts, the dialogs and the view's own work through callbacks.
#pragma once

#include "app/file_holder.h"
#include "app/records.h"

#include <QtGlobal>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace trackconversion {

inline constexpr char kLineChooserTitle[] = QT_TRANSLATE_NOOP("uilang", "Select file to convert");
inline constexpr char kLineChooserFilter[] = QT_TRANSLATE_NOOP("uilang", "Marevo Files (*.mvd)");
inline constexpr char kContourChooserTitle[] =
    QT_TRANSLATE_NOOP("uilang", "Select output format and file name");
//! Last format of the line conversion: 0 ST, 1 SNT (above 1 counts as 1).
inline constexpr char kTrackFormatKey[] = "TrackOutFormat";
//! File type of the contour's save dialog: 1 chart data file, 2 ST, 3 SNT.
inline constexpr char kContourTypeKey[] = "SingleContourExportType";

inline constexpr char kOpenFailed[] = QT_TRANSLATE_NOOP("uilang", "Error: Could not open file.");
inline constexpr char kNotSupported[] = QT_TRANSLATE_NOOP("uilang", "Data format not supported");
inline constexpr char kCreateFailed[] = QT_TRANSLATE_NOOP("uilang", "Failed creating track file.");
inline constexpr char kDone[] = QT_TRANSLATE_NOOP("uilang", "Conversion done");
inline constexpr char kNoData[] = QT_TRANSLATE_NOOP("uilang", "No data found.");
inline constexpr char kTooManyPoints[] =
    QT_TRANSLATE_NOOP("uilang", "There are too many data points (%1) for an .st file.");
inline constexpr char kUnstorableStep[] = QT_TRANSLATE_NOOP(
    "uilang",
    "The line has neighbouring points more than 32767 m apart, which an .st file cannot hold.");

//! ST depth in centimetres of a depth in metres: trunc(depth x 100 + 0.5), kept in 16 bits.
int16_t StDepth(double depth);

enum class ReadResult { Ok, OpenFailed, NotSupported };
//! Every record of a chart data file, in file order, as points. A file shorter than its count
//! is not supported.
ReadResult ReadChartFile(const QString& path, CKvrDataArray* points);

//! Writes `points` as one ST segment, every point with its depth from `depths` (one each) or
//! `depth` when `depths` is empty. Refuses (message, no file) an empty line, more than 20,000
//! points and a step the format cannot hold; false after any message.
bool WriteStTrack(const QString& path, const CKvrDataArray& points,
                  const std::vector<int16_t>& depths, int16_t depth, const QString& name,
                  uint32_t time, platform::Prompts& prompts);
//! Densifies and thins a copy of `points` and writes it as an SNT route; false after a message.
bool WriteSntTrack(const QString& path, CKvrDataArray points, const QString& name, uint32_t time,
                   platform::Prompts& prompts);

struct Services {
    platform::Prompts& prompts;
    platform::Profile& profile;
    uint32_t now = 0; //!< seconds since 1970, low 32 bits
    //! "Select track file format" over the preset (0 ST, 1 SNT); false when cancelled, which
    //! ends the command with nothing written. Leaves the preset when nothing shows.
    std::function<bool(int*)> askTrackFormat;
    //! "Set data type" over the preset type and line style; false when the user cancelled, which
    //! ends the command with nothing written.
    std::function<bool(int*, int*)> askDataType;
    //! Writes a line as a chart data file without asking; false on failure.
    std::function<bool(const CKvrDataArray&, const QString&)> saveChartFile;
    //! Adds a saved line to the view's map data.
    std::function<void(const CKvrDataArray&)> join;
    //! Which window holds a file: a chosen name a window holds is refused in the chooser.
    fileholder::Query holder;
};

//! The line conversion, from the chooser on.
void ConvertLineToTrack(Services& services);

//! The contour conversion over the selected contour; true when it was saved ("Conversion
//! done" shown), after which the caller clears the selection and repaints. A chart data file
//! sets the first point's attribute and quality from the data type in `contour` itself.
bool ConvertContour(CKvrDataArray& contour, Services& services);

} // namespace trackconversion
