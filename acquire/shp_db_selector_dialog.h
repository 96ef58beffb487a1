// CShpDbSelector: the "Select DB column" dialog that shows a shapefile's attribute table and lets
// the user pick the column that holds the depth by clicking its header. ShpDbSelectorChooser runs
// it for the shapefile reader.
#pragma once

#include "acquire/shp_db_grid.h"

#include <QDialog>

class CListCtrlHL;

class CShpDbSelector : public QDialog {
public:
    explicit CShpDbSelector(const import::ShpDbGrid& grid, QWidget* parent = nullptr);
    ~CShpDbSelector() override;

    //! The chosen column; below 0: none.
    int SelectedColumn() const { return m_selectedColumn; }
    //! A click on a column header: that column becomes the chosen and highlighted one.
    void OnColumnClick(int column);

    CListCtrlHL* List() const { return m_list; }

private:
    void OnInitDialog();

    import::ShpDbGrid m_grid;
    int m_selectedColumn = -1;
    CListCtrlHL* m_list = nullptr;
};

namespace import {

//! Shows the selector modally; OK gives the clicked column, Cancel none.
class ShpDbSelectorChooser : public ShpColumnChooser {
public:
    explicit ShpDbSelectorChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    int ChooseColumn(const ShpDbGrid& grid) override;

private:
    QWidget* m_parent;
};

} // namespace import
