// Snapshot undo of the documents: before (and after) every change the whole document is
// serialised into memory, as it would be stored in its file. The undo list's head is the
// newest snapshot, the current state; it keeps that and 16 earlier ones. Undo moves the head
// to the redo list and reloads the document from the snapshot below it; Redo moves it back.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class CArchive;

class CUndo {
public:
    //! One serialised state of the document.
    using Snapshot = std::vector<uint8_t>;

    CUndo() = default;
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;
    virtual ~CUndo() = default;

    //! The document's serialisation, the same as into its file. Loading returns FALSE for data
    //! the document refuses.
    virtual bool Serialize(CArchive& ar) = 0;

    //! The checkpoint: unless suspended, stores the document as a new head of the undo list,
    //! drops the oldest snapshot beyond `m_levels` earlier ones and empties the redo list.
    void TakeSnapshot();
    //! The state before the first change of a history: stores the document, unchanged yet, when
    //! the undo list is empty, so that Undo gets back to it. Called before a change whose
    //! history may have been cleared or never begun (outside edit mode).
    void TakeStartingSnapshot();
    //! Serialises the document into s (replacing its content).
    void StoreState(Snapshot& s);
    //! Reloads the document from s; FALSE when the document refused it.
    bool RestoreState(const Snapshot& s);
    void ClearRedoList() { m_redoList.clear(); }
    //! Empties both lists.
    void ClearHistory();

    bool CanUndo() const { return m_undoList.size() > 1; }
    bool CanRedo() const { return !m_redoList.empty(); }
    //! Moves the undo head to the redo list and restores the new undo head. FALSE when there
    //! is nothing to undo (or the document refused the snapshot).
    bool Undo();
    //! Moves the redo head back to the undo list and restores it. FALSE when there is nothing
    //! to redo (or the document refused the snapshot).
    bool Redo();

    int UndoCount() const { return static_cast<int>(m_undoList.size()); }
    int RedoCount() const { return static_cast<int>(m_redoList.size()); }
    //! Head (front) = newest.
    const std::list<Snapshot>& UndoList() const { return m_undoList; }
    const std::list<Snapshot>& RedoList() const { return m_redoList; }

protected:
    //! Undo's and Redo's restore: RestoreState. A document overrides it to keep what no snapshot
    //! takes back.
    virtual bool RestoreFromHistory(const Snapshot& s) { return RestoreState(s); }

public:
    int m_levels = 16;      //!< earlier states kept besides the current one
    int m_suspendCount = 0; //!< while above 0 checkpoints are skipped; callers raise and lower it

private:
    std::list<Snapshot> m_undoList;
    std::list<Snapshot> m_redoList;
};
