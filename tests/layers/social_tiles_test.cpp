#include "layers/social_tiles.h"

#include "app/registered_messages.h"
#include "engine/coordinates.h"
#include "layers/bkg_map.h"
#include "layers/social_login.h"
#include "layers/social_protocol.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/secret_store.h"
#include "support/http_stub.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using testing_support::HttpStub;

namespace {

const char* const kEnc = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const char* const kSession = "S-0123456789abcdef";
const char* const kPassword = "secret-pass";

// The wire password the service expects, made without the client's code: the lower-case hex
// SHA-1 of password and salt, Base64-encoded.
QString ExpectedWirePassword(const QString& password) {
    const QByteArray hex = QCryptographicHash::hash((password + kSocialPasswordSalt).toLatin1(),
                                                    QCryptographicHash::Sha1)
                               .toHex();
    return QString::fromLatin1(hex.toBase64());
}

// Certificates made once for all tests: one for 127.0.0.1, one for another host name.
struct Certificates {
    QTemporaryDir good, other;
    bool ok = false;
    Certificates() {
        ok = testing_support::MakeTestCertificates(good.path(), "127.0.0.1") &&
             testing_support::MakeTestCertificates(other.path(), "service.example.org");
    }
    static Certificates& Get() {
        static Certificates c;
        return c;
    }
};

// Counts the redraws posted to the main window.
class RedrawCounter : public QObject {
public:
    int redraws = 0;
    bool event(QEvent* e) override {
        if (e->type() == static_cast<QEvent::Type>(UWM_KVR_REDRAW)) {
            ++redraws;
            return true;
        }
        return QObject::event(e);
    }
};

struct TileXY {
    int x, y;
    uint32_t Key() const { return social::TileKeyOf(uint32_t(x), uint32_t(y)); }
};

TileXY TileAt(double lat, double lon) {
    double x = 0, y = 0;
    social::LatLonToTile(lat, lon, 15, &x, &y);
    return {int(x), int(y)};
}

CKvrData TileCentre(TileXY t) {
    CKvrData p;
    social::TileToLatLon(15, t.x + 0.5, t.y + 0.5, &p.lat, &p.lon);
    return p;
}

class SocialTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Certificates::Get().ok);
        m_service = m_dir.file("service");
        QDir().mkpath(m_service + "/tiles");
        m_serviceConfig = QJsonObject{{"email", m_email},
                                      {"password", ExpectedWirePassword(kPassword)},
                                      {"api_key", social::kDefaultApiKey},
                                      {"session_id", kSession},
                                      {"enc", kEnc}};
        WriteService();
        m_profile = std::make_unique<platform::Profile>(m_dir.file("Marevo.ini"));
    }

    // Starts the stub with the certificate for `host` and attaches a client to it.
    void Start(bool otherHost = false) {
        Certificates& c = Certificates::Get();
        const QString folder = otherHost ? c.other.path() : c.good.path();
        HttpStub::Config config;
        config.UseCertificates(folder);
        config.social = m_service;
        m_stub = std::make_unique<HttpStub>(config);
        ASSERT_TRUE(m_stub->Running());
        const QString section = platform::kProgramSection;
        m_profile->WriteProfileString(section, "SocialHost", "127.0.0.1");
        m_profile->WriteProfileInt(section, "SocialPort", m_stub->Port());
        m_profile->WriteProfileString(section, "SocialCaFile", folder + "/ca.pem");
        Attach();
    }

    void Attach() {
        social::Services s;
        s.prompts = &m_prompts;
        s.clock = &m_clock;
        s.profile = m_profile.get();
        s.secrets = &m_secrets;
        s.mainWindow = &m_frame;
        s.dataFolder = m_dir.file("data");
        s.signIn = [this](CSLogin& login) {
            ++m_dialogs;
            if (m_answers.empty()) return false;
            const QString password = m_answers.front();
            m_answers.pop_front();
            if (password.isEmpty()) return false; // Cancel
            login.Accept(m_email, password, true);
            return true;
        };
        s.wait = [this](bool show) { m_waits.push_back(show); };
        m_tiles = std::make_unique<CSocialTiles>();
        m_tiles->Attach(s);
    }

    void WriteService() {
        QFile f(m_service + "/service.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(m_serviceConfig).toJson());
    }

    // Stores the account as a finished sign-in dialog would.
    void StoreAccount(const QString& password = kPassword) {
        CSLogin login(*m_profile, m_secrets);
        login.Accept(m_email, password, true);
    }

    // The bodies the service received: path and the members in order.
    QList<std::pair<QString, QJsonArray>> Bodies() const {
        QList<std::pair<QString, QJsonArray>> out;
        QFile f(m_service + "/bodies.log");
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const QJsonArray a = QJsonDocument::fromJson(line).array();
            out.push_back({a[0].toString(), a[1].toArray()});
        }
        return out;
    }
    QStringList Paths() const {
        QStringList paths;
        for (const auto& b : Bodies()) paths << b.first;
        return paths;
    }

    // Enciphers a tile into the service's tile folder with python3-cryptography.
    void ServeTile(TileXY t, uint32_t stamp, const QStringList& points,
                   const QString& enc = kEnc) {
        const QString out = m_service + QString::asprintf("/tiles/%04X%04X.mvt", t.x, t.y);
        QProcess p;
        p.start("python3", QStringList{QStringLiteral(MAREVO_LAYERS_TEST_DIR "/encipher_tile.py"),
                                       enc, QString::number(t.Key()), QString::number(stamp),
                                       out} +
                               points);
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    // A view box around a position: lat north, lon west, aux1 east, aux2 south, depth the scale.
    static CKvrData Box(const CKvrData& c, double half, double scale) {
        CKvrData b;
        b.lat = c.lat + half;
        b.aux2 = c.lat - half;
        b.lon = c.lon - half;
        b.aux1 = c.lon + half;
        b.depth = scale;
        return b;
    }

    void Sync(const CKvrData& box) {
        EXPECT_EQ(m_tiles->SyncArea(box), 1);
        m_tiles->WaitForDownload();
        QCoreApplication::sendPostedEvents();
    }

    testsupport::TempDir m_dir;
    QString m_service;
    QJsonObject m_serviceConfig;
    QString m_email = QStringLiteral("skipper@lake.org");
    std::unique_ptr<platform::Profile> m_profile;
    platform::MemorySecretStore m_secrets;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    RedrawCounter m_frame;
    std::deque<QString> m_answers; // passwords typed into the sign-in dialog; "" cancels
    int m_dialogs = 0;
    std::vector<bool> m_waits;
    std::unique_ptr<HttpStub> m_stub;
    std::unique_ptr<CSocialTiles> m_tiles;
};

const CKvrData kLake = [] {
    CKvrData p;
    p.lat = 59.91;
    p.lon = 10.74;
    return p;
}();

} // namespace

TEST(SocialTileMath, TileCoordinatesAndTheSessionRule) {
    double x = 0, y = 0;
    social::LatLonToTile(0.0, 0.0, 15, &x, &y);
    EXPECT_DOUBLE_EQ(x, 16384.0);
    EXPECT_NEAR(y, 16384.0, 1e-9);
    social::LatLonToTile(59.91, 10.74, 15, &x, &y);
    double lat = 0, lon = 0;
    social::TileToLatLon(15, x, y, &lat, &lon);
    EXPECT_NEAR(lat, 59.91, 1e-9);
    EXPECT_NEAR(lon, 10.74, 1e-9);
    // The rule as written: below the last contact, or more than 600,000 ms past it (on 32 bits).
    EXPECT_FALSE(social::SessionExpired(1000, 1000));
    EXPECT_FALSE(social::SessionExpired(601000, 1000));
    EXPECT_TRUE(social::SessionExpired(601001, 1000));
    EXPECT_TRUE(social::SessionExpired(999, 1000));
    // Near the wrap the sum wraps too, so any later tick renews.
    EXPECT_TRUE(social::SessionExpired(0xFFFFFFF0u, 0xFFFFFF00u));
}

TEST_F(SocialTilesTest, SignInListsTheTilesOfTheWidenedBoxIntoTheMapsAndRedraws) {
    const TileXY a = TileAt(kLake.lat, kLake.lon);
    const TileXY b{a.x + 3, a.y - 2};
    ServeTile(a, 7, {"59.91,10.74,3.5"});
    ServeTile(b, 9, {"59.92,10.78,4.5"});
    StoreAccount();
    Start();
    const CKvrData box = Box(kLake, 0.01, 50);
    Sync(box);
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
    EXPECT_EQ(m_dialogs, 0); // a stored account signs in without the dialog
    EXPECT_EQ(m_frame.redraws, 1);

    const social::TileMaps& maps = m_tiles->Maps();
    EXPECT_EQ(maps.Server(15, a.Key()), 7u);
    EXPECT_EQ(maps.Server(15, b.Key()), 9u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(maps.Server(15 - k, social::TileKeyOf(uint32_t(a.x >> k), uint32_t(a.y >> k))));
        EXPECT_TRUE(maps.Server(15 - k, social::TileKeyOf(uint32_t(b.x >> k), uint32_t(b.y >> k))));
    }
    EXPECT_FALSE(maps.Server(15, a.Key() + 1));
    EXPECT_FALSE(maps.Cached(15, a.Key())); // listed, not downloaded

    const auto bodies = Bodies();
    ASSERT_EQ(Paths(), (QStringList{social::kLoginPath, social::kTileListPath}));
    const QJsonArray login = bodies[0].second;
    EXPECT_EQ(login, (QJsonArray{QJsonArray{"email", m_email},
                                 QJsonArray{"password", ExpectedWirePassword(kPassword)},
                                 QJsonArray{"api_key", social::kDefaultApiKey}}));
    const QJsonArray list = bodies[1].second;
    const QStringList names{"api_key", "session_id", "east", "south", "west", "north"};
    ASSERT_EQ(list.size(), names.size());
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(list[i].toArray()[0].toString(), names[i]);
    EXPECT_EQ(list[1].toArray()[1].toString(), kSession);
    // Three times the box around the same centre.
    EXPECT_NEAR(list[2].toArray()[1].toDouble(), kLake.lon + 0.03, 1e-7);
    EXPECT_NEAR(list[3].toArray()[1].toDouble(), kLake.lat - 0.03, 1e-7);
    EXPECT_NEAR(list[4].toArray()[1].toDouble(), kLake.lon - 0.03, 1e-7);
    EXPECT_NEAR(list[5].toArray()[1].toDouble(), kLake.lat + 0.03, 1e-7);

    // A box strictly inside the listed area asks nothing; one crossing its border asks again;
    // one above the scale limit never does.
    Sync(Box(kLake, 0.02, 50));
    EXPECT_EQ(Paths().size(), 2);
    CKvrData crossing = Box(kLake, 0.02, 50);
    crossing.aux1 = kLake.lon + 0.031;
    Sync(crossing);
    EXPECT_EQ(Paths().last(), social::kTileListPath);
    EXPECT_EQ(Paths().size(), 3);
    CKvrData far = Box(kLake, 0.5, 3001);
    Sync(far);
    EXPECT_EQ(Paths().size(), 3);
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
}

TEST_F(SocialTilesTest, SignInRefusalsAndCancel) {
    struct Case {
        const char* name;
        bool update;
        std::vector<QString> typed; // the dialog's answers; "" cancels
        bool storeAccount;
        int state;
        int dialogs;
        bool message;
    };
    const Case cases[] = {
        {"interface changed", true, {}, true, CSocialTiles::kOffline, 0, true},
        {"no account, cancelled", false, {""}, false, CSocialTiles::kOffline, 1, false},
        {"no account, typed", false, {kPassword}, false, CSocialTiles::kOnline, 1, false},
        {"wrong password, then right", false, {kPassword}, true, CSocialTiles::kOnline, 1, false},
        {"wrong password, cancelled", false, {"bad-pass1", ""}, true, CSocialTiles::kOffline, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_serviceConfig["update"] = c.update;
        WriteService();
        m_secrets.Remove(kSocialDigestSecret);
        if (c.storeAccount) StoreAccount(c.update ? kPassword : "bad-pass0");
        m_answers.assign(c.typed.begin(), c.typed.end());
        m_dialogs = 0;
        const size_t shown = m_prompts.Messages().size();
        Start();
        Sync(Box(kLake, 0.01, 5000));
        EXPECT_EQ(m_tiles->m_state, c.state);
        EXPECT_EQ(m_dialogs, c.dialogs);
        ASSERT_EQ(m_prompts.Messages().size(), shown + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(m_prompts.Messages().back().text,
                      "The Comvara data interface has changed.\r\nTo continue to use Comvara "
                      "data you will need to update Marevo PC.");
        }
    }
    // An unknown user: the dialog comes back until Cancel.
    m_serviceConfig["update"] = false;
    m_serviceConfig["email"] = "someone@else.org";
    WriteService();
    StoreAccount();
    m_answers = {kPassword, ""};
    m_dialogs = 0;
    Start();
    Sync(Box(kLake, 0.01, 5000));
    EXPECT_EQ(m_tiles->m_loginError, social::kLoginUserNotFound);
    EXPECT_EQ(m_dialogs, 2);
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOffline);
}

TEST_F(SocialTilesTest, ShortSessionIdsAndOtherHostsFail) {
    // A session id of 9 characters is a failed sign-in: offline, no list asked.
    m_serviceConfig["session_id"] = "123456789";
    WriteService();
    StoreAccount();
    Start();
    Sync(Box(kLake, 0.01, 50));
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOffline);
    EXPECT_EQ(Paths(), QStringList{social::kLoginPath});

    // A certificate for another host name is refused before any request reaches the service.
    m_serviceConfig["session_id"] = kSession;
    WriteService();
    QFile::remove(m_service + "/bodies.log");
    Start(true);
    Sync(Box(kLake, 0.01, 50));
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOffline);
    EXPECT_TRUE(Paths().isEmpty());
    EXPECT_TRUE(m_stub->Requests().isEmpty());
}

TEST_F(SocialTilesTest, AnEmailWithQuoteAndBackslashArrivesUnchanged) {
    m_email = QStringLiteral("o\"brien\\x@lake.org");
    m_serviceConfig["email"] = m_email;
    WriteService();
    StoreAccount();
    Start();
    Sync(Box(kLake, 0.01, 50));
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
    ASSERT_FALSE(Bodies().isEmpty());
    EXPECT_EQ(Bodies()[0].second[0].toArray()[1].toString(), m_email);
}

TEST_F(SocialTilesTest, TheSessionIsRenewedByTheRuleOnTheClockTicks) {
    StoreAccount();
    m_clock.SetTick(5000);
    Start();
    Sync(Box(kLake, 0.01, 50));
    ASSERT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
    const auto renewals = [this] {
        int n = 0;
        for (const auto& b : Bodies())
            if (b.first == social::kLoginPath && b.second.size() == 4) ++n;
        return n;
    };
    // 600,000 ms after the last contact the session still holds.
    m_clock.SetTick(605000);
    Sync(Box(kLake, 0.5, 50));
    EXPECT_EQ(renewals(), 0);
    // One millisecond more, and the list request is preceded by a renewal with the session id.
    m_clock.SetTick(605000 + 600001);
    Sync(Box(kLake, 2.0, 50));
    ASSERT_EQ(renewals(), 1);
    EXPECT_EQ(Bodies().back().first, social::kTileListPath);
    const QJsonArray renewal = Bodies()[Bodies().size() - 2].second;
    EXPECT_EQ(renewal[3].toArray(), (QJsonArray{"session_id", kSession}));
    // A tick below the last contact renews too; a refused renewal leaves the client offline.
    m_serviceConfig["session_id"] = "S-another-session";
    m_serviceConfig["update"] = true;
    WriteService();
    m_clock.SetTick(100);
    Sync(Box(kLake, 8.0, 50));
    EXPECT_EQ(renewals(), 2);
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOffline);
}

TEST_F(SocialTilesTest, LoadAreaDownloadsNewTilesAndAppendsTheSoundingsStrictlyInside) {
    const TileXY t = TileAt(kLake.lat, kLake.lon);
    const CKvrData c = TileCentre(t);
    const int n = 201; // a square of 200 m each way around the centre
    const double dLat = 200.0 * 180.0 / 20011992.0;
    const double dLon = 200.0 * 180.0 / (20011992.0 * std::cos(c.lat * M_PI / 180.0));
    const auto point = [](double lat, double lon, double depth) {
        return QString::asprintf("%.17g,%.17g,%g", lat, lon, depth);
    };
    ServeTile(t, 7,
              {point(c.lat, c.lon, 2.5), point(c.lat + dLat * 0.5, c.lon - dLon * 0.5, 3.25),
               point(c.lat, c.lon + dLon * 1.5, 9.0),   // east of the square, same tile
               point(c.lat - dLat * 1.2, c.lon, 9.5)}); // south of it
    StoreAccount();
    Start();
    Sync(Box(c, 0.01, 50));
    ASSERT_EQ(m_tiles->m_state, CSocialTiles::kOnline);

    CBvDataResArray soundings;
    m_tiles->LoadArea(soundings, n, c);
    ASSERT_EQ(soundings.GetSize(), 2);
    EXPECT_EQ(soundings[0].lat, c.lat);
    EXPECT_EQ(soundings[0].depth, 2.5f);
    EXPECT_EQ(soundings[1].depth, 3.25f);
    // The tile was stored under its name with the service's bytes, and entered as cached.
    const QString file = m_dir.file("data") + QString::asprintf("/SocialCache/%04X%04X.mvt", t.x, t.y);
    QFile stored(file), served(m_service + QString::asprintf("/tiles/%04X%04X.mvt", t.x, t.y));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), served.readAll());
    EXPECT_EQ(m_tiles->Maps().Cached(15, t.Key()), 7u);
    // Not on the user-interface thread's wait path only: the wait hook showed and went.
    EXPECT_EQ(m_waits, (std::vector<bool>{true, false}));

    // The tile request's members, in order.
    const auto bodies = Bodies();
    const auto request = std::find_if(bodies.begin(), bodies.end(),
                                      [](const auto& b) { return b.first == social::kTilePath; });
    ASSERT_NE(request, bodies.end());
    EXPECT_EQ(request->second, (QJsonArray{QJsonArray{"api_key", social::kDefaultApiKey},
                                           QJsonArray{"session_id", kSession},
                                           QJsonArray{"x", t.x}, QJsonArray{"y", t.y},
                                           QJsonArray{"use_new_key", true}}));

    // Cached with the service's stamp: not fetched again.
    const auto tileRequests = [this] { return Paths().count(social::kTilePath); };
    EXPECT_EQ(tileRequests(), 1);
    soundings.clear();
    m_tiles->LoadArea(soundings, n, c);
    EXPECT_EQ(soundings.GetSize(), 2);
    EXPECT_EQ(tileRequests(), 1);

    // A rescan finds the same tile with its stamp.
    m_tiles->ScanCache();
    EXPECT_EQ(m_tiles->Maps().Cached(15, t.Key()), 7u);

    // On a map worker no wait dialog shows.
    m_waits.clear();
    std::thread worker([&] {
        CBvDataResArray s;
        m_tiles->LoadArea(s, n, c);
    });
    worker.join();
    EXPECT_TRUE(m_waits.empty());
}

TEST_F(SocialTilesTest, AFlippedByteOrAFailedDownloadAddsNothingAndKeepsTheCachedTile) {
    const TileXY t = TileAt(kLake.lat, kLake.lon);
    const CKvrData c = TileCentre(t);
    ServeTile(t, 7, {QString::asprintf("%.12f,%.12f,4", c.lat, c.lon)});
    StoreAccount();
    Start();
    Sync(Box(c, 0.01, 50));
    CBvDataResArray soundings;
    m_tiles->LoadArea(soundings, 201, c);
    ASSERT_EQ(soundings.GetSize(), 1);

    // The cached file with one byte of its content flipped deciphers to nothing.
    const QString file = m_dir.file("data") + QString::asprintf("/SocialCache/%04X%04X.mvt", t.x, t.y);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray good = bytes;
    bytes[12] = char(bytes[12] ^ 0x01);
    f.seek(0);
    f.write(bytes);
    f.close();
    soundings.clear();
    m_tiles->LoadArea(soundings, 201, c);
    EXPECT_EQ(soundings.GetSize(), 0);

    // A newer tile listed but gone from the service: the request fails, the client goes
    // offline and the file cached before stays as it was.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(good);
    f.close();
    ServeTile(t, 8, {});
    Sync(Box(c, 0.5, 50)); // lists stamp 8
    ASSERT_EQ(m_tiles->Maps().Server(15, t.Key()), 8u);
    QFile::remove(m_service + QString::asprintf("/tiles/%04X%04X.mvt", t.x, t.y));
    soundings.clear();
    m_tiles->LoadArea(soundings, 201, c);
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOffline);
    EXPECT_EQ(soundings.GetSize(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
}

TEST_F(SocialTilesTest, AMalformedTileListIsSurvived) {
    const TileXY t = TileAt(kLake.lat, kLake.lon);
    m_serviceConfig["list"] = QString::asprintf(
        "{\"ab.mvt\": 1, \"XYZ12345.mvt\": 2, \"00010002.mvt\": 123456789012345678901, "
        "\"%04X%04X.mvt\": 42}",
        t.x, t.y);
    WriteService();
    StoreAccount();
    Start();
    Sync(Box(kLake, 0.01, 50));
    EXPECT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
    EXPECT_EQ(m_tiles->Maps().Server(15, t.Key()), 42u);
    EXPECT_FALSE(m_tiles->Maps().Server(15, 0x00010002u));
    EXPECT_FALSE(m_tiles->Maps().Server(15, 0x12345u));
}

TEST_F(SocialTilesTest, OutlinesAndTilesAreDrawnWhereTheyLie) {
    const TileXY t = TileAt(kLake.lat, kLake.lon);
    const CKvrData c = TileCentre(t);
    ServeTile(t, 7, {QString::asprintf("%.12f,%.12f,4", c.lat, c.lon)});
    StoreAccount();
    Start();

    // A 400 x 400 view of level 15 around the tile (about 4 m per pixel).
    CKvrData nw, se;
    social::TileToLatLon(15, t.x - 0.5, t.y - 0.5, &nw.lat, &nw.lon);
    social::TileToLatLon(15, t.x + 1.5, t.y + 1.5, &se.lat, &se.lon);
    CKvrData extent;
    extent.lat = nw.lat;
    extent.lon = nw.lon;
    extent.aux1 = se.lon;
    extent.aux2 = se.lat;
    extent.attr = 400;
    extent.quality = 400;
    extent.depth = 4;
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&] {
        image.fill(Qt::white);
        CDC dc(image);
        EXPECT_EQ(m_tiles->SetViewArea(extent), 1);
        m_tiles->DrawOutlines(dc);
    };
    draw(); // not connected: nothing
    EXPECT_EQ(image.pixel(100, 200), qRgb(255, 255, 255));

    Sync(extent);
    ASSERT_EQ(m_tiles->m_state, CSocialTiles::kOnline);
    draw();
    // The tile spans pixels 100..300 each way: its edges are red, its inside is not.
    EXPECT_EQ(image.pixel(100, 200), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(200, 100), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(299, 200) == qRgb(255, 0, 0) || image.pixel(300, 200) == qRgb(255, 0, 0),
              true);
    EXPECT_EQ(image.pixel(200, 200), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 200), qRgb(255, 255, 255)); // the tile beside is not listed

    // Offline, the cached tiles are drawn in coral; none is cached yet.
    m_tiles->m_state = CSocialTiles::kOffline;
    draw();
    EXPECT_EQ(image.pixel(100, 200), qRgb(255, 255, 255));
    m_tiles->m_state = CSocialTiles::kOnline;
    CBvDataResArray soundings;
    m_tiles->LoadArea(soundings, 201, c);
    m_tiles->m_state = CSocialTiles::kOffline;
    draw();
    EXPECT_EQ(image.pixel(100, 200), qRgb(255, 127, 80));

    // The soundings as short strokes with the caller's pen, at scale pixels per metre from the
    // top-left corner.
    image.fill(Qt::white);
    CDC dc(image);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    dc.SelectObject(&pen);
    CKvrData topLeft;
    topLeft.lat = c.lat + 0.0005;
    topLeft.lon = c.lon - 0.001;
    CKvrData bottomRight;
    bottomRight.lat = c.lat - 0.0005;
    bottomRight.lon = c.lon + 0.001;
    m_tiles->DrawTiles(dc, topLeft, bottomRight, 1.0);
    const IntPoint at = coords::LatLonToLocal(c.lat, c.lon, topLeft.lat, topLeft.lon, 1.0);
    EXPECT_EQ(image.pixel(at.x, at.y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(at.x + 1, at.y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(at.x, at.y + 2), qRgb(255, 255, 255));
}

TEST_F(SocialTilesTest, TheCacheFolderFallsBackToTheTemporaryFolder) {
    QFile blocker(m_dir.file("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the data folder should be
    blocker.close();
    Attach();
    EXPECT_EQ(m_tiles->m_cacheFolder, QDir::tempPath() + "/SocialCache");
    EXPECT_TRUE(QFileInfo(m_tiles->m_cacheFolder).isDir());
    // The settings rows: the api key defaults to the service's value.
    EXPECT_EQ(m_tiles->m_settings.m_apiKey, social::kDefaultApiKey);
    EXPECT_EQ(m_tiles->m_settings.m_port, 443);
}

// The tile-list thread fills the maps while the user-interface thread draws outlines, clean under
// ThreadSanitizer (the TSan build). The service answers in-process here: after libcurl and OpenSSL
// (which ThreadSanitizer cannot see into) have run in the process, it loses track of earlier locks
// of a mutex (seen with a bare std::mutex and map as well) and reports races that are not there.
TEST(SocialTilesThreads, OutlinesDrawnWhileTheListThreadRuns) {
    ASSERT_TRUE(QCoreApplication::instance());
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("Marevo.ini"));
    platform::MemorySecretStore secrets;
    CSLogin(profile, secrets).Accept("skipper@lake.org", kPassword, true);
    const TileXY t = TileAt(kLake.lat, kLake.lon);
    std::string list = "{";
    for (int i = 0; i < 20; ++i)
        list += QString::asprintf("\"%04X%04X.mvt\": %d,", t.x + i % 5, t.y + i / 5, i + 1)
                    .toStdString();
    list.back() = '}';
    std::atomic<int> listRequests{0};
    social::Services s;
    s.profile = &profile;
    s.secrets = &secrets;
    s.dataFolder = dir.file("data");
    s.post = [&](const std::string&, int, const std::string& path, const std::string&,
                 const platform::http::Options&) {
        if (path == social::kLoginPath)
            return platform::http::PostAnswer{
                200, std::string("{\"session_id\": \"") + kSession + "\", \"enc\": \"" + kEnc + "\"}"};
        ++listRequests;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return platform::http::PostAnswer{200, list};
    };
    CSocialTiles tiles;
    tiles.Attach(s);

    CKvrData extent;
    social::TileToLatLon(15, t.x - 1, t.y - 1, &extent.lat, &extent.lon);
    social::TileToLatLon(15, t.x + 6, t.y + 5, &extent.aux2, &extent.aux1);
    extent.attr = 300;
    extent.quality = 300;
    extent.depth = 50;
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    CDC dc(image);
    tiles.SetViewArea(extent);
    ASSERT_EQ(tiles.SyncArea(extent), 1);
    ASSERT_EQ(tiles.m_state, CSocialTiles::kOnline);
    for (int i = 0; i < 1000; ++i) tiles.DrawOutlines(dc);
    tiles.WaitForDownload();
    EXPECT_EQ(listRequests, 1);
    EXPECT_EQ(tiles.m_downloading, 0);
    EXPECT_EQ(tiles.Maps().Server(15, social::TileKeyOf(uint32_t(t.x + 4), uint32_t(t.y + 3))), 20u);
    image.fill(Qt::white);
    tiles.DrawOutlines(dc);
    CKvrData corner;
    social::TileToLatLon(15, t.x, t.y, &corner.lat, &corner.lon);
    const IntPoint p = CBkgMap::GeoToPixel(extent, corner);
    EXPECT_EQ(image.pixel(p.x, p.y), qRgb(255, 0, 0));
    // The same box again is inside the listed area: no second request.
    EXPECT_EQ(tiles.SyncArea(extent), 1);
    tiles.WaitForDownload();
    EXPECT_EQ(listRequests, 1);
}
