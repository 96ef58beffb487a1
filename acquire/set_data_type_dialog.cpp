#include "acquire/set_data_type_dialog.h"

#include <QAbstractButton>
#include <algorithm>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

CSetDataTypeDlg::CSetDataTypeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set data type"));
    auto* column = new QVBoxLayout(this);
    m_types = new QButtonGroup(this);
    const char* const types[] = {"Depth data",
                                 "Water to the left",
                                 "Water to the right",
                                 "Loop, water to the left",
                                 "Loop, water to the right",
                                 "Polyline",
                                 "Polygon"};
    int id = 0;
    for (const char* text : types) {
        auto* button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QStringLiteral("dataType%1").arg(id));
        m_types->addButton(button, id++);
        column->addWidget(button);
    }
    auto* form = new QFormLayout;
    m_styles = new QComboBox(this);
    m_styles->setObjectName(QStringLiteral("lineStyle"));
    m_styles->addItems({QStringLiteral("Solid"), QStringLiteral("Dashed"),
                        QStringLiteral("Dashdot"), QStringLiteral("None")});
    form->addRow(QStringLiteral("Line style:"), m_styles);
    column->addLayout(form);
    DoDataExchange(false);
}

void CSetDataTypeDlg::DoDataExchange(bool save) {
    if (save) {
        m_dataType = std::max(0, m_types->checkedId());
        m_lineStyle = std::max(0, m_styles->currentIndex());
        return;
    }
    if (QAbstractButton* button = m_types->button(m_dataType)) button->setChecked(true);
    m_styles->setCurrentIndex(m_lineStyle);
}

void CSetDataTypeDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) DoDataExchange(false);
    QDialog::showEvent(event);
}

void CSetDataTypeDlg::done(int result) {
    DoDataExchange(true); // every way of closing takes the choice shown
    QDialog::done(result);
}
