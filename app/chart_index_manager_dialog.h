// "Chart File Index Manager" (or "FV File Index Manager"): the thin dialog over a CDataBase,
// whose handlers do the work; the dialog shows the index name and the list after each one.
#pragma once

#include <QDialog>

class CDataBase;
class CWaitDlg;
class QLineEdit;
class QListWidget;

class ChartIndexManagerDialog : public QDialog {
public:
    explicit ChartIndexManagerDialog(CDataBase& index, QWidget* parent = nullptr);
    ~ChartIndexManagerDialog() override;

    //! Shows m_editPath and m_fileList.
    void Refresh();

private:
    CDataBase& m_index;
    QLineEdit* m_name = nullptr;
    QListWidget* m_list = nullptr;
    CWaitDlg* m_wait = nullptr; //!< shown while a long add runs
};
