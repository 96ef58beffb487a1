/*
 * Turns a shapefile into points in ctx.points, with problems told through ctx.report while the
 * result stays GoOn. The geometry is opened and its bounds are tested first, then the attribute
 * table is opened and a depth column chosen, and last the shapes are walked in order. Shape i
 * takes its depth from record i, and all its vertices share that depth. Trouble with the table
 * costs only the depths, whereas geometry that cannot be opened or is not in degrees ends the read
 * without points.
 */
#include "acquire/shape_import.h"

#include "acquire/shp_db_grid.h"
#include "platform/ui_text.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace import {

namespace {

// These three deleters let unique_ptr release the library's handles and objects on every return
// path; unique_ptr does not call them for null.
struct ShpCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct ShapeFreer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

//! The depth of a shape from its record: |value| of an integer or floating column, else 0.
double ColumnDepth(DBFHandle table, DBFFieldType type, int record, int column) {
    switch (type) {
    case FTInteger:
        // llabs widens the value first, because the smallest int has no positive counterpart in
        // int.
        return static_cast<double>(std::llabs(DBFReadIntegerAttribute(table, record, column)));
    case FTDouble:
        // The sign is dropped so that heights below zero count as depths: -12.5 and 12.5 both give
        // 12.5.
        return std::fabs(DBFReadDoubleAttribute(table, record, column));
    default:
        return 0.0;
    }
}

//! The library's file access with its messages dropped: a broken file ends the reader quietly.
SAHooks QuietHooks() {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = [](const char*) {};
    return hooks;
}

} // namespace

// Elements 0 and 1 are x (longitude) and y (latitude); 2 and 3, the Z and M bounds, are not
// tested. Longitudes counted 0 to 360 pass, while an easting of 500000 fails.
bool ShapeBoundsAreGeographic(const double minBound[4], const double maxBound[4]) {
    // written as "within" so that a NaN bound fails too
    return minBound[0] >= -360.0 && minBound[1] >= -91.0 && maxBound[0] <= 360.0 &&
           maxBound[1] <= 91.0;
}

ReadResult ReadShapeFile(ImportContext& ctx, ShpColumnChooser* chooser) {
    SAHooks hooks = QuietHooks();
    std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpenLL(ctx.path.c_str(), "rb", &hooks));
    if (!shp) {
        ctx.report = NothingReport(
            uilang::Text("It is not a shapefile that can be read, or the index file (.shx) "
                         "beside it is missing or damaged."));
        return ReadResult::GoOn;
    }
    int shapes = 0;
    int shapeType = 0;
    double minBound[4] = {};
    double maxBound[4] = {};
    SHPGetInfo(shp.get(), &shapes, &shapeType, minBound, maxBound);
    if (!ShapeBoundsAreGeographic(minBound, maxBound)) {
        ctx.report = NothingReport(
            uilang::Text("Its coordinates are not degrees of latitude and longitude (a "
                         "projected map); only shapefiles in degrees are read."));
        return ReadResult::GoOn;
    }

    // A missing table is no failure: column stays -1 and the vertices are still read.
    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpenLL(ctx.path.c_str(), "rb", &hooks));
    int column = -1;
    DBFFieldType columnType = FTInvalid;
    if (!dbf) {
        AddNote(ctx.report, uilang::Text("Its attribute table (.dbf) is missing or cannot be "
                                         "read: every point was given the depth 0 m."));
    } else if (DBFGetFieldCount(dbf.get()) > 0) {
        const ShpDbGrid grid = BuildShpDbGrid(dbf.get());
        if (chooser) column = chooser->ChooseColumn(grid);
        // An index past the last column counts as no choice, as does a negative one, so the calls
        // below get a column that exists.
        if (column >= DBFGetFieldCount(dbf.get())) column = -1;
        if (column >= 0 && DBFGetRecordCount(dbf.get()) != shapes) {
            AddNote(ctx.report,
                    // Two counts, each agreeing with its own noun: the rows, then the shapes.
                    uilang::Text("Its attribute table (.dbf) holds %n row(s)", "",
                                 DBFGetRecordCount(dbf.get())) +
                        uilang::Text(" for %n shape(s), so its depths cannot be matched to them: "
                                     "every point was given the depth 0 m.",
                                     "", shapes));
            column = -1;
        }
        // Without a column the type stays FTInvalid, and the loop does not call ColumnDepth() at
        // all.
        if (column >= 0) columnType = DBFGetFieldInfo(dbf.get(), column, nullptr, nullptr, nullptr);
    }

    // A reference to the context's scratch record: the loop sets four fields for each vertex, and
    // whatever else the record holds goes into every point unchanged.
    CBvData& p = ctx.scratch;
    int unread = 0; // shapes the library could not read
    for (int i = 0; i < shapes; ++i) {
        std::unique_ptr<SHPObject, ShapeFreer> shape(SHPReadObject(shp.get(), i));
        if (!shape) {
            // The shape is skipped but i still advances, so later shapes keep their own records.
            ++unread;
            continue;
        }
        const double depth = column >= 0 ? ColumnDepth(dbf.get(), columnType, i, column) : 0.0;
        // A null shape has no vertices and adds no point.
        for (int v = 0; v < shape->nVertices; ++v) {
            p.lat = shape->padfY[v];
            p.lon = shape->padfX[v];
            // The cap keeps the value within float's range, about 3.4e38, because converting a
            // larger double is undefined. A depth of 1e40 becomes 3.0e38, and fmin also returns
            // the cap for a NaN.
            p.depth = static_cast<float>(std::fmin(depth, 3.0e38));
            p.attr = 0;
            ctx.points.Add(p);
        }
    }
    if (unread > 0) {
        // CutReport() supplies a whole new report, so a note about the table added above is saved
        // and put back. Points from the readable shapes remain in ctx.points. The %n is filled
        // with the shape count and %1 with the unread ones, as in 2 of 40.
        const QString note = ctx.report.note;
        ctx.report = CutReport(uilang::Text("%1 of its %n shapes could not be read (the file is "
                                            "cut short or damaged).",
                                            "", shapes)
                                   .arg(unread));
        ctx.report.note = note;
    }
    return ReadResult::GoOn;
}

ReadResult ReadShapeFile(ImportContext& ctx) {
    return ReadShapeFile(ctx, ctx.columnChooser);
}

} // namespace import
