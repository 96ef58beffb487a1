// The recent-file list: the last files opened, newest first, kept in the profile section
// "Recent File List" as File1, File2, ...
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
    void WriteList(platform::Profile& profile) const;

    static constexpr const char* kSection = "Recent File List";

private:
    int m_size;
    QStringList m_files;
};
