/*
 * Builds the dialog and carries values between its controls and the CAbsTime it was given. A
 * user's change is read back through DateValue and TimeValue, passed to a CAbsTime handler and,
 * except after a time change, shown again by ShowValues. The m_showing flag tells the program's
 * own writes to the pickers from the user's.
 */
#include "acquire/abs_time_dialog.h"

#include "platform/ui_text.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// Keeps a reference to `times`, which must outlive the dialog. Edits reach it as they are made, so
// Cancel closes the dialog without restoring the old values.
CAbsTimeDlg::CAbsTimeDlg(CAbsTime& times, QWidget* parent) : QDialog(parent), m_times(times) {
    setWindowTitle(uilang::Text("Please verify start time of log"));
    auto* column = new QVBoxLayout(this);
    auto* zones = new QHBoxLayout;
    m_local = new QRadioButton(uilang::Text("Local time"), this);
    m_local->setObjectName(QStringLiteral("localTime"));
    m_utc = new QRadioButton(uilang::Text("UTC"), this);
    m_utc->setObjectName(QStringLiteral("utc"));
    zones->addWidget(m_local);
    zones->addWidget(m_utc);
    column->addLayout(zones);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    column->addWidget(m_date);
    column->addWidget(m_time);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own button texts are not translated: the interface language names them.
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowValues();

    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (m_showing) return;
        m_times.OnDateChanged(DateValue(), TimeValue());
        ShowValues();
    });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] {
        if (!m_showing) m_times.OnTimeChanged(DateValue(), TimeValue());
    });
    // clicked comes from the user and not from setChecked, so the zone buttons need no m_showing
    // test.
    connect(m_local, &QRadioButton::clicked, this, [this] {
        m_times.OnLocalTime(DateValue(), TimeValue());
        ShowValues();
    });
    connect(m_utc, &QRadioButton::clicked, this, [this] {
        m_times.OnUtc(DateValue(), TimeValue());
        ShowValues();
    });
}

void CAbsTimeDlg::ShowValues() {
    // setDate and setTime emit their change signals at once; without the flag, filling the pickers
    // would count as a change by the user.
    m_showing = true;
    (m_times.m_zone == CAbsTime::kUtc ? m_utc : m_local)->setChecked(true);
    m_date->setDate(QDateTime::fromSecsSinceEpoch(m_times.m_dateValue).date());
    m_time->setTime(QDateTime::fromSecsSinceEpoch(m_times.m_timeValue).time());
    m_showing = false;
}

int64_t CAbsTimeDlg::DateValue() const {
    // The date picker keeps the time of day of its value.
    const QTime clock = QDateTime::fromSecsSinceEpoch(m_times.m_dateValue).time();
    return QDateTime(m_date->date(), clock).toSecsSinceEpoch();
}

// Keeps the day of the stored time value, because Result returns that value whole when only the
// time changed.
int64_t CAbsTimeDlg::TimeValue() const {
    const QDate day = QDateTime::fromSecsSinceEpoch(m_times.m_timeValue).date();
    return QDateTime(day, m_time->time()).toSecsSinceEpoch();
}
