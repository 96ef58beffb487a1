#include "waypoints/wpt_notes.h"

#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

constexpr int32_t kVersion = 1;

// The section that records the exact names of the notes whose keys the text alone leaves open.
// Its name holds a comma, which no waypoint's name does, so that it is no waypoint's note, in
// this program or any reader that finds a note by its key.
const QString kNamesKey = QStringLiteral("<Marevo, names of the notes>");

// The names a section's text could be keyed by: the text from after its '<' to each '>' before
// the first character no name holds (a comma, a line end). "<Reef>North>x" could be Reef's
// note "North>x" or the note "x" of "Reef>North".
QStringList PossibleNames(const QString& section) {
    QStringList names;
    if (!section.startsWith(QLatin1Char('<'))) return names;
    for (qsizetype i = 1; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) break;
        if (c == QLatin1Char('>')) names << section.mid(1, i - 1);
    }
    return names;
}

// The names section's entries: section number (in the file) and that section's exact name,
// one a line.
std::map<qsizetype, QString> ParseNames(const QString& text) {
    std::map<qsizetype, QString> names;
    for (const QString& line : text.mid(kNamesKey.size()).split(QStringLiteral("\r\n"))) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        bool ok = false;
        const qsizetype at = line.left(blank).toLongLong(&ok);
        if (blank > 0 && ok && at >= 0) names.emplace(at, line.mid(blank + 1));
    }
    return names;
}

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

CWptNotes::Sections CWptNotes::Resolve(const QStringList& fileSections,
                                       const QStringList& others) {
    // The names this program recorded, by section number in the file.
    std::map<qsizetype, QString> recorded;
    bool seen = false;
    for (const QString& section : fileSections) {
        if (!section.startsWith(kNamesKey)) continue;
        if (!seen) recorded = ParseNames(section);
        seen = true;
    }
    Sections result;
    for (qsizetype at = 0; at < fileSections.size(); ++at) {
        const QString& section = fileSections[at];
        if (section.startsWith(kNamesKey)) continue; // written anew with the sections
        const QStringList possible = PossibleNames(section);
        QString name; // null: no waypoint's
        if (const auto it = recorded.find(at);
            it != recorded.end() && possible.contains(it->second)) {
            name = it->second;
        } else if (!possible.isEmpty()) {
            // One name it can be, or a section written before the names were recorded: the
            // name its key reads as first, unless a longer one is a waypoint's here.
            name = possible.front();
            for (const QString& longer : possible)
                if (others.contains(longer)) name = longer;
        }
        result.sections.append(section);
        result.names.append(name);
    }
    return result;
}

QStringList CWptNotes::FileSections(const Sections& notes) {
    QStringList file = notes.sections;
    QString names;
    for (qsizetype i = 0; i < notes.sections.size(); ++i)
        if (PossibleNames(notes.sections[i]).size() > 1 && !notes.names[i].isNull())
            names += QString::number(i) + QLatin1Char(' ') + notes.names[i] +
                     QStringLiteral("\r\n");
    if (!names.isEmpty()) file.append(kNamesKey + names);
    return file;
}

int CWptNotes::FindSection(const Sections& notes, const QString& name) {
    return static_cast<int>(notes.names.indexOf(name));
}

bool CWptNotes::ReadFile(Sections* notes, QString* why, platform::DiskStamp* stamp) const {
    *notes = Sections();
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_path);
    if (!file.IsOpen()) {
        *why = readfailure::Reason(readfailure::Why::NotOpened, file.ErrorString());
        return false;
    }
    // Stamped before it is read: a file changed while it is read differs from its stamp.
    *stamp = platform::DiskStamp::OfOpenFile(file.Fd(), m_path);
    QStringList sections;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        if (ar.BytesLeft() == 0) {
            *why = uilang::Text("The file is empty.");
            return false;
        }
        sections = ReadSections(ar);
        // Whole: its sections end where the file ends.
        if (ar.BytesLeft() != 0)
            throw CArchiveException(CArchiveException::badFormat, "bytes after the last section");
    } catch (const CArchiveException& e) {
        *why = e.m_cause == CArchiveException::ioError ? readfailure::Reason(e)
                                                       : uilang::Text("The file is damaged.");
        return false;
    }
    *notes = Resolve(sections, m_others);
    return true;
}

void CWptNotes::LoadNotes(const QString& name, const QStringList& others) {
    m_name = name;
    m_others = others;
    m_note.clear();
    m_modified = 0;
    m_saveRequested = 0;
    m_index = -1;
    m_notes = Sections();
    m_base = Sections();
    m_loadFailed = false;
    m_loadError.clear();
    m_stamp = platform::DiskStamp();

    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink()) {
        m_stamp = platform::DiskStamp::Of(m_path); // no notes yet: stamped as missing
        return;
    }
    if (!ReadFile(&m_notes, &m_loadError, &m_stamp)) {
        // Named as it is read; its notes are never written over (SaveNotes refuses).
        m_loadFailed = true;
        m_stamp = platform::DiskStamp();
        m_prompts.MessageBox(
            uilang::Text("The notes file %1 could not be read whole: %2\r\nNo notes are shown "
                         "and none are saved into it, so that the notes in the file are not lost.")
                .arg(m_path, m_loadError),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
        return;
    }
    m_base = m_notes;
    m_index = FindSection(m_notes, name);
    if (m_index >= 0) m_note = m_notes.sections[m_index].mid(Key(name).size());
}

void CWptNotes::PutNote(Sections& notes, const QString& section, int* index) const {
    if (*index < 0) {
        notes.sections.append(section);
        notes.names.append(m_name);
        *index = static_cast<int>(notes.sections.size() - 1);
    } else {
        notes.sections[*index] = section;
        notes.names[*index] = m_name;
    }
}

bool CWptNotes::MayWriteNotes() {
    platform::WriteBackRules rules;
    // A file there that this dialog did not read is someone else's.
    rules.ownPath = true;
    // Another running copy (or another program) wrote the file since it was read here: its
    // sections are taken in, and this waypoint's section put into them, so that neither
    // copy drops the other's notes.
    rules.takeIn = [this](const QString&, QString* question) {
        Sections disk;
        QString why;
        platform::DiskStamp stamp;
        if (!ReadFile(&disk, &why, &stamp)) {
            *question = uilang::Text("The notes file %1 has been changed on disk since it was "
                                     "read here, and it cannot be read whole now: %2\r\n\r\n"
                                     "Save the notes held here over it? Choose No to keep the "
                                     "file as it is; your note is then not saved.")
                            .arg(m_path, why);
            return platform::DiskStamp();
        }
        const QString mine = m_index >= 0 ? m_notes.sections[m_index] : QString();
        const int was = FindSection(m_base, m_name);
        const QString before = was >= 0 ? m_base.sections[was] : QString();
        int at = FindSection(disk, m_name);
        const QString theirs = at >= 0 ? disk.sections[at] : QString();
        m_notes = disk;
        if (m_index >= 0) {
            PutNote(m_notes, mine, &at);
            m_index = at;
        }
        if (!theirs.isNull() && theirs != before && theirs != mine) {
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
        m_base = std::move(disk);
        return stamp;
    };
    return platform::GuardWriteBack(m_prompts, m_stamp, m_path, rules);
}

bool CWptNotes::SaveNotes() {
    if (m_loadFailed) {
        m_prompts.MessageBox(
            uilang::Text("The notes file %1 did not load fully: %2\r\nYour note is not saved, "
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
            WriteSections(ar, FileSections(m_notes));
            ar.Close();
            written = platform::DiskStamp::OfOpenFile(writer.Fd(), m_path);
        } catch (const CArchiveException& e) {
            // The system's words (a full disk, a refused write), never the archive's log text.
            error = QString::fromStdString(e.Reason());
        }
        if (error.isEmpty() && !writer.Commit()) error = writer.ErrorString();
    } else {
        error = writer.ErrorString();
    }
    if (error.isEmpty()) {
        m_stamp = written;
        m_base = m_notes;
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
    PutNote(m_notes, m_note, &m_index);
    if (SaveNotes()) return true;
    // Not written (refused or failed, said why): the note is unsaved again, so that the next
    // close asks anew, and No then closes without writing.
    m_note = note; // the note as typed, for another try
    m_saveRequested = 0;
    m_modified = 1;
    return false;
}
