/*
 * Shows the units a list-mode search finds and leaves the user's choice in the scanner. The
 * constructor starts the search for the kind the caller has already set there; each reply then
 * arrives as a window message, which event hands to the scanner, whose callback appends the unit's
 * name to the list. An accepted OK, Cancel and destruction each stop the search, and stopping
 * twice does no harm.
 */
#include "acquire/enet_srv_scanner_dialog.h"

#include "acquire/enet_srv_scanner.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CEnetSrvScannerDialog::CEnetSrvScannerDialog(CEnetSrvScanner& scanner, platform::Prompts& prompts,
                                             QWidget* parent)
    : QDialog(parent), m_scanner(scanner), m_prompts(prompts) {
    setWindowTitle(CEnetSrvScanner::TitleFor(scanner.m_kind));
    auto* column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list2023"));
    column->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own button texts are not translated: the interface language names them.
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    // Mode, window and callback must be in place before Search starts. An earlier lookup leaves
    // m_lookupMode at 1, and replies would then never reach the list.
    m_scanner.m_lookupMode = 0;
    m_scanner.m_selected = -1;
    m_scanner.m_window = this;
    m_scanner.m_onUnitAdded = [this](const QString& name) { m_list->addItem(name); };
    m_scanner.Search(true); // a failed start leaves the list empty
}

CEnetSrvScannerDialog::~CEnetSrvScannerDialog() {
    // The callback captures this dialog, so it must not stay behind in the scanner, which has to
    // outlive the dialog.
    m_scanner.Search(false);
    m_scanner.m_window = nullptr;
    m_scanner.m_onUnitAdded = nullptr;
}

bool CEnetSrvScannerDialog::event(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(UWM_KVR_QVENETSRVLOCSCAN)) {
        const auto* m = static_cast<platform::MessageEvent*>(event);
        m_scanner.OnSrvLocScan(m->WParam(), m->LParam());
        return true;
    }
    return QDialog::event(event);
}

void CEnetSrvScannerDialog::accept() {
    QString message;
    // Rows equal the scanner's indexes because names are appended in the order it stores them.
    if (!m_scanner.AcceptSelection(m_list->currentRow(), &message)) {
        m_prompts.MessageBox(message);
        return;
    }
    QDialog::accept();
}

void CEnetSrvScannerDialog::reject() {
    m_scanner.Search(false);
    m_scanner.m_selected = -1;
    QDialog::reject();
}
