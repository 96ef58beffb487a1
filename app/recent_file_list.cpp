#include "app/recent_file_list.h"

#include "platform/profile.h"

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size) m_files.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_files.size()) m_files.removeAt(index);
}

void CRecentFileList::ReadList(const platform::Profile& profile) {
    m_files.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString path =
            profile.GetProfileString(kSection, QStringLiteral("File%1").arg(i), QString());
        if (!path.isEmpty()) m_files.append(path);
    }
}

void CRecentFileList::WriteList(platform::Profile& profile) const {
    for (int i = 1; i <= m_size; ++i)
        profile.WriteProfileString(kSection, QStringLiteral("File%1").arg(i),
                                   i <= m_files.size() ? m_files[i - 1] : QString());
}
