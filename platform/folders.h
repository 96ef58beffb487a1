// Where the program's files live: the per-user data folder (".../Marevo/UserData/"), the cache
// folder of its working files and the program folder (the executable's folder, with the shipped
// "data/" beside it).
#pragma once

#include <QString>

namespace platform {

//! The user data folder, ending in a slash; created when missing.
QString DataFolder();
//! Points the data folder elsewhere (tests); an empty path restores the default.
void SetDataFolder(const QString& path);

//! The program's cache folder for its working files (XDG cache + "Marevo/", such as
//! "~/.cache/Marevo/"), ending in a slash; created when missing. Nothing the user keeps lives
//! there, and nothing there lies among the user's charts.
QString CacheFolder();
//! Points the cache folder elsewhere (tests); an empty path restores the default.
void SetCacheFolder(const QString& path);

//! The folder of the executable, ending in a slash.
QString ProgramFolder();
//! Points the program folder elsewhere (tests); an empty path restores the default.
void SetProgramFolder(const QString& path);

//! A file shipped with the program: ProgramFolder() + "data/" + relative.
QString ShippedFile(const QString& relative);

//! The path of the file in `folder` whose name equals `name` ignoring letter case (exact match
//! preferred); an empty string when there is none. A relative `name` with sub-folders
//! ("Rec0001/B001.SON") is matched one level at a time; folders are found as files are.
QString FindFileNoCase(const QString& folder, const QString& name);

//! Creates the folder `path` with every missing parent, parent first ("/" separators); true
//! when a folder exists there at the end (at once when it existed already). At most 10 create
//! calls are made, failed ones included, so five missing levels can be made and six cannot;
//! a path of 260 bytes or more is refused.
bool CreateDirectoryTree(const QString& path);

//! Whether the file system holding `path` is mounted read-only; false when it cannot be asked.
bool IsReadOnlyVolume(const QString& path);

} // namespace platform
