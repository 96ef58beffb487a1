// The main frame: the main window of the program. So far only what the chart view needs of it:
// the pointer to the chart view it relays live data to, and the Edit toolbar switch.
#pragma once

#include "view/view_context.h"

class CMainFrame : public FrameLink {
public:
    //! The chart view the frame relays live-data messages to; null while none exists.
    CKelvorPCView* m_chartView = nullptr;
    //! Whether the Edit toolbar is shown.
    bool m_editToolbarShown = false;

    CKelvorPCView* ChartView() const override { return m_chartView; }
    void SetChartView(CKelvorPCView* view) override { m_chartView = view; }
    //! Shows or hides the Edit toolbar.
    void ShowEditToolbar(bool show) override { m_editToolbarShown = show; }
};
