/*
 * Copies an open attribute table into plain strings, so the dialog needs no access to the table
 * itself. Column names and types are read first, then up to 100 records are formatted by those
 * types.
 */
#include "acquire/shp_db_grid.h"

#include "platform/cp1252.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <cstring>

namespace import {

ShpDbGrid BuildShpDbGrid(DBFHandle table) {
    ShpDbGrid grid;
    // A null handle gives a grid without columns or rows.
    if (!table) return grid;
    const int columns = DBFGetFieldCount(table);
    const int records = DBFGetRecordCount(table);
    std::vector<DBFFieldType> types;
    for (int c = 0; c < columns; ++c) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        // Kept per column, so the row loop below need not ask for the type again for each cell.
        types.push_back(DBFGetFieldInfo(table, c, name, nullptr, nullptr));
        grid.columns << platform::FromCp1252(name, std::strlen(name));
    }
    // With 250 records, 100 rows are filled and the "..." row follows as the 101st; with exactly
    // 100 no such row is added.
    const int shown = records < ShpDbGrid::kMaxRecordRows ? records : ShpDbGrid::kMaxRecordRows;
    for (int r = 0; r < shown; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            switch (types[static_cast<std::size_t>(c)]) {
            case FTString: {
                const char* text = DBFReadStringAttribute(table, r, c);
                row << (text ? platform::FromCp1252(text, std::strlen(text)) : QString());
                break;
            }
            case FTInteger:
                row << QString::asprintf("%d", DBFReadIntegerAttribute(table, r, c));
                break;
            case FTDouble:
                row << uilang::DisplayNumber(DBFReadDoubleAttribute(table, r, c), 2);
                break;
            default:
                row << uilang::Text("NA");
                break;
            }
        }
        grid.rows.push_back(row);
    }
    if (records > ShpDbGrid::kMaxRecordRows) {
        QStringList more;
        for (int c = 0; c < columns; ++c) more << QStringLiteral("...");
        grid.rows.push_back(more);
    }
    return grid;
}

} // namespace import
