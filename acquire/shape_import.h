// Reader of Import/Convert for ESRI shapefiles, through the shapefile library: every vertex of
// every shape becomes a point; the depth comes from a column of the attribute table that the
// user chooses, else 0.
#pragma once

#include "acquire/import_context.h"

namespace import {

class ShpColumnChooser;

//! Bounds that can hold geographic degrees; a projected file's metres fail.
bool ShapeBoundsAreGeographic(const double minBound[4], const double maxBound[4]);

//! Reads the shapefile at `ctx.path`. With a table of at least one column, `chooser` (when not
//! null) is asked for the depth column; a table whose record count differs from the shape count
//! gives no depths. A file whose bounds are not geographic gives nothing.
ReadResult ReadShapeFile(ImportContext& ctx, ShpColumnChooser* chooser);
//! The same with the context's chooser.
ReadResult ReadShapeFile(ImportContext& ctx);

} // namespace import
