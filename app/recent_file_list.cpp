/*
 * Keeps the newest-first list in memory beside a record of what was added and removed since the
 * last ReadList or WriteList, so that a write can merge with the profile's current entries.
 * ReadList discards that record, so pending changes need a WriteList first.
 */
#include "app/recent_file_list.h"

#include "platform/profile.h"

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_size) m_files.removeLast();
    m_added.removeAll(path);
    m_added.prepend(path);
    m_removed.removeAll(path);
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= m_files.size()) return;
    const QString path = m_files.takeAt(index);
    // Left in m_added, the path would be put back by the next WriteList.
    m_added.removeAll(path);
    if (!m_removed.contains(path)) m_removed.append(path);
}

QStringList CRecentFileList::ReadFiles(const platform::Profile& profile) const {
    QStringList files;
    for (int i = 1; i <= m_size; ++i) {
        const QString path =
            profile.GetProfileString(kSection, QStringLiteral("File%1").arg(i), QString());
        // Blank and repeated slots are passed over, so gaps close up.
        if (!path.isEmpty() && !files.contains(path)) files.append(path);
    }
    return files;
}

void CRecentFileList::ReadList(const platform::Profile& profile) {
    m_files = ReadFiles(profile);
    m_added.clear();
    m_removed.clear();
}

void CRecentFileList::WriteList(platform::Profile& profile) {
    // The list as the profile holds it now (another copy may have written it), with this copy's
    // files first and its removals left out.
    profile.Flush();
    QStringList files = m_added;
    // With size 3, C added, A removed and A, B, D in the profile, the result is C, B, D.
    for (const QString& path : ReadFiles(profile))
        if (!files.contains(path) && !m_removed.contains(path)) files.append(path);
    while (files.size() > m_size) files.removeLast();
    m_files = files;
    m_added.clear();
    m_removed.clear();
    // Slots past the end are written empty, so a shorter list leaves no old entries behind.
    for (int i = 1; i <= m_size; ++i)
        profile.WriteProfileString(kSection, QStringLiteral("File%1").arg(i),
                                   i <= m_files.size() ? m_files[i - 1] : QString());
}
