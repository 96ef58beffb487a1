// The community account's sign-in values: the e-mail address and the salted password digest,
// when "Sign In" may be pressed, and the digest itself. No widgets here; the dialog over these
// values is CSLoginDialog. The e-mail address stays in the profile ("ZMU"); the digest, which the
// service takes as the password, lives in the secret store, never in the profile.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace platform {
class Profile;
class SecretStore;
} // namespace platform

//! The salt appended to the password before hashing; part of the service's protocol.
inline constexpr const char* kSocialPasswordSalt = "9b1f6e2d8a3c7045f1e9d2b6a8c4f3e07d5b1a96";

//! Where the stored digest's characters come from: stored[i] = hex[kDigestOrder[i]].
inline constexpr std::array<std::size_t, 40> kDigestOrder = {
    23, 5,  31, 12, 38, 0,  19, 27, 8,  34, 15, 2,  29, 21, 36, 10, 1,  25, 17, 32,
    6,  39, 13, 28, 3,  22, 35, 9,  18, 26, 4,  33, 14, 37, 24, 11, 30, 7,  20, 16};
//! The inverse of kDigestOrder: hex[i] = stored[kDigestOrderInverse[i]].
inline constexpr std::array<std::size_t, 40> kDigestOrderInverse = [] {
    std::array<std::size_t, 40> inverse{};
    for (std::size_t i = 0; i < 40; ++i)
        inverse[kDigestOrder[i]] = i;
    return inverse;
}();

static_assert([] {
    for (std::size_t i = 0; i < 40; ++i)
        if (kDigestOrder[kDigestOrderInverse[i]] != i)
            return false;
    return true;
}(), "kDigestOrder must be a permutation");

//! The secret store's key of the account's digest.
inline constexpr const char* kSocialDigestSecret = "Marevo community account digest";

class CSLogin {
public:
    //! Reads the stored e-mail address and digest. A digest still found in the profile ("ZMP")
    //! moves into the secret store once and leaves the profile.
    CSLogin(platform::Profile& profile, platform::SecretStore& secrets);

    int m_passwordChanged = 0; //!< the password field was edited since the dialog opened
    QString m_email;
    QString m_password;
    QString m_digest; //!< the stored (rearranged) digest, 40 characters when set
    //! The account service's web site, where the links lead.
    QString m_accountSite = QStringLiteral("https://accounts.mapvessa.com");

    //! Re-reads the stored e-mail address and digest.
    void Reload();
    //! 1 when the e-mail holds "@" after its first character and the digest is longer than 6.
    int CanSignIn() const;
    //! Whether "Sign In" is enabled for the texts of the two fields.
    static bool SignInEnabled(const QString& email, const QString& password);
    //! Sign In: takes the fields' values, hashes the password when it was edited (a failed hash
    //! keeps the old digest), stores the e-mail and the digest.
    void Accept(const QString& email, const QString& password, bool passwordChanged);

    //! The account pages: 0 creating an account, 1 a forgotten password.
    QString LinkUrl(int link) const;

    //! The stored form of the digest of `password`: SHA-1 over its Windows-1252 bytes and the
    //! salt, 40 upper-case hex digits, rearranged by kDigestOrder. Empty when hashing fails.
    static std::optional<QString> ComputeDigest(const QString& password);
    //! The password the service is sent for a stored digest: the hex digest restored, lower-cased
    //! and Base64-encoded (56 characters). Empty when the digest is not 40 characters.
    static QString WirePassword(const QString& digest);

private:
    platform::Profile& m_profile;
    platform::SecretStore& m_secrets;
};
