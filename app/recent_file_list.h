// The recent-file list: the last files opened, newest first, kept in the profile section
// "Recent File List" as File1, File2, ... Another running copy may write the same list: each
// copy writes what it changed (its files opened and entries removed since it last read or wrote
// the list) over the list the profile holds then, so that neither drops the other's files.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Profile;
}

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_size(size) {}

    //! Puts the path first; an entry equal to it moves up; the oldest falls off a full list.
    void Add(const QString& path);
    void Remove(int index);
    int Size() const { return m_size; }
    const QStringList& Files() const { return m_files; }
    QString At(int index) const {
        return index >= 0 && index < m_files.size() ? m_files[index] : QString();
    }

    void ReadList(const platform::Profile& profile);
    //! Writes this copy's changes over the list the profile holds now; the list then is the
    //! one written.
    void WriteList(platform::Profile& profile);

    static constexpr const char* kSection = "Recent File List";

private:
    QStringList ReadFiles(const platform::Profile& profile) const;

    int m_size;
    QStringList m_files;
    QStringList m_added;   //!< opened since the last read or write, newest first
    QStringList m_removed; //!< removed since the last read or write
};
