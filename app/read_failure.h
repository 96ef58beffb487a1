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
    NotOpened,    //!< the system refused to open the file (its reason given)
};

//! Why a reader could not read a file, as one whole sentence in the interface language;
//! `systemReason` completes Unreadable and NotOpened. Where the file is named already (a chart file index
//! that was not opened), this sentence follows its name.
inline QString Reason(Why why, const QString& systemReason = QString()) {
    switch (why) {
    case Why::CutShort:
        return uilang::Text("The file ends before its data does (cut short or damaged).");
    case Why::NotSupported:
        return uilang::Text("The data format is not supported.");
    case Why::NotOpened:
        return uilang::Text("The file could not be opened (%1).").arg(systemReason);
    case Why::Unreadable:
        break;
    }
    return uilang::Text("The file could not be read (%1).").arg(systemReason);
}

//! The same for what a reader raised.
inline QString Reason(const CArchiveException& e) {
    switch (e.m_cause) {
    case CArchiveException::endOfFile:
        return Reason(Why::CutShort);
    case CArchiveException::badFormat:
        return Reason(Why::NotSupported);
    default:
        return Reason(Why::Unreadable, QString::fromStdString(e.Reason()));
    }
}

//! "<path>: <why>": the file, then why (`Reason`).
inline QString Message(const QString& path, Why why, const QString& systemReason = QString()) {
    return QStringLiteral("%1: %2").arg(path, Reason(why, systemReason)); // notr
}

//! The same for what a reader raised.
inline QString Message(const QString& path, const CArchiveException& e) {
    return QStringLiteral("%1: %2").arg(path, Reason(e)); // notr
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
