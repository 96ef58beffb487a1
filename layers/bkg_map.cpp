/*
 * Stores the background map's settings, looks after its tile cache folder and converts between
 * positions, Mercator metres and view pixels. Settings are split into tables by direction, because
 * some values are only read and others only written. The conversions build on one projection pair:
 * the unchecked functions do the arithmetic, the checked ones add the latitude limit, and
 * ViewExtent makes the extent records that PixelToGeo and GeoToPixel interpolate in. Those
 * conversions are static and share no state, whereas the cache folder must be set before images
 * are released.
 */
#include "layers/bkg_map.h"

#include "platform/folders.h"
#include "platform/settings_table.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

//! Loaded and saved.
const settings::Table<CBkgMap>& StoredSettings() {
    using namespace settings;
    using B = CBkgMap;
    // Each row ties a profile key to a member and its default. The table is built once, on first
    // use, and serves both loading and saving.
    static const settings::Table<CBkgMap> table{
        Integer("BkgSourceMV", &B::m_source, 0),
        Integer("GEMapType", &B::m_geMapType, 3),
        Integer("GEZoom", &B::m_geZoom, 3),
        Integer("ENImgType", &B::m_enImgType, 0),
        Integer("CustMapDef", &B::m_custMapDef, 0),
        Integer("BSBDef", &B::m_bsbDef, 0),
        Flag("BSBLoadAll", &B::m_bsbLoadAll, 0),
        Text("CustMapPathFile", &B::m_custMapPathFile),
        Text("BSBPathFile", &B::m_bsbPathFile),
        Integer("GEImgType", &B::m_geImgType, 0),
        Flag("AntiAlias", &B::m_antiAlias, 1),
        Integer("ENMaxZoom", &B::m_enMaxZoom, 3),
        Integer("ENMapTypeV2", &B::m_enMapTypeV2, 1),
    };
    return table;
}

//! Read on loading only: ENZoom, and ENMaxZoom a second time (that read wins).
const settings::Table<CBkgMap>& LoadOnlySettings() {
    static const settings::Table<CBkgMap> table{
        settings::Integer("ENZoom", &CBkgMap::m_enZoom, 2),
        settings::Integer("ENMaxZoom", &CBkgMap::m_enMaxZoom, 3),
    };
    return table;
}

//! Written on saving only: the sonar views read the switch themselves.
const settings::Table<CBkgMap>& SaveOnlySettings() {
    static const settings::Table<CBkgMap> table{
        settings::Integer("SonarPaneMM", &CBkgMap::m_sonarPaneMM, 0),
    };
    return table;
}

//! The web services, read on loading (the program never changes them): base URLs, the
//! imagery key and the certificate file.
const settings::Table<CBkgMap>& ServiceSettings() {
    using namespace settings;
    using B = CBkgMap;
    static const settings::Table<CBkgMap> table{
        Text("BkgUrlOpenStreetMap", &B::m_urlOpenStreetMap, CBkgMap::kDefaultUrlOpenStreetMap),
        Text("BkgUrlOpenCycleMap", &B::m_urlOpenCycleMap, CBkgMap::kDefaultUrlOpenCycleMap),
        Text("BkgUrlUSGS", &B::m_urlUsgs, CBkgMap::kDefaultUrlUsgs),
        Text("BkgUrlStaticMap", &B::m_urlStaticMap, CBkgMap::kDefaultUrlStaticMap),
        Text("BkgUrlImageryMetadata", &B::m_urlImageryMetadata,
             CBkgMap::kDefaultUrlImageryMetadata),
        Text("BkgImageryKey", &B::m_imageryKey, CBkgMap::kDefaultImageryKey),
        Text("BkgCaFile", &B::m_caFile),
    };
    return table;
}

const QString kCalibFilterKey = QStringLiteral("BkgCalibFType");

} // namespace

CBkgMap::~CBkgMap() {
    // The worker must be stopped first, since it writes the images and tile files released below.
    // The tile callback is detached next, so that it no longer forwards to a map being destroyed.
    StopWorker();
    ReleaseSampleImageTileTarget(this);
    ReleaseImages();
}

void CBkgMap::LoadSaveSettings(platform::Profile& profile, bool load) {
    if (!load) {
        StoredSettings().Save(*this, profile);
        SaveOnlySettings().Save(*this, profile);
        return;
    }
    StoredSettings().Load(*this, profile);
    // Must follow the stored table for its second read of ENMaxZoom to win.
    LoadOnlySettings().Load(*this, profile);
    SaveOnlySettings().NoteCurrent(*this, profile);
    ServiceSettings().Load(*this, profile);
    // The tile sources of the list end at 5, so a larger stored value falls back to the first one.
    if (m_enMapTypeV2 > 5) m_enMapTypeV2 = 0;
}

int CBkgMap::CalibrationFilterIndex(const platform::Profile& profile) {
    return profile.GetProfileInt(platform::kProgramSection, kCalibFilterKey, 1);
}

void CBkgMap::SetCalibrationFilterIndex(platform::Profile& profile, int index) {
    profile.WriteProfileInt(platform::kProgramSection, kCalibFilterKey, index);
}

// --- Tile cache folder and images --------------------------------------------------------------

void CBkgMap::SetTileCacheFolder(const QString& dataFolder) {
    QString folder = dataFolder;
    // Makes "/data" and "/data/" both end as "/data/TileCache".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    m_tileCacheFolder = folder + QStringLiteral("TileCache");
    // An empty data folder would leave a path relative to the working directory, so it goes to the
    // temporary folder too.
    if (!dataFolder.isEmpty() && platform::CreateDirectoryTree(m_tileCacheFolder)) return;
    // The name must keep "TileCache" in both places: PurgeTileCacheFolder refuses a path without
    // it, and the files would pile up.
    m_tileCacheFolder = QDir::tempPath() + QStringLiteral("/TileCache");
    platform::CreateDirectoryTree(m_tileCacheFolder); // what fails here shows when tiles load
}

void CBkgMap::ReleaseImages() {
    m_mapImage = QImage();
    m_image2 = QImage();
    PurgeTileCacheFolder(m_tileCacheFolder);
}

void PurgeTileCacheFolder(const QString& folder) {
    // Guards against emptying some other folder when the path is unset or wrong.
    if (!folder.contains(QStringLiteral("TileCache"))) return;
    const QDir dir(folder);
    if (!dir.exists()) return;
    // Takes the names before anything is deleted. Only files are listed, so sub-folders stay.
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.'))) continue;
        QFile::remove(dir.filePath(name));
    }
}

// --- Mercator conversions of the view records -----------------------------------------------

namespace {

constexpr double kRadius = 6378388.0;         // equatorial radius of the International ellipsoid
constexpr double kLatFactor = 1.0067642927;   // ellipsoid latitude factor
constexpr double kDegPerRad = 57.29577951308; // degrees per radian
constexpr double kQuarter = 1.570796327;
constexpr double kMaxNorthing = 15433199.0;
// 180 degrees comes to about 20038297 m, just inside this limit, so a valid longitude is not cut
// by it. kEastingWrap is exactly twice this value, one full turn.
constexpr double kMaxEasting = 20038300.0;
constexpr double kEastingWrap = 40076600.0;

// Reduces the latitude by the ellipsoid factor first, then applies the spherical Mercator formula.
// MercatorToGeoUnchecked undoes the two steps in reverse order, so a change to one needs the
// matching change in the other. The result grows without bound towards the poles.
double NorthingOf(double lat) {
    return std::log(
               std::tan((std::atan(std::tan(lat / kDegPerRad) / kLatFactor) + kQuarter) * 0.5)) *
           kRadius;
}

} // namespace

void CBkgMap::ClampLatLon(CKvrData& position) {
    position.lat = std::clamp(position.lat, -80.0, 80.0);
    // One turn is enough for a position just over the date line: 190 becomes -170.
    if (position.lon > 180.0) position.lon -= 360.0;
    if (position.lon < -180.0) position.lon += 360.0;
}

void CBkgMap::SetGroundScale(CKvrData& view) {
    // The bracket turns Mercator metres per pixel into degrees of longitude per pixel; the rest
    // turns those into ground metres at this latitude. At 60 degrees, a scale of 10 gives about
    // 4.99.
    view.depth = std::cos(view.lat * 3.1416 / 180.0) * 20011992.0 *
                 (view.aux1 * kDegPerRad / kRadius) / 180.0;
}

int CBkgMap::GeoToMercator(const CKvrData& position, double* northing, double* easting) {
    // On this path the easting is not written, so callers that go on to use it must initialise it.
    if (std::fabs(position.lat) > 80.0) {
        *northing = 0.0;
        return 0;
    }
    return GeoToMercatorUnchecked(position, northing, easting);
}

int CBkgMap::MercatorToGeo(CKvrData* position, double northing, double easting) {
    if (std::fabs(northing) >= kMaxNorthing) {
        // Snaps to the limit on the side of the northing's sign and leaves the longitude as the
        // caller had it.
        position->lat = northing > 0 ? 80.0 : -80.0;
        return 0;
    }
    MercatorToGeoUnchecked(position, northing, easting);
    return 1;
}

int CBkgMap::GeoToMercatorUnchecked(const CKvrData& position, double* northing, double* easting) {
    *northing = NorthingOf(position.lat);
    // The northing is already stored at this point and stays valid even when the longitude is
    // refused.
    if (std::fabs(position.lon) > 180.0) {
        *easting = 0.0;
        return 0;
    }
    *easting = std::clamp(position.lon * kRadius / kDegPerRad, -kMaxEasting, kMaxEasting);
    return 1;
}

void CBkgMap::MercatorToGeoUnchecked(CKvrData* position, double northing, double easting) {
    position->lat =
        northing == 0.0
            ? 0.0
            : std::atan(kLatFactor *
                        std::tan(2.0 * std::atan(std::exp(northing / kRadius)) - kQuarter)) *
                  kDegPerRad;
    // Brings an easting past the date line back by one turn: 21000000 becomes -19076600, about
    // -171.4 degrees. ViewExtent relies on this and then undoes it relative to its centre.
    if (easting < -kMaxEasting) easting += kEastingWrap;
    if (easting > kMaxEasting) easting -= kEastingWrap;
    // An easting at the very limit comes out slightly over 180 degrees, hence the clamp.
    position->lon = std::clamp(easting * kDegPerRad / kRadius, -180.0, 180.0);
}

// Longitude is linear across the view, but latitude is not, so rows are interpolated in northing
// and converted back. Taking the mean of the edge latitudes instead would misplace the middle rows
// of a tall view.
CKvrData CBkgMap::PixelToGeo(const CKvrData& extent, int x, int y) {
    CKvrData p;
    const double width = extent.attr, height = extent.quality;
    if (width <= 0 || height <= 0) return p; // no laid-out view: nothing to interpolate
    const double west = extent.lon, east = extent.aux1;
    CKvrData corner;
    double north = 0.0, south = 0.0, easting = 0.0;
    corner.lat = extent.lat;
    // Only the northing is wanted from either corner; the easting is overwritten and dropped. The
    // unchecked form keeps the scale right for a view edge beyond 80 degrees.
    GeoToMercatorUnchecked(corner, &north, &easting);
    corner.lat = extent.aux2;
    GeoToMercatorUnchecked(corner, &south, &easting);
    // The result is not wrapped: with edges 170 and 190 and a width of 200, pixel 150 gives 185.
    p.lon = west + (east - west) * x / width;
    CKvrData row; // the latitude of the interpolated northing; the longitude stays as above
    MercatorToGeo(&row, north + (south - north) * y / height, 0.0);
    p.lat = row.lat;
    return p;
}

// The reverse of PixelToGeo, with row 0 at the north edge. The position's longitude must be in the
// same turn as the extent: in a view from 170 to 190, -175 lands far to the left, while 185 lands
// inside. For edges 10 and 12 and a width of 800, longitude 10.5 gives column 200.
IntPoint CBkgMap::GeoToPixel(const CKvrData& extent, const CKvrData& position) {
    const double width = extent.attr, height = extent.quality;
    const double west = extent.lon, east = extent.aux1;
    double north = 0.0, south = 0.0, n = 0.0, easting = 0.0;
    CKvrData corner;
    corner.lat = extent.lat;
    GeoToMercator(corner, &north, &easting);
    corner.lat = extent.aux2;
    GeoToMercator(corner, &south, &easting);
    GeoToMercator(position, &n, &easting);
    // An empty extent has no scale; its pixels all lie at the origin.
    const double column = east != west ? (position.lon - west) * width / (east - west) : 0.0;
    const double row = south != north ? (n - north) * height / (south - north) : 0.0;
    // Far-off positions are held to the int range before the truncation.
    auto toPixel = [](double v) { return static_cast<int>(std::clamp(v + 0.5, -2.0e9, 2.0e9)); };
    return IntPoint{toPixel(column), toPixel(row)};
}

CKvrData CBkgMap::ViewExtent(const CKvrData& view, int width, int height) {
    CKvrData centre = view;
    if (centre.lon > 180.0) centre.lon -= 360.0;
    if (centre.lon < -180.0) centre.lon += 360.0;
    double n = 0.0, e = 0.0;
    GeoToMercator(centre, &n, &e);
    const double s = view.aux1;
    // Measured between the centres of the outermost pixels, hence the minus one: 101 pixels at 10
    // m reach 500 m to each side.
    const double hh = (height - 1) * s / 2.0, hw = (width - 1) * s / 2.0;
    CKvrData se, nw;
    // The unchecked conversion lets the edges of a view near 80 degrees pass the limit instead of
    // collapsing onto it.
    MercatorToGeoUnchecked(&se, n - hh, e + hw);
    // An edge over the date line comes back wrapped to the other side of the centre. With the
    // centre at 179, an east edge of -179 becomes 181, which keeps the width positive for the
    // pixel conversions; the west edge is treated likewise below.
    if (se.lon < centre.lon) se.lon += 360.0;
    MercatorToGeoUnchecked(&nw, n + hh, e - hw);
    if (nw.lon > centre.lon) nw.lon -= 360.0;
    CKvrData extent;
    extent.attr = width;
    extent.quality = height;
    extent.lat = nw.lat;
    extent.lon = nw.lon;
    extent.aux1 = se.lon;
    extent.aux2 = se.lat;
    extent.depth = s;
    if (extent.lon > extent.aux1) {
        if (centre.lon > 0.0)
            extent.aux1 += 360.0;
        else
            extent.lon -= 360.0;
    }
    return extent;
}
