// Replays every committed seed input (corpus/<target>/) and every saved finding
// (regressions/<target>/) through its fuzz target, under the sanitizers of the test build.
// A target that crashes, trips a sanitizer or breaks its own checks fails the test run.
#include "fuzz_target.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>
#include <string>

namespace fuzz {
namespace {

// Built on first call, so a registration that runs during static initialization of another source
// file finds the map constructed, whatever the order of those files.
std::map<std::string, Entry>& Targets() {
    static std::map<std::string, Entry> targets;
    return targets;
}

QString FuzzDir() {
    return QStringLiteral(MAREVO_FUZZ_DIR);
}

QStringList InputsOf(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    // A folder that does not exist lists as empty, so a target without saved findings replays its
    // seeds alone.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

// The constant result lets a call initialize a variable at namespace scope; a second registration
// under the same name replaces the first.
bool RegisterTarget(const char* name, Entry entry) {
    Targets()[name] = entry;
    return true;
}

namespace {

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Targets()) names.push_back(name);
    return names;
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, EverySeedAndRegressionInputRunsCleanly) {
    const Entry entry = Targets().at(GetParam());
    const QString name = QString::fromStdString(GetParam());
    const QStringList seeds = InputsOf(FuzzDir() + QStringLiteral("/corpus/") + name);
    EXPECT_GE(seeds.size(), 2) << "a few seed inputs for " << GetParam();
    for (const QString& path :
         seeds + InputsOf(FuzzDir() + QStringLiteral("/regressions/") + name)) {
        QFile file(path);
        // Unlike the seed count check, an unreadable file ends this target's replay at once,
        // leaving its later inputs unrun.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.constData()),
                        static_cast<size_t>(bytes.size())),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // target names must keep to them; the map keys already make them
                             // unique.
                             return info.param;
                         });

// The replay looks folders up by target name, so inputs in a folder no target is named after would
// be skipped silently. The minimum count catches targets missing from the test binary, which would
// otherwise only shorten the run.
TEST(Replay, EveryCorpusFolderBelongsToATarget) {
    EXPECT_GE(Targets().size(), 20u);
    for (const char* kind : {"corpus", "regressions"}) {
        const QDir dir(FuzzDir() + QLatin1Char('/') + QLatin1String(kind));
        for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            EXPECT_TRUE(Targets().count(folder.toStdString()))
                << kind << "/" << folder.toStdString();
    }
}

} // namespace
} // namespace fuzz
