// Polish MP text maps with Lowrance type codes: the writer of map-object lists, the reader of
// the objects the writer produces, and the merge of several MP files into one map.
//
// Map-object list: a CKvrDataArray in which every record is one vertex of a map object, the
// records of one object following each other. attr is the object kind (0 line, 1 area,
// 2 point), quality the type selector (see TypeLine), lat/lon the vertex in degrees; aux1 is
// exactly 1.0 on the first vertex of an object; aux2 of a labelled point is the index of its
// text in the label list; depth of a line is the value written as its label.
#pragma once

#include "app/records.h"

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace platform {
class Prompts;
}

namespace polishmp {

enum ObjectKind { kLine = 0, kArea = 1, kPoint = 2 };

//! Selectors of the base map: a shore line and a lake area.
inline constexpr int kShoreLineSelector = 100;
inline constexpr int kLakeSelector = 120;

//! The type line ("Type=0x50") of a selector for an object kind; nothing for a selector the
//! kind does not have.
std::optional<QString> TypeLine(int kind, int selector);
//! Whether a point of this selector carries a label line.
bool HasLabel(int selector);

//! Writes the list as an MP file: the header block ("Elevation=M" only for metric depths), then
//! all lines, all areas, all points, each group in list order. Objects with another selector,
//! and vertices outside an object, are left out. The file appears only when it was written
//! whole; on failure `error` (if given) names the file.
bool WritePolishMp(const CKvrDataArray& objects, const QStringList& labels, const QString& path,
                   bool metricDepth, QString* error = nullptr);

//! Appends the lines, areas and points of an MP file that the writer can produce (selectors
//! 100 to 116, 120, 150 and 151) to the lists; anything else is dropped. Lines end with CR LF
//! or LF. Returns the number of vertex records appended; 0 when the file cannot be opened.
int ReadPolishMp(CKvrDataArray& objects, QStringList& labels, const QString& path);

//! The Lowrance lcm map format is not produced: writes nothing and returns false.
bool WriteLcmMap(const CKvrDataArray& objects, const QStringList& labels, const QString& path);

// ---- Merging MP files into one map ----

inline constexpr char kChooseTitle[] =
    QT_TRANSLATE_NOOP("uilang", "Select mp file(s) to merge to lcm map");
inline constexpr char kChooseFilter[] =
    QT_TRANSLATE_NOOP("uilang", "Polish format (Lowrance types) (*.mp)");
inline constexpr char kSaveTitle[] =
    QT_TRANSLATE_NOOP("uilang", "Select lcm (mp) output map filename");
//! Filter index 1 is the lcm map, 2 the MP file.
inline constexpr char kSaveFilter[] =
    QT_TRANSLATE_NOOP("uilang", "Lowrance lcm map (*.lcm);;Polish format (Lowrance types) (*.mp)");
inline constexpr char kTooManyFiles[] = QT_TRANSLATE_NOOP(
    "uilang", "Too many files selected, please select\r\n a smaller number of files.");
inline constexpr char kNoSupportedTypes[] = QT_TRANSLATE_NOOP(
    "uilang", "The mp file(s) did not contain supported types,\r\nno output written.");
inline constexpr char kConversionDone[] = QT_TRANSLATE_NOOP("uilang", "Conversion done");
inline constexpr char kLcmNotSupported[] = QT_TRANSLATE_NOOP(
    "uilang", "The Lowrance lcm map format is not supported,\r\nno output written.");
inline constexpr char kMergeStatus[] = QT_TRANSLATE_NOOP("uilang", "Merging .mp files...");
//! Characters of the multiple-selection chooser's name buffer.
inline constexpr int kNameBufferChars = 4096;

//! Whether the chosen files fit the chooser's name buffer as a multiple selection hands them
//! over: one file as its path, several as the folder and then each name, every entry ended by
//! a zero character and the list by one more.
bool FitsNameBuffer(const QStringList& paths);
//! Refuses a choice the chooser could not hand over (or with a path shorter than 6
//! characters) with "Too many files selected..."; true when the merge may go on.
bool AcceptChosenFiles(const QStringList& paths, platform::Prompts& prompts);

struct MergeServices {
    platform::Prompts& prompts;
    bool metricDepth = true;
    //! Progress of the status bar, 0 to 100 (may be empty).
    std::function<void(int)> progress = {};
};

//! Reads the files into one list (progress up to 50) and writes it as an MP file, or refuses
//! the lcm map; shows "Conversion done" only when the file was written, else why not.
bool MergeMpFiles(const QStringList& inputs, const QString& outputPath, bool lcmChosen,
                  MergeServices& services);

//! The choosers of the merge command.
struct MergeDialogs {
    //! The multiple-selection chooser: the chosen paths, or nothing when cancelled.
    std::function<std::optional<QStringList>()> askInputs;
    //! The save dialog: the chosen path and filter index (1 lcm map, 2 MP), or nothing.
    std::function<std::optional<std::pair<QString, int>>()> askOutput;
    //! The status-bar text (may be empty).
    std::function<void(const QString&)> status;
    //! Called once the output was chosen, before any file is read: the view redraws and is
    //! busy (may be empty).
    std::function<void()> started = {};
};

//! The multiple-selection chooser of the MP files to merge; nothing when cancelled.
std::optional<QStringList> AskMpFiles(platform::Prompts& prompts);
//! The save dialog of the merged map: the name written and its type (2 MP), as
//! Prompts::SaveFileOfType gives them. It opens on the MP type, and refuses a name of the lcm
//! map type (which is not written) before it asks about replacing a file. Nothing when
//! cancelled.
std::optional<std::pair<QString, int>> AskOutputMap(platform::Prompts& prompts);

//! The whole merge command: the files to merge (refused when the chooser could not hand them
//! over), the output, then MergeMpFiles with "Merging .mp files..." as status.
bool CreateLcmMap(const MergeDialogs& dialogs, MergeServices& services);

} // namespace polishmp
