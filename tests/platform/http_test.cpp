/*
 * Fetches from local HttpStub servers and from a file URL through Get, and checks the outcome, the
 * status and the bytes handed to the sink. Most tests go through Fetch, which gathers the blocks
 * into a string; the stop test passes its own sink to count them. Each stub must be running before
 * its address is used, because Base gives the scheme, host and port that the URLs start with. The
 * TLS tests make a CA and a certificate per directory and trust it through Options.
 */
#include "platform/http.h"
#include "support/http_stub.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <string>

using namespace platform::http;
using testing_support::HttpStub;

namespace {

// Returns whatever the sink received even when the transfer fails, so that callers can check that
// a failed request delivered nothing. The outcome goes to result, which is overwritten by each
// call.
std::string Fetch(const std::string& url, const Options& options, Result* result) {
    std::string body;
    *result = Get(url, options, [&body](const char* d, size_t n) {
        // Appends by length because a block is binary and may contain zero bytes.
        body.append(d, n);
        return true;
    });
    return body;
}

} // namespace

TEST(Http, GetsAnAnswerWithTheUserAgent) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    Result r;
    const std::string body = Fetch((stub.Base() + "/tiles/3/1/2.png").toStdString(), {}, &r);
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.status, 200);
    // Fatal because body[0] is read next; a PNG signature alone takes 8 bytes, so there must be
    // more than that.
    ASSERT_GT(body.size(), 8u);
    // Where plain char is signed, 0x89 reads as -119 and would not equal 137 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(body[0]), 0x89);
    const QStringList requests = stub.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], QStringLiteral("/tiles/3/1/2.png Marevo/2017"));
}

TEST(Http, FailuresAndStops) {
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    Result r;
    // An error status hands nothing to the sink.
    EXPECT_TRUE(Fetch((stub.Base() + "/missing/a").toStdString(), {}, &r).empty());
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.status, 404);
    // No address makes no request.
    EXPECT_TRUE(Fetch("", {}, &r).empty());
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // A closed port fails.
    Fetch("http://127.0.0.1:1/x", {}, &r);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_NE(r.curlCode, 0);
    // The sink stops the transfer after its first block.
    int blocks = 0;
    // A sink that returns false ends the transfer as Stopped, which callers can tell from Failed,
    // and it is not called again: blocks stays at 1.
    r = Get((stub.Base() + "/x/a").toStdString(), {}, [&blocks](const char*, size_t) {
        ++blocks;
        return false;
    });
    EXPECT_EQ(r.outcome, Outcome::Stopped);
    EXPECT_EQ(blocks, 1);
    // The cancel test ends a slow answer before any byte arrives.
    Options cancel;
    // True from the first time it is asked, so the test need not wait for the slow answer.
    cancel.cancelled = [] { return true; };
    EXPECT_TRUE(Fetch((stub.Base() + "/slow/1/0/0.png").toStdString(), cancel, &r).empty());
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
}

TEST(Http, FileUrlsAreRead) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.bin";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GIF89a-data");
    // Closing flushes QFile's buffer; without it Get could find the file still empty.
    f.close();
    Result r;
    EXPECT_EQ(Fetch("file://" + path.toStdString(), {}, &r), "GIF89a-data");
    EXPECT_EQ(r.outcome, Outcome::Complete);
}

TEST(Http, TlsIsVerifiedQuietlyAndRedirectsFollowed) {
    // Checks the settings themselves; no transfer runs in this test.
    const TlsSettings s = SettingsFor(Options{"/tmp/ca.pem", {}});
    EXPECT_EQ(s.verifyPeer, 1);
    EXPECT_EQ(s.verifyHost, 2);
    EXPECT_EQ(s.caFile, "/tmp/ca.pem");
    EXPECT_EQ(s.verbose, 0);
    EXPECT_EQ(s.followLocation, 1);
}

TEST(Http, HttpsWithTheTestCaAndAWrongHostName) {
    QTemporaryDir good, wrong;
    ASSERT_TRUE(testing_support::MakeTestCertificates(good.path(), "127.0.0.1"));
    ASSERT_TRUE(testing_support::MakeTestCertificates(wrong.path(), "tiles.example.org"));
    Result r;
    {
        HttpStub::Config c;
        c.UseCertificates(good.path());
        HttpStub stub(c);
        ASSERT_TRUE(stub.Running());
        const std::string url = (stub.Base("https") + "/tiles/1/0/0.png").toStdString();
        Options trusted{(good.path() + "/ca.pem").toStdString(), {}};
        EXPECT_FALSE(Fetch(url, trusted, &r).empty());
        EXPECT_EQ(r.outcome, Outcome::Complete);
        // Without the test CA the system's store does not know the certificate.
        EXPECT_TRUE(Fetch(url, {}, &r).empty());
        EXPECT_EQ(r.outcome, Outcome::Failed);
    }
    HttpStub::Config c;
    c.UseCertificates(wrong.path());
    HttpStub stub(c);
    ASSERT_TRUE(stub.Running());
    // The right CA is trusted, so the chain is good and the request fails only because the
    // certificate is for tiles.example.org and the URL names another host.
    Options trusted{(wrong.path() + "/ca.pem").toStdString(), {}};
    EXPECT_TRUE(Fetch((stub.Base("https") + "/tiles/1/0/0.png").toStdString(), trusted, &r).empty());
    EXPECT_EQ(r.outcome, Outcome::Failed);
}

// Redirects: an https request follows only to https, so nothing it carries (a service key in its
// address) goes out in clear; a plain http request follows to either.
TEST(Http, AnHttpsRequestIsNotRedirectedToPlainHttp) {
    QTemporaryDir certs;
    ASSERT_TRUE(testing_support::MakeTestCertificates(certs.path(), "127.0.0.1"));
    HttpStub::Config tls;
    tls.UseCertificates(certs.path());
    // Both servers stay up for all the cases, since the table below holds references to them.
    HttpStub secure(tls), plain({});
    ASSERT_TRUE(secure.Running());
    ASSERT_TRUE(plain.Running());
    // Every case gets the CA, so the refused one cannot be put down to an unknown certificate; the
    // https to https case shows that the CA works.
    const Options trusted{(certs.path() + "/ca.pem").toStdString(), {}};
    const QString tile = QStringLiteral("/tiles/1/0/0.png");
    const struct {
        const char* name;
        const HttpStub& from;
        QString fromScheme;
        const HttpStub& to;
        QString toScheme;
        bool followed;
    } cases[] = {
        {"https to http", secure, "https", plain, "http", false},
        {"https to https", secure, "https", secure, "https", true},
        {"http to http", plain, "http", plain, "http", true},
        {"http to https", plain, "http", secure, "https", true},
    };
    for (const auto& c : cases) {
        // Counted afresh for each case because the plain server also takes part in the cases that
        // are followed.
        const qsizetype plainBefore = plain.Requests().size();
        const QString target = c.to.Base(c.toScheme) + tile;
        // The stub redirects to the address given after "to=", which lets one path serve every
        // pair of schemes.
        const std::string url = (c.from.Base(c.fromScheme) + "/redirect?to=" + target).toStdString();
        Result r;
        const std::string body = Fetch(url, trusted, &r);
        if (c.followed) {
            EXPECT_EQ(r.outcome, Outcome::Complete) << c.name;
            EXPECT_FALSE(body.empty()) << c.name;
        } else {
            EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
            // A curl error shows that the transfer itself was refused, rather than ended by an
            // error status from the second server.
            EXPECT_NE(r.curlCode, 0) << c.name;
            EXPECT_TRUE(body.empty()) << c.name;
            EXPECT_EQ(plain.Requests().size(), plainBefore) << c.name << ": the plain server was asked";
        }
    }
}
