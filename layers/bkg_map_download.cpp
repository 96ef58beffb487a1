// The background map's web tiles: the service URLs and cache file names, the download of one
// file with its first-byte check, the imagery metadata request, and the download worker with
// its four job kinds.
//
// Threads: one worker at a time (std::thread at the lowest priority). It shares the tile sets,
// the bookkeeping map and the map image with the user-interface thread under m_tileMutex and
// holds the lock only to read or record, never across a download. The busy and cancel flags
// are atomics; the worker is joined at shutdown and before a new one starts.
#include "layers/bkg_map.h"

#include "app/registered_messages.h"
#include "platform/http.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/thread_priority.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Downloaded bytes are written in blocks of this many, and an image download looks for a cancel
// before each of them.
constexpr int kBlock = 512;
// Pixels per side of a static map image. The request, the extent and the spacing of the finer
// images all use it, so they have to change together.
constexpr int kStaticSize = 640;

// First bytes of GIF, PNG and JPEG files. This only sorts the answer by kind; whether it really
// decodes shows later in ReadImage.
bool IsImageStart(unsigned char c) {
    return c == 'G' || c == 0x89 || c == 0xFF;
}

//! The image of a file, decided by its content.
QImage ReadImage(const QString& path, int* error) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // Shifted by one because QImageReader's UnknownError is 0, which would otherwise read as no
    // error.
    if (image.isNull() && error) *error = static_cast<int>(reader.error()) + 1;
    return image;
}

} // namespace

// --- URLs and file names ------------------------------------------------------------------------

QString CBkgMap::StaticMapUrl(const CKvrData& area) const {
    // Without a service address the URL stays empty, and DownloadFile turns an empty URL down
    // before any request.
    if (m_urlStaticMap.isEmpty()) return QString();
    const char* type = m_tileSourceIndex == 0   ? "roadmap"
                       : m_tileSourceIndex == 1 ? "satellite"
                       : m_tileSourceIndex == 2 ? "terrain"
                                                : "hybrid";
    const std::string query = platform::FormatC(
        "/maps/api/staticmap?center=%.6f,%.6f&zoom=%d&size=%dx%d&format=jpg&maptype=%s&sensor=%s",
        area.lat, area.lon, static_cast<int>(area.quality), kStaticSize, kStaticSize, type,
        m_sensor ? "true" : "false");
    return m_urlStaticMap + QString::fromStdString(query);
}

// A tile carries its zoom in quality, its column in aux1 and its row in aux2.
QString CBkgMap::TileUrl(const CKvrData& tile) const {
    const int zoom = static_cast<int>(tile.quality);
    const int x = static_cast<int>(tile.aux1), y = static_cast<int>(tile.aux2);
    auto zxy = [&](const QString& base, const char* format) {
        return base.isEmpty() ? QString()
                              : base + QString::fromStdString(platform::FormatC(format, zoom, x, y));
    };
    // These services want the row before the column: zoom 5, column 9, row 12 ends in "5/12/9",
    // where zxy gives "/5/9/12.png".
    auto zyx = [&](const char* service) {
        if (m_urlUsgs.isEmpty()) return QString();
        return m_urlUsgs + QStringLiteral("/ArcGIS/rest/services/%1/MapServer/tile/").arg(service) +
               QString::fromStdString(platform::FormatC("%d/%d/%d", zoom, y, x));
    };
    switch (m_tileSourceIndex) {
    case 0: return zxy(m_urlOpenStreetMap, "/%d/%d/%d.png");
    case 1: return zxy(m_urlOpenCycleMap, "/cycle/%d/%d/%d.png");
    case 2: return zyx("USGSTopo");
    case 3: return zyx("USGSImageryOnly");
    case 4: return zyx("USGSImageryTopo");
    case 5: return zyx("USGSHydroNHD");
    // Other indexes have no address, so their tiles simply stay missing.
    default: return QString();
    }
}

// File number -1 names the base image, other numbers a cached tile: with source 1 and index 2,
// number 7 gives maptile_7.png, with index 4 maptile_7.jpg. The extension need not match the
// content, as ReadImage goes by the bytes, but it must have three letters because DownloadFile
// cuts four characters off the name.
QString CBkgMap::TileFileName(const CKvrData& /*tile*/, int fileNumber) const {
    QString base, numbered;
    if (m_source == 0) {
        base = QStringLiteral("basetile.jpg");
        numbered = QStringLiteral("maptile_%1.jpg");
    } else if (m_source == 1) {
        const int t = m_tileSourceIndex;
        base = t == 1 ? QStringLiteral("basetile.jpg") : QStringLiteral("basetile.png");
        numbered = t >= 4 ? QStringLiteral("maptile_%1.jpg") : QStringLiteral("maptile_%1.png");
    } else {
        return QString();
    }
    return m_tileCacheFolder + QLatin1Char('/') +
           (fileNumber == -1 ? base : numbered.arg(fileNumber));
}

// --- One download -------------------------------------------------------------------------------

namespace {

//! Runs a GET through the injected fetcher or the web; the libcurl code (0 complete).
int Fetch(const CBkgMap& map, const std::string& url,
          const std::function<bool(const char*, size_t)>& sink) {
    // An injected fetcher replaces the web request entirely, so the certificate file and the
    // cancel callback set below do not apply to it.
    if (map.m_fetchHook) return map.m_fetchHook(url, sink);
    platform::http::Options options;
    options.caFile = map.m_caFile.toStdString();
    // Lets a running transfer end early once m_cancel is set, so StopWorker need not wait for a
    // slow server.
    options.cancelled = [&map] { return map.m_cancel.load() != 0; };
    const platform::http::Result r = platform::http::Get(url, options, sink);
    // A failure without a curl code becomes -1, which keeps 0 for complete transfers alone.
    return r.outcome == platform::http::Outcome::Complete ? 0 : (r.curlCode ? r.curlCode : -1);
}

} // namespace

// Returns 1 only when an image has been stored under path, and 0 for a refusal, an error, a cancel
// or an answer that is no image. The first byte received decides what the answer is and where it
// goes.
int CBkgMap::DownloadFile(const QString& url, const QString& path) {
    if (url.isEmpty() || path.isEmpty() || m_cancel) return 0;
    enum class Kind { Undecided, Text, Image, Other } kind = Kind::Undecided;
    // An image goes to a temporary name first: a cancelled or broken download leaves no file
    // under the tile's name.
    const QString partPath = path + QStringLiteral(".part");
    // Drops the dot and three-letter extension: maptile_7.png gives maptile_7_err.bin.
    const QString errPath = path.left(path.size() - 4) + QStringLiteral("_err.bin");
    QFile out;
    QByteArray pending; // bytes not yet written in a whole block
    bool cancelled = false, writeFailed = false;
    // Writes whole blocks and keeps the rest for the next call, unless all is set. Of 1300 pending
    // bytes, two blocks of 512 go out and 276 wait.
    auto writeBlocks = [&](bool all) {
        while (pending.size() >= kBlock || (all && !pending.isEmpty())) {
            if (kind == Kind::Image && m_cancel) {
                cancelled = true;
                return false;
            }
            const qsizetype n = std::min<qsizetype>(kBlock, pending.size());
            if (out.write(pending.constData(), n) != n) {
                writeFailed = true;
                return false;
            }
            pending.remove(0, n);
        }
        return true;
    };
    const int code = Fetch(*this, url.toStdString(), [&](const char* data, size_t size) {
        if (kind == Kind::Undecided) {
            const auto first = static_cast<unsigned char>(data[0]);
            // HTML and XML answers, such as a server's error page, begin with this character.
            if (first == '<') {
                kind = Kind::Text;
                return false; // a text answer: nothing is stored
            }
            kind = IsImageStart(first) ? Kind::Image : Kind::Other;
            // The file is opened only now that the kind is known, so a text answer creates none.
            out.setFileName(kind == Kind::Image ? partPath : errPath);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                writeFailed = true;
                return false;
            }
        }
        pending.append(data, static_cast<qsizetype>(size));
        return writeBlocks(false);
    });
    // Tested before the fetch code is looked at, because refusing the text in the sink may itself
    // end the fetch with an error. m_lastFetchError keeps its value here.
    if (kind == Kind::Text) return 0;
    if (kind == Kind::Undecided) { // nothing came
        m_lastFetchError = code ? code : -1;
        // A complete but empty answer is kept as an empty error file, as any other non-image.
        if (code == 0) {
            QFile empty(errPath);
            if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) empty.close();
        }
        return 0;
    }
    // The short last block is written only if all before it went well, since the && stops at the
    // first failure.
    const bool complete = code == 0 && !cancelled && !writeFailed && writeBlocks(true);
    // Closing flushes the buffered bytes and releases the file before it is renamed or removed
    // below.
    out.close();
    if (kind == Kind::Other) {
        // A complete answer that is no image still counts as an error, recorded as -1. Its bytes
        // stay in the _err.bin file.
        m_lastFetchError = code ? code : -1;
        return 0;
    }
    if (!complete || m_cancel) {
        // A cancel is not a fetch error, so it leaves the last recorded one in place.
        if (code != 0 && !m_cancel) m_lastFetchError = code;
        QFile::remove(partPath);
        return 0;
    }
    // Renamed over a tile already in the cache in one step: a failed rename keeps the old tile.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(partPath);
        return 0;
    }
    return 1;
}

// --- Imagery metadata ---------------------------------------------------------------------------

int CBkgMap::ParseImageryGeneration(std::string_view answer, int current) {
    // Looks for the number after "g=" inside the first ImageUrl element. Whatever is missing or
    // malformed on the way returns the current generation unchanged.
    const std::size_t open = answer.find("<ImageUrl>");
    if (open == std::string_view::npos) return current;
    // Skips the 10 characters of the opening tag.
    const std::size_t from = open + 10;
    const std::size_t close = answer.find("</ImageUrl>", from);
    if (close == std::string_view::npos) return current;
    const std::string_view url = answer.substr(from, close - from);
    const std::size_t g = url.find("g=");
    if (g == std::string_view::npos) return current;
    int32_t value = 0;
    if (platform::ParseIntPrefixC(url.substr(g + 2), &value) == 0) return current;
    // Accepts 100 to 9999: "g=1234" gives 1234, while 99 and 10000 keep the current value.
    return value >= 100 && value < 10000 ? value : current;
}

// Asks the service until it has answered once; later calls return 1 without a request. A failed
// request can be repeated by the next call.
int CBkgMap::FetchImageryVersion() {
    if (m_imageryAnswered) return 1;
    if (m_urlImageryMetadata.isEmpty()) return 0;
    const QString url = m_urlImageryMetadata +
                        QStringLiteral("/REST/V1/Imagery/Metadata/Aerial?mapVersion=v1&output=xml&key=") +
                        m_imageryKey;
    std::string answer;
    const int code = Fetch(*this, url.toStdString(), [&answer](const char* d, size_t n) {
        // A metadata answer is small; a huge one is no answer.
        if (answer.size() + n > (1u << 20)) return false;
        answer.append(d, n);
        return true;
    });
    if (code != 0 || m_cancel) {
        m_lastFetchError = code ? code : -1;
        return 0;
    }
    // Set whatever the answer contains, so one without a usable generation is not requested again.
    m_imageryAnswered = 1;
    m_imageryGeneration = ParseImageryGeneration(answer, m_imageryGeneration);
    return 1;
}

// --- The worker ---------------------------------------------------------------------------------

void CBkgMap::PostRedraw() {
    // The worker calls this too, so it posts a message for the main window instead of drawing
    // itself.
    if (m_mainWindow) platform::PostMessage(m_mainWindow, UWM_KVR_REDRAW, 0, 11);
}

// The flag must be set before the join, or the caller would wait for the whole job. Do not call
// this while holding m_tileMutex: the worker may need that lock to finish, and neither thread
// would go on. The flag stays set until StartWorker clears it, so DownloadFile refuses requests
// until then.
void CBkgMap::StopWorker() {
    m_cancel = 1;
    if (m_worker.joinable()) m_worker.join();
}

// Polls without cancelling or joining, for about tries times millis: 20 tries of 50 ms wait up to
// a second. Returns whether the worker is idle.
bool CBkgMap::WaitForWorker(int tries, int millis) {
    for (int i = 0; i < tries && m_busy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    return !m_busy;
}

// Call only while m_busy is clear. The join is needed even then, because assigning to a
// std::thread that is still joinable terminates the program.
void CBkgMap::StartWorker(int kind) {
    // The previous job has ended (busy is clear): its thread only has to be collected.
    if (m_worker.joinable()) m_worker.join();
    m_cancel = 0;
    m_jobKind = kind;
    // Set before the thread exists, so a second request made right after this call already finds
    // the worker busy.
    m_busy = 1;
    m_worker = std::thread([this] {
        platform::LowerCurrentThreadPriority();
        RunJob();
    });
}

void CBkgMap::RunJob() {
    if (m_source == 0)
        RunStaticMapJob();
    else if (m_source == 1)
        RunTileJob();
    // Cleared last, when the job's results are recorded, and also for sources that have no job
    // here.
    m_busy = 0;
}

void CBkgMap::StartTileJob(const CKvrData& viewExtent, const CKvrData& viewCentre,
                           double pixelsPerMetre) {
    // A request made during a running job is dropped, not queued; the caller has to ask again.
    if (m_busy) return;
    {
        std::lock_guard lock(m_tileMutex);
        SetPendingLocked(viewExtent, viewCentre, pixelsPerMetre);
    }
    // Kind 4 lays out and fetches m_pending, so the current set stays usable meanwhile. The lock
    // is already released here.
    StartWorker(4);
}

namespace {

//! The tile loop over a set's lists: fetches every missing tile, records each one stored.
//! Stops at a cancel; `afterEach` runs after each stored tile.
void FetchMissingTiles(CBkgMap& map, BkgTileSet CBkgMap::*which,
                       const std::function<void()>& afterEach = {}) {
    CKvrDataArray tiles;
    {
        std::lock_guard lock(map.m_tileMutex);
        // Works on a copy, so the lock is not held while the tiles download.
        tiles = (map.*which).tiles;
    }
    for (int i = 0; i < tiles.GetSize() && !map.m_cancel; ++i) {
        const CKvrData tile = tiles[i];
        // A depth of 1.0 marks a tile whose file is already stored.
        if (tile.depth >= 1.0) continue;
        int number = 0;
        {
            std::lock_guard lock(map.m_tileMutex);
            // The count of recorded tiles serves as the next file number: with 12 entries the file
            // is number 12. A failed download adds no entry, so the next tile tries the same
            // number.
            number = static_cast<int>(map.m_tileFiles.size());
        }
        if (!map.DownloadFile(map.TileUrl(tile), map.TileFileName(tile, number))) continue;
        {
            std::lock_guard lock(map.m_tileMutex);
            const uint64_t key = CBkgMap::TileKey(static_cast<int>(tile.quality),
                                                  static_cast<int64_t>(tile.aux1),
                                                  static_cast<int64_t>(tile.aux2));
            map.m_tileFiles.emplace(key, number);
            BkgTileSet& set = map.*which;
            // The user-interface thread may have changed the set during the download. The index is
            // trusted only if the same tile still stands there; otherwise the file is recorded in
            // m_tileFiles alone.
            if (i < set.tiles.GetSize() && set.tiles[i].aux1 == tile.aux1 &&
                set.tiles[i].aux2 == tile.aux2 && set.tiles[i].quality == tile.quality) {
                set.tiles[i].depth = 1.0;
                // In tileExtents, quality holds the file number, not the zoom.
                set.tileExtents[i].quality = number;
            }
        }
        if (afterEach) afterEach();
    }
}

} // namespace

// Kind 1 builds the base image from four tiles. Kinds 3 and 4 lay out the current or the pending
// set and then fetch it, and kind 2 only fetches what the current set still lacks.
void CBkgMap::RunTileJob() {
    const int source = m_tileSourceIndex;
    if ((source == 6 || source == 7 || source == 8) && !m_imageryAnswered) FetchImageryVersion();
    const int kind = m_jobKind;
    if (kind == 1) {
        // One tile and its neighbours east, south and south-east in a 512 x 512 image.
        CKvrData area = m_jobArea;
        double x = 0.0, y = 0.0;
        const int zoom = static_cast<int>(area.quality);
        LatLonToTile(area, zoom, &x, &y);
        QImage image(512, 512, QImage::Format_ARGB32);
        image.fill(0xFFFFFFFFu);
        CKvrData first;
        bool all = true;
        for (int k = 0; k < 4 && !m_cancel; ++k) {
            CKvrData tile;
            tile.attr = 256;
            tile.quality = zoom;
            // Bit 0 of k steps east and bit 1 south, so k = 3 is the south-east tile, painted at
            // (256, 256).
            tile.aux1 = std::trunc(x) + (k & 1);
            tile.aux2 = std::trunc(y) + (k >> 1);
            if (k == 0) first = tile;
            // The first tile goes to the base file and gets no entry in m_tileFiles; its three
            // neighbours are numbered like other cached tiles.
            int number = -1;
            if (k > 0) {
                std::lock_guard lock(m_tileMutex);
                number = static_cast<int>(m_tileFiles.size());
            }
            const QString path = TileFileName(tile, number);
            if (!DownloadFile(TileUrl(tile), path)) {
                // One missing tile keeps the whole image from being shown, but the loop goes on so
                // the remaining neighbours still reach the cache.
                all = false;
                continue;
            }
            int error = 0;
            const QImage part = ReadImage(path, &error);
            if (part.isNull()) {
                m_loadErrorCode = error;
                m_loadError = 1;
                m_loaded = 0;
                all = false;
                continue;
            }
            if (k > 0) {
                std::lock_guard lock(m_tileMutex);
                m_tileFiles.emplace(TileKey(zoom, static_cast<int64_t>(tile.aux1),
                                            static_cast<int64_t>(tile.aux2)),
                                    number);
            }
            // The painter ends with each pass, so none is active on the image when it is moved
            // into m_mapImage.
            QPainter painter(&image);
            painter.drawImage(QRect((k & 1) * 256, (k >> 1) * 256, 256, 256), part);
        }
        if (all && !m_cancel) {
            // Starts from the first tile's extent and takes aux1 and aux2 from the south-east
            // tile's, so the result spans all four.
            CKvrData extent = TileExtent(first);
            CKvrData far = first;
            far.aux1 += 1.0;
            far.aux2 += 1.0;
            const CKvrData farExtent = TileExtent(far);
            extent.aux1 = farExtent.aux1;
            extent.aux2 = farExtent.aux2;
            extent.attr = 512;
            extent.quality = 512;
            {
                // Image and extent change under one lock, so a reader holding it cannot pair a new
                // image with an old extent.
                std::lock_guard lock(m_tileMutex);
                m_mapImage = std::move(image);
                m_mapExtent = extent;
            }
            m_loaded = 1;
            PostRedraw();
        }
        return;
    }
    BkgTileSet CBkgMap::*which = kind == 4 ? &CBkgMap::m_pending : &CBkgMap::m_current;
    if (kind == 3 || kind == 4) {
        std::lock_guard lock(m_tileMutex);
        BkgTileSet& set = this->*which;
        // Both lists and perSide are cleared together to stay consistent. The fetch below then
        // finds nothing to do, and the empty set is still marked ready.
        if (LayOutTileGrid(set) < 0) { // nothing can be laid out: an empty set
            set.tiles.clear();
            set.tileExtents.clear();
            set.perSide = 0;
        }
    }
    FetchMissingTiles(*this, which);
    if (kind == 3 || kind == 4) {
        // Also after a cancel: the set is ready with the tiles fetched so far.
        {
            std::lock_guard lock(m_tileMutex);
            (this->*which).ready = 1;
        }
        PostRedraw();
    } else if (!m_cancel) {
        PostRedraw();
    }
}

// Kind 1 loads one image of the job's area, then splits that area into finer images at the current
// zoom and fetches those. Kind 2 skips straight to fetching the images still missing.
void CBkgMap::RunStaticMapJob() {
    if (m_jobKind == 1) {
        CKvrData area = m_jobArea;
        const QString path = TileFileName(area, -1);
        {
            std::lock_guard lock(m_tileMutex);
            // The old image goes before the download starts, so a failure leaves no picture of
            // another area behind.
            m_mapImage = QImage();
        }
        if (!DownloadFile(StaticMapUrl(area), path)) return;
        int error = 0;
        QImage image = ReadImage(path, &error);
        if (image.isNull()) {
            m_loadErrorCode = error;
            m_loadError = 1;
            m_loaded = 0;
            return;
        }
        CKvrData centre = area;
        centre.attr = kStaticSize;
        const CKvrData extent = TileAreaExtent(centre);
        {
            std::lock_guard lock(m_tileMutex);
            m_mapImage = std::move(image);
            m_mapExtent = extent;
        }
        m_loaded = 1;
        PostRedraw();
        if (m_cancel) return;
        // The finer images of the area at the current zoom: 2^(zoom - area zoom) per side.
        const int steps = m_current.zoom - static_cast<int>(area.quality);
        // Limits the split to 16 by 16 images. Beyond that, or when the current zoom is coarser
        // than the area's, the base image stands alone. Area zoom 12 and current zoom 14 give 2
        // steps, so 4 per side and 16 images.
        if (steps < 0 || steps > 4) return;
        const int perSide = 1 << steps;
        // 639 / 256, about 2.5 tiles at the area's own zoom.
        const double span = (kStaticSize - 1) / 256.0; // tiles covered by one image
        double x = 0.0, y = 0.0;
        LatLonToTile(area, static_cast<int>(area.quality), &x, &y);
        CKvrDataArray parts;
        for (int r = 0; r < perSide; ++r) {
            for (int c = 0; c < perSide; ++c) {
                CKvrData part;
                // Finds the centre of each part in tile units of the area's zoom, hence that zoom
                // here and the finer one in part.quality. With 2 per side the columns lie at x -
                // 0.624 and x + 0.624.
                TileToLatLon(&part, static_cast<int>(area.quality),
                             x - span / 2 + span * (c + 0.5) / perSide,
                             y - span / 2 + span * (r + 0.5) / perSide);
                part.attr = kStaticSize;
                part.quality = m_current.zoom;
                // Here aux1 and aux2 are the column and row within the grid, not tile numbers as
                // in RunTileJob.
                part.aux1 = c;
                part.aux2 = r;
                // Below 1.0, so the loop further down treats the part as missing.
                part.depth = -1.0;
                parts.push_back(part);
            }
        }
        {
            std::lock_guard lock(m_tileMutex);
            // Both lists start from the same parts and so have the same length, which the shared
            // index in the loop below relies on.
            m_current.tiles = parts;
            m_current.tileExtents = parts;
            m_current.perSide = perSide;
        }
    }
    // Kind 2, and the rest of kind 1: the images of the current set still missing.
    CKvrDataArray tiles;
    {
        std::lock_guard lock(m_tileMutex);
        tiles = m_current.tiles;
    }
    for (int i = 0; i < tiles.GetSize() && !m_cancel; ++i) {
        const CKvrData part = tiles[i];
        if (part.depth >= 1.0) continue;
        int number = 0;
        {
            std::lock_guard lock(m_tileMutex);
            number = static_cast<int>(m_tileFiles.size());
        }
        // A failed part keeps its depth, so a later job of kind 2 tries it again.
        if (!DownloadFile(StaticMapUrl(part), TileFileName(part, number))) continue;
        {
            std::lock_guard lock(m_tileMutex);
            m_tileFiles.emplace(TileKey(static_cast<int>(part.quality),
                                        static_cast<int64_t>(part.aux1),
                                        static_cast<int64_t>(part.aux2)),
                                number);
            if (i < m_current.tiles.GetSize()) {
                m_current.tiles[i].depth = 1.0;
                m_current.tileExtents[i].quality = number;
            }
        }
        // Redraws after each stored part, so the map sharpens piece by piece.
        PostRedraw();
    }
    // Only a full pass of kind 1 marks the set ready; kind 2 leaves the flag as it was.
    if (m_jobKind == 1 && !m_cancel) {
        {
            std::lock_guard lock(m_tileMutex);
            m_current.ready = 1;
        }
        PostRedraw();
    }
}
