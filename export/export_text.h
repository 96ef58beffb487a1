// Small text helpers of the exporters: file titles and extensions of the names users type,
// and XML text for the files that declare UTF-8.
#pragma once

#include <QString>
#include <cstdint>
#include <QStringView>

class CArchive;

namespace exporting {

//! The file name without its folder and without its last extension ("a/b.c.gpx" gives "b.c").
QString FileTitle(const QString& path);
//! FileTitle with its first character upper-cased.
QString FileTitleCapitalised(const QString& path);

//! The text after the last dot of the file name, without the dot; empty when there is none.
QString FileExtension(const QString& path);
//! Whether the file name's extension is `extension` (with or without its dot), ignoring case.
bool HasExtension(const QString& path, const QString& extension);
//! The path with the file name's extension replaced by `extension` (with or without its dot),
//! or with it appended when the name has none.
QString ReplaceExtension(const QString& path, const QString& extension);

//! The text with & < > " ' written as entities, for XML text and attribute values alike.
QString XmlEscape(QStringView text);
//! Writes the text as UTF-8, without a line end.
void WriteUtf8(CArchive& ar, QStringView text);

//! The opening <gpx> element of a GPX 1.1 file with its schema locations, from `creator`.
QString GpxOpenTag(const QString& creator);
//! The <time> element of a GPX file's metadata: `now` (seconds since 1970) in UTC.
QString GpxTimeElement(int64_t now);

} // namespace exporting
