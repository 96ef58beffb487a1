// The chart view's commands ask for their window's dialogs through viewdialogs::DialogsFor: a
// window given none is reported by the program, never a command that quietly does nothing.
#include "app/view_document.h"
#include "view/chart_view_fixture.h"
#include "view/dialogs_for.h"

#include <functional>

namespace {

// Twelve menu commands run in turn on a view that was given no dialogs. Reports are counted
// through the callback set here, so a command that returns without asking for its dialog shows up
// as a missing count.
TEST_F(ChartViewTest, ACommandOfAWindowWithoutDialogsIsReported) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    CKelvorPCView& v = *view;
    v.m_runMapJobHook = [](int) {};
    CKelvorPCDoc doc;
    CBvData sounding;
    sounding.lat = 60.0;
    sounding.lon = 25.0;
    sounding.depth = 5.0f;
    doc.m_soundings.Add(sounding);
    doc.AddView(&v);
    Context().m_chartDoc = &doc;
    // Edit mode with index 0 points at the sounding added above, which gives the edit commands a
    // real record. The depth check at the end relies on that.
    v.m_editMode = 1;
    v.m_editIndex = 0;

    int reports = 0;
    // The callback captures locals by reference, so it has to be cleared before the test returns;
    // the last statement does that.
    viewdialogs::SetMissingReport([&](ViewServices& services) {
        EXPECT_EQ(&services, m_services.get());
        ++reports;
    });
    struct {
        const char* name;
        std::function<void()> run;
    } const commands[] = {
        {"General settings", [&] { v.OnGeneralSettings(); }},
        {"Import settings", [&] { v.OnImportSettings(); }},
        {"Bottom type settings", [&] { v.OnBottomTypeSettings(); }},
        {"NMEA/Ethernet settings", [&] { v.OnNmeaComSettings(); }},
        {"NMEA monitor", [&] { v.OnShowNmea(); }},
        {"Water temperature", [&] { v.OnWaterTempSettings(); }},
        {"Shift data", [&] { v.OnShiftData(); }},
        {"Chart file index manager", [&] { v.OnChartFileIndexManager(); }},
        {"Set data type", [&] { v.OnSetDataType(); }},
        {"Edit depth", [&] { v.OnEditDepth(); }},
        {"Adjust background map", [&] { v.OnAdjustBackgroundMap(); }},
        {"Background map", [&] { v.OnBackgroundMapDialog(); }},
    };
    for (const auto& command : commands) {
        // Comparing with the count before the command, not with a running total, keeps one silent
        // command from failing those after it.
        const int before = reports;
        command.run();
        EXPECT_EQ(reports, before + 1) << command.name;
    }
    EXPECT_EQ(doc.m_soundings[0].depth, 5.0f); // and nothing was edited
    viewdialogs::SetMissingReport(nullptr);
}

} // namespace
