// The "Shift data" dialog of the chart view and of the sounding editor: the unit beside each
// step is the unit the move takes it in, from a fresh profile on and after settings changes.
#include "acquire/shift_data.h"
#include "app/gen_set.h"
#include "app/kelvor_edit_doc.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "view/chart_view_fixture.h"
#include "view/edit_view.h"
#include "view/view_dialogs.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>

namespace {

//! Plays the user: in "Shift data" presses East and Down; in the general settings picks units.
class ShiftDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }

    void ShowShiftData(CShiftData& data, QObject*) override {
        ++shown;
        positionLabel = data.m_positionUnitLabel;
        depthLabel = data.m_depthUnitLabel;
        data.m_positionStep = 164; // 50 m in feet
        data.m_direction = 12;     // East
        move();
        data.m_depthStep = 1.0;
        data.m_direction = 16; // Down
        move();
    }
    bool EditGeneralSettings(CGenSet& settings) override {
        settings.m_units = units;
        settings.m_unitsDistance = unitsDistance;
        return true;
    }

    std::function<void()> move; //!< the view's handler of the posted move
    int shown = 0;
    QString positionLabel, depthLabel;
    int units = 0, unitsDistance = 0;
};

class ShiftDataUnitsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_services->SetDialogs(&m_dialogs);
        m_origin.lat = 60.0;
        m_origin.lon = 25.0;
    }
    void TearDown() override {
        m_chart.reset();
        ChartViewTest::TearDown();
    }

    //! The chart view as the program starts it: constructed, then the settings loaded.
    void StartChart() {
        WriteSetting("InternalMapSizeCBox", 0); // the smallest grids: no map is made here
        m_chart = MakeView();
        m_chartDoc.AddView(m_chart.get());
        Context().m_chartDoc = &m_chartDoc;
        m_chart->m_origin = m_origin;
        m_chart->m_originValid = 1;
        m_chart->m_runMapJobHook = [](int) {}; // no map worker here
        m_chart->FinishStartup();
    }
    void Fill(CBvDataArray& data) {
        data.RemoveAll();
        for (int i = 0; i < 3; ++i) {
            const CKvrData p = coords::LocalToLatLon(m_origin, 5.0 * i, 0.0, 1.0);
            CBvData d;
            d.lat = p.lat;
            d.lon = p.lon;
            d.depth = 4.0f + static_cast<float>(i);
            data.Add(d);
        }
    }
    //! Opens the dialog through `open`, which presses East 164 and Down 1; the soundings must
    //! have moved by those steps in the units the labels name.
    void ExpectShownStepsMoved(const char* where, CBvDataArray& data,
                               const std::function<void()>& open) {
        SCOPED_TRACE(where);
        Fill(data);
        const CBvDataArray before = data;
        const int shown = m_dialogs.shown;
        open();
        ASSERT_EQ(m_dialogs.shown, shown + 1);
        const double positionUnit = UnitMetres(m_dialogs.positionLabel);
        const double depthUnit = UnitMetres(m_dialogs.depthLabel);
        const double metresPerDegree =
            std::cos(m_origin.lat * 3.1416 / 180.0) * 20011992.0 / 180.0;
        for (int i = 0; i < data.GetSize(); ++i) {
            const double east = (data[i].lon - before[i].lon) * metresPerDegree;
            // The move goes in whole metres: within half a metre of the shown step.
            EXPECT_NEAR(east, 164 * positionUnit, 0.5) << m_dialogs.positionLabel.toStdString();
            EXPECT_EQ(data[i].lat, before[i].lat);
            EXPECT_NEAR(data[i].depth - before[i].depth, depthUnit, 1e-5)
                << m_dialogs.depthLabel.toStdString();
        }
    }
    static double UnitMetres(const QString& label) {
        if (label == QStringLiteral("[m]")) return 1.0;
        EXPECT_EQ(label, QStringLiteral("[ft]"));
        return 0.3048;
    }
    //! Both dialogs: the chart view's, and that of a sounding editor opened now.
    void ExpectBothDialogsRight(const char* state) {
        SCOPED_TRACE(state);
        m_dialogs.move = [this] { m_chart->OnMoveData(0, 0); };
        ExpectShownStepsMoved("chart view", m_chartDoc.m_soundings, [this] {
            m_chart->OnShiftData();
            m_chart->OnTimer(32);
        });

        CKelvorPCEditDoc editDoc;
        Fill(editDoc.m_soundings);
        editDoc.m_origin = m_origin;
        CKelvorPCEditView editor(*m_services, Context(), editDoc);
        editor.OnInitialUpdate();
        m_dialogs.move = [&editor] { editor.OnMoveData(0, 0); };
        ExpectShownStepsMoved("sounding editor", editDoc.m_soundings,
                              [&editor] { editor.OnCommand(532); });
    }
    void ChangeUnits(int units, int unitsDistance) {
        m_dialogs.units = units;
        m_dialogs.unitsDistance = unitsDistance;
        m_chart->OnGeneralSettings();
    }

    void RunFromFreshProfile(bool metres, std::initializer_list<std::pair<int, int>> changes);

    ShiftDialogs m_dialogs;
    CKvrData m_origin;
    CKelvorPCDoc m_chartDoc;
    std::unique_ptr<CKelvorPCView> m_chart;
};

//! From a fresh profile in feet, as the defaults give, or with Units written to metres: the
//! first show, then the settings changed to `changes` (units, distance unit) in turn.
void ShiftDataUnitsTest::RunFromFreshProfile(bool metres,
                                             std::initializer_list<std::pair<int, int>> changes) {
    if (metres) WriteSetting("Units", 0);
    StartChart();
    ExpectBothDialogsRight("first show");
    for (const auto& [units, distance] : changes) {
        ChangeUnits(units, distance);
        const std::string state =
            "units " + std::to_string(units) + ", distance " + std::to_string(distance);
        ExpectBothDialogsRight(state.c_str());
    }
}

TEST_F(ShiftDataUnitsTest, FreshProfileInFeet) {
    // Feet with metres and kilometres for distances, then metres with feet and miles.
    RunFromFreshProfile(false, {{1, 0}, {0, 2}});
}

TEST_F(ShiftDataUnitsTest, FreshProfileInMetres) {
    RunFromFreshProfile(true, {{1, 3}});
}

} // namespace
