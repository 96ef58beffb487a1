#include "waypoints/wpt_notes_dialog.h"

#include "platform/ui_text.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CWptNotesDialog::CWptNotesDialog(CWptNotes& notes, QWidget* parent)
    : QDialog(parent), m_notes(notes) {
    setWindowTitle(uilang::Text("Waypoint notes"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(uilang::Text("Waypoint:"), this), 0, 0);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_nameEdit->setReadOnly(true);
    grid->addWidget(m_nameEdit, 0, 1);
    m_saveButton = new QPushButton(uilang::Text("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setAutoDefault(false);
    grid->addWidget(m_saveButton, 0, 2);
    m_noteEdit = new QPlainTextEdit(this);
    m_noteEdit->setObjectName(QStringLiteral("note"));
    m_noteEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_noteEdit->setTabChangesFocus(true);
    grid->addWidget(m_noteEdit, 1, 0, 1, 3);
    setTabOrder(m_nameEdit, m_saveButton);
    setTabOrder(m_saveButton, m_noteEdit);
    resize(318, 360);

    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        DoDataExchange(true);
        m_notes.OnSave(m_notes.m_note);
    });
    connect(m_noteEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling) m_notes.OnNoteChange();
    });
    DoDataExchange(false);
}

void CWptNotesDialog::DoDataExchange(bool save) {
    if (save) {
        // The box holds LF line breaks; the file holds CR LF as the note was typed elsewhere.
        QString text = m_noteEdit->toPlainText();
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        m_notes.m_note = text;
        return;
    }
    m_filling = true;
    m_nameEdit->setText(m_notes.m_name);
    QString text = m_notes.m_note;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_noteEdit->setPlainText(text);
    m_filling = false;
}

void CWptNotesDialog::OnInitDialog() {
    // The first control of the tab order has the focus; it moves on one step and stays there.
    m_nameEdit->setFocus(Qt::OtherFocusReason);
    focusNextChild();
}

void CWptNotesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CWptNotesDialog::closeEvent(QCloseEvent* event) {
    // The close request: the note box as it stands now is what a Yes to the question saves.
    const QString before = m_notes.m_note;
    DoDataExchange(true);
    const QString current = m_notes.m_note;
    m_notes.m_note = before;
    if (!m_notes.OnClose(current)) {
        // Not written (the message said why): the dialog stays open so the note is not lost;
        // Escape still leaves without writing.
        event->ignore();
        return;
    }
    event->accept();
    QDialog::closeEvent(event);
}
