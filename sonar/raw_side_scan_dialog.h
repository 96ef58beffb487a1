// The "Raw Flankview" dialog: the raw waterfall's settings in their controls, written back on
// OK only (the caller stores them).
#pragma once

#include <QDialog>

class CRawSideScan;
class QButtonGroup;
class QCheckBox;

class RawSideScanDialog : public QDialog {
public:
    //! Shows the settings of `raw`, which must outlive the dialog.
    explicit RawSideScanDialog(CRawSideScan& raw, QWidget* parent = nullptr);

    //! Settings into the controls (false) or the controls into the settings (true).
    void DoDataExchange(bool save);

    void accept() override;

private:
    CRawSideScan& m_raw;
    QCheckBox* m_forcePause = nullptr;
    QCheckBox* m_slantCorr = nullptr;
    QCheckBox* m_resample = nullptr;
    QButtonGroup* m_bufferSize = nullptr;
};
