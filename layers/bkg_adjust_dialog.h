// "Adjust Background Map": the modeless dialog over the background offset (CBkgAdjust). Its
// buttons nudge the offset by one step; the text shows the offset in metres or feet. The
// controls are named after their ids: North 1022, West 1024, South 1026, East 1028, Reset
// 1031, the text 1033.
#pragma once

#include <QDialog>

class CBkgAdjust;
class QLabel;

class CBkgAdjustDialog : public QDialog {
public:
    explicit CBkgAdjustDialog(CBkgAdjust& adjust, QWidget* parent = nullptr);
    ~CBkgAdjustDialog() override;

    //! The offset's text into control 1033.
    void DoDataExchange();
    //! A button by its id: North 1022, West 1024, South 1026, East 1028, Reset 1031.
    void OnButton(int id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CBkgAdjust& m_adjust;
    QLabel* m_text = nullptr;
};
