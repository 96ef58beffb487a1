// CListCtrlHL: a report-style list whose cells are drawn by a delegate, the highlighted column in
// blue and every other column in black. Its owner sets the highlighted column.
#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

class CListCtrlHL;

//! Draws a cell's text, aligned left and top, in the colour of its column.
class CListCtrlHLDelegate : public QStyledItemDelegate {
public:
    explicit CListCtrlHLDelegate(CListCtrlHL* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CListCtrlHL* m_list;
};

class CListCtrlHL : public QTableWidget {
    Q_OBJECT
public:
    explicit CListCtrlHL(QWidget* parent = nullptr);
    ~CListCtrlHL() override;

    //! -1 highlights no column.
    void SetHighlightedColumn(int column);
    int HighlightedColumn() const { return m_highlightedColumn; }

    //! Appends a column with a header title and a width in pixels.
    void InsertColumn(const QString& title, int width);
    //! Appends a row of cell texts (missing cells stay empty).
    void InsertRow(const QStringList& cells);
    QString ItemText(int row, int column) const;

signals:
    //! A column header was clicked.
    void columnClicked(int column);

private:
    int m_highlightedColumn = -1;
};
