/*
 * Lets the user edit the two offsets of a CProjectWpt under its caption. The constructor builds
 * the controls and fills them through DoDataExchange(false); OK sends the text back through
 * DoDataExchange(true) and closes the dialog only when both fields parse. RunProjectWptDialog
 * works on a copy, so the caller's data changes only on acceptance.
 */
#include "waypoints/project_wpt_dialog.h"

#include "app/data_exchange.h"
#include "platform/number_fields.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CProjectWptDialog::CProjectWptDialog(CProjectWpt& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(uilang::Text("Project waypoint"));
    auto* grid = new QGridLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    grid->addWidget(m_caption, 0, 0, 1, 4);
    const auto offset = [&](int row, const char* label, const char* name) {
        auto* text = new QLabel(uilang::Text(label), this);
        grid->addWidget(text, row, 0);
        auto* edit = new QLineEdit(this);
        text->setBuddy(edit); // names the field in its message
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("[m]"), this), row, 2);
        return edit;
    };
    // The macro only marks the literals for the translation tools; the lookup happens in the
    // lambda, where the text is a variable those tools cannot follow.
    m_north = offset(1, QT_TRANSLATE_NOOP("uilang", "North (Y):"), "north");
    m_east = offset(2, QT_TRANSLATE_NOOP("uilang", "East (X):"), "east");
    auto* ok = new QPushButton(uilang::Text("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(uilang::Text("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    grid->addWidget(ok, 1, 3);
    grid->addWidget(cancel, 2, 3);
    grid->addWidget(
        new QLabel(uilang::Text("Note: Unit is [m] even if display unit is set to [ft]!"), this), 3,
        0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &CProjectWptDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CProjectWptDialog::reject);
    // Must come after the controls are built, as it writes to all three of them.
    DoDataExchange(false);
}

bool CProjectWptDialog::DoDataExchange(bool save) {
    if (!save) {
        m_caption->setText(m_data.m_caption);
        m_north->setText(QString::number(m_data.m_north));
        m_east->setText(QString::number(m_data.m_east));
        return true;
    }
    bool northOk = false, eastOk = false;
    const int north = m_north->text().trimmed().toInt(&northOk);
    const int east = m_east->text().trimmed().toInt(&eastOk);
    // Nothing is stored until both values parse, so a bad east offset leaves m_north as it was.
    // Empty text, a fraction such as 1.5 or a value beyond int fails; with both wrong, north is
    // reported first.
    if (!northOk || !eastOk) {
        // The offsets are whole metres: the message names the field, which is selected.
        QLineEdit* field = northOk ? m_east : m_north;
        platform::Prompts::Default().MessageBox(
            uilang::NotAWholeNumberMessage(dataexchange::FieldLabel(field)));
        field->setFocus();
        field->selectAll();
        return false;
    }
    m_data.m_north = north;
    m_data.m_east = east;
    return true;
}

void CProjectWptDialog::accept() {
    if (DoDataExchange(true)) QDialog::accept();
}

bool RunProjectWptDialog(CProjectWpt& data, QWidget* parent,
                         const std::function<int(QDialog&)>& run) {
    CProjectWpt copy = data;
    CProjectWptDialog dialog(copy, parent);
    // A host that shows no dialog returns 0, which is Rejected, and the data stays untouched.
    if (run(dialog) != QDialog::Accepted) return false;
    data = copy;
    return true;
}
