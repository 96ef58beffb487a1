// A sounding-editor view over a small document, set up as its first update would leave it:
// soundings 3 m apart eastwards from the reference, an 800 x 600 plan at zoom 60 centred on the
// reference, edit mode on. Dialogs are played by EditorDialogs.
#pragma once

#include "app/edit_depth_data.h"
#include "app/kelvor_edit_doc.h"
#include "engine/coordinates.h"
#include "view/chart_view_fixture.h"
#include "view/edit_view.h"
#include "view/view_dialogs.h"

#include <functional>
#include <memory>
#include <vector>

//! Plays the user in the editor's dialogs.
class EditorDialogs : public ViewDialogs {
public:
    bool AskDataType(int* type, int* style) override {
        ++dataTypeAsked;
        if (dataTypeCancels) return false;
        if (dataType >= 0) *type = dataType;
        if (lineStyle >= 0) *style = lineStyle;
        return true;
    }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditDepth(CEditDepthDlg& d) override {
    presetShown = d.m_depth;
    presetText = d.m_depthText;
    unitShown = d.m_unitLabel;
    return depthScript && depthScript(d); // true: OK; none: the dialog was cancelled
}
void ShowShiftData(CShiftData& data, QObject*) override {
    ++shiftShown;
    hideChoiceShown = data.m_hideDataChoice;
}
void ManageChartIndex(CDataBase& index) override {
    openActiveShown.push_back(index.m_openActive);
}

int dataType = -1;
int lineStyle = -1;
int dataTypeAsked = 0;
bool dataTypeCancels = false;
double presetShown = -99.0;
QString presetText;
QString unitShown;
std::function<bool(CEditDepthDlg&)> depthScript;
int shiftShown = 0;
int hideChoiceShown = -1;
std::vector<int> openActiveShown;
}
;

class EditViewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = std::make_unique<CKelvorPCEditView>(*m_services, Context(), m_doc);
        m_services->SetDialogs(&m_dialogs);
        m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });
        m_reference.lat = 60.0;
        m_reference.lon = 25.0;
        Fill(6);
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    //! n soundings 3 m apart eastwards from the reference, 2 m deeper each from 2 m; the last
    //! is the edit point; history fresh, nothing modified, no repaint asked yet.
    void Fill(int n) {
        m_doc.m_soundings.RemoveAll();
        for (int i = 0; i < n; ++i) Append(3.0 * i, 0.0, 2.0f + 2.0f * i);
        CKelvorPCEditView& v = View();
        v.m_initialized = 1;
        v.m_hasData = 1;
        v.m_editMode = 1;
        v.m_showScale = 1;
        v.m_displayLayer = 0;
        v.m_cfiActive = 0;
        v.m_addPointMode = 0;
        v.m_deleteRangeMode = 0;
        v.m_centreMode = 0;
        v.m_panEast = 0;
        v.m_panSouth = 0;
        v.m_metricDepth = 1;
        v.m_metricDistance = 1;
        v.m_scaleBarLeft = 100; // the legend lies away from the pixels the tests click
        v.m_scaleBarRight = 300;
        v.m_scaleBarY = 560;
        v.m_reference = m_reference;
        v.m_lastPosition = n > 0 ? m_doc.m_soundings[n - 1].ToKvrData() : m_reference;
        v.m_editIndex = n > 0 ? n - 1 : 0;
        v.m_zoomStep = 60;
        v.m_pixelsPerMetre = 2.0;
        v.m_planWidth = 800;
        v.m_planHeight = 600;
        v.m_planTopLeft = coords::LocalToLatLon(m_reference, -400, -300, 2.0);
        v.m_minDepth = 0;
        v.m_maxDepth = 20;
        m_doc.ClearHistory();
        m_doc.TakeSnapshot();
        m_doc.SetModifiedFlag(false);
        m_services->m_invalidateCount = 0;
    }
    //! Appends a sounding `east` and `north` metres from the reference.
    void Append(double east, double north, float depth) {
        const CKvrData p = coords::LocalToLatLon(m_reference, east, north, 0.0);
        CBvData d;
        d.lat = p.lat;
        d.lon = p.lon;
        d.depth = depth;
        m_doc.m_soundings.Add(d);
    }
    //! Where sounding i lies on the plan.
    IntPoint PixelOf(int i) const {
        const CBvData& s = m_doc.m_soundings[i];
        const CKvrData& tl = m_view->m_planTopLeft;
        return coords::LatLonToLocal(s.lat, s.lon, tl.lat, tl.lon, m_view->m_pixelsPerMetre);
    }
    std::vector<float> Depths() const {
        std::vector<float> out;
        for (const CBvData& d : m_doc.m_soundings) out.push_back(d.depth);
        return out;
    }

    CKelvorPCEditView& View() { return *m_view; }
    int Snapshots() const { return m_doc.UndoCount() - 1; }
    int Invalidates() const { return m_services->m_invalidateCount; }
    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    void HoldKey(int key) { m_services->m_keysDown.insert(key); }

    CKvrData m_reference;
    CKelvorPCEditDoc m_doc;
    EditorDialogs m_dialogs;
    std::unique_ptr<CKelvorPCEditView> m_view;
};
