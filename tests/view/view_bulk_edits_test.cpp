/*
 * Tests the edits that remove many records at once, first as plain functions and then as commands
 * of the chart view. The commands work on a document the fixture shares between the view and the
 * application context. Besides the records left, the tests check what a command does around the
 * edit: the modified flag, the undo history, the current index and the map job it asks for. Load
 * must run before each command, because the counts are measured from the state it sets up.
 */
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "view/chart_view_fixture.h"
#include "view/sounding_edits.h"

#include <utility>
#include <vector>

namespace {

CKvrData ViewBulkEditsOrigin() {
    CKvrData o;
    o.lat = 60.0;
    o.lon = 25.0;
    return o;
}

//! Records `east` metres from the origin with their depths.
CBvDataArray Records(const std::vector<std::pair<double, float>>& eastAndDepth) {
    CBvDataArray r;
    for (auto [east, depth] : eastAndDepth) {
        const CKvrData p = coords::LocalToLatLon(ViewBulkEditsOrigin(), east, 0.0, 1.0);
        CBvData d;
        d.lat = p.lat;
        d.lon = p.lon;
        d.depth = depth;
        r.push_back(d);
    }
    return r;
}

TEST(BulkEdits, RemovingTheLineMarkerRecordDoesNotHandItOn) {
    struct Case {
        const char* name;
        edits::EditResult (*run)(CBvDataArray&);
    } cases[] = {
        {"zero depths", [](CBvDataArray& r) { return edits::RemoveZeroDepths(r, 0); }},
        {"outside the range",
         [](CBvDataArray& r) { return edits::RemoveOutsideRange(r, 0, 1.0, 10.0); }},
    };
    for (const Case& c : cases) {
        // Record 0 is the marker of a shore line, with no depth and beyond the range.
        CBvDataArray r = Records({{0, 0.0f}, {3, 5.0f}, {6, 4.0f}});
        // The marker record has depth 0 and so also lies outside 1 to 10, which makes both edits
        // remove it and nothing else.
        r[0].quality = edits::kLineMarkerBase + 2;
        r[0].attr = 7;
        // Copied first, because the edit works in place. The new first record must keep its own
        // values, unlike after a single deletion, which hands the marker on.
        const CBvData second = r[1];
        ASSERT_TRUE(c.run(r).changed) << c.name;
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_EQ(r[0].quality, second.quality) << c.name;
        EXPECT_EQ(r[0].attr, second.attr) << c.name;
    }
}

class BulkEditsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        // Collects the mode of each map job the view asks for, so a case can check both the kind
        // and the number of jobs.
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_view->m_origin = ViewBulkEditsOrigin();
        m_view->m_originValid = 1;
        m_view->m_editMode = 1;
    }
    void TearDown() override {
        // The document holds a plain pointer to the view, so the view is released here, while the
        // document and the base fixture still exist.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! The document holds `records`, unmodified, with a fresh history; the last is current.
    void Load(const CBvDataArray& records) {
        m_doc.m_soundings = records;
        m_view->m_editIndex = static_cast<int>(records.size()) - 1;
        m_doc.SetModifiedFlag(false);
        // Clearing and then taking one snapshot leaves a single undo state, the baseline that
        // Snapshots() subtracts: after one recorded edit the count is 2 and the result 1.
        m_doc.ClearHistory();
        m_doc.TakeSnapshot();
        m_jobs.clear();
    }
    int Snapshots() const { return m_doc.UndoCount() - 1; }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

TEST_F(BulkEditsTest, RemovalsMarkAndSnapshotOnceWhenTheyChangeTheRecords) {
    struct Case {
        const char* name;
        void (CKelvorPCView::*command)();
        std::vector<std::pair<double, float>> records;
        int count;
        // Kept apart from the snapshot count because the two can differ: close spacing records a
        // state even when it removes nothing, while the shoreline command then records none.
        bool marked;
        int snapshots;
    } cases[] = {
        {"close spacing",
         &CKelvorPCView::OnRemoveCloseSpacedPoints,
         {{0, 5}, {0.5, 5}, {1, 5}, {3, 5}},
         3,
         true,
         1},
        // Nothing close: the state is recorded all the same, the document stays unmodified.
        {"close spacing, none close",
         &CKelvorPCView::OnRemoveCloseSpacedPoints,
         {{0, 5}, {3, 5}, {6, 5}},
         3,
         false,
         1},
        {"zero depths",
         &CKelvorPCView::OnRemoveZeroDepthPoints,
         {{0, 0}, {3, 5}, {6, 0}, {9, 4}},
         2,
         true,
         1},
        {"clean, a repeated point",
         &CKelvorPCView::OnCleanShoreline,
         {{0, 5}, {3, 5}, {3, 5}, {6, 5}},
         3,
         true,
         1},
        {"clean, an unchanged line",
         &CKelvorPCView::OnCleanShoreline,
         {{0, 5}, {3, 5}, {6, 5}, {9, 5}},
         4,
         false,
         0},
    };
    for (const Case& c : cases) {
        Load(Records(c.records));
        (m_view.get()->*c.command)();
        // In the first case 0.5 m goes for being too near 0, while 1 m is far enough from 0 to
        // stay, so three of four remain.
        EXPECT_EQ(m_doc.m_soundings.GetSize(), c.count) << c.name;
        EXPECT_EQ(m_doc.IsModified(), c.marked) << c.name;
        EXPECT_EQ(Snapshots(), c.snapshots) << c.name;
        // Load makes the last record current, and it has to be the last one still when fewer are
        // left.
        EXPECT_EQ(m_view->m_editIndex, c.count - 1) << c.name;
        // One plot of the soundings is asked for in each case, even when the records did not
        // change.
        EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_PLOT_SOUNDINGS}) << c.name;
    }
}

} // namespace
