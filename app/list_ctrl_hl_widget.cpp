/*
 * Draws a table's cells through a delegate that asks the list for its highlighted column at each
 * paint, so a new highlight needs a repaint but no change to the items. Columns come before rows,
 * as a row takes no more cells than there are columns.
 */
#include "app/list_ctrl_hl_widget.h"

#include "app/list_ctrl_hl.h"

#include <QHeaderView>
#include <QPainter>

CListCtrlHLDelegate::CListCtrlHLDelegate(CListCtrlHL* list)
    : QStyledItemDelegate(list), m_list(list) {}

void CListCtrlHLDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int column = index.column();
    const int rowRight = m_list->viewport()->rect().right();
    // The view's painter serves the other cells too, so font and pen are put back afterwards.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(listhl::CellColor(column, m_list->HighlightedColumn()));
    painter->drawText(listhl::CellTextRect(option.rect, column, rowRight),
                      Qt::AlignLeft | Qt::AlignTop,
                      listhl::CellText(index.data(Qt::DisplayRole).toString()));
    painter->restore();
}

CListCtrlHL::CListCtrlHL(QWidget* parent) : QTableWidget(parent) {
    // The view does not own its delegate; the list is the delegate's parent and deletes it.
    setItemDelegate(new CListCtrlHLDelegate(this));
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CListCtrlHL::columnClicked);
}

CListCtrlHL::~CListCtrlHL() = default;

void CListCtrlHL::SetHighlightedColumn(int column) {
    m_highlightedColumn = column;
    viewport()->update();
}

void CListCtrlHL::InsertColumn(const QString& title, int width) {
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(title));
    setColumnWidth(c, width);
}

void CListCtrlHL::InsertRow(const QStringList& cells) {
    const int r = rowCount();
    setRowCount(r + 1);
    // With 3 columns, 5 cells lose the last two, and 2 cells leave the third without an item,
    // which ItemText reads as empty text.
    for (int c = 0; c < cells.size() && c < columnCount(); ++c)
        setItem(r, c, new QTableWidgetItem(cells[c]));
}

QString CListCtrlHL::ItemText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}
