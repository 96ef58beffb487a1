// The main frame: the main window of the program. So far only what the chart view needs of it:
// the pointer to the chart view it relays live data to, and the Edit toolbar switch.
#pragma once

class CKelvorPCView;

class CMainFrame {
public:
    //! The chart view the frame relays live-data messages to; null while none exists.
    CKelvorPCView* m_chartView = nullptr;
    //! Whether the Edit toolbar is shown.
    bool m_editToolbarShown = false;

    //! Shows or hides the Edit toolbar.
    void ShowEditToolbar(bool show) { m_editToolbarShown = show; }
};
