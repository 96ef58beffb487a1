/*
 * Lists the frame's child windows and acts on the selected rows. Fill copies the frame's children
 * into m_children and adds one list row for each in the same order, so a row number is also an
 * index into m_children; the button handlers and UpdateButtons rely on that. Activating ends the
 * dialog, while closing windows leaves it open and fills it again.
 */
#include "app/window_manager_dialog.h"

#include "app/frame_layout.h"
#include "app/main_frame.h"
#include "app/ui_language.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CWindowManagerDialog::CWindowManagerDialog(CMainFrame& frame) : QDialog(&frame), m_frame(frame) {
    setWindowTitle(uilang::Text("Windows"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_activate = new QPushButton(uilang::Text("&Activate"), this);
    m_close = new QPushButton(uilang::Text("&Close Window(s)"), this);
    auto* ok = new QPushButton(uilang::Text("OK"), this);
    for (QPushButton* button : {m_activate, m_close, ok}) buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // click() does nothing on a disabled button, so a double click with several rows selected
    // activates nothing.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_activate->click(); });
    connect(m_activate, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (row >= 0 && row < static_cast<int>(m_children.size()))
            m_frame.ActivateChild(m_children[row]);
        accept();
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        for (QListWidgetItem* item : m_list->selectedItems()) {
            CMDIChildFrame* child = m_children[m_list->row(item)];
            // The button is enabled as soon as one selected window may be closed, so a mixed
            // selection reaches this loop and the chart window has to be passed over here.
            if (child->Kind() != frame::kToolbarChart && child->parentWidget())
                child->parentWidget()->close();
        }
        Fill();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
}

void CWindowManagerDialog::Fill() {
    m_list->clear();
    m_children = m_frame.Children();
    for (CMDIChildFrame* child : m_children) m_list->addItem(child->windowTitle());
    const auto active = std::find(m_children.begin(), m_children.end(), m_frame.ActiveChild());
    if (active != m_children.end())
        m_list->setCurrentRow(static_cast<int>(active - m_children.begin()));
    // Needed besides the selection signal: when the dialog is first filled with no active child,
    // no row gets selected, no signal comes and both buttons would stay enabled.
    UpdateButtons();
}

void CWindowManagerDialog::UpdateButtons() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_activate->setEnabled(selected.size() == 1);
    bool closable = false;
    for (QListWidgetItem* item : selected)
        if (m_children[m_list->row(item)]->Kind() != frame::kToolbarChart) closable = true;
    m_close->setEnabled(closable);
}
