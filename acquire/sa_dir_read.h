// CSADirRead: collects a root folder (and, when asked, every folder below it) and then the files
// or folders of those folders that match a name pattern, with their attributes, times and sizes.
// Paths are joined with "/"; patterns match whatever the letter case; symbolic links to folders
// are not followed.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

//! One found item.
struct CSAFileEntry {
    QString path;            //!< folder + "/" + name
    uint8_t isFolder = 0;    //!< 1 for a folder
    uint32_t attributes = 0; //!< platform::kAttr* bits
    uint64_t created = 0;    //!< creation time, 100-ns units since 1601
    uint64_t notFilled = 0;  //!< not set
    uint64_t written = 0;    //!< last write time
    uint64_t size = 0;       //!< bytes
};

class CSADirRead {
public:
    CSADirRead() = default;
    virtual ~CSADirRead() = default;

    //! Sets the root (trailing white space and separators removed), appends every folder below
    //! it depth first when `recursive` (deeper folders before the folder holding them), then
    //! the root itself. Entries already listed stay. Always TRUE.
    bool ScanFolders(const QString& root, bool recursive);
    //! For each collected folder in list order, appends the items matching `pattern`: folders
    //! when `takeFolders`, anything else when `takeFiles`. FALSE as soon as one folder cannot
    //! be read.
    bool CollectFiles(const QString& pattern, bool takeFiles, bool takeFolders);
    bool ResetFolderList();
    bool ResetFileList();

    //! Removes trailing white space, then trailing "\" (or, in a path without one, "/").
    static QString StripTrailingSeparators(QString path);

    const QString& Root() const { return m_root; }
    const QStringList& Folders() const { return m_folders; }
    const std::vector<CSAFileEntry>& Files() const { return m_files; }

private:
    void CollectSubfolders(const QString& folder);
    bool CollectFilesInFolder(const QString& folder, const QString& pattern, bool takeFiles,
                              bool takeFolders);

    QString m_root;
    QStringList m_folders;
    std::vector<CSAFileEntry> m_files;
};
