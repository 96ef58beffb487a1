// "Export to MV Live": chart data files (.mvd) written as live chart-card files (.mvu) beside
// them, so that a sounder takes the program's soundings into its own live chart. Widget-free:
// the chooser and the messages go through the prompts, the format question through a callback.
#pragma once

#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Profile;
class Prompts;
} // namespace platform

namespace livechart {

inline constexpr char kChooserTitle[] = QT_TRANSLATE_NOOP("uilang", "Select file(s) to export");
inline constexpr char kChooserFilter[] = QT_TRANSLATE_NOOP("uilang", "Marevo Files (*.mvd)");
inline constexpr char kChooserInitial[] = "*.mvd";
//! The multiple-selection chooser's name buffer, in characters.
inline constexpr int kNameBufferChars = 16384;
inline constexpr char kTooManyFiles[] = QT_TRANSLATE_NOOP(
    "uilang", "Too many files selected, please select\r\n a smaller number of files.");
inline constexpr char kTooManyFilesShortPath[] = QT_TRANSLATE_NOOP(
    "uilang", "Too many files selected, please select\r\n a smaller number of files");
//! The last version chosen: 0 = version 10, 1 = version 11.
inline constexpr char kFormatKey[] = "ExportFileTypeMVL";
inline constexpr char kExportingStatus[] = QT_TRANSLATE_NOOP("uilang", "Exporting data...");
inline constexpr char kDone[] = QT_TRANSLATE_NOOP("uilang", "Export/conversion done");

//! What became of one source file.
enum class FileResult {
    Written,
    OpenFailed,   //!< the source could not be opened
    NotSupported, //!< no chart data file of version 3.1, or fewer records than it counts
    MarkerLine,   //!< the source holds a marker line
    CreateFailed, //!< the output could not be written (or would be the source itself)
};

//! The output beside `source`: its extension (after the last dot of the name) replaced by
//! "mvu", or "mvu" appended after a dot when the name has none.
QString OutputPath(const QString& source);

//! Whether the file holds bottom values: its header loads and its record type is 2 or 3.
bool HoldsBottomValues(const QString& path);

//! Writes `source` as `OutputPath(source)`, in version 11 when `extended`, else 10. The
//! output is written to a temporary file that replaces an existing .mvu only when complete.
//! CreateFailed leaves in `why` which file could not be written and why.
FileResult ExportOne(const QString& source, bool extended, QString* why = nullptr);

//! The message for `result` (empty for Written); with several files the text names `path`.
QString ResultMessage(FileResult result, const QString& path, bool severalFiles);

//! Whether a multiple selection of `paths` fits the chooser's name buffer: the folder, each
//! name, every entry ended by a zero, and one more zero.
bool FitsNameBuffer(const QStringList& paths);

struct Services {
    platform::Prompts& prompts;
    platform::Profile& profile;
    //! The format dialog over the preset choice (0 or 1); false when cancelled, which ends the
    //! command with nothing written. Leaves the preset when nothing is shown.
    std::function<bool(int*)> askFormat;
    //! The view's redraw and busy flag, just before the first file (may be empty).
    std::function<void()> started;
    std::function<void(const QString&)> status; //!< status pane 4 (may be empty)
    std::function<void(int)> progress;          //!< progress bar, 0 to 100 (may be empty)
};

//! The whole command after the chooser: asks the version when a chosen file holds bottom
//! values, exports every file in order with its message on failure and the done message.
void ExportFiles(const QStringList& paths, Services& services);

//! The command from the chooser on.
void RunCommand(Services& services);

} // namespace livechart
