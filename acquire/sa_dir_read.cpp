/*
 * Works in two steps that share m_folders: ScanFolders() fills the list, then CollectFiles() lists
 * each folder in it and appends the matches to m_files. Both lists grow from call to call, so an
 * independent search needs ResetFolderList() and ResetFileList() first; scanning the same root
 * twice would otherwise yield its files twice.
 */
#include "acquire/sa_dir_read.h"

#include "platform/dir_listing.h"

QString CSADirRead::StripTrailingSeparators(QString path) {
    while (!path.isEmpty() && path.back().isSpace()) path.chop(1);
    // "/data/rec//" loses one slash per pass and ends as "/data/rec". The test for last < 0 also
    // ends the loop on an emptied path, where -1 would equal size() - 1.
    for (;;) {
        qsizetype last = path.lastIndexOf(QLatin1Char('\\'));
        if (last < 0) last = path.lastIndexOf(QLatin1Char('/'));
        if (last < 0 || last != path.size() - 1) break;
        path.chop(1);
    }
    return path;
}

bool CSADirRead::ScanFolders(const QString& root, bool recursive) {
    m_root = StripTrailingSeparators(root);
    if (recursive) CollectSubfolders(m_root);
    m_folders.append(m_root);
    return true;
}

void CSADirRead::CollectSubfolders(const QString& folder) {
    std::vector<platform::DirEntry> entries;
    // A folder that cannot be listed adds nothing below it and does not fail the scan; its own
    // path is still appended by the caller.
    if (!platform::ListFolder(folder, QStringLiteral("*.*"), &entries)) return;
    for (const platform::DirEntry& e : entries) {
        if (!e.isFolder) continue;
        const QString path = folder + QLatin1Char('/') + e.name;
        // Recursing before appending puts "root/a/b" ahead of "root/a".
        CollectSubfolders(path);
        m_folders.append(path);
    }
}

bool CSADirRead::CollectFiles(const QString& pattern, bool takeFiles, bool takeFolders) {
    for (const QString& folder : std::as_const(m_folders)) {
        // Entries gathered from earlier folders stay in m_files when a later folder fails.
        if (!CollectFilesInFolder(folder, pattern, takeFiles, takeFolders)) return false;
    }
    return true;
}

bool CSADirRead::CollectFilesInFolder(const QString& folder, const QString& pattern, bool takeFiles,
                                      bool takeFolders) {
    const QString base = StripTrailingSeparators(folder);
    std::vector<platform::DirEntry> entries;
    if (!platform::ListFolder(base, pattern, &entries)) return false;
    for (const platform::DirEntry& e : entries) {
        if (e.isFolder ? !takeFolders : !takeFiles) continue;
        CSAFileEntry f;
        f.path = base + QLatin1Char('/') + e.name;
        f.isFolder = e.isFolder ? 1 : 0;
        f.attributes = e.attributes;
        f.created = e.created;
        f.written = e.written;
        f.size = e.size;
        m_files.push_back(std::move(f));
    }
    return true;
}

bool CSADirRead::ResetFolderList() {
    m_folders.clear();
    return true;
}

bool CSADirRead::ResetFileList() {
    m_files.clear();
    return true;
}
