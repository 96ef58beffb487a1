// The one message for a file a reader could not read, whichever way the file came in (File >
// Open, the active chart file index's area loading, Add File, the chart file index manager,
// Import/Convert): the file's path, then why, as one whole sentence. And the message for files
// written but not added to a chart file index, naming the files, the index and why.
#pragma once

#include "platform/archive.h"
#include "platform/ui_text.h"

#include <QString>
#include <QStringList>

namespace readfailure {

//! What kept a reader from a file's data.
enum class Why {
    CutShort,     //!< the file ends before the data it announces
    NotSupported, //!< another version, record layout or kind of file
    Unreadable,   //!< the system refused the read (its reason given)
};

//! "<path>: <why>." in the interface language; `systemReason` completes Unreadable.
inline QString Message(const QString& path, Why why, const QString& systemReason = QString()) {
    switch (why) {
    case Why::CutShort:
        return uilang::Text("%1: The file ends before its data does (cut short or damaged).")
            .arg(path);
    case Why::NotSupported:
        return uilang::Text("%1: The data format is not supported.").arg(path);
    case Why::Unreadable:
        break;
    }
    return uilang::Text("%1: The file could not be read (%2).").arg(path, systemReason);
}

//! The same for what a reader raised.
inline QString Message(const QString& path, const CArchiveException& e) {
    switch (e.m_cause) {
    case CArchiveException::endOfFile:
        return Message(path, Why::CutShort);
    case CArchiveException::badFormat:
        return Message(path, Why::NotSupported);
    default:
        return Message(path, Why::Unreadable, QString::fromStdString(e.Reason()));
    }
}

//! The files `written` were written but not added to the chart file index `index`; `why` is a
//! whole sentence (a read failure of the index or of a file) or the system's reason a write of
//! the index failed.
inline QString NotAddedToIndex(const QStringList& written, const QString& index,
                               const QString& why) {
    if (written.size() == 1)
        return uilang::Text("%1 was written, but not added to the chart file index %2: %3")
            .arg(written.front(), index, why);
    return uilang::Text("These files were written, but not added to the chart file index %1: "
                        "%2\r\n%3")
        .arg(index, why, written.join(QStringLiteral("\r\n")));
}

} // namespace readfailure
