/*
 * Checks the edit document's undo history by comparing whole serialized states byte for byte. Each
 * edit changes the document and then takes a snapshot, so the front of the undo list is the
 * current state and one entry more than the number of undo levels is kept. Undo and redo move
 * states between two lists, and the tests follow both counts along with the restored contents.
 */
#include "app/kelvor_edit_doc.h"

#include "chart_test_files.h"
#include "platform/archive.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace testfiles;

namespace {

class Undo : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock.SetNow(1700000000);
        // With the clock held still, a time read from it cannot make a snapshot differ from a
        // later State().
        platform::Clock::SetSystem(&m_clock);
        m_doc.OnNewDocument();
    }
    // The clock is a member of the fixture, so it must be unhooked before the fixture is
    // destroyed.
    void TearDown() override { platform::Clock::SetSystem(nullptr); }

    //! The document as its file would hold it now.
    Bytes State() {
        Bytes b;
        CArchive ar(b, CArchive::store);
        m_doc.Serialize(ar);
        ar.Close();
        return b;
    }

    //! An edit as the views make it: change, then checkpoint. Returns the state saved.
    Bytes Edit(int k) {
        m_doc.m_soundings = Soundings(k, 58.0 + k);
        m_doc.m_origin.lat = 60.0 + k;
        m_doc.TakeSnapshot();
        return m_doc.UndoList().front();
    }

    platform::ManualClock m_clock;
    CKelvorPCEditDoc m_doc;
};

} // namespace

TEST_F(Undo, SixteenLevelsBackAndRedoForward) {
    std::vector<Bytes> saved(21);
    for (int k = 1; k <= 20; ++k) saved[k] = Edit(k);
    // 16 levels plus the current state: edits 4 to 20 remain and 1 to 3 have dropped off.
    ASSERT_EQ(m_doc.UndoCount(), 17);

    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(m_doc.CanUndo());
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 20 - i);
        EXPECT_EQ(State(), saved[20 - i]);
    }
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.Undo());
    EXPECT_EQ(State(), saved[4]);
    EXPECT_EQ(m_doc.RedoCount(), 16);

    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(State(), saved[5]);
    EXPECT_EQ(m_doc.m_origin.lat, 65.0);
    // States 4 and 5 are on the undo list again, leaving 6 to 20 to redo.
    EXPECT_EQ(m_doc.UndoCount(), 2);
    EXPECT_EQ(m_doc.RedoCount(), 15);
}

TEST_F(Undo, ACheckpointAfterAnUndoEmptiesTheRedoList) {
    Edit(1);
    Edit(2);
    Edit(3);
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.CanRedo());

    const Bytes now = Edit(7);

    EXPECT_FALSE(m_doc.CanRedo());
    EXPECT_FALSE(m_doc.Redo());
    // States 1, 2 and 7; the undone state 3 is gone for good.
    EXPECT_EQ(m_doc.UndoCount(), 3);
    EXPECT_EQ(State(), now);
}

TEST_F(Undo, SuspendedCheckpointsAndClearedHistoryKeepNothing) {
    Edit(1);
    m_doc.m_suspendCount = 1;
    Edit(2);
    EXPECT_EQ(m_doc.UndoCount(), 1);
    m_doc.m_suspendCount = 0;
    Edit(3);
    Edit(4);
    // Leaves an entry on the redo list, so that ClearHistory has both lists to empty.
    ASSERT_TRUE(m_doc.Undo());

    m_doc.ClearHistory();

    EXPECT_EQ(m_doc.UndoCount(), 0);
    EXPECT_EQ(m_doc.RedoCount(), 0);
    EXPECT_FALSE(m_doc.Undo());
}

TEST_F(Undo, SnapshotsHoldLittleMemoryBeyondTheirData) {
    // Up to 17 snapshots of a large document stay in memory.
    m_doc.m_header.recordType = 3;
    for (int n : {200000, 200000, 200500, 150000}) {
        SCOPED_TRACE(n);
        m_doc.m_soundings = Soundings(n);
        m_doc.TakeSnapshot();
        const Bytes& s = m_doc.UndoList().front();
        EXPECT_EQ(s.size(), 188u + 72u * n);
        // The last, smaller document shows why this matters: 10,800,188 bytes allow a capacity of
        // about 13.6 million, so a buffer still sized for the 14,436,188 bytes before it would
        // fail.
        EXPECT_LE(s.capacity(), s.size() + s.size() / 4 + 64 * 1024);
    }
}

TEST_F(Undo, ACheckpointOnAFullListStoresIntoTheBufferItDrops) {
    m_doc.m_levels = 2;
    for (int k = 1; k <= 3; ++k) Edit(k);
    ASSERT_EQ(m_doc.UndoCount(), 3);
    // Kept only as an address to compare; the snapshot it points into is the one the next
    // checkpoint drops.
    const uint8_t* oldest = m_doc.UndoList().back().data();
    const Bytes saved = Edit(3); // same size as the state it drops
    EXPECT_EQ(m_doc.UndoCount(), 3);
    EXPECT_EQ(m_doc.UndoList().front().data(), oldest);
    EXPECT_EQ(saved, State());
    ASSERT_TRUE(m_doc.Undo());
    // The list held edits 3, 3 and 2, so one undo lands on the earlier of the two equal states.
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 3);
}
