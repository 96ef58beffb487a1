// The start page's community data: the data-source button, timer 8's synchronisation with the
// sign-in through the view's dialogs, and the tile outlines the start page draws, against the
// tests' local community service.
#include "chart_view_fixture.h"
#include "layers/bkg_map.h"
#include "layers/social_login.h"
#include "layers/social_protocol.h"
#include "platform/dc.h"
#include "platform/secret_store.h"
#include "render/start_page.h"
#include "support/http_stub.h"
#include "view/view_dialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using testing_support::HttpStub;

namespace {

const char* const kEnc = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const char* const kPassword = "secret-pass";
const char* const kEmail = "skipper@lake.org";

class SignInDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool SignInCommunity(CSLogin& login) override {
        ++shown;
        if (!accept) return false;
        login.Accept(kEmail, kPassword, true);
        return true;
    }
    bool accept = true;
    int shown = 0;
};

class CommunityViewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        platform::AppSecretStore().Remove(kSocialDigestSecret);
        ASSERT_TRUE(testing_support::MakeTestCertificates(m_certs.path(), "127.0.0.1"));
        const QString service = m_dir.file("service");
        QDir().mkpath(service + "/tiles");
        const QByteArray hex = QCryptographicHash::hash(
                                   QByteArray(kPassword) + kSocialPasswordSalt,
                                   QCryptographicHash::Sha1)
                                   .toHex();
        QFile f(service + "/service.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"email", kEmail},
                                          {"password", QString::fromLatin1(hex.toBase64())},
                                          {"api_key", social::kDefaultApiKey},
                                          {"session_id", "S-0123456789"},
                                          {"enc", kEnc}})
                    .toJson());
        f.close();
        // One listed tile under the start page's map.
        double x = 0, y = 0;
        social::LatLonToTile(59.91, 10.74, 15, &x, &y);
        m_tile = {int(x), int(y)};
        QProcess p;
        p.start("python3",
                {QStringLiteral(MAREVO_SOURCE_DIR "/tests/layers/encipher_tile.py"), kEnc,
                 QString::number(social::TileKeyOf(uint32_t(m_tile.x), uint32_t(m_tile.y))), "5",
                 service + QString::asprintf("/tiles/%04X%04X.mvt", m_tile.x, m_tile.y)});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0);

        HttpStub::Config config;
        config.UseCertificates(m_certs.path());
        config.social = service;
        m_stub = std::make_unique<HttpStub>(config);
        ASSERT_TRUE(m_stub->Running());
        Profile().WriteProfileString(platform::kProgramSection, "SocialHost", "127.0.0.1");
        WriteSetting("SocialPort", m_stub->Port());
        Profile().WriteProfileString(platform::kProgramSection, "SocialCaFile",
                                     m_certs.path() + "/ca.pem");
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
        m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });

        // The start page's map around the tile, 4 Mercator metres per pixel.
        CKvrData centre;
        social::TileToLatLon(15, m_tile.x + 0.5, m_tile.y + 0.5, &centre.lat, &centre.lon);
        m_view->m_bkgMapArea = centre;
        m_view->m_bkgMapArea.aux1 = 4.0;
        m_view->m_bkgViewArea = CBkgMap::ViewExtent(m_view->m_bkgMapArea, 400, 400);
    }
    void TearDown() override {
        m_services->SetTimerSink({});
        m_view.reset();
        ChartViewTest::TearDown();
    }

    // A click on the data-source button, with Ctrl held or not.
    void ClickDataSource(bool ctrl) {
        CKelvorPCView& v = *m_view;
        if (ctrl) m_services->m_keysDown.insert(VK_CONTROL);
        // The start page as painting lays it out.
        v.m_originValid = 0;
        v.m_startupDone = 1;
        v.m_panelPage = 1;
        v.m_panelLeft = 20;
        v.m_panelTop = 100;
        v.m_panelRightX = 680;
        v.m_panelRightTop = 100;
        v.m_panelGap = 10;
        v.m_panelTextButton = {300, 400, 500, 440};
        v.OnMouseMove(0, {350, 420});
        v.OnLButtonDown(MK_LBUTTON, {350, 420});
        v.OnLButtonUp(0, {350, 420});
        ASSERT_EQ(v.m_panelHover, 100);
        m_services->m_keysDown.clear();
    }
    void FireSync() {
        ASSERT_EQ(m_services->m_timers.count(8), 1u);
        ASSERT_TRUE(m_services->FireTimer(8));
        m_view->m_chartIndex.m_socialTiles.WaitForDownload();
    }
    // The start page's map area drawn as the paint does.
    QImage DrawStartPage() {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        CDC dc(image);
        CFont font;
        font.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
        startpage::PageInput in;
        in.fade = 200;
        in.startupDone = true;
        in.bkgMapArea = m_view->m_bkgMapArea;
        in.showCommunity = m_view->m_genSet.m_showCommunity != 0;
        in.communityState = m_view->m_chartIndex.m_socialTiles.m_state;
        in.font = &font;
        in.tiles = &m_view->m_chartIndex.m_socialTiles;
        startpage::PageOutput out;
        startpage::DrawPage(dc, 400, 400, in, out);
        return image;
    }

    QTemporaryDir m_certs;
    std::unique_ptr<testing_support::HttpStub> m_stub;
    SignInDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
    struct {
        int x = 0, y = 0;
    } m_tile;
};

} // namespace

TEST_F(CommunityViewTest, TheDataSourceButtonSignsInAndTheStartPageDrawsTheOutlines) {
    ClickDataSource(false);
    EXPECT_EQ(m_view->m_genSet.m_showCommunity, 1);
    FireSync();
    CSocialTiles& tiles = m_view->m_chartIndex.m_socialTiles;
    EXPECT_EQ(m_dialogs.shown, 1); // no account stored yet
    EXPECT_EQ(tiles.m_state, CSocialTiles::kOnline);
    EXPECT_EQ(m_view->m_genSet.m_showCommunity, 1);
    EXPECT_EQ(tiles.Maps().Server(15, social::TileKeyOf(uint32_t(m_tile.x), uint32_t(m_tile.y))),
              5u);

    // The tile's outline in red where its corner lies on the page.
    const QImage page = DrawStartPage();
    CKvrData corner;
    social::TileToLatLon(15, m_tile.x, m_tile.y, &corner.lat, &corner.lon);
    const IntPoint p = CBkgMap::GeoToPixel(m_view->m_bkgViewArea, corner);
    ASSERT_TRUE(p.x > 0 && p.x < 400 && p.y > 0 && p.y < 400);
    // The page's veils darken it; the outline stays pure red, the page beside it grey.
    const auto red = [&](int x, int y) {
        const QRgb c = page.pixel(x, y);
        return qRed(c) > 0 && qGreen(c) == 0 && qBlue(c) == 0;
    };
    EXPECT_TRUE(red(p.x, p.y + 10));
    EXPECT_TRUE(red(p.x + 10, p.y));
    EXPECT_FALSE(red(p.x + 10, p.y + 10));

    // Off and on again without Ctrl: the session goes on, no dialog.
    ClickDataSource(false);
    EXPECT_EQ(m_view->m_genSet.m_showCommunity, 0);
    EXPECT_EQ(tiles.m_state, CSocialTiles::kOnline); // kept while online
    ClickDataSource(false);
    FireSync();
    EXPECT_EQ(m_dialogs.shown, 1);

    // With Ctrl held the sign-in is asked again although the account is stored; Cancel turns
    // the community layer off.
    ClickDataSource(false);
    m_dialogs.accept = false;
    ClickDataSource(true);
    EXPECT_EQ(tiles.m_state, CSocialTiles::kNotConnected);
    FireSync();
    EXPECT_EQ(m_dialogs.shown, 2);
    EXPECT_EQ(tiles.m_state, CSocialTiles::kOffline);
    EXPECT_EQ(m_view->m_genSet.m_showCommunity, 0);
    EXPECT_EQ(m_services->m_timers.count(8), 0u);
}
