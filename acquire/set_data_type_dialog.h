// "Set data type": whether imported or drawn points are soundings, a shore line or a marker
// line, and the line style. OK takes the controls into the members; Cancel, Escape and the
// close box leave the members as they were preset, and the dialog's result says which it was.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;

class CSetDataTypeDlg : public QDialog {
public:
    //! Data types, in the order of the radio buttons.
    enum {
        kDepthData = 0,
        kWaterLeft,
        kWaterRight,
        kLoopWaterLeft,
        kLoopWaterRight,
        kPolyline,
        kPolygon
    };
    //! Line styles, in the order of the combo box.
    enum { kSolid = 0, kDashed, kDashdot, kNone };

    explicit CSetDataTypeDlg(QWidget* parent = nullptr);

    int m_dataType = kDepthData;
    int m_lineStyle = kSolid;

    //! Members into the controls (false), or the controls into the members (true).
    void DoDataExchange(bool save);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_types = nullptr;
    QComboBox* m_styles = nullptr;
};
