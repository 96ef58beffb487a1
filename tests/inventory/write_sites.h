// Where the program's sources open a file for writing, rename or remove one: a scan of the
// sources for the calls the code uses to do so, each place named by its file, the function it
// lies in and the call. The inventory's check (file_inventory_test.cpp) fails on any place its
// table does not list.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace inventory {

struct FoundSite {
    QString file;     //!< relative to the source tree, e.g. "waypoints/waypoints.cpp"
    int line = 0;     //!< 1-based, for the message only
    QString function; //!< the function (or class) the call lies in, "(file scope)" else
    QString call;     //!< which kind of call: "SafeFileWriter", "QFile::remove", ...
    QString Key() const { return file + QLatin1Char('|') + function + QLatin1Char('|') + call; }
};

//! The folders of the program's sources, relative to the tree.
QStringList ProgramFolders();
//! The files the scan leaves out: the one writer (platform/safe_file_writer.*) and the platform
//! primitives beneath the in-place writes (platform/random_access_file.*).
QStringList WriterFiles();

//! The write, rename and remove calls of one source text (comments left out).
std::vector<FoundSite> ScanSource(const QString& file, const QString& text);
//! Every such call in the program's sources under `root`.
std::vector<FoundSite> ScanTree(const QString& root);

} // namespace inventory
