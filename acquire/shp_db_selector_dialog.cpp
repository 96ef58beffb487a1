/*
 * Fills a list with the grid's columns and rows and remembers the header the user clicked last.
 * The chooser runs the dialog modally and turns its outcome into a column index, with -1 for none.
 * The dialog works on its own copy of the grid.
 */
#include "acquire/shp_db_selector_dialog.h"

#include "app/list_ctrl_hl_widget.h"
#include "platform/ui_text.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

CShpDbSelector::CShpDbSelector(const import::ShpDbGrid& grid, QWidget* parent)
    : QDialog(parent), m_grid(grid) {
    setWindowTitle(uilang::Text("Select DB column"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(uilang::Text("- Select the column containing metric depth and press OK")));
    layout->addWidget(new QLabel(uilang::Text("- Press Cancel to ignore DB content")));
    m_list = new CListCtrlHL(this);
    m_list->setObjectName(QStringLiteral("DbList"));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own button texts are not translated: the interface language names them.
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &CListCtrlHL::columnClicked, this, [this](int c) { OnColumnClick(c); });
    // Must come after m_list is created above, since it fills that list.
    OnInitDialog();
}

CShpDbSelector::~CShpDbSelector() = default;

void CShpDbSelector::OnInitDialog() {
    // Stays -1 until a header is clicked, so OK without a click also means no column.
    m_selectedColumn = -1;
    m_list->SetHighlightedColumn(-1);
    // Inserted in table order, because a clicked list column's index is handed back as the table's
    // column index.
    for (const QString& name : m_grid.columns) m_list->InsertColumn(name, 70);
    for (const QStringList& row : m_grid.rows) m_list->InsertRow(row);
    // the list's tips show a cell's whole text
    for (int r = 0; r < m_list->rowCount(); ++r)
        for (int c = 0; c < m_list->columnCount(); ++c)
            if (QTableWidgetItem* it = m_list->item(r, c)) it->setToolTip(it->text());
}

void CShpDbSelector::OnColumnClick(int column) {
    m_selectedColumn = column;
    m_list->SetHighlightedColumn(column);
}

namespace import {

int ShpDbSelectorChooser::ChooseColumn(const ShpDbGrid& grid) {
    CShpDbSelector dialog(grid, m_parent);
    // Cancel gives -1 even if a column was clicked before.
    return dialog.exec() == QDialog::Accepted ? dialog.SelectedColumn() : -1;
}

} // namespace import
