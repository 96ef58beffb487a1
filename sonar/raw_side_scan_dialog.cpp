/*
 * Builds the settings window of the raw waterfall and moves four settings between it and the
 * CRawSideScan object it refers to. The constructor makes the controls and then fills them through
 * DoDataExchange(false). OK goes through accept, which writes them back with DoDataExchange(true),
 * while closing in another way leaves the settings as they were.
 */
#include "sonar/raw_side_scan_dialog.h"

#include "app/settings_dialog.h"
#include "platform/ui_text.h"
#include "sonar/raw_side_scan.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The box is made without a parent; adding it to the dialog's layout gives it one, which then
// deletes it.
QCheckBox* AddCheckBox(QVBoxLayout* column, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    column->addWidget(box);
    return box;
}

} // namespace

RawSideScanDialog::RawSideScanDialog(CRawSideScan& raw, QWidget* parent)
    : QDialog(parent), m_raw(raw) {
    setWindowTitle(uilang::Text("Raw Flankview"));
    setObjectName(QStringLiteral("Raw Flankview"));
    auto* column = new QVBoxLayout(this);
    m_forcePause = AddCheckBox(column, uilang::Text("Set to 'paused' when panning"),
                               QStringLiteral("RawForcePause"));
    m_slantCorr = AddCheckBox(column, uilang::Text("Use slant range correction on waypoints"),
                              QStringLiteral("RawWptSlantCorr"));
    m_resample = AddCheckBox(column, uilang::Text("Screen optimized resampling"),
                             QStringLiteral("RawResample"));

    auto* sizes = new QGroupBox(uilang::Text("Buffer size:"));
    auto* row = new QHBoxLayout(sizes);
    // The group is no widget: it makes the three buttons exclusive and maps them to ids, and the
    // dialog owns it as its parent.
    m_bufferSize = new QButtonGroup(this);
    m_bufferSize->setObjectName(QStringLiteral("RawBufSize"));
    const char* names[] = {"S", "M", "L"};
    for (int id = 0; id < 3; ++id) {
        auto* button = new QRadioButton(QString::fromLatin1(names[id]));
        button->setObjectName(QStringLiteral("RawBufSize") + QString::fromLatin1(names[id]));
        // The id is the stored setting itself (0 S, 1 M, 2 L), so checkedId() is written back
        // unconverted.
        m_bufferSize->addButton(button, id);
        row->addWidget(button);
    }
    column->addWidget(sizes);
    settingsdialog::AddOkCancel(this, column);
    // Must come last, since it uses every control made above.
    DoDataExchange(false);
}

void RawSideScanDialog::DoDataExchange(bool save) {
    CRawSideScan& r = m_raw;
    if (save) {
        r.m_forcePause = m_forcePause->isChecked() ? 1 : 0;
        r.m_wptSlantCorr = m_slantCorr->isChecked() ? 1 : 0;
        r.m_resample = m_resample->isChecked() ? 1 : 0;
        // checkedId() is -1 when no button is checked; the setting then keeps its value.
        if (m_bufferSize->checkedId() >= 0) r.m_bufferSize = m_bufferSize->checkedId();
        return;
    }
    m_forcePause->setChecked(r.m_forcePause == 1);
    m_slantCorr->setChecked(r.m_wptSlantCorr == 1);
    m_resample->setChecked(r.m_resample == 1);
    // A size outside 0..2 has no button, so none is checked and OK leaves that size unchanged.
    if (QAbstractButton* b = m_bufferSize->button(r.m_bufferSize)) b->setChecked(true);
}

void RawSideScanDialog::accept() {
    DoDataExchange(true);
    QDialog::accept();
}
