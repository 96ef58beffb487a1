// Waypoint notes: one free-text note per waypoint name, all kept in "mvwptnotes.txt" in the
// data folder. Despite its name the file is binary, in the archive's layout:
//
//   int32   1 (format version, not examined on reading)
//   int32   n, the number of sections
//   string  the header text (never interpreted)
//   string  n sections, each "<" + name + ">" + note
//
// Strings are the archive's string form (Windows-1252 with a 1-, 3- or 7-byte length; text the
// code page cannot hold goes in the archive's Unicode form). A waypoint's note is the rest of the
// first section that is keyed by its exact name. A section's text alone may leave its key open:
// "<Reef>North>x" is Reef's note "North>x" or the note "x" of "Reef>North" (names hold no comma
// and no line end, so only a '>' before those can end one). Such sections are named in one
// more section, "<Marevo, names of the notes>" followed by a line "<number> <name>" for each
// (its number in the file), which no waypoint's key finds, since no name holds a comma; a
// section written before that, or by another program, is read by the name its key reads as
// first, unless a longer one is a waypoint's here. Notes are never removed. A file that is not
// read whole is named as it is read and never written over; a save goes through the write-back
// guard and takes in what another running copy wrote meanwhile.
//
// CWptNotes holds the file operations and the rules of the "Waypoint notes" dialog without a
// window: the dialog (waypoints/wpt_notes_dialog.h) hands it its controls' texts.
#pragma once

#include "platform/disk_stamp.h"

#include <QString>
#include <QStringList>

class CArchive;

namespace platform {
class Prompts;
}

class CWptNotes {
public:
    //! The fixed text written in front of the sections (77 characters).
    static const QString& HeaderText();
    static constexpr char kFileName[] = "mvwptnotes.txt";
    static constexpr char kChangedQuestion[] =
        QT_TRANSLATE_NOOP("uilang", "Your note has been changed.\r\nSave?");

    //! Texts empty, the path the data folder's notes file; messages go through `prompts`.
    explicit CWptNotes(platform::Prompts& prompts);

    //! Sets the name, empties the note, clears both flags and reads the file: m_index is the
    //! name's section (-1 when none) and m_note its text after the key. A missing file reads as
    //! no notes. A file that cannot be opened or is damaged also shows no note, and is marked
    //! so that a later save leaves it alone. `others`: the names of the waypoints here, which
    //! tell only which name a section written without recorded names is keyed by.
    void LoadNotes(const QString& name, const QStringList& others = {});
    //! Writes the version, the count, the header and every section (and the names section when
    //! a key needs it) as the whole file, through a temporary file that replaces it only when
    //! all was written. False, with a message naming the file, when the file did not load fully
    //! (it is not touched) or could not be written (the old one is kept, the system's reason
    //! said). Before the write the file goes through the write-back guard (MayWriteNotes).
    bool SaveNotes();

    //! The note sections of a file and the exact name each is keyed by (a null string: no
    //! waypoint's), in file order; the names section is not among them.
    struct Sections {
        QStringList sections;
        QStringList names;
        bool operator==(const Sections&) const = default;
    };
    //! The sections of a file as read (`fileSections`) with their names: those the names section
    //! records, else the one a section's key allows, else (written without recorded names) the
    //! first its key reads as, or the longest of them that is in `others`.
    static Sections Resolve(const QStringList& fileSections, const QStringList& others = {});
    //! The sections to write: the note sections and, when a key is open, the names section.
    static QStringList FileSections(const Sections& notes);
    //! The first section keyed by exactly `name`, -1 when none.
    static int FindSection(const Sections& notes, const QString& name);

    //! The note box changed.
    void OnNoteChange() { m_modified = 1; }
    //! "Save": takes the note box's text; the note is written when the dialog closes.
    void OnSave(const QString& noteText);
    //! The close request (close box, system menu): asks whether to save a changed note (Yes
    //! takes `noteText`), then writes the note's section when a save was asked for. Returns
    //! false only when a write was due and was refused or failed; m_note then still holds the
    //! note alone and the note counts as changed, so that the dialog can stay open and the
    //! next close asks again (No then closes without writing).
    bool OnClose(const QString& noteText);

    //! "<" + name + ">".
    static QString Key(const QString& name);
    //! Reads a whole notes file's sections; every count and length is checked against the bytes
    //! left. Raises CArchiveException for a damaged file.
    static QStringList ReadSections(CArchive& ar);
    static void WriteSections(CArchive& ar, const QStringList& sections);

    QString m_name;           //!< the waypoint's name, the key of its note
    QString m_note;           //!< the note; after a save the whole section stored
    int m_modified = 0;       //!< the note box changed since the last "Save"
    int m_saveRequested = 0;  //!< write the note when the dialog closes
    int m_index = -1;         //!< the name's section in m_notes, -1 none
    QString m_path;           //!< the notes file
    Sections m_notes;         //!< every note section of the file, in file order
    bool m_loadFailed = false; //!< the file exists but did not load fully: never written over
    QString m_loadError;      //!< why, for the message at a save
    QStringList m_others;     //!< the other waypoints' names, as LoadNotes got them
    Sections m_base;          //!< the sections as last read or written here
    platform::DiskStamp m_stamp; //!< the file as last read or written here

private:
    //! The file's rule for "whole": its count of sections, each whole, ending at its last
    //! byte. False with `why` (empty, damaged, unreadable) otherwise.
    bool ReadFile(Sections* notes, QString* why, platform::DiskStamp* stamp) const;
    //! Puts this waypoint's `section` at `*index`, or appends it and sets `*index`.
    void PutNote(Sections& notes, const QString& section, int* index) const;
    //! The write-back guard on the notes file, the last step before the write: a file changed
    //! since it was read here is taken in (merged per waypoint: the file's sections, with this
    //! waypoint's section put in), unless it cannot be read whole or this waypoint's note was
    //! changed there too: then asked about (No, the default, writes nothing).
    bool MayWriteNotes();

    platform::Prompts& m_prompts;
};
