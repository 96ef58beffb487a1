#include "waypoints/wpt_notes.h"

#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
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

int CWptNotes::FindSection(const QStringList& sections, const QString& name,
                           const QStringList& others) {
    const QString key = Key(name);
    QStringList longerKeys;
    for (const QString& other : others)
        if (other.size() > name.size() && other.startsWith(key.mid(1))) longerKeys << Key(other);
    const auto longerOnes = [&longerKeys](const QString& section) {
        return std::any_of(longerKeys.begin(), longerKeys.end(),
                           [&section](const QString& k) { return section.startsWith(k); });
    };
    for (qsizetype i = 0; i < sections.size(); ++i)
        if (sections[i].startsWith(key) && !longerOnes(sections[i])) return static_cast<int>(i);
    return -1;
}

bool CWptNotes::ReadFile(QStringList* sections, QString* why, platform::DiskStamp* stamp) const {
    sections->clear();
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_path);
    if (!file.IsOpen()) {
        *why = file.ErrorString();
        return false;
    }
    // Stamped before it is read: a file changed while it is read differs from its stamp.
    *stamp = platform::DiskStamp::OfOpenFile(file.Fd(), m_path);
    try {
        CArchive ar(file.Fd(), CArchive::load);
        if (ar.BytesLeft() == 0) {
            *why = uilang::Text("it is empty");
            return false;
        }
        *sections = ReadSections(ar);
        // Whole: its sections end where the file ends.
        if (ar.BytesLeft() != 0)
            throw CArchiveException(CArchiveException::badFormat, "bytes after the last section");
    } catch (const CArchiveException& e) {
        sections->clear();
        *why = e.m_cause == CArchiveException::ioError ? uilang::Text("it could not be read")
                                                       : uilang::Text("it is damaged");
        return false;
    }
    return true;
}

void CWptNotes::LoadNotes(const QString& name, const QStringList& others) {
    m_name = name;
    m_others = others;
    m_note.clear();
    m_modified = 0;
    m_saveRequested = 0;
    m_index = -1;
    m_sections.clear();
    m_baseSections.clear();
    m_loadFailed = false;
    m_loadError.clear();
    m_stamp = platform::DiskStamp();

    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink()) {
        m_stamp = platform::DiskStamp::Of(m_path); // no notes yet: stamped as missing
        return;
    }
    if (!ReadFile(&m_sections, &m_loadError, &m_stamp)) {
        // Named as it is read; its notes are never written over (SaveNotes refuses).
        m_loadFailed = true;
        m_stamp = platform::DiskStamp();
        m_prompts.MessageBox(
            uilang::Text("The notes file %1 could not be read whole (%2).\r\nNo note is shown, "
                         "and no note is saved into it, so that the notes it holds are not lost.")
                .arg(m_path, m_loadError),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
        return;
    }
    m_baseSections = m_sections;
    m_index = FindSection(m_sections, name, others);
    if (m_index >= 0) m_note = m_sections[m_index].mid(Key(name).size());
}

bool CWptNotes::MayWriteNotes() {
    platform::WriteBackRules rules;
    // A file there that this dialog did not read is someone else's.
    rules.ownPath = true;
    // Another running copy (or another program) wrote the file since it was read here: its
    // sections are taken in, and this waypoint's section put into them, so that neither
    // copy drops the other's notes.
    rules.takeIn = [this](const QString&, QString* question) {
        QStringList disk;
        QString why;
        platform::DiskStamp stamp;
        if (!ReadFile(&disk, &why, &stamp)) {
            *question = uilang::Text("The notes file %1 has been changed on disk since it was "
                                     "read here, and it cannot be read whole now: %2.\r\n\r\n"
                                     "Save the notes held here over it? Choose No to keep the "
                                     "file as it is; your note is then not saved.")
                            .arg(m_path, why);
            return platform::DiskStamp();
        }
        const QString mine = m_index >= 0 ? m_sections[m_index] : QString();
        const int was = FindSection(m_baseSections, m_name, m_others);
        const QString before = was >= 0 ? m_baseSections[was] : QString();
        const int at = FindSection(disk, m_name, m_others);
        const QString theirs = at >= 0 ? disk[at] : QString();
        m_sections = disk;
        if (m_index >= 0) {
            if (at >= 0) {
                m_sections[at] = mine;
                m_index = at;
            } else {
                m_sections.append(mine);
                m_index = static_cast<int>(m_sections.size() - 1);
            }
        }
        if (at >= 0 && theirs != before && theirs != mine) {
            // This very note was changed there too: asked about, never dropped unasked.
            *question =
                uilang::Text("The note of %1 in the notes file %2 has been changed on disk since "
                             "it was read here, by another program or another running copy of "
                             "Marevo.\r\n\r\nSave your note over it? Choose No to keep the note "
                             "on disk; yours is then not saved.")
                    .arg(m_name, m_path);
            // The base stays as it was, so that the next try asks again.
            return platform::DiskStamp();
        }
        m_baseSections = std::move(disk);
        return stamp;
    };
    return platform::GuardWriteBack(m_prompts, m_stamp, m_path, rules);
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
    if (!MayWriteNotes()) return false;
    platform::SafeFileWriter writer(m_path);
    QString error;
    platform::DiskStamp written;
    if (writer.Open()) {
        try {
            CArchive ar(writer.Fd(), CArchive::store);
            WriteSections(ar, m_sections);
            ar.Close();
            written = platform::DiskStamp::OfOpenFile(writer.Fd(), m_path);
        } catch (const CArchiveException& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        if (error.isEmpty() && !writer.Commit()) error = writer.ErrorString();
    } else {
        error = writer.ErrorString();
    }
    if (error.isEmpty()) {
        m_stamp = written;
        m_baseSections = m_sections;
        return true;
    }
    writer.Discard();
    m_prompts.MessageBox(uilang::Text("Your note could not be saved.\r\n%1\r\nThe notes file "
                                      "%2 is left as it was.")
                             .arg(error, m_path),
                         QStringLiteral("Marevo"), // notr
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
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
