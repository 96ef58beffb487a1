#include "waypoints/wpt_notes.h"

#include "export/export_file.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int32_t kVersion = 1;

} // namespace

const QString& CWptNotes::HeaderText() {
    static const QString header = QStringLiteral(
        "\r\nKelvor wpt notes\r\n!!!!!!!!!!!!!!!!!\r\n - Do not edit -\r\n!!!!!!!!!!!!!!!!!\r\n!");
    return header;
}

CWptNotes::CWptNotes(platform::Prompts& prompts)
    : m_path(platform::DataFolder() + QString::fromLatin1(kFileName)), m_prompts(prompts) {}

QString CWptNotes::Key(const QString& name) {
    return QLatin1Char('<') + name + QLatin1Char('>');
}

QStringList CWptNotes::ReadSections(CArchive& ar) {
    ar.ReadInt32(); // the version, not examined
    const int32_t count = ar.ReadInt32();
    // Every section takes at least its length byte.
    if (count < 0 || static_cast<uint64_t>(count) > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badFormat, "section count beyond the file");
    ar.ReadString(); // the header, never interpreted
    QStringList sections;
    for (int32_t i = 0; i < count; ++i) sections.append(ar.ReadString());
    return sections;
}

void CWptNotes::WriteSections(CArchive& ar, const QStringList& sections) {
    ar.WriteInt32(kVersion);
    ar.WriteInt32(static_cast<int32_t>(sections.size()));
    ar.WriteString(HeaderText());
    for (const QString& section : sections) ar.WriteString(section);
}

void CWptNotes::LoadNotes(const QString& name, const QStringList& others) {
    m_name = name;
    m_note.clear();
    m_modified = 0;
    m_saveRequested = 0;
    m_index = -1;
    m_sections.clear();
    m_loadFailed = false;
    m_loadError.clear();

    if (!QFileInfo::exists(m_path)) return; // no notes yet
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_path);
    if (!file.IsOpen()) {
        m_loadFailed = true;
        m_loadError = file.ErrorString();
        return;
    }
    try {
        CArchive ar(file.Fd(), CArchive::load);
        m_sections = ReadSections(ar);
    } catch (const CArchiveException& e) {
        m_sections.clear();
        m_loadFailed = true;
        m_loadError = e.m_cause == CArchiveException::ioError ? uilang::Text("it could not be read")
                                                              : uilang::Text("it is damaged");
        return;
    }
    const QString key = Key(name);
    QStringList longerKeys;
    for (const QString& other : others)
        if (other.size() > name.size() && other.startsWith(key.mid(1))) longerKeys << Key(other);
    const auto longerOnes = [&longerKeys](const QString& section) {
        return std::any_of(longerKeys.begin(), longerKeys.end(),
                           [&section](const QString& k) { return section.startsWith(k); });
    };
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].startsWith(key) && !longerOnes(m_sections[i])) {
            m_index = static_cast<int>(i);
            m_note = m_sections[i].mid(key.size());
            break;
        }
    }
}

bool CWptNotes::SaveNotes() {
    if (m_loadFailed) {
        m_prompts.MessageBox(
            uilang::Text("The notes file %1 did not load fully (%2).\r\nYour note is not saved, "
                         "so that the other notes in that file are not lost.")
                .arg(m_path, m_loadError),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
        return false;
    }
    ExportFile file(m_path);
    bool ok = file.Open();
    if (ok) {
        try {
            WriteSections(file.Archive(), m_sections);
        } catch (const CArchiveException&) {
            // Commit reports the failed write and keeps the old file.
        }
        ok = file.Commit();
    }
    if (!ok) {
        m_prompts.MessageBox(uilang::Text("Your note could not be saved.\r\n%1\r\nThe notes file "
                                          "%2 is left as it was.")
                                 .arg(file.ErrorText(), m_path),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONERROR);
    }
    return ok;
}

void CWptNotes::OnSave(const QString& noteText) {
    m_note = noteText;
    m_modified = 0;
    m_saveRequested = 1;
}

bool CWptNotes::OnClose(const QString& noteText) {
    if (m_modified && m_prompts.MessageBox(uilang::Text(kChangedQuestion), uilang::Text("Warning"),
                                           platform::MB_YESNO | platform::MB_ICONINFORMATION) ==
                          platform::IDYES) {
        m_note = noteText;
        m_saveRequested = 1;
    }
    if (!m_saveRequested) return true;
    const QString note = m_note;
    m_note = Key(m_name) + note;
    if (m_index < 0) {
        m_sections.append(m_note);
        m_index = static_cast<int>(m_sections.size() - 1);
    } else {
        m_sections[m_index] = m_note;
    }
    if (SaveNotes()) return true;
    m_note = note; // the note as typed, for another try
    return false;
}
