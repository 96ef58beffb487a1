/*
 * Keeps the account's e-mail address and password digest in step with where they are stored:
 * Reload reads them in, and Accept takes the dialog's values and writes them back. Both clear the
 * plain password, so after either call the digest is what represents it. ComputeDigest and
 * WirePassword are two halves of one conversion and depend on the same pair of order tables, so a
 * change to one needs the matching change in the other.
 */
#include "layers/social_login.h"

#include "platform/cp1252.h"
#include "platform/profile.h"
#include "platform/secret_store.h"

#include <openssl/evp.h>

#include <memory>

namespace {

const QString kSection = QString::fromLatin1(platform::kProgramSection);
const QString kEmailKey = QStringLiteral("ZMU");
const QString kDigestKey = QStringLiteral("ZMP");

} // namespace

CSLogin::CSLogin(platform::Profile& profile, platform::SecretStore& secrets)
    : m_profile(profile), m_secrets(secrets) {
    Reload();
}

void CSLogin::Reload() {
    m_email = m_profile.GetProfileString(kSection, kEmailKey, QString());
    const QString inProfile = m_profile.GetProfileString(kSection, kDigestKey, QString());
    if (!inProfile.isEmpty()) {
        // The profile's copy is removed only once the secret store has taken it, so a failed store
        // loses nothing and the next Reload tries the move again.
        if (m_secrets.Store(kSocialDigestSecret, inProfile.toStdString())) {
            m_profile.RemoveProfileValue(kSection, kDigestKey);
        }
    }
    auto stored = m_secrets.Lookup(kSocialDigestSecret);
    m_digest = stored ? QString::fromStdString(*stored) : inProfile;
    m_password.clear();
    m_passwordChanged = 0;
}

int CSLogin::CanSignIn() const {
    // The search starts at index 1, so "@b" gives -1 and fails, while "a@b" gives 1 and passes.
    return m_email.indexOf(QLatin1Char('@'), 1) > 0 && m_digest.size() > 6 ? 1 : 0;
}

bool CSLogin::SignInEnabled(const QString& email, const QString& password) {
    return email.indexOf(QLatin1Char('@'), 1) > 0 && password.size() >= 7;
}

void CSLogin::Accept(const QString& email, const QString& password, bool passwordChanged) {
    m_email = email;
    m_password = password;
    m_passwordChanged = passwordChanged ? 1 : 0;
    if (m_passwordChanged) {
        if (auto digest = ComputeDigest(m_password))
            m_digest = *digest;
    }
    m_password.clear();
    m_profile.WriteProfileString(kSection, kEmailKey, m_email);
    m_profile.Flush();
    m_secrets.Store(kSocialDigestSecret, m_digest.toStdString());
}

QString CSLogin::LinkUrl(int link) const {
    QString site = m_accountSite;
    // The paths below begin with a slash, so trailing ones are dropped to avoid a double slash in
    // the link.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + (link == 0 ? QStringLiteral("/users/sign_up/") : QStringLiteral("/users/password/new/"));
}

std::optional<QString> CSLogin::ComputeDigest(const QString& password) {
    QByteArray bytes = platform::ToCp1252(password);
    bytes.append(kSocialPasswordSalt);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The loops below read exactly 20 hash bytes, so any other length counts as a failure.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), hash, &length) != 1 || length != 20)
        return std::nullopt;
    static const char kHex[] = "0123456789ABCDEF";
    char hex[40];
    for (int i = 0; i < 20; ++i) {
        // The high half of each byte comes first: 0xAF in hash[0] gives 'A' in hex[0] and 'F' in
        // hex[1].
        hex[2 * i] = kHex[hash[i] >> 4];
        hex[2 * i + 1] = kHex[hash[i] & 15];
    }
    QString stored(40, QLatin1Char('0'));
    for (std::size_t i = 0; i < 40; ++i)
        stored[static_cast<qsizetype>(i)] = QLatin1Char(hex[kDigestOrder[i]]);
    return stored;
}

QString CSLogin::WirePassword(const QString& digest) {
    if (digest.size() != 40)
        return QString();
    QByteArray hex(40, '0');
    // kDigestOrder[0] is 23, so ComputeDigest put hex[23] into stored[0]; here
    // kDigestOrderInverse[23] is 0 and hex[23] is read back from digest[0].
    for (std::size_t i = 0; i < 40; ++i)
        hex[static_cast<qsizetype>(i)] =
            static_cast<char>(digest[static_cast<qsizetype>(kDigestOrderInverse[i])].toLower().toLatin1());
    return QString::fromLatin1(hex.toBase64());
}
