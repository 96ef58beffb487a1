// The "Shift data" dialog over a CShiftData: the position and depth steps, what they move, and
// six buttons. Each button takes the controls' values, stores its move code and posts
// UWM_KVR_MOVEDATA to the view, which does the move; a step that is no number is named in a
// message and nothing is taken or moved.
#pragma once

#include <QDialog>

class CShiftData;
class QCheckBox;
class QLineEdit;
class QObject;
class QPushButton;

namespace platform {
class Prompts;
}

class CShiftDataDialog : public QDialog {
public:
    //! `view` receives the move messages; `data` must outlive the dialog; a step's message goes
    //! to `prompts`.
    CShiftDataDialog(CShiftData& data, QObject* view, platform::Prompts& prompts,
                     QWidget* parent = nullptr);

    //! The largest position step, in metres or feet: 100 km shifts any chart's GPS offset.
    static constexpr int kMaxPositionStep = 100000;

    //! The move codes of the buttons.
    enum Move { North = 11, East = 12, South = 13, West = 14, Up = 15, Down = 16 };
    QPushButton* Button(Move move) const { return m_buttons[move - North]; }

    QLineEdit* m_positionStep = nullptr;
    QLineEdit* m_depthStep = nullptr;
    QCheckBox* m_movePositions = nullptr;      // "'Open' data" of "Adjust position"
    QCheckBox* m_moveAddedPositions = nullptr; // "'Add' data" of "Adjust position"
    QCheckBox* m_moveDepths = nullptr;         // "'Open' data" of "Adjust depth"
    QCheckBox* m_moveAddedDepths = nullptr;    // "'Add' data" of "Adjust depth"

private:
    void Press(Move move);
    void Refuse(QLineEdit* field, const QString& message);

    CShiftData& m_data;
    QObject* m_view;
    platform::Prompts& m_prompts;
    QPushButton* m_buttons[6] = {};
};
