// "Please verify start time of log": the thin dialog over CAbsTime. The pickers show the values
// as local calendar time; every change goes through CAbsTime's handlers.
#pragma once

#include "acquire/abs_time.h"

#include <QDialog>

class QDateEdit;
class QRadioButton;
class QTimeEdit;

class CAbsTimeDlg : public QDialog {
public:
    //! Shows and edits `times`, which the caller prepared.
    explicit CAbsTimeDlg(CAbsTime& times, QWidget* parent = nullptr);

    //! The members into the controls.
    void ShowValues();

private:
    int64_t DateValue() const;
    int64_t TimeValue() const;

    CAbsTime& m_times;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_utc = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    bool m_showing = false;
};
