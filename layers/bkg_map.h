// The background-map engine: web tiles, calibrated images, scanned charts or the chart-card
// layer under the chart. So far the state the chart view reads and resets and the calls of its
// life cycle; loading and drawing come with the map layers.
#pragma once

#include "app/records.h"
#include "layers/bkg_adjust.h"
#include "platform/dc.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>

namespace platform {
class Profile;
}

class CBkgMap {
public:
    int m_layerOn = 0;            //!< the layer is on (state of the Background Map command)
    int m_layerSwitchedOff = 0;   //!< set when the layer is switched off
    std::atomic<int> m_busy{0};   //!< a load runs; the first live fix leaves the layer alone
    std::atomic<int> m_redraw{0}; //!< ask the loader to redraw; read by its thread
    int m_source = 0;             //!< BkgSourceMV: 0 chart card, 1 online, 2 custom, 3 BSB
    int m_geMapType = 0;          //!< GEMapType
    int m_geZoom = 0;             //!< GEZoom
    int m_enMapTypeV2 = 0;        //!< ENMapTypeV2
    int m_enZoom = 0;             //!< ENZoom
    int m_enMaxZoom = 0;          //!< ENMaxZoom
    int m_tileSourceIndex = 0;    //!< index of the tile source
    int m_areaMode = 0;
    int m_loadedArea = 0; //!< mark of the loaded area
    int m_areaIndex = -1;
    int m_downloadCount = 0;
    QImage m_mapImage;    //!< the loaded background image
    CKvrData m_mapExtent; //!< extent of the image
    int m_loadError = 0;
    int m_loadErrorCode = 0;
    int m_drawError = 0;
    int m_drawErrorCode = 0;
    int m_errorShown = 0;
    QString m_tileCacheFolder;

    // Stored settings besides the source and map types above.
    int m_enImgType = 0;       //!< ENImgType, tile image type
    int m_custMapDef = 0;      //!< CustMapDef: 1 uses m_custMapPathFile, 0 asks
    int m_bsbDef = 0;          //!< BSBDef: 1 uses m_bsbPathFile, 0 asks
    int m_bsbLoadAll = 0;      //!< BSBLoadAll: "Load complete chart"
    QString m_custMapPathFile; //!< CustMapPathFile, calibration file of the custom map
    QString m_bsbPathFile;     //!< BSBPathFile, BSB chart file
    int m_geImgType = 0;       //!< GEImgType, static-map image type
    int m_antiAlias = 1;       //!< AntiAlias: "Anti-alias (2D North up)"
    int m_sonarPaneMM = 0;     //!< SonarPaneMM, kept for the sonar views

    //! Loads (true) or saves (false) the background map's profile values; ENZoom is only
    //! loaded. A loaded map type beyond the six tile sources becomes 0.
    void LoadSaveSettings(platform::Profile& profile, bool load);

    //! Sets the tile cache folder. The tile loader chooses it; until then there is none.
    void SetTileCacheFolder() {}
    // Mercator on the International ellipsoid and the view records (lat, lon centre; aux1
    // Mercator metres per pixel; depth ground metres per pixel) and extent records (attr width,
    // quality height; lat north, lon west, aux1 east, aux2 south edge).
    //! Latitude clamped to +-80; longitude brought once into +-180.
    static void ClampLatLon(CKvrData& position);
    //! depth := ground metres per pixel at the record's latitude for its Mercator scale (aux1).
    static void SetGroundScale(CKvrData& view);
    //! Position to northing and easting; 0 (northing 0) beyond 80 degrees latitude, 0 (easting
    //! 0) beyond 180 degrees longitude.
    static int GeoToMercator(const CKvrData& position, double* northing, double* easting);
    //! Northing and easting to a position; 0 (latitude +-80, longitude kept) at or beyond the
    //! northing limit.
    static int MercatorToGeo(CKvrData* position, double northing, double easting);
    //! The position under pixel (x, y) of an extent record.
    static CKvrData PixelToGeo(const CKvrData& extent, int x, int y);
    //! GeoToMercator without the latitude limit (the northing of any latitude below 90).
    static int GeoToMercatorUnchecked(const CKvrData& position, double* northing,
                                      double* easting);
    //! MercatorToGeo without the northing limit.
    static void MercatorToGeoUnchecked(CKvrData* position, double northing, double easting);
    //! The pixel (column x, row y) of a position in an extent record, each rounded half up
    //! (truncated after adding 0.5).
    static IntPoint GeoToPixel(const CKvrData& extent, const CKvrData& position);
    //! The extent record of a view record shown `width` x `height` pixels: attr width, quality
    //! height, lat north, lon west, aux1 east, aux2 south, depth the Mercator metres per pixel.
    //! An extent across the date line keeps west below east.
    static CKvrData ViewExtent(const CKvrData& view, int width, int height);
    //! Loads the background of the selected source; non-zero when one is available. No source
    //! can be loaded yet, so none is ever available (m_loadBackgroundHook stands in for tests).
    int LoadBackground(const CKvrData& centre, double width, double height, int flag) {
        return m_loadBackgroundHook ? m_loadBackgroundHook(centre, width, height, flag) : 0;
    }

    // Drawing of the background into a DC of the chart view's paint. Tiles and images come with
    // the map layers; until then nothing is drawn and the DC keeps its fill. The loader and the
    // drawing set the error flags above, which the paint reports once.
    //! A north-up window from `topLeft` to `lowerRight`, width x height pixels.
    void DrawNorthUp(CDC& /*dc*/, const CKvrData& /*topLeft*/, const CKvrData& /*lowerRight*/,
                     int /*width*/, int /*height*/, int /*connected*/, int /*zoomStep*/,
                     int /*flag*/) {}
    //! A course-up window turned by `angle` whole degrees about `centre`.
    void DrawRotated(CDC& /*dc*/, const CKvrData& /*topLeft*/, const CKvrData& /*centre*/,
                     int /*width*/, int /*height*/, int /*connected*/, int /*zoomStep*/,
                     double /*cosine*/, double /*sine*/, int /*flag*/, int /*angle*/) {}
    //! The background of the 3D view's square (`camera` as the 3D render leaves it).
    void DrawMapMode(CDC& /*dc*/, const CKvrData& /*camera*/, int /*width*/, int /*height*/,
                     int /*connected*/, int /*zoomStep*/, int /*gridSize*/, int /*flag*/) {}

    // What the chart view's layer commands use besides loading and drawing: the offset, the
    // calibrated image of the chart card's image layer and its colour reduction.
    CBkgAdjust m_adjust; //!< the background offset and its question
    //! Stands in for the loaders until they exist: (centre, width, height [m], connected).
    std::function<int(const CKvrData&, double, double, int)> m_loadBackgroundHook;
    //! Stands in for the calibrated-map loader: fills m_mapImage and m_mapExtent for the area.
    std::function<int(const CKvrData&)> m_openCalibratedHook;
    //! Opens a calibrated map covering `area` into m_mapImage and m_mapExtent; 0 on failure.
    //! No calibrated map can be read yet, so without the hook it fails.
    int OpenCalibratedMap(const CKvrData& area) {
        return m_openCalibratedHook ? m_openCalibratedHook(area) : 0;
    }
    //! Ground metres per pixel of the loaded image: (north - south) x 3.1416 / 180 x 6370000 /
    //! image height; 0 without an image.
    double GetMetresPerPixel() const;
    //! Reduces the loaded image to a palette of at most 256 colours.
    void QuantizeImage();
    //! The chart-card layer of an extent record (the start page's map); drawn by the layer's
    //! renderer, which is not attached yet, so the DC keeps its fill.
    void DrawChartLayer(CDC& /*dc*/, int /*width*/, int /*height*/, const CKvrData& /*area*/) {}
    //! The attribution text of the active source; no source draws yet, so there is none.
    void DrawAttribution(CDC& /*dc*/, int /*width*/, int /*flag*/) {}
    //! Draws the `source` part of `bitmap` stretched over `dest` (nearest pixels).
    static void DrawScaledBitmap(CDC& dc, const QImage& bitmap, const IntRect& dest,
                                 const IntRect& source);
};
