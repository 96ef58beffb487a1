// The background-map engine: web tiles, calibrated images, scanned charts or the chart-card
// layer under the chart. It keeps the chosen source and its settings, the calibration of a
// custom map or BSB chart, the projections and tile maths that place them, the tile sets, the
// tile cache folder and the offset the user nudges. Widget-free: its dialog is
// layers/bkg_map_dialog.h, the offset's layers/bkg_adjust_dialog.h.
#pragma once

#include "app/records.h"
#include "layers/bkg_adjust.h"
#include "platform/dc.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

class CChartLayer;
class CBVUDWaitDlg;
namespace platform {
class Profile;
class Prompts;
} // namespace platform

//! A text read as a decimal number in the C locale, as atof does: the leading number, 0 when
//! none starts the text.
double StringToDouble(std::string_view text);

//! Deletes every file of `folder` whose name does not begin with '.', when the folder's path
//! contains "TileCache"; other folders, and sub-folders, are left alone.
void PurgeTileCacheFolder(const QString& folder);

//! A square set of web tiles covering a view: the tiles row by row with their extents.
struct BkgTileSet {
    CKvrData extent;           //!< north, west, east, south of the whole set
    int zoom = 0;
    int perSide = 0;           //!< tiles per side
    CKvrDataArray tiles;       //!< attr 256, quality zoom, centre, aux1 x, aux2 y, depth 1 cached
    CKvrDataArray tileExtents; //!< each tile's extent; quality its file number once cached
    double pixelsPerMetre = 1.0;
    std::atomic<int> ready{0}; //!< set by the worker when a job has filled the set
};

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
    int m_enMaxZoom = 0;          //!< ENMaxZoom: index into 14, 15, 16, 17, 18
    //! The tile source in use (0..5 the "Map type" list, 15 the ellipsoidal projection); copied
    //! from the "Map type" when a background is loaded, -1 before.
    int m_tileSourceIndex = -1;
    int m_prevSource = -1;     //!< the source last loaded, to notice a change
    int m_prevTileSource = -1; //!< the tile source last loaded
    int m_areaMode = 0;
    int m_loadedArea = 0; //!< mark of the loaded area
    int m_areaIndex = -1;
    int m_downloadCount = 0;
    QImage m_mapImage;    //!< the loaded background image
    CKvrData m_mapExtent; //!< extent of the image
    std::atomic<int> m_loadError{0};     //!< the download worker sets it too
    std::atomic<int> m_loadErrorCode{0};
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
    int m_antiAlias = 0;       //!< AntiAlias: "Anti-alias (2D North up)" (1 once loaded)
    int m_sonarPaneMM = 0;     //!< SonarPaneMM, kept for the sonar views

    QString m_layerName;       //!< the chart-card layer chosen in the dialog ("Layer:")
    //! The chart-card layer whose layers the dialog lists; set by the application context.
    CChartLayer* m_chartLayer = nullptr;

    // Calibration of a custom map or BSB chart: points (attr pixel row, quality pixel column,
    // lat, lon) and the two polynomials column x = c0 + c1 lat + c2 lon + c3 lon^2 + c4 lon^3,
    // row y = d0 + d1 lon + d2 lat + d3 lat^2 + d4 lat^3 with their degrees (1..3).
    CKvrDataArray m_calibPoints;
    double m_calibX[5] = {};
    double m_calibY[5] = {};
    int m_calibDegreeX = 1;
    int m_calibDegreeY = 1;
    int m_linearCalib = 0;   //!< fewer than 4 points: the image is placed by its extent alone
    int m_mercatorChart = 0; //!< the BSB chart's header names the Mercator projection

    QImage m_image2;         //!< the second image (tiles while they are drawn)
    std::atomic<int> m_loaded{0}; //!< a background is loaded
    CKvrData m_requestedArea;

    // Tile sets.
    BkgTileSet m_current;
    BkgTileSet m_pending;
    int m_maxFitZoom = 17; //!< the largest zoom a tile set is fitted at (14..18)
    //! Tile key (TileKey) to the tile's file number in the cache.
    std::unordered_map<uint64_t, int> m_tileFiles;

    // The download worker's job. The worker and the user-interface thread share the tile sets,
    // the bookkeeping map and the map image under m_tileMutex; the flags are atomics. Drawing
    // copies what it needs under the lock and draws from the copies.
    std::atomic<int> m_cancel{0};
    int m_jobKind = 0; //!< 1..4
    CKvrData m_jobArea;
    std::atomic<int> m_imageryGeneration{1126};
    std::atomic<int> m_imageryAnswered{0}; //!< the metadata service has answered
    std::atomic<int> m_lastFetchError{0};  //!< libcurl's code of the last failed fetch
    int m_sensor = 0;                      //!< the static map's sensor switch
    mutable std::mutex m_tileMutex; //!< never taken twice by one thread
    //! Where the worker posts UWM_KVR_REDRAW (0, 11): the main frame; none while null.
    QPointer<QObject> m_mainWindow;

    // The web services (settings rows, read on loading): each base URL is followed by the
    // service's path; an empty one makes no request. The imagery key is never logged.
    static constexpr const char* kDefaultUrlOpenStreetMap = "https://tile.openstreetmap.org";
    static constexpr const char* kDefaultUrlOpenCycleMap = "https://tile.thunderforest.com";
    static constexpr const char* kDefaultUrlUsgs = "https://basemap.nationalmap.gov";
    static constexpr const char* kDefaultUrlStaticMap = "https://maps.googleapis.com";
    static constexpr const char* kDefaultUrlImageryMetadata = "https://dev.virtualearth.net";
    static constexpr const char* kDefaultImageryKey =
        "Mf7TbQe2Wr9ZyXh4Ju6LcVp1Gn8KsDa3Rm5HtYw0Ez-Bq6NiOx2Ug9PjAl4Ck7Fo";
    QString m_urlOpenStreetMap = QString::fromLatin1(kDefaultUrlOpenStreetMap);
    QString m_urlOpenCycleMap = QString::fromLatin1(kDefaultUrlOpenCycleMap);
    QString m_urlUsgs = QString::fromLatin1(kDefaultUrlUsgs);
    QString m_urlStaticMap = QString::fromLatin1(kDefaultUrlStaticMap);
    QString m_urlImageryMetadata = QString::fromLatin1(kDefaultUrlImageryMetadata);
    QString m_imageryKey = QString::fromLatin1(kDefaultImageryKey);
    QString m_caFile; //!< trusted certificates (PEM) instead of the system's; empty for those

    //! The static-map URL of an area record (centre, zoom in quality), 640 x 640 pixels.
    QString StaticMapUrl(const CKvrData& area) const;
    //! The tile URL of a tile record for the current tile source; empty for sources beyond 5.
    QString TileUrl(const CKvrData& tile) const;
    //! The path of a tile's file in the cache; -1 names the base tile. Empty for sources
    //! beyond 1.
    QString TileFileName(const CKvrData& tile, int fileNumber) const;
    //! Fetches `url` into `path` when the answer is an image (first byte 'G', 0x89 or 0xFF):
    //! 1; an HTML answer stores nothing; any other answer goes to the path with "_err.bin" for
    //! its last four characters; a cancelled download leaves no file. 0 unless stored.
    int DownloadFile(const QString& url, const QString& path);
    //! Asks the imagery metadata service once for the generation number: 1 when it answered.
    int FetchImageryVersion();
    //! The generation number in a metadata answer (the number after "g=" in its ImageUrl,
    //! 100..9999), else `current`.
    static int ParseImageryGeneration(std::string_view answer, int current);
    //! The worker's entry: runs the job of the source selector and clears the busy flag.
    void RunJob();
    void RunTileJob();
    void RunStaticMapJob();
    //! Starts the worker for job `kind`: joins the previous thread, clears cancel, sets busy.
    void StartWorker(int kind);
    //! Sets the cancel flag and joins the worker (shutdown, and before a new one).
    void StopWorker();
    //! Waits for the busy flag to drop, up to `tries` x `millis`: true when it dropped.
    bool WaitForWorker(int tries, int millis);
    //! Plans the pending set for a view and starts a kind-4 job to fetch it.
    void StartTileJob(const CKvrData& viewExtent, const CKvrData& viewCentre, double pixelsPerMetre);
    //! The redraw message to the main frame.
    void PostRedraw();
    //! Injected in tests: replaces the web fetch of DownloadFile and FetchImageryVersion. Gets
    //! the URL and a sink for the answer's blocks; returns the libcurl code (0 complete).
    std::function<int(const std::string&, const std::function<bool(const char*, size_t)>&)>
        m_fetchHook;
    std::thread m_worker;

    CBkgMap() = default;
    ~CBkgMap();
    CBkgMap(const CBkgMap&) = delete;
    CBkgMap& operator=(const CBkgMap&) = delete;

    //! Loads (true) or saves (false) the background map's profile values: ENZoom is only
    //! loaded, SonarPaneMM only saved, ENMaxZoom read twice; a loaded map type beyond the six
    //! tile sources becomes 0.
    void LoadSaveSettings(platform::Profile& profile, bool load);
    //! The profile value of the calibration chooser's filter (1-based, default 1).
    static int CalibrationFilterIndex(const platform::Profile& profile);
    static void SetCalibrationFilterIndex(platform::Profile& profile, int index);

    //! The tile cache folder: `dataFolder` + "TileCache", created; when it cannot be made,
    //! "TileCache" in the temporary folder.
    void SetTileCacheFolder(const QString& dataFolder);
    //! Frees both images and purges the tile cache folder.
    void ReleaseImages();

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
    //! The position `dx`, `dy` from `centre`: pixels (y down) at `scale` metres per pixel, or
    //! with scale 0 metres (y up).
    static CKvrData OffsetPosition(const CKvrData& centre, double dx, double dy, double scale);
    //! Whether the box of the corners `nw` and `se` meets `area` (strictly: identical boxes
    //! and boxes sharing only an edge do not).
    static bool BoxesOverlap(const CKvrData& area, const CKvrData& nw, const CKvrData& se);

    //! Fits both calibration polynomials to m_calibPoints over an image of width x height:
    //! 1 when not skewed, 0 when skewed, -1 when the points cannot give a fit (fewer points
    //! than unknowns, a zero pivot or a non-finite coefficient).
    int FitCalibration(int width, int height);
    //! aux1 := column x, aux2 := row y of the calibration at the position.
    void ApplyCalibration(CKvrData& position) const;

    // Web-Mercator tiles of 256 pixels; 2^zoom tiles per side.
    //! Whether the tiles are on the ellipsoid (online maps with tile source 15).
    bool EllipsoidalTiles() const { return m_source == 1 && m_tileSourceIndex == 15; }
    void LatLonToTile(const CKvrData& position, int zoom, double* x, double* y) const;
    void TileToLatLon(CKvrData* position, int zoom, double x, double y) const;
    //! Tile pixels per metre east and north at the position.
    void PixelsPerMetre(const CKvrData& position, int zoom, double* east, double* north) const;
    //! The extent of a square of `centre.attr` pixels at zoom `centre.quality` around it.
    CKvrData TileAreaExtent(const CKvrData& centre) const;
    //! The extent of the tile (aux1 x, aux2 y) at zoom `tile.quality`.
    CKvrData TileExtent(const CKvrData& tile) const;
    //! The bookkeeping key of a tile.
    static uint64_t TileKey(int zoom, int64_t x, int64_t y);
    //! Plans the pending set for a view; commits it when every tile is cached.
    void PlanTileSet(const CKvrData& viewExtent, const CKvrData& viewCentre, double pixelsPerMetre);
    //! The pending set's extent (the view's grown by a tenth each way) and the finest zoom
    //! coarser than `pixelsPerMetre`; under m_tileMutex.
    void SetPendingLocked(const CKvrData& viewExtent, const CKvrData& viewCentre,
                          double pixelsPerMetre);
    //! Lays out the pending set's tiles; 1 when all are cached (the set is then ready).
    int BuildTileSet();
    //! Lays out the square tile grid of a set's extent and zoom into its lists, looked up in
    //! the bookkeeping map: the number of tiles found cached, -1 when no grid can be laid out.
    //! The caller holds m_tileMutex.
    int LayOutTileGrid(BkgTileSet& set);
    //! Makes the pending set current.
    void CommitTileSet();
    //! BuildTileSet and CommitTileSet for a caller holding m_tileMutex.
    int BuildTileSetLocked();
    void CommitTileSetLocked();
    //! Largest number of tiles per side a set is laid out with.
    static constexpr int kMaxTilesPerSide = 256;
    //! Loads the background of the selected source for an area (centre; width and height in
    //! metres): 1 when it is ready or being fetched, 0 when the user cancelled or it failed.
    //! `connected` becomes the static map's sensor switch; `pixelsPerMetre` is the view's, for
    //! the tile zoom (0: one pixel per metre). Prompts and profile default to the program's.
    //! m_loadBackgroundHook, when set, replaces the whole load (the view's tests).
    int LoadBackground(const CKvrData& centre, double width, double height, int connected,
                       double pixelsPerMetre = 0.0, platform::Prompts* prompts = nullptr,
                       platform::Profile* profile = nullptr);

    // Drawing of the background into a DC of a view's paint: web tiles, the calibrated image
    // or BSB chart, or the chart-card layer, then the attribution. The loader and the drawing
    // set the error flags above, which the paint reports once.
    //! A north-up window from `topLeft` to `lowerRight`, width x height pixels; `zoomStep`
    //! metres per 120 pixels; `flag` allows tiles to be drawn.
    void DrawNorthUp(CDC& dc, const CKvrData& topLeft, const CKvrData& lowerRight, int width,
                     int height, int connected, int zoomStep, int flag);
    //! A course-up window turned by the heading (`cosine`, `sine`) about `topLeft`, the
    //! origin of the view's rotated pixels; `centre` is the view centre.
    void DrawRotated(CDC& dc, const CKvrData& topLeft, const CKvrData& centre, int width,
                     int height, int connected, int zoomStep, double cosine, double sine, int flag,
                     int angle);
    //! The background of the 3D view's square around `camera`, `gridSize` metres a side.
    void DrawMapMode(CDC& dc, const CKvrData& camera, int width, int height, int connected,
                     int zoomStep, int gridSize, int flag);
    //! For a BSB chart: the extent of the loaded part from the calibration's linear terms.
    void SetImageExtentFromCalibration(const CKvrData& viewExtent);

    // Decoded tiles by file number, kept while the bookkeeping map lasts (numbers restart at
    // 0 when it is emptied); the user-interface thread's own.
    std::unordered_map<int, QImage> m_decodedTiles;
    int m_tileDecodes = 0; //!< tile files decoded (each once per cache lifetime)
    //! Empties the bookkeeping map and the decoded tiles.
    void ClearTileFiles();
    //! Whether a view (its extent and pixels per metre) needs a new tile set.
    bool NeedsNewTileSet(const CKvrData& viewExtent, double pixelsPerMetre) const;
    //! A paint's step of the tile sets, around the drawing of the current one: a finished set
    //! becomes current; otherwise, when the view left the current set, before the drawing a new
    //! one is planned and after it the tile job starts. After the drawing nothing happens while
    //! a load runs.
    void AdvanceTileSet(const CKvrData& viewExtent, const CKvrData& viewCentre,
                        double pixelsPerMetre, bool afterDrawing);

    // The loaded part of a BSB chart and what the reuse test compares.
    IntPoint m_partOrigin;
    QString m_bsbLoadedPath;
    int m_bsbLoadedAll = -1;
    CKvrData m_bsbLoadedArea;
    double m_bsbLoadedWidth = 0.0, m_bsbLoadedHeight = 0.0;
    int m_bsbOpens = 0; //!< charts opened by the loader

    // What the chart view's layer commands use besides loading and drawing: the offset, the
    // calibrated image of the chart card's image layer and its colour reduction.
    CBkgAdjust m_adjust; //!< the background offset and its question
    //! Stands in for the loaders until they exist: (centre, width, height [m], connected).
    std::function<int(const CKvrData&, double, double, int)> m_loadBackgroundHook;
    //! Stands in for the calibrated-map loader in the view's tests: fills m_mapImage and
    //! m_mapExtent for the area.
    std::function<int(const CKvrData&)> m_openCalibratedHook;
    //! Asks for a calibration file ("Select map calibration file", filter index in and out
    //! through BkgCalibFType) and loads it with LoadCalibratedMap; false when cancelled or
    //! failed. `area` is not used.
    bool OpenCalibratedMap(const CKvrData& area, platform::Prompts& prompts,
                           platform::Profile& profile);
    //! Reads a calibration file (.kml, .jpr or .map by its last three characters), loads its
    //! image into m_mapImage with its extent and fits the calibration; false, after its
    //! message, when the file, the image or the calibration fails.
    bool LoadCalibratedMap(const QString& path, platform::Prompts& prompts);
    //! Reads a whole BSB chart into m_mapImage (8 bits per pixel with the chart's palette);
    //! false after "Could not read BSB chart." when it cannot be opened or held.
    bool LoadBsbChart(const QString& path, platform::Prompts& prompts);
    //! Reads the "REF/" points and the Mercator flag of a BSB chart's header into
    //! m_calibPoints and m_mercatorChart; the number of points (0 when it cannot be read or
    //! its header is longer than kBsbMaxHeader).
    int ReadBsbHeader(const QString& path);

    //! Ground metres per pixel of the loaded image: (north - south) x 3.1416 / 180 x 6370000 /
    //! image height; 0 without an image.
    double GetMetresPerPixel() const;
    //! Reduces the loaded image's colours for the chart card's image layer: at most 240
    //! (24 with the low-colour setting `lowColour`), progress to `wait` when given.
    void QuantizeImage(CBVUDWaitDlg* wait = nullptr, int lowColour = 0);
    //! The card writer's pixels of one 256 x 256 tile (format 32 only) sampled through the
    //! calibration; the eight doubles are the tile's corners as latitude, longitude pairs:
    //! north-west, north-east, south-east, south-west (the order the card writer passes).
    //! Cells row by row from the south row, columns west to east. Always true.
    bool SampleImageTile(int format, uint32_t* out, double b, double c, double d, double e,
                         double f, double g, double h, double l);
    //! The chart-card layer into the DC (`RenderToDC` with the anti-alias setting).
    int DrawChartLayer(CDC& dc, int width, int height, const CKvrData& area);
    //! The chart-card layer into an image of the caller.
    int DrawChartLayerToImage(QImage& image, int width, int height, const CKvrData& area);
    //! The attribution of the active source at the top right; `force` asks for the chart
    //! card's. 0 for a view under 200 pixels.
    int DrawAttribution(CDC& dc, int width, int force);
    //! Draws the `source` part of `bitmap` bilinearly over `dest`. 1.
    static int DrawScaledBitmap(CDC& dc, const QImage& bitmap, const IntRect& dest,
                                const IntRect& source);
    //! Draws one image part by the anti-alias setting: bilinear, alpha-blended (an image with
    //! an alpha channel) or stretched. False when the copy failed.
    bool CopyImagePart(CDC& dc, const QImage& image, const IntRect& dest, const IntRect& source);
};

//! The card writer's tile callback: forwards to the application's background map (set by the
//! application context; nothing is written while it is null). Always true.
//! The card writer's signature: the pixels, the corners, and the level (not used).
bool SampleImageTileCallback(int format, void* out, double b, double c, double d, double e,
                             double f, double g, double h, double l, double level);
//! The background map the callback above forwards to.
void SetSampleImageTileTarget(CBkgMap* map);
//! Clears the target when it is `map` (a map going away).
void ReleaseSampleImageTileTarget(CBkgMap* map);
