// The attribute table of a shapefile as the column selector shows it, and the chooser through
// which the shapefile reader asks for the depth column. Widget-free: the dialog that shows the
// grid implements the chooser (acquire/shp_db_selector_dialog.h), tests script it.
#pragma once

#include <QString>
#include <QStringList>

#include <shapefil.h>

#include <vector>

namespace import {

//! The table's columns and the rows the selector lists: the first 100 records, and when the table
//! has more, one further row with "..." in every column.
struct ShpDbGrid {
    static constexpr int kMaxRecordRows = 100;

    QStringList columns; //!< column names in table order
    std::vector<QStringList> rows;
};

//! The grid of an open attribute table; each cell shows its record's value by the column's type:
//! text as is, integers "%d", floating values "%.2f", any other type "NA".
ShpDbGrid BuildShpDbGrid(DBFHandle table);

//! Asks which column holds the depth in metres.
class ShpColumnChooser {
public:
    virtual ~ShpColumnChooser() = default;
    //! The chosen column, or -1 for none (Cancel, or OK without a column chosen).
    virtual int ChooseColumn(const ShpDbGrid& grid) = 0;
};

} // namespace import
