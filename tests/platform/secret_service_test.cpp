// The Secret Service store in a private session bus with its own keyring: what the store keeps,
// secret-tool finds; without a session bus the program keeps its in-memory store.
#include "platform/secret_service.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kChildVariable = "MAREVO_SECRET_SERVICE_CHILD";
const char* const kKey = "Marevo community account digest";
const char* const kDigest = "0F3A9C1B2D4E5F60718293A4B5C6D7E8F9012345";

// The steps run inside the private session: store through our code, read back through it.
int ChildSteps() {
    auto store = platform::OpenSecretService();
    if (!store) return 10;
    if (!store->Store(kKey, kDigest)) return 11;
    if (store->Lookup(kKey) != std::string(kDigest)) return 12;
    if (!store->Store(kKey, std::string(kDigest) + "X")) return 13; // replaces, not adds
    if (store->Lookup(kKey) != std::string(kDigest) + "X") return 14;
    store->Remove(kKey);
    if (store->Lookup(kKey)) return 15;
    if (!store->Store(kKey, kDigest)) return 16;
    if (!platform::UseSecretServiceWhenPresent()) return 17;
    if (platform::AppSecretStore().Lookup(kKey) != std::string(kDigest)) return 18;
    return 0;
}

} // namespace

TEST(SecretService, StoresTheDigestWhereSecretToolFindsIt) {
    if (std::getenv(kChildVariable)) {
        // Run inside the private session started below.
        const int step = ChildSteps();
        EXPECT_EQ(step, 0);
        return;
    }
    for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed; the Secret Service cannot be tried";

    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert(kChildVariable, "1");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    p.setProcessEnvironment(env);
    // The keyring is created and unlocked with a test password; then this test runs again
    // inside the session, and secret-tool looks the digest up there.
    const QString script = QStringLiteral(
        "printf test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null "
        "2>&1 || exit 3; \"$0\" --gtest_filter=SecretService.StoresTheDigestWhereSecretToolFindsIt "
        ">child.log 2>&1 || { cat child.log; exit 4; }; echo; printf 'FOUND='; secret-tool "
        "lookup key '%1'").arg(kKey);
    p.setWorkingDirectory(home.path());
    p.start(QStringLiteral("dbus-run-session"),
            QStringList{"--", "sh", "-c", script, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() == 3) GTEST_SKIP() << "gnome-keyring-daemon did not start a Secret Service";
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().constData();
    EXPECT_TRUE(out.endsWith(QStringLiteral("FOUND=") + kDigest)) << out.toStdString();
}

TEST(SecretService, WithoutASessionBusTheMemoryStoreStays) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "run in the parent only";
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(platform::OpenSecretService(), nullptr);
    platform::AppSecretStore().Store("k", "v");
    EXPECT_EQ(platform::AppSecretStore().Lookup("k"), std::string("v"));
    platform::AppSecretStore().Remove("k");
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}
