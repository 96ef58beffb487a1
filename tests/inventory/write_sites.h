// Where the program's sources open a file for writing, rename or remove one: a scan of the
// sources by what they call, not by how a line is spelt. The sources are read as C++ tokens
// (comments and preprocessor lines left out); what a call does is told by the function it names
// (QFile::resize, ::rename, fopen, the platform's writers) and, for a call through a variable,
// by the variable's declared type (a QDir's remove(name), a QFile's open with a mode held in a
// variable), looked up in the enclosing blocks, the file and the headers it includes. Each place
// is named by its file, the function it lies in, the call, and its place among the calls of
// that kind in that function (the second SafeFileWriter of a function is a place of its own).
// The inventory's check (file_inventory_test.cpp) fails on any place its table does not list.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace inventory {

struct FoundSite {
    QString file;     //!< relative to the source tree, e.g. "waypoints/waypoints.cpp"
    int line = 0;     //!< 1-based, for the message only
    QString function; //!< the function (or class) the call lies in, "(file scope)" else
    QString call;     //!< which kind of call: "SafeFileWriter", "QFile::remove", ...
    int place = 1;    //!< 1 for the first such call in the function, 2 for the second, ...
    QString Key() const {
        return file + QLatin1Char('|') + function + QLatin1Char('|') + call + QLatin1Char('|') +
               QString::number(place);
    }
};

//! The variables a scan knows the type of (file, folder, settings and image classes), by name.
using Declarations = QMap<QString, QString>;

//! The folders of the program's sources, relative to the tree.
QStringList ProgramFolders();
//! The files the scan leaves out: the one writer (platform/safe_file_writer.*) and the platform
//! primitives beneath the in-place writes (platform/random_access_file.*).
QStringList WriterFiles();

//! The variables a source text declares outside function bodies (class members, globals), for
//! the files that include it.
Declarations OuterDeclarations(const QString& text);
//! The declarations of the headers of the tree under `root` that the source text of `file`
//! includes.
Declarations IncludedDeclarations(const QString& root, const QString& file, const QString& text);
//! The write, rename and remove calls of one source text (comments left out); `included` are
//! the declarations of the headers it includes.
std::vector<FoundSite> ScanSource(const QString& file, const QString& text,
                                  const Declarations& included = {});
//! Every such call in the program's sources under `root`.
std::vector<FoundSite> ScanTree(const QString& root);

} // namespace inventory
