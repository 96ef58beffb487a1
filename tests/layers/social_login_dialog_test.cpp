/*
 * Drives the sign-in dialog through its own widgets, over a profile in a temporary folder and a
 * secret store in memory. The first dialog types an account and accepts it. The second starts from
 * the same profile and store, so it knows only what the first one saved.
 */
#include "layers/social_login_dialog.h"

#include "layers/social_login.h"
#include "platform/profile.h"
#include "platform/secret_store.h"
#include "support/temp_dir.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::kProgramSection;

TEST(SocialLoginDialog, SignInFollowsTheFieldsAndAStoredDigestIsNotHashedAgain) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("Marevo.ini"));
    platform::MemorySecretStore secrets;
    QStringList opened;
    {
        CSLogin login(profile, secrets);
        CSLoginDialog dialog(login, [&](const QString& url) { opened << url; });
        EXPECT_EQ(dialog.windowTitle(), "Mapvessa - Login");
        EXPECT_FALSE(dialog.SignInButton()->isEnabled());
        dialog.EmailEdit()->insert(QStringLiteral("a@b.org"));
        dialog.PasswordEdit()->insert(QStringLiteral("123456"));
        EXPECT_FALSE(dialog.SignInButton()->isEnabled());
        // The seventh character tips the rule: 123456 leaves the button disabled, 1234567 enables
        // it.
        dialog.PasswordEdit()->insert(QStringLiteral("7"));
        EXPECT_TRUE(dialog.SignInButton()->isEnabled());
        dialog.EmailEdit()->clear();
        // The password still has seven characters here, so the at sign in first place is what
        // disables the button.
        dialog.EmailEdit()->insert(QStringLiteral("@b.org"));
        EXPECT_FALSE(dialog.SignInButton()->isEnabled());
        dialog.EmailEdit()->clear();
        dialog.EmailEdit()->insert(QStringLiteral("a@b.org"));
        dialog.OnLink(2072);
        dialog.OnLink(2075);
        dialog.SignInButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(login.m_digest, *CSLogin::ComputeDigest(QStringLiteral("1234567")));
    }
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith("/users/sign_up/"));
    EXPECT_TRUE(opened[1].endsWith("/users/password/new/"));

    // Reopened: the stored digest enables Sign In without typing, and pressing it stores the
    // same digest again.
    const auto before = secrets.Lookup(kSocialDigestSecret);
    // Without this stop, two empty lookups would compare equal below and the test would pass with
    // nothing stored.
    ASSERT_TRUE(before);
    CSLogin login(profile, secrets);
    CSLoginDialog dialog(login, {});
    EXPECT_EQ(dialog.EmailEdit()->text(), "a@b.org");
    EXPECT_TRUE(dialog.SignInButton()->isEnabled());
    dialog.SignInButton()->click();
    EXPECT_EQ(secrets.Lookup(kSocialDigestSecret), before);
    // The fallback text comes back only if the profile has no ZMP row.
    EXPECT_EQ(profile.GetProfileString(kProgramSection, "ZMP", "none"), "none");
}
