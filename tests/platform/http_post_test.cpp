/*
 * Runs Post against a local HttpStub, over TLS with certificates made for the test and over plain
 * HTTP. The stub's /echo/ path replies with the status named in the path, a line of received
 * headers and then the body, so the answer shows what was sent. A Post that fails comes back as
 * status 0, and the stub's request list tells whether anything reached the server.
 */
#include "platform/http.h"
#include "platform/json_writer.h"
#include "support/http_stub.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <string>

using namespace platform::http;
using testing_support::HttpStub;

TEST(HttpPost, SendsTheJsonBodyWithItsHeadersOverVerifiedTls) {
    QTemporaryDir dir;
    ASSERT_TRUE(testing_support::MakeTestCertificates(dir.path(), "127.0.0.1"));
    HttpStub::Config config;
    config.UseCertificates(dir.path());
    HttpStub stub(config);
    ASSERT_TRUE(stub.Running());
    Options trusted;
    trusted.caFile = (dir.path() + "/ca.pem").toStdString();

    // The quote and the backslash in the address make the echo comparison cover escaped text as
    // well.
    const std::string body = platform::JsonWriter()
                                 .String("email", "a\"b\\c@d.org")
                                 .String("password", "p")
                                 .Number("east", 1.25, 7)
                                 .Text();
    // 400 and 410 are answers like 200: their status and text must come back, not the 0 of a
    // failed request.
    for (int status : {200, 400, 410}) {
        SCOPED_TRACE(status);
        const PostAnswer answer =
            Post("127.0.0.1", stub.Port(), "/echo/" + std::to_string(status), body, trusted);
        EXPECT_EQ(answer.status, status);
        const std::string head = "CT=application/json;PRAGMA=no-cache;\n";
        // Fatal on purpose: substr(head.size()) below throws when the text is shorter than head.
        ASSERT_EQ(answer.text.substr(0, head.size()), head);
        const std::string echoed = answer.text.substr(head.size());
        EXPECT_EQ(echoed, body); // the stub received the body unchanged
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(echoed)).object();
        EXPECT_EQ(object.value("email").toString(), "a\"b\\c@d.org");
    }
    // Untrusted: without the CA the request fails silently before a body is sent.
    const size_t before = static_cast<size_t>(stub.Requests().size());
    PostAnswer refused = Post("127.0.0.1", stub.Port(), "/echo/200", body, {});
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.text.empty());
    EXPECT_EQ(static_cast<size_t>(stub.Requests().size()), before);
}

TEST(HttpPost, ACertificateForAnotherHostIsRefusedBeforeAnyBody) {
    QTemporaryDir dir;
    ASSERT_TRUE(testing_support::MakeTestCertificates(dir.path(), "service.example.org"));
    HttpStub::Config config;
    config.UseCertificates(dir.path());
    HttpStub stub(config);
    ASSERT_TRUE(stub.Running());
    Options trusted;
    trusted.caFile = (dir.path() + "/ca.pem").toStdString();
    const PostAnswer answer = Post("127.0.0.1", stub.Port(), "/echo/200", "{}", trusted);
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.text.empty());
    EXPECT_TRUE(stub.Requests().isEmpty());
}

TEST(HttpPost, BadAddressesAndClosedPortsFailSilently) {
    // In turn: no host, port 0, a port above 65535, a scheme other than http and https, and a
    // well-formed address whose port has no listener.
    EXPECT_EQ(Post("", 443, "/a", "{}", {}).status, 0);
    EXPECT_EQ(Post("127.0.0.1", 0, "/a", "{}", {}).status, 0);
    EXPECT_EQ(Post("127.0.0.1", 70000, "/a", "{}", {}).status, 0);
    EXPECT_EQ(Post("127.0.0.1", 1, "/a", "{}", {}, "ftp").status, 0);
    EXPECT_EQ(Post("127.0.0.1", 1, "/a", "{}", {}).status, 0);
    // Plain HTTP to the stub: a 404 for an unknown path still brings its status.
    HttpStub stub({});
    ASSERT_TRUE(stub.Running());
    EXPECT_EQ(Post("127.0.0.1", stub.Port(), "/nothing", "{}", {}, "http").status, 404);
    EXPECT_EQ(Post("127.0.0.1", stub.Port(), "/echo/201", "{}", {}, "http").status, 201);
}

TEST(HttpPost, TheSettingsKeepVerificationOnAndCurlQuiet) {
    const TlsSettings s = SettingsFor({});
    EXPECT_EQ(s.verifyPeer, 1);
    // For curl, 2 means that the certificate must carry the requested host name.
    EXPECT_EQ(s.verifyHost, 2);
    EXPECT_EQ(s.verbose, 0);
}
