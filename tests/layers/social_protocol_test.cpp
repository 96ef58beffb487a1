/*
 * Checks the request bodies as exact text and the answer parsers on good, damaged and random
 * input. The bodies are compared as strings because a QJsonObject does not keep member order. The
 * parsers take plain text and report bad input through their results, so the last test can feed
 * them anything and look only at what they claim to have accepted.
 */
#include "layers/social_protocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <random>

using namespace social;

namespace {
const std::string kEnc = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
}

TEST(SocialProtocol, BodiesKeepTheFieldOrderAndParseBackUnchanged) {
    const std::string session = "sess\"ion\\01";
    // The arguments run east, south, west, north, as the members do, and each coordinate is
    // written with seven decimals.
    EXPECT_EQ(TileListBody(kDefaultApiKey, "s1", 10.5, 59.25, 10.25, 59.5),
              std::string("{\"api_key\": \"") + kDefaultApiKey +
                  "\", \"session_id\": \"s1\", \"east\": 10.5000000, \"south\": 59.2500000, "
                  "\"west\": 10.2500000, \"north\": 59.5000000}");
    EXPECT_EQ(TileBody("k", "s", 17001, 9000),
              "{\"api_key\": \"k\", \"session_id\": \"s\", \"x\": 17001, \"y\": 9000, \"use_new_key\": true}");
    const std::string login = SignInBody("a\"b\\c@d.org", "cGFzcw==", "k", &session);
    // Reading the body back with a real JSON parser shows that the quotes and backslashes in the
    // email and session id were escaped.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(login)).object();
    EXPECT_EQ(o.keys().size(), 4);
    EXPECT_EQ(o.value("email").toString(), "a\"b\\c@d.org");
    EXPECT_EQ(o.value("session_id").toString().toStdString(), session);
    EXPECT_EQ(login.find("\"email\""), 1u); // first member
    // A null session pointer leaves the member out altogether, giving three members instead of
    // four.
    EXPECT_EQ(SignInBody("e", "p", "k", nullptr), "{\"email\": \"e\", \"password\": \"p\", \"api_key\": \"k\"}");
}

TEST(SocialProtocol, SignInAnswers) {
    struct Case {
        long status;
        std::string text;
        bool signedIn;
        int error;
    } cases[] = {
        {200, "{\"session_id\": \"0123456789\", \"enc\": \"" + kEnc + "\"}", true, 0},
        {200, "{\"session_id\": \"012345678\", \"enc\": \"" + kEnc + "\"}", false, 0}, // 9 characters
        {200, "{\"session_id\": \"0123456789\"}", false, 0},                          // no key material
        {200, "{\"session_id\": \"0123456789\", \"enc\": \"" + kEnc.substr(2) + "\"}", false, 0},
        {200, "{\"session_id\": \"0123456789", false, 0},
        {410, "Please Update Marevo", false, 3},
        {410, "Update Marevo", false, 0}, // "Update" must come after the first character
        {404, "x User Not found", false, 1},
        {401, "Wrong Password", false, 2},
        {401, "Password", false, 2},
        {401, "Passwor", false, 0}, // seven characters are too few
        {500, "something else", false, 0},
        {302, "User Not found", false, 0},
    };
    // Status and text decide together: "User Not found" gives error 1 with 404 but 0 with 302.
    // Error 0 without a sign-in is a failure with no specific reason, such as key material cut to
    // 62 digits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SignInAnswer a = ParseSignIn(c.status, c.text);
        EXPECT_EQ(a.signedIn, c.signedIn);
        EXPECT_EQ(a.error, c.error);
        if (c.signedIn) {
            EXPECT_EQ(a.sessionId, "0123456789");
            // Joining the halves shows that no digit is lost or repeated at the cut.
            EXPECT_EQ(a.keyPart + a.keyPart2, kEnc);
        }
    }
}

TEST(SocialProtocol, TileListTakesOnlyWellFormedKeysAndStamps) {
    const std::string text =
        "[{\"45A12B07.mvt\": 1234}, {\"0000FFFF.mvt\":4294967295}, "
        "{\"ab.mvt\": 5}, {\"XYZ12345.mvt\": 6}, {\"11112222.mvt\": 12345678901234567890}, "
        "{\"33334444.mvt\": 4294967296}, {\"55556666.mvt\": -1}, {\"77778888.mvt\": 12a}, "
        "{\"9999AAAA.mvt\": 42}]";
    const auto tiles = ParseTileList(text);
    // Six of the nine entries are dropped. A name needs eight hex digits, and a stamp must be a
    // plain number that fits 32 bits, so 4294967295 stays and 4294967296 goes.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], std::make_pair(0x45A12B07u, 1234u));
    EXPECT_EQ(tiles[1], std::make_pair(0x0000FFFFu, 4294967295u));
    EXPECT_EQ(tiles[2], std::make_pair(0x9999AAAAu, 42u));
    // ".mvt" at offset 3, at the very start and at the end.
    EXPECT_TRUE(ParseTileList("abc.mvt: 1}").empty());
    EXPECT_TRUE(ParseTileList(".mvt").empty());
    EXPECT_TRUE(ParseTileList("12345678.mvt").empty());
    // Name, colon and number are enough, without braces or quotes; the line above fails only for
    // lack of a stamp.
    EXPECT_EQ(ParseTileList("12345678.mvt:7").size(), 1u);
}

TEST(SocialProtocol, RandomAndTruncatedAnswersAreSurvived) {
    const std::string good = "{\"session_id\": \"0123456789\", \"enc\": \"" + kEnc +
                             "\", \"tiles\": [{\"45A12B07.mvt\": 1234}]}";
    // Cuts the answer at every length, from empty to complete. The results are ignored, as the
    // parsers only have to return.
    for (size_t n = 0; n <= good.size(); ++n) {
        ParseSignIn(200, good.substr(0, n));
        ParseTileList(good.substr(0, n));
    }
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(62);
    const std::string alphabet = "\"{}:,.mvt0123456789ABCDEFabcdef session_idenc\\\n";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 200, ' ');
        // Odd rounds use arbitrary bytes. Even rounds draw from characters that occur in real
        // answers, which makes it likelier that the parsers get past their first checks.
        for (char& c : text)
            c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        const SignInAnswer a = ParseSignIn(200, text);
        // Random text may by chance look like a sign-in, so what is tested is the promise: at
        // least 10 characters of session id and 64 of key material.
        if (a.signedIn) {
            EXPECT_GE(a.sessionId.size(), 10u);
            EXPECT_EQ(a.keyPart.size() + a.keyPart2.size(), 64u);
        }
        ParseSignIn(410, text);
        for (const auto& [key, stamp] : ParseTileList(text)) {
            (void)key;
            (void)stamp;
        }
    }
}
