// What a log reader works on while Import/Convert reads one file: the open file, the point list it
// fills, the scratch point, the header it may fill in part, the energy lists of sonar recordings,
// the log's start time and the settings that steer the readers.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/chart_data_file.h"
#include "app/records.h"

class CArchive;
class CArchiveException;
class CBType;
class CImportSettings;

namespace platform {
class FileHandle;
class Prompts;
} // namespace platform

namespace import {

class ShpColumnChooser;

//! What the driver does after a reader returns.
enum class ReadResult {
    GoOn,        //!< post-process and write this file's points, then the next file
    SkipFile,    //!< nothing is written for this file; the next file follows
    EndFileLoop, //!< the remaining files are not read; the files read so far are finished
    EndCommand,  //!< the whole command ends at once
};

//! How a reader's file ended; the driver says it with the file.
enum class FileEnd {
    Whole,      //!< read to its end
    Cut,        //!< it ends within a record or before what it announces; the points before stay
    Unreadable, //!< the system refused a read; the points before stay
    Nothing,    //!< it holds nothing this reader reads
};

//! What a reader tells the driver about how its file ended.
struct ReadReport {
    FileEnd end = FileEnd::Whole;
    //! A whole sentence: where the file is cut, the system's reason, or what the file holds
    //! instead of what this reader reads.
    QString why;
    //! The reader's points are pings (sonar logs): the message counts them so.
    bool pings = false;
    //! A whole sentence said with a file whose points were read whole but that lacks something
    //! beside them (a recording whose header is cut short).
    QString note;
};

//! The report of a file that ends within a record or before what it announces.
ReadReport CutReport(const QString& why);
//! The report of a file that holds nothing its reader reads; `why` says what it holds instead.
ReadReport NothingReport(const QString& why);
//! The report of what the archive raised while a reader read: the end of the data is a cut
//! file, any other failure an unreadable one with the system's reason.
ReadReport FailureReport(const CArchiveException& e);
//! Adds a whole sentence to the report's note (what the file lacks or what was left out).
void AddNote(ReadReport& report, const QString& sentence);
//! Drops the UTF-8 byte-order mark that may open the first line of a text file.
void DropByteOrderMark(std::string* firstLine);

//! One file's reading state; the driver makes a fresh one per file.
struct ImportContext {
    CArchive& ar;               //!< over `file`, opened for reading
    platform::FileHandle& file; //!< the open input
    std::string path;           //!< the input's path as selected (UTF-8)
    CBvDataArray& points;       //!< the reader appends a copy of `scratch` per point
    CBvData scratch = {};       //!< fields a reader does not set keep the previous point's values
    CBvDataHeader header = {};  //!< readers may fill it in part
    std::vector<double> firstEchoEnergy = {};    //!< sonar recordings: per point
    std::vector<double> secondWindowEnergy = {}; //!< sonar recordings: per point
    int64_t startTime = 0;                       //!< the log's start, seconds since 1970
    bool logHasDate = false;                     //!< the log carries a date and time
    bool logHasTimeOfDay = false;                //!< the log carries a time of day
    bool timeFromLog = false;                    //!< the start time came from the log
    const CImportSettings& importSettings;
    const CBType& bottomType;
    int tilt = 0; //!< the view's Tilt setting (service codes included)
    platform::Prompts& prompts;
    bool isLastOfSeveral = false; //!< several files were selected (some questions are asked once)
    ShpColumnChooser* columnChooser = nullptr; //!< shapefiles: asks for the depth column (none: 0)
    //! A line reader that found no points names the first line it could not read (1-based; 0:
    //! none named) and its text, so that the message can show it.
    int unreadLineNumber = 0;
    std::string unreadLine = {};
    //! Why that line could not be read (to go in brackets); empty when not known.
    QString unreadWhy = {};
    //! How the file ended: whole unless the reader says otherwise.
    ReadReport report = {};
    //! A reader of large files (sonar logs) tells how far it is, now and then (every few hundred
    //! kilobytes): the bytes read and the file's bytes. Unset: nobody asks.
    std::function<void(uint64_t, uint64_t)> progress = {};
};

//! Tells `ctx.progress` how far the reading of `ctx.ar` is, each time another step of bytes
//! has been read; a file of unknown size is not told.
class ReadProgress {
public:
    explicit ReadProgress(ImportContext& ctx);
    //! Called as the reader goes on: cheap between the steps.
    void Tell();

private:
    static constexpr uint64_t kStep = uint64_t(256) << 10;
    ImportContext& m_ctx;
    uint64_t m_total = 0;
    uint64_t m_next = kStep;
};

} // namespace import
