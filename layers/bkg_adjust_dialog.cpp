/*
 * Gives the offset object five buttons and a text line. A click goes through OnButton to the
 * offset, which changes itself and calls back through m_textChanged, and that hook refreshes the
 * label. The dialog holds a reference, so the offset must outlive it.
 */
#include "layers/bkg_adjust_dialog.h"

#include "layers/bkg_adjust.h"
#include "platform/ui_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtGlobal>

CBkgAdjustDialog::CBkgAdjustDialog(CBkgAdjust& adjust, QWidget* parent)
    : QDialog(parent), m_adjust(adjust) {
    setWindowTitle(uilang::Text("Adjust Background Map"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    // Builds one button, names it after its id and routes its click to OnButton with that id. The
    // text arrives untranslated and is looked up here, which is why the calls below only mark it
    // for translation.
    const auto button = [this, grid](const char* text, int id, int row, int column) {
        auto* b = new QPushButton(uilang::Text(text), this);
        b->setObjectName(QString::number(id));
        // Buttons in a QDialog are auto-default otherwise, and Enter would then nudge the map.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        grid->addWidget(b, row, column);
    };
    button(QT_TRANSLATE_NOOP("uilang", "North"), 1022, 0, 1);
    button(QT_TRANSLATE_NOOP("uilang", "West"), 1024, 1, 0);
    button(QT_TRANSLATE_NOOP("uilang", "Reset"), 1031, 1, 1);
    button(QT_TRANSLATE_NOOP("uilang", "East"), 1028, 1, 2);
    button(QT_TRANSLATE_NOOP("uilang", "South"), 1026, 2, 1);
    // A placeholder: showEvent replaces it before the dialog appears.
    m_text = new QLabel(uilang::Text("No offset set."), this);
    m_text->setObjectName(QStringLiteral("1033"));
    m_text->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_text, 3, 0, 1, 3);
    // The offset may outlive the dialog: the hook checks that the dialog is still there.
    m_adjust.m_textChanged = [dialog = QPointer<CBkgAdjustDialog>(this)] {
        if (dialog) dialog->DoDataExchange();
    };
}

CBkgAdjustDialog::~CBkgAdjustDialog() = default;

// Does not touch the label itself, as the offset's callback does that. Unknown ids are ignored.
void CBkgAdjustDialog::OnButton(int id) {
    switch (id) {
    case 1022:
        m_adjust.North();
        break;
    case 1024:
        m_adjust.West();
        break;
    case 1026:
        m_adjust.South();
        break;
    case 1028:
        m_adjust.East();
        break;
    case 1031:
        m_adjust.Reset();
        break;
    default:
        break;
    }
}

// Copies the text as it stands, so UpdateOffsetText must have run first.
void CBkgAdjustDialog::DoDataExchange() {
    m_text->setText(m_adjust.m_offsetText);
}

void CBkgAdjustDialog::showEvent(QShowEvent* event) {
    // The unit or the offset may have changed while the dialog was hidden without the text being
    // rebuilt.
    m_adjust.UpdateOffsetText();
    DoDataExchange();
    QDialog::showEvent(event);
}
