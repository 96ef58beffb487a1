// What the chart file index asks of the map layers when it loads an area: the chart card's
// shoreline pieces and the community soundings. The application's chart-card layer and the
// community tile store serve them in the program; tests pass scripted stand-ins.
#pragma once

#include "app/records.h"

#include <mutex>

//! The chart card's shoreline, tile by tile, through the chart-card layer.
class CardShorelineSource {
public:
    virtual ~CardShorelineSource() = default;

    //! Held for a whole shoreline query, so that another thread drawing through the same layer
    //! never sees the source switched for it. Every call below takes the same (recursive) lock.
    virtual std::unique_lock<std::recursive_mutex> Lock() = 0;

    //! Creates the scene on first use and places its camera at the position; FALSE without one.
    virtual bool EnsureScene(const CKvrData& position) = 0;
    //! The program's own card type was found and a regional source is loaded.
    virtual bool HasRegionalData() = 0;
    //! Scale code of the card: 20, 40 or 80; -1 without a card.
    virtual int GetCardResolution() = 0;
    //! The selected card data source, -1 when none.
    virtual int SelectedSource() = 0;
    //! Switches to a source (TRUE at once when it is selected already).
    virtual bool SelectSource(int source) = 0;
    //! Tiles the box for the shoreline at that scale code; returns the number of tiles.
    virtual int PrepareShoreTiling(int scaleCode, double south, double north, double west,
                                   double east) = 0;
    //! Extracts the shoreline of the next tile; returns its number of pieces.
    virtual int ExtractShoreFromTile() = 0;
    //! Appends every piece of the current tile with more than minPoints points: its positions
    //! to points (default records otherwise) and its point count to counts. Returns the number
    //! of counts.
    virtual int CollectShoreSegments(int pieceCount, int minPoints, CBvDataLev1Array& points,
                                     CArray<int>& counts) = 0;
};

//! Community soundings of an area.
class CommunitySoundingSource {
public:
    virtual ~CommunitySoundingSource() = default;
    //! Appends the community soundings of the square of grid size n around the centre.
    virtual void LoadArea(CBvDataResArray& soundings, int n, CKvrData centre) = 0;
};
