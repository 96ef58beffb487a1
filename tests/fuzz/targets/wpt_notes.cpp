// The waypoint notes file (mvwptnotes.txt): version, count, header and sections as archive
// strings. A damaged file shows no note and is never written over; the names the sections are
// keyed by are the same when the file is read again.
#include "fuzz_target.h"
#include "waypoints/wpt_notes.h"

#include "platform/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("mvwptnotes.txt");
    input.Write(data, size);
    platform::ScriptedPrompts prompts;
    CWptNotes notes(prompts);
    notes.m_path = input.QPath();
    notes.LoadNotes(QStringLiteral("Bay"));
    if (notes.m_loadFailed) {
        if (!notes.m_notes.sections.isEmpty() || notes.m_index != -1 || !notes.m_note.isEmpty())
            std::abort();
        return 0;
    }
    if (static_cast<size_t>(notes.m_notes.sections.size()) > size) std::abort();
    if (notes.m_notes.names.size() != notes.m_notes.sections.size()) std::abort();
    if (notes.m_index >= 0 &&
        (!notes.m_notes.sections[notes.m_index].startsWith(QStringLiteral("<Bay>")) ||
         notes.m_notes.names[notes.m_index] != QStringLiteral("Bay")))
        std::abort();
    // What loaded writes back to the same sections.
    std::vector<uint8_t> out;
    {
        CArchive ar(out, CArchive::store);
        CWptNotes::WriteSections(ar, CWptNotes::FileSections(notes.m_notes));
        ar.Flush();
    }
    CArchive back(out.data(), out.size());
    if (CWptNotes::Resolve(CWptNotes::ReadSections(back)) != notes.m_notes) std::abort();
    return 0;
}
