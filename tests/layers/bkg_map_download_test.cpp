/*
 * Tests how CBkgMap builds tile addresses and cache names, downloads single files and runs whole
 * jobs on its worker thread. The fixture gives the map a temporary cache folder, a Receiver as
 * main window and empty service addresses; a test then fills in the address of an HttpStub or sets
 * a fetch hook. Control usually passes from LoadBackground or StartWorker to the worker, then
 * through a join and the delivery of the posted redraw. Only then are m_tileFiles, the cache
 * folder and the stub's request list compared, since before the join the worker may still be
 * changing them.
 */
#include "app/registered_messages.h"
#include "layers/bkg_map.h"
#include "platform/http.h"
#include "platform/messages.h"
#include "platform/dc.h"
#include "support/http_stub.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <random>
#include <thread>

using testing_support::HttpStub;

namespace {

//! Records the registered messages posted to it.
class Receiver : public QObject {
public:
    // The wParam and lParam of the redraw messages, in order of arrival. Posted messages show up
    // here only once Qt delivers them, so a test must call sendPostedEvents before it looks.
    std::vector<std::pair<intptr_t, intptr_t>> redraws;
    bool event(QEvent* e) override {
        // The registered message number serves as the event type. The comparison must come before
        // the cast, because other QObject events also pass through here and are not MessageEvents.
        if (e->type() == static_cast<QEvent::Type>(UWM_KVR_REDRAW)) {
            auto* m = static_cast<platform::MessageEvent*>(e);
            redraws.emplace_back(m->WParam(), m->LParam());
            return true;
        }
        return QObject::event(e);
    }
};

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A file that cannot be opened gives the same empty array as an empty file, so tests that must
// tell the two apart look at the file itself.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fetches the address directly, without CBkgMap, to get the bytes a stored tile must equal. The
// result of Get is dropped, so a failed request yields an empty or partial body. The request also
// reaches the stub, so a test that counts requests takes its starting count after calling this.
QByteArray Served(const QString& url, const std::string& caFile = {}) {
    std::string body;
    platform::http::Options o;
    o.caFile = caFile;
    platform::http::Get(url.toStdString(), o, [&body](const char* d, size_t n) {
        body.append(d, n);
        return true;
    });
    return QByteArray::fromStdString(body);
}

void Join(CBkgMap& map) {
    // Calling join on a thread that is not joinable throws std::system_error. The check lets tests
    // call this when no worker was started or when it has already been joined.
    if (map.m_worker.joinable()) map.m_worker.join();
}

class TileDownload : public ::testing::Test {
protected:
    void SetUp() override {
        m_cache = m_dir.path() + "/TileCache";
        QDir().mkpath(m_cache);
        m_map.m_tileCacheFolder = m_cache;
        m_map.m_mainWindow = &m_receiver;
        // An empty address leaves nothing to request, so a test contacts just the services whose
        // addresses it fills in afterwards.
        m_map.m_urlOpenStreetMap.clear();
        m_map.m_urlOpenCycleMap.clear();
        m_map.m_urlUsgs.clear();
        m_map.m_urlStaticMap.clear();
        m_map.m_urlImageryMetadata.clear();
    }
    //! Loads the online source (OpenStreetMap) for a small area and waits for the worker.
    int LoadOnline(int mapType = 0, double pixelsPerMetre = 0.5) {
        m_map.m_source = 1;
        // The map type asked for. When it differs from m_tileSourceIndex, the load counts as a
        // change of map and empties the cache first; several tests set m_tileSourceIndex by hand
        // to force that.
        m_map.m_enMapTypeV2 = mapType;
        m_map.m_enMaxZoom = 0; // 14
        CKvrData centre;
        centre.lat = 59.3;
        centre.lon = 18.05;
        const int r = m_map.LoadBackground(centre, 2000, 2000, 0, pixelsPerMetre);
        Join(m_map);
        // No event loop runs in these tests, so the redraw posted by the worker stays queued until
        // this call. It has to follow the join, otherwise the message might not have been posted
        // yet.
        QCoreApplication::sendPostedEvents(&m_receiver);
        return r;
    }
    QStringList CacheFiles() const {
        // Lists files and leaves out folders. A leftover ".part" file would appear here, so
        // comparing the exact list also shows that no temporary file stayed behind.
        return QDir(m_cache).entryList(QDir::Files, QDir::Name);
    }

    // Members are destroyed in reverse order, so m_map goes first and stops its worker while the
    // receiver and the folder that the worker uses still exist. Keep m_map last.
    QTemporaryDir m_dir;
    QString m_cache;
    Receiver m_receiver;
    CBkgMap m_map;
};

} // namespace

TEST_F(TileDownload, UrlsAndFileNamesFollowTheSource) {
    m_map.m_urlOpenStreetMap = "http://osm";
    m_map.m_urlOpenCycleMap = "http://ocm";
    m_map.m_urlUsgs = "http://usgs";
    CKvrData tile;
    // Here quality is the zoom, aux1 the column and aux2 the row. Sources 0 and 1 put the column
    // first, 12/2200/1300, while sources 2 to 5 put the row first, 12/1300/2200. The remaining
    // indexes in the table have no tile address.
    tile.quality = 12;
    tile.aux1 = 2200.7; // truncated
    tile.aux2 = 1300;
    const struct {
        int source;
        const char* url;
    } urls[] = {
        {0, "http://osm/12/2200/1300.png"},
        {1, "http://ocm/cycle/12/2200/1300.png"},
        {2, "http://usgs/ArcGIS/rest/services/USGSTopo/MapServer/tile/12/1300/2200"},
        {3, "http://usgs/ArcGIS/rest/services/USGSImageryOnly/MapServer/tile/12/1300/2200"},
        {4, "http://usgs/ArcGIS/rest/services/USGSImageryTopo/MapServer/tile/12/1300/2200"},
        {5, "http://usgs/ArcGIS/rest/services/USGSHydroNHD/MapServer/tile/12/1300/2200"},
        {6, ""}, {7, ""}, {8, ""}, {15, ""},
    };
    for (const auto& c : urls) {
        m_map.m_tileSourceIndex = c.source;
        EXPECT_EQ(m_map.TileUrl(tile), QString(c.url)) << c.source;
    }
    m_map.m_tileSourceIndex = 0;
    m_map.m_urlOpenStreetMap.clear(); // an empty base makes no request
    EXPECT_TRUE(m_map.TileUrl(tile).isEmpty());

    const struct {
        // The extension depends on the source, the tile index and whether the number is -1, which
        // selects the base name. Index 1 gives basetile.jpg but maptile_7.png, and index 4 the
        // reverse. Source 2 has no tile files, so its name is empty and lacks even the folder.
        int source, tiles;
        const char *base, *numbered;
    } names[] = {
        {0, 3, "basetile.jpg", "maptile_7.jpg"}, {1, 1, "basetile.jpg", "maptile_7.png"},
        {1, 0, "basetile.png", "maptile_7.png"}, {1, 3, "basetile.png", "maptile_7.png"},
        {1, 4, "basetile.png", "maptile_7.jpg"}, {1, 5, "basetile.png", "maptile_7.jpg"},
        {2, 0, "", ""},
    };
    for (const auto& c : names) {
        m_map.m_source = c.source;
        m_map.m_tileSourceIndex = c.tiles;
        const QString prefix = *c.base ? m_cache + "/" : QString();
        EXPECT_EQ(m_map.TileFileName(tile, -1), prefix + c.base) << c.source << c.tiles;
        EXPECT_EQ(m_map.TileFileName(tile, 7), prefix + c.numbered) << c.source << c.tiles;
    }
}

TEST_F(TileDownload, TheStaticMapUrlUsesTheCLocaleAndTheMapType) {
    m_map.m_urlStaticMap = "http://static";
    CKvrData area;
    // Coordinates are written with six decimals and a point: 59.1234567 is rounded to 59.123457
    // and -18.5 is padded to -18.500000. A decimal comma would be confused with the comma between
    // latitude and longitude.
    area.lat = 59.1234567;
    area.lon = -18.5;
    area.quality = 13;
    const char* types[] = {"roadmap", "satellite", "terrain", "hybrid", "hybrid"};
    for (int t = 0; t < 5; ++t) {
        m_map.m_tileSourceIndex = t;
        m_map.m_sensor = t % 2;
        EXPECT_EQ(m_map.StaticMapUrl(area),
                  QString("http://static/maps/api/staticmap?center=59.123457,-18.500000&zoom=13&"
                          "size=640x640&format=jpg&maptype=%1&sensor=%2")
                      .arg(types[t], t % 2 ? "true" : "false"));
    }
}

TEST(ImageryMetadata, TheGenerationComesFromTheImageUrl) {
    // The number after "g=" counts only inside a complete ImageUrl element and only from 100 to
    // 9999; 99 and 10000 fall just outside. In the other cases the result is the second argument,
    // here 1126.
    const struct {
        const char* answer;
        int want;
    } cases[] = {
        {"<a><ImageUrl>http://x/a.jpeg?g=1234&amp;mkt=en</ImageUrl></a>", 1234},
        {"<ImageUrl>http://x/?g=99</ImageUrl>", 1126},
        {"<ImageUrl>http://x/?g=100</ImageUrl>", 100},
        {"<ImageUrl>http://x/?g=9999</ImageUrl>", 9999},
        {"<ImageUrl>http://x/?g=10000</ImageUrl>", 1126},
        {"<ImageUrl>http://x/?h=1234</ImageUrl>", 1126},
        {"g=1234 <ImageUrl>http://x/</ImageUrl>", 1126},
        {"<ImageUrl>http://x/?g=1234", 1126}, // truncated
        {"", 1126},
        {"<ImageUrl></ImageUrl>g=2000", 1126},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBkgMap::ParseImageryGeneration(c.answer, 1126), c.want) << c.answer;
}

TEST_F(TileDownload, BadAnswersCrashNothing) {
    // Truncations of a good answer and random bytes, through the parser and the download.
    std::string good =
        "<R><ImageUrl>http://e/t/a{q}.jpeg?g=4321&amp;mkt={c}</ImageUrl></R>\x89PNG\r\n";
    // The fixed seed gives the same sequence on every run, so a failing index can be reproduced.
    std::mt19937 random(7);
    std::vector<std::string> answers;
    // The bound is inclusive: the first answer is empty and the last is the complete text.
    for (size_t n = 0; n <= good.size(); ++n) answers.push_back(good.substr(0, n));
    for (int i = 0; i < 200; ++i) {
        std::string s(random() % 1500, '\0');
        for (char& c : s) c = static_cast<char>(random());
        answers.push_back(s);
    }
    int stored = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
        const int g = CBkgMap::ParseImageryGeneration(answers[i], 1126);
        EXPECT_TRUE(g == 1126 || (g >= 100 && g < 10000));
        // Replaces the network fetch and hands the answer over in blocks of 100 bytes, so the map
        // sees a body arriving in pieces. Zero reports a complete transfer; a nonzero value
        // reports that the sink refused a block.
        m_map.m_fetchHook = [&](const std::string&, const std::function<bool(const char*, size_t)>& sink) {
            const std::string& a = answers[i];
            for (size_t at = 0; at < a.size(); at += 100)
                if (!sink(a.data() + at, std::min<size_t>(100, a.size() - at))) return 23;
            return 0;
        };
        const QString path = m_cache + QString("/maptile_%1.png").arg(i);
        const int r = m_map.DownloadFile("http://any", path);
        // The conversion to unsigned matters where char is signed: there 0x89 would be -119 and
        // never equal the constants below. An empty answer counts as 0, which is no image.
        const unsigned char first = answers[i].empty() ? 0 : answers[i][0];
        const bool image = first == 'G' || first == 0x89 || first == 0xFF;
        EXPECT_EQ(r, image ? 1 : 0) << i;
        if (r) {
            ++stored;
            EXPECT_EQ(FileBytes(path), QByteArray::fromStdString(answers[i]));
        }
    }
    // Truncated answers are empty or begin with '<', so stored ones come from the random set.
    // Three of 256 first bytes qualify, which makes about two in 200 answers; another seed or a
    // smaller count could leave none.
    EXPECT_GT(stored, 0);
}

TEST_F(TileDownload, DownloadsStoreImagesOnlyAndCancelLeavesNoFile) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    const QString tile = m_cache + "/maptile_0.png";
    ASSERT_EQ(m_map.DownloadFile(stub.Base() + "/tiles/5/3/4.png", tile), 1);
    EXPECT_EQ(Sha256(FileBytes(tile)), Sha256(Served(stub.Base() + "/tiles/5/3/4.png")));
    // HTML: nothing stored.
    EXPECT_EQ(m_map.DownloadFile(stub.Base() + "/html/a", m_cache + "/maptile_1.png"), 0);
    // Another first byte: the answer under "_err.bin".
    EXPECT_EQ(m_map.DownloadFile(stub.Base() + "/x/a", m_cache + "/maptile_2.png"), 0);
    // The error file's name replaces the extension, so maptile_2.png becomes maptile_2_err.bin.
    // Its size shows that the whole body was kept and not just the byte that ruled it out.
    EXPECT_EQ(FileBytes(m_cache + "/maptile_2_err.bin").left(1), QByteArray("X"));
    EXPECT_EQ(FileBytes(m_cache + "/maptile_2_err.bin").size(), 701);
    // A cancel between blocks: no file under the tile's name.
    int blocks = 0;
    m_map.m_fetchHook = [&](const std::string&, const std::function<bool(const char*, size_t)>& sink) {
        std::string data(4000, '\x01');
        // The first byte passes the image check, so the cancel is the one reason left for storing
        // nothing. It is set before the third block, when 1024 bytes have already been accepted.
        data[0] = '\x89';
        for (size_t at = 0; at < data.size(); at += 512) {
            if (++blocks == 3) m_map.m_cancel = 1;
            if (!sink(data.data() + at, 512)) return 23;
        }
        return 0;
    };
    EXPECT_EQ(m_map.DownloadFile("http://any", m_cache + "/maptile_3.png"), 0);
    m_map.m_cancel = 0;
    EXPECT_EQ(CacheFiles(), QStringList({"maptile_0.png", "maptile_2_err.bin"}));
}

// An answer that came whole but empty is kept as an empty "_err.bin"; an address that cannot
// be reached leaves nothing.
TEST_F(TileDownload, AnEmptyAnswerLeavesAnEmptyErrorFile) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    EXPECT_EQ(m_map.DownloadFile(stub.Base() + "/empty/a", m_cache + "/maptile_4.png"), 0);
    const QFileInfo err(m_cache + "/maptile_4_err.bin");
    // QFileInfo reports size 0 for a missing file too, so existence has to be checked first.
    ASSERT_TRUE(err.isFile());
    EXPECT_EQ(err.size(), 0);
    EXPECT_EQ(m_map.DownloadFile("http://127.0.0.1:1/a", m_cache + "/maptile_5.png"), 0);
    EXPECT_EQ(CacheFiles(), QStringList({"maptile_4_err.bin"}));
}

// A tile already in the cache is replaced by the new download in one step; when that step
// fails, the old tile stays.
TEST_F(TileDownload, ANewTileReplacesTheCachedOneOrLeavesIt) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    const QString tile = m_cache + "/maptile_0.png";
    const QString url = stub.Base() + "/tiles/5/3/4.png";
    for (const bool renameFails : {false, true}) {
        {
            // The inner scope closes the file, which flushes it to disk before it is read back and
            // before the download replaces it.
            QFile old(tile);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("GIF89a-the-cached-tile");
        }
        const QByteArray before = FileBytes(tile);
        m_map.m_fetchHook = [&](const std::string& u,
                                const std::function<bool(const char*, size_t)>& sink) {
            const QByteArray answer = Served(QString::fromStdString(u));
            // Sending one byte on its own makes the map begin its temporary file, so the swap
            // below happens in the middle of the transfer. The remaining bytes are still accepted,
            // and the failure comes when the temporary name is moved over the tile.
            if (!sink(answer.constData(), 1)) return 23;
            if (renameFails) { // a folder now stands under the temporary name
                // The file has to go first, since mkpath cannot create a folder where a file of
                // that name exists.
                QFile::remove(tile + ".part");
                QDir().mkpath(tile + ".part");
            }
            return sink(answer.constData() + 1, static_cast<size_t>(answer.size() - 1)) ? 0 : 23;
        };
        const int r = m_map.DownloadFile(url, tile);
        QDir(tile + ".part").removeRecursively();
        if (renameFails) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(FileBytes(tile), before);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(Sha256(FileBytes(tile)), Sha256(Served(url)));
        }
        EXPECT_EQ(CacheFiles(), QStringList({"maptile_0.png"})) << renameFails;
    }
}

TEST_F(TileDownload, LoadingOnlineMapsFillsTheCacheAndPostsTheRedraw) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    m_map.m_urlOpenStreetMap = stub.Base() + "/tiles";
    ASSERT_EQ(LoadOnline(), 1);
    EXPECT_EQ(m_map.m_busy.load(), 0);
    ASSERT_EQ(m_map.m_current.ready.load(), 1);
    const int n = m_map.m_current.perSide;
    ASSERT_GT(n, 1);
    ASSERT_EQ(static_cast<int>(m_map.m_tileFiles.size()), n * n);
    for (int i = 0; i < n * n; ++i) {
        const CKvrData& t = m_map.m_current.tiles[i];
        EXPECT_EQ(t.depth, 1.0);
        // The number in the cache file name comes from the extent's quality, while the tile's own
        // quality, aux1 and aux2 hold zoom, column and row. The loop index i must not be used as
        // the file number.
        const int number = static_cast<int>(m_map.m_current.tileExtents[i].quality);
        const QString served = stub.Base() + QString("/tiles/%1/%2/%3.png")
                                                 .arg(int(t.quality))
                                                 .arg(int(t.aux1))
                                                 .arg(int(t.aux2));
        EXPECT_EQ(Sha256(FileBytes(m_cache + QString("/maptile_%1.png").arg(number))),
                  Sha256(Served(served)))
            << i;
    }
    // One message for the whole job, not one for each tile.
    EXPECT_EQ(m_receiver.redraws, (std::vector<std::pair<intptr_t, intptr_t>>{{0, 11}}));
    // Every request carried the user agent.
    for (const QString& r : stub.Requests()) EXPECT_TRUE(r.endsWith(" Marevo/2017")) << r.toStdString();

    // Another map type purges the cache and starts the numbers again.
    m_map.m_urlOpenStreetMap = stub.Base() + "/html";
    m_map.m_enMapTypeV2 = 0;
    m_map.m_tileSourceIndex = 0;
    m_map.m_source = 1;
    const size_t before = stub.Requests().size();
    m_map.m_tileSourceIndex = 2; // differs from the map type: a change
    LoadOnline();
    EXPECT_GT(stub.Requests().size(), before);
    // The HTML answers add no files, so an empty folder means that the tiles of the first load
    // were purged. The set still becomes ready, because ready says that the job has ended and not
    // that tiles exist.
    EXPECT_TRUE(m_map.m_tileFiles.empty());
    EXPECT_TRUE(CacheFiles().isEmpty()); // HTML answers store nothing
    EXPECT_EQ(m_map.m_current.ready.load(), 1);
}

TEST_F(TileDownload, AnXAnswerLeavesAnErrorFileAndAnEmptyBaseMakesNoRequest) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    m_map.m_urlOpenStreetMap = stub.Base() + "/x";
    LoadOnline();
    EXPECT_TRUE(m_map.m_tileFiles.empty());
    EXPECT_TRUE(CacheFiles().contains("maptile_0_err.bin"));
    // This loop would pass on an empty list; the check for maptile_0_err.bin above rules that out.
    for (const QString& f : CacheFiles()) EXPECT_TRUE(f.endsWith("_err.bin"));
    m_map.m_urlOpenStreetMap.clear();
    const auto before = stub.Requests().size();
    m_map.m_tileSourceIndex = 3; // a change: purged, then nothing fetched
    LoadOnline();
    EXPECT_EQ(stub.Requests().size(), before);
    // The purge removes error files as well, although m_tileFiles never listed them.
    EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(TileDownload, ACancelMidJobStillMarksTheSetReadyAndRedraws) {
    HttpStub::Config c;
    // The stub holds back its answers, so after the 300 ms below some of the n * n tiles, at least
    // four, are still to come. Shortening the delay or lengthening the sleep could let the job
    // finish before the cancel.
    c.delay = 0.2;
    HttpStub stub(c);
    ASSERT_TRUE(stub.Running());
    m_map.m_urlOpenStreetMap = stub.Base() + "/slow";
    m_map.m_source = 1;
    m_map.m_enMapTypeV2 = 0;
    m_map.m_enMaxZoom = 0;
    CKvrData centre;
    centre.lat = 59.3;
    centre.lon = 18.05;
    ASSERT_EQ(m_map.LoadBackground(centre, 2000, 2000, 0, 0.5), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_map.StopWorker();
    QCoreApplication::sendPostedEvents(&m_receiver);
    EXPECT_EQ(m_map.m_busy.load(), 0);
    EXPECT_EQ(m_map.m_current.ready.load(), 1);
    const int n = m_map.m_current.perSide;
    ASSERT_GT(n, 1);
    EXPECT_LT(static_cast<int>(m_map.m_tileFiles.size()), n * n);
    EXPECT_EQ(m_receiver.redraws, (std::vector<std::pair<intptr_t, intptr_t>>{{0, 11}}));
    // A later load waits for nothing and fetches the rest.
    m_map.m_urlOpenStreetMap = stub.Base() + "/tiles";
    // Source and tile index match the coming load, so it is not taken for a change of map and the
    // tiles fetched before the cancel survive.
    m_map.m_prevSource = 1;
    m_map.m_tileSourceIndex = 0;
    const size_t had = m_map.m_tileFiles.size();
    ASSERT_EQ(m_map.LoadBackground(centre, 2000, 2000, 0, 0.5), 1);
    Join(m_map);
    // The full count also shows that the earlier cancel does not carry over to the new worker.
    EXPECT_EQ(static_cast<int>(m_map.m_tileFiles.size()), n * n);
    EXPECT_GE(m_map.m_tileFiles.size(), had);
}

TEST_F(TileDownload, KindOneJobsFetchAStaticMapAndAFourTileImage) {
    QImage jpeg(640, 640, QImage::Format_RGB32);
    jpeg.fill(qRgb(10, 120, 200));
    const QString jpegPath = m_dir.path() + "/static.jpg";
    ASSERT_TRUE(jpeg.save(jpegPath, "JPG"));
    HttpStub::Config c;
    c.staticFile = jpegPath;
    HttpStub stub(c);
    ASSERT_TRUE(stub.Running());

    m_map.m_source = 0; // static maps
    m_map.m_urlStaticMap = stub.Base();
    // StartWorker is called directly here, without LoadBackground, so the test itself must fill in
    // the job's area before the thread starts.
    m_map.m_jobArea.lat = 59.3;
    m_map.m_jobArea.lon = 18.05;
    m_map.m_jobArea.quality = 12;
    m_map.StartWorker(1);
    Join(m_map);
    QCoreApplication::sendPostedEvents(&m_receiver);
    EXPECT_TRUE(QFile::exists(m_cache + "/basetile.jpg"));
    EXPECT_EQ(m_map.m_mapImage.size(), QSize(640, 640));
    EXPECT_EQ(m_map.m_loaded.load(), 1);
    // In an extent lat is the northern edge and aux2 the southern one, so the requested centre
    // lies between them.
    EXPECT_LT(m_map.m_mapExtent.aux2, 59.3);
    EXPECT_GT(m_map.m_mapExtent.lat, 59.3);
    EXPECT_FALSE(m_receiver.redraws.empty());
    ASSERT_FALSE(stub.Requests().isEmpty());
    EXPECT_TRUE(stub.Requests()[0].startsWith("/maps/api/staticmap?center=59.300000,18.050000&zoom=12"));

    // The tile kind: the tile and its neighbours east, south and south-east, 512 x 512.
    m_map.m_source = 1;
    m_map.m_tileSourceIndex = 0;
    m_map.m_urlOpenStreetMap = stub.Base() + "/tiles";
    // Cleared so that the value 1 below can only come from the second job.
    m_map.m_loaded = 0;
    m_map.StartWorker(1);
    Join(m_map);
    EXPECT_EQ(m_map.m_mapImage.size(), QSize(512, 512));
    EXPECT_EQ(m_map.m_loaded.load(), 1);
    EXPECT_TRUE(QFile::exists(m_cache + "/basetile.png"));
    // The tile itself is stored as basetile.png; its three neighbours are the ones entered under
    // numbers.
    EXPECT_EQ(m_map.m_tileFiles.size(), 3u);
}

TEST_F(TileDownload, ImagerySourcesAskOnlyForTheMetadataOnce) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    m_map.m_urlImageryMetadata = stub.Base();
    m_map.m_urlOpenStreetMap = stub.Base() + "/tiles"; // not used by source 6
    // The second round must reuse the generation found in the first, which leaves one request in
    // total.
    for (int round = 0; round < 2; ++round) {
        LoadOnline(6);
    }
    EXPECT_EQ(m_map.m_imageryGeneration.load(), 1234);
    const QStringList requests = stub.Requests();
    ASSERT_EQ(requests.size(), 1);
    // The space at the end matches the separator before the user agent in the stub's record, so
    // the key must end there and nothing may follow it.
    EXPECT_TRUE(requests[0].startsWith(
        "/REST/V1/Imagery/Metadata/Aerial?mapVersion=v1&output=xml&key=" +
        QString(CBkgMap::kDefaultImageryKey) + " "));
    EXPECT_TRUE(m_map.m_tileFiles.empty());
}

TEST_F(TileDownload, HttpsWorksWithTheTestCaAndRefusesAnotherHostName) {
    QTemporaryDir good, wrong;
    ASSERT_TRUE(testing_support::MakeTestCertificates(good.path(), "127.0.0.1"));
    ASSERT_TRUE(testing_support::MakeTestCertificates(wrong.path(), "tiles.example.org"));
    {
        HttpStub::Config c;
        c.UseCertificates(good.path());
        HttpStub stub(c);
        ASSERT_TRUE(stub.Running());
        m_map.m_caFile = good.path() + "/ca.pem";
        m_map.m_urlOpenStreetMap = stub.Base("https") + "/tiles";
        LoadOnline();
        const int n = m_map.m_current.perSide;
        ASSERT_GT(n, 0);
        EXPECT_EQ(static_cast<int>(m_map.m_tileFiles.size()), n * n);
        EXPECT_EQ(Sha256(FileBytes(m_cache + "/maptile_0.png")).size(), 32);
    }
    HttpStub::Config c;
    c.UseCertificates(wrong.path());
    HttpStub stub(c);
    ASSERT_TRUE(stub.Running());
    m_map.m_caFile = wrong.path() + "/ca.pem";
    m_map.m_urlOpenStreetMap = stub.Base("https") + "/tiles";
    m_map.m_tileSourceIndex = 1; // a change: the cache starts empty
    LoadOnline();
    EXPECT_TRUE(m_map.m_tileFiles.empty());
    EXPECT_TRUE(CacheFiles().isEmpty());
    // Tells a refused connection from a load that never tried to fetch.
    EXPECT_NE(m_map.m_lastFetchError.load(), 0);
}

TEST_F(TileDownload, ANewWorkerJoinsTheOldOneAndShutdownJoinsTheLast) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    // On the heap, so that the destructor can run at a chosen point while the stub is still
    // answering.
    auto map = std::make_unique<CBkgMap>();
    map->m_tileCacheFolder = m_cache;
    map->m_urlOpenStreetMap = stub.Base() + "/slow";
    map->m_source = 1;
    map->m_enMapTypeV2 = 0;
    CKvrData centre;
    centre.lat = 59.3;
    centre.lon = 18.05;
    ASSERT_EQ(map->LoadBackground(centre, 2000, 2000, 0, 0.05), 1);
    // The second load cancels the first and waits for it; the old thread is joined.
    ASSERT_EQ(map->LoadBackground(centre, 2000, 2000, 0, 0.05), 1);
    // Assigning over a joinable std::thread calls std::terminate, so arriving here already shows
    // that the first worker was joined.
    EXPECT_TRUE(map->m_worker.joinable());
    map.reset(); // cancels and joins the running worker
}

TEST_F(TileDownload, TheWorkerFillsTilesWhileTheUserInterfacePaints) {
    HttpStub::Config c;
    c.delay = 0.02;
    HttpStub stub(c);
    ASSERT_TRUE(stub.Running());
    m_map.m_urlOpenStreetMap = stub.Base() + "/slow";
    m_map.m_source = 1;
    m_map.m_enMapTypeV2 = 0;
    m_map.m_enMaxZoom = 0;
    CKvrData centre;
    centre.lat = 59.3;
    centre.lon = 18.05;
    ASSERT_EQ(m_map.LoadBackground(centre, 4000, 4000, 0, 0.5), 1);
    const int W = 300, H = 300, zoomStep = 240;
    // A zoom step of 240 means 120 / 240 = 0.5 pixels a metre. The 300 pixel view is thus 600 m
    // wide and lies well inside the loaded area.
    const CKvrData tl = CBkgMap::OffsetPosition(centre, -W / 2.0, -H / 2.0, 0.5);
    const CKvrData lr = CBkgMap::OffsetPosition(centre, W / 2.0, H / 2.0, 0.5);
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    int paints = 0;
    // Painting goes on without a join, so drawing and storing tiles overlap. The limit ends the
    // loop even if the busy flag is never cleared.
    while (m_map.m_busy && paints < 2000) {
        image.fill(0xFFFFFFFFu);
        m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
        ++paints;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Join(m_map);
    EXPECT_GT(paints, 1);
    EXPECT_EQ(m_map.m_current.ready.load(), 1);
    // Once the worker is done, a paint draws the whole view from the cache.
    image.fill(0xFFFFFFFFu);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    Join(m_map);
    EXPECT_NE(image.pixel(W / 2, H / 2), 0xFFFFFFFFu);
}
