#include "app/undo.h"

#include "platform/archive.h"

namespace {

// Room beyond the last snapshot's size for a document that grew a little since.
constexpr std::size_t kSnapshotSlack = 64 * 1024;

} // namespace

void CUndo::StoreState(Snapshot& s) {
    // Written over the buffer's old bytes: a reused snapshot's pages are neither zeroed nor
    // faulted in again.
    CArchive ar(s, CArchive::Overwrite{});
    Serialize(ar);
    ar.Close();
}

bool CUndo::RestoreState(const Snapshot& s) {
    CArchive ar(s);
    return Serialize(ar);
}

void CUndo::TakeSnapshot() {
    if (m_suspendCount > 0) return;
    // A new state is about the size of the current one. When the list is full, the snapshot it
    // drops lends its buffer: its pages are already mapped and it has the room, so storing is a
    // copy at memory speed. Otherwise room for the current size is reserved once, so the buffer
    // never moves while the document is stored. A buffer that grew far past its data gives the
    // spare memory back, as up to 17 of them stay.
    Snapshot s;
    if (m_undoList.size() > static_cast<std::size_t>(m_levels)) {
        s = std::move(m_undoList.back());
        m_undoList.pop_back();
    }
    if (!m_undoList.empty() && s.capacity() < m_undoList.front().size())
        s.reserve(m_undoList.front().size() + kSnapshotSlack);
    StoreState(s);
    if (s.capacity() > s.size() + s.size() / 4 + kSnapshotSlack) s.shrink_to_fit();

    m_undoList.push_front(std::move(s));
    ClearRedoList();
}

void CUndo::TakeStartingSnapshot() {
    if (m_undoList.empty()) TakeSnapshot();
}

void CUndo::ClearHistory() {
    m_undoList.clear();
    ClearRedoList();
}

bool CUndo::Undo() {
    if (!CanUndo()) return false;
    m_redoList.splice(m_redoList.begin(), m_undoList, m_undoList.begin());
    return RestoreFromHistory(m_undoList.front());
}

bool CUndo::Redo() {
    if (!CanRedo()) return false;
    if (m_undoList.size() > static_cast<std::size_t>(m_levels)) m_undoList.pop_back();
    m_undoList.splice(m_undoList.begin(), m_redoList, m_redoList.begin());
    return RestoreFromHistory(m_undoList.front());
}
