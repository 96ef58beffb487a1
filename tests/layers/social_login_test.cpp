/*
 * Checks how an account becomes a stored digest and a wire password, and where each part is kept.
 * The openssl command line serves as an independent reference for the hash, and Restore undoes the
 * permutation so that the stored form can be compared with the plain digest. Later tests follow
 * the digest from the profile into the secret store and probe the conditions for signing in.
 */
#include "layers/social_login.h"

#include "platform/profile.h"
#include "platform/secret_store.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using platform::kProgramSection;

namespace {

// The wire password the openssl command line makes of password + salt (independent of our code).
std::string OpensslWirePassword(const std::string& password) {
    // The -r form prints the digest first, so cut keeps just its 40 hex digits. tr drops the
    // newline, which base64 would otherwise encode too, and -w0 keeps the result on one line. The
    // password stands between single quotes in the shell command, so it must not contain one
    // itself.
    const std::string command = "printf %s '" + password + std::string(kSocialPasswordSalt) +
                                "' | openssl dgst -sha1 -r | cut -c1-40 | tr -d '\\n' | base64 -w0";
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result still fails the caller's comparison, because a wire password has 56
    // characters.
    if (!pipe)
        return {};
    std::string out;
    char buffer[128];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Puts the characters back in hex order: position i takes the character found at
// kDigestOrderInverse[i]. The argument must have 40 characters, since the loop indexes it without
// checking; the zeros only give the result its length.
QString Restore(const QString& stored) {
    QString hex(40, QLatin1Char('0'));
    for (size_t i = 0; i < 40; ++i)
        hex[static_cast<qsizetype>(i)] = stored[static_cast<qsizetype>(kDigestOrderInverse[i])];
    return hex;
}

} // namespace

TEST(SocialLogin, DigestIsThePermutedUpperCaseSha1AndTheWirePasswordMatchesOpenssl) {
    for (const char* password : {"", "secret7", "Correct Horse 42!"}) {
        SCOPED_TRACE(password);
        auto stored = CSLogin::ComputeDigest(QString::fromLatin1(password));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 40); // also for the empty password
        EXPECT_EQ(*stored, stored->toUpper());
        const QString wire = CSLogin::WirePassword(*stored);
        // Base64 turns each 3 bytes into 4 characters, padding the last group: 40 hex digits make
        // 14 groups, hence 56.
        EXPECT_EQ(wire.size(), 56);
        EXPECT_EQ(wire.toStdString(), OpensslWirePassword(password));
        // The stored text is not the plain hex digest: the permutation moved characters.
        const QString hex = QString::fromLatin1(QByteArray::fromBase64(wire.toLatin1())).toUpper();
        // The wire password carries lower-case hex and the stored digest is upper-case, which is
        // why hex was raised to upper case before this comparison.
        EXPECT_EQ(Restore(*stored), hex);
        EXPECT_NE(*stored, hex);
    }
    // Input that is not a full digest yields an empty string instead of a shortened wire password.
    EXPECT_TRUE(CSLogin::WirePassword(QStringLiteral("ABC")).isEmpty());
}

TEST(SocialLogin, PasswordIsHashedAsWindows1252) {
    // "é" is one byte (0xE9) in the code page, two in UTF-8: the digests must differ from the
    // UTF-8 hash and agree with openssl over the single byte.
    auto stored = CSLogin::ComputeDigest(QString::fromUtf8("caf\xC3\xA9"));
    ASSERT_TRUE(stored);
    // The reference gets the raw byte 0xE9, which printf passes on unchanged, so both sides hash
    // four bytes before the salt.
    EXPECT_EQ(CSLogin::WirePassword(*stored).toStdString(), OpensslWirePassword("caf\xE9"));
}

TEST(SocialLogin, SignInEnabledNeedsAnAtAfterTheFirstCharacterAndSevenCharacters) {
    struct Case {
        const char* email;
        const char* password;
        bool enabled;
    } cases[] = {
        {"a@b", "123456", false}, {"a@b", "1234567", true}, {"@ab", "1234567", false},
        {"@a@b", "1234567", true}, {"ab", "12345678", false}, {"", "1234567", false},
    };
    // In "@a@b" the leading at sign does not count but the one at index 2 does, while "@ab" has no
    // second one and is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        EXPECT_EQ(CSLogin::SignInEnabled(QString::fromLatin1(c.email), QString::fromLatin1(c.password)),
                  c.enabled);
    }
}

TEST(SocialLogin, DigestMovesFromTheProfileIntoTheSecretStoreAndAcceptKeepsAPlaceholder) {
    testsupport::TempDir dir;
    const QString ini = dir.file("Marevo.ini");
    platform::MemorySecretStore secrets;
    const QString digest = *CSLogin::ComputeDigest(QStringLiteral("password1"));
    {
        platform::Profile profile(ini);
        profile.WriteProfileString(kProgramSection, "ZMU", "me@example.org");
        profile.WriteProfileString(kProgramSection, "ZMP", digest);
        // Constructing the login is what moves the digest, so both profile rows have to be written
        // before this line.
        CSLogin login(profile, secrets);
        EXPECT_EQ(login.m_email, "me@example.org");
        EXPECT_EQ(login.m_digest, digest);
        EXPECT_EQ(login.CanSignIn(), 1);
        EXPECT_EQ(profile.GetProfileString(kProgramSection, "ZMP", "-"), "-"); // removed
        EXPECT_EQ(secrets.Lookup(kSocialDigestSecret), digest.toStdString());

        // Sign In with the placeholder unchanged stores the same digest, not its hash.
        login.Accept(login.m_email, login.m_digest, false);
        EXPECT_EQ(secrets.Lookup(kSocialDigestSecret), digest.toStdString());
        // A new password is hashed.
        login.Accept(QStringLiteral("you@example.org"), QStringLiteral("another1"), true);
        EXPECT_EQ(login.m_digest, *CSLogin::ComputeDigest(QStringLiteral("another1")));
        // Once hashed, the plain password is no longer held in the object.
        EXPECT_TRUE(login.m_password.isEmpty());
        EXPECT_EQ(secrets.Lookup(kSocialDigestSecret), login.m_digest.toStdString());
    }
    // The profile object is gone by now, so these checks see the text on disk and not what the
    // object would answer.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("ZMU=you@example.org"));
    EXPECT_FALSE(text.contains("ZMP=")) << text.constData();
    // Searching for the value itself would also find the first digest under another row name.
    EXPECT_FALSE(text.contains(digest.toLatin1()));
}

TEST(SocialLogin, CanSignInAndLinks) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("Marevo.ini"));
    platform::MemorySecretStore secrets;
    CSLogin login(profile, secrets);
    EXPECT_EQ(login.CanSignIn(), 0);
    login.m_email = QStringLiteral("a@b");
    login.m_digest = QStringLiteral("123456");
    EXPECT_EQ(login.CanSignIn(), 0);
    // The length rule counts the characters of the digest as well: six are refused above, seven
    // suffice, although a real digest has 40.
    login.m_digest = QStringLiteral("1234567");
    EXPECT_EQ(login.CanSignIn(), 1);
    login.m_email = QStringLiteral("@ab");
    EXPECT_EQ(login.CanSignIn(), 0);
    login.m_accountSite = QStringLiteral("https://acc.test/");
    EXPECT_EQ(login.LinkUrl(0), "https://acc.test/users/sign_up/");
    EXPECT_EQ(login.LinkUrl(1), "https://acc.test/users/password/new/");
}
