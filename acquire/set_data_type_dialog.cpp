/*
 * Shows the two choices and carries them between the controls and the public members through
 * DoDataExchange(). Radio button ids and combo box indexes are used directly as member values, so
 * the order of both text lists must match the enums in the class. Members go into the controls at
 * construction and whenever the program shows the dialog; the way back runs only in done(), on
 * acceptance.
 */
#include "acquire/set_data_type_dialog.h"

#include "platform/ui_text.h"

#include <QAbstractButton>
#include <algorithm>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

CSetDataTypeDlg::CSetDataTypeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(uilang::Text("Set data type"));
    auto* column = new QVBoxLayout(this);
    m_types = new QButtonGroup(this);
    // The macro only marks the texts for translation; uilang::Text() looks them up in the loop.
    // Ids count up from 0, so "Polygon" gets 6, the value of kPolygon.
    const char* const types[] = {QT_TRANSLATE_NOOP("uilang", "Depth data"),
                                 QT_TRANSLATE_NOOP("uilang", "Water to the left"),
                                 QT_TRANSLATE_NOOP("uilang", "Water to the right"),
                                 QT_TRANSLATE_NOOP("uilang", "Loop, water to the left"),
                                 QT_TRANSLATE_NOOP("uilang", "Loop, water to the right"),
                                 QT_TRANSLATE_NOOP("uilang", "Polyline"),
                                 QT_TRANSLATE_NOOP("uilang", "Polygon")};
    int id = 0;
    for (const char* text : types) {
        auto* button = new QRadioButton(uilang::Text(text), this);
        button->setObjectName(QStringLiteral("dataType%1").arg(id));
        m_types->addButton(button, id++);
        column->addWidget(button);
    }
    auto* form = new QFormLayout;
    m_styles = new QComboBox(this);
    m_styles->setObjectName(QStringLiteral("lineStyle"));
    m_styles->addItems({uilang::Text("Solid"), uilang::Text("Dashed"), uilang::Text("Dashdot"),
                        uilang::Text("None")});
    form->addRow(uilang::Text("Line style:"), m_styles);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Must come after the buttons and styles have been added, since it selects among them.
    DoDataExchange(false);
}

void CSetDataTypeDlg::DoDataExchange(bool save) {
    if (save) {
        // Qt answers -1 when nothing is selected; max() turns that into 0, which is kDepthData
        // here and kSolid below.
        m_dataType = std::max(0, m_types->checkedId());
        m_lineStyle = std::max(0, m_styles->currentIndex());
        return;
    }
    // An id outside the group yields a null button, and the selection then stays as it was.
    if (QAbstractButton* button = m_types->button(m_dataType)) button->setChecked(true);
    m_styles->setCurrentIndex(m_lineStyle);
}

void CSetDataTypeDlg::showEvent(QShowEvent* event) {
    // Reloading here makes members preset after construction visible. Spontaneous events come from
    // the window system, for instance when a minimised window is restored, and must not overwrite
    // choices the user has not confirmed yet.
    if (!event->spontaneous()) DoDataExchange(false);
    QDialog::showEvent(event);
}

void CSetDataTypeDlg::done(int result) {
    // accept() and reject() both end in done(). Copying before the base call means the members are
    // already set when QDialog emits its finished and accepted signals.
    if (result == QDialog::Accepted) DoDataExchange(true); // only OK takes the choice shown
    QDialog::done(result);
}
