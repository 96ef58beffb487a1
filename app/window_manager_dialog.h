// The Windows dialog: the open child windows, to activate one or close the ones that may be
// closed (the chart window may not).
#pragma once

#include <QDialog>
#include <vector>

class CMainFrame;
class CMDIChildFrame;
class QListWidget;
class QPushButton;

class CWindowManagerDialog : public QDialog {
public:
    explicit CWindowManagerDialog(CMainFrame& frame);

private:
    void Fill();
    void UpdateButtons();

    CMainFrame& m_frame;
    QListWidget* m_list;
    QPushButton* m_activate;
    QPushButton* m_close;
    std::vector<CMDIChildFrame*> m_children;
};
