// The recent list of two running copies over one profile: each writes what it changed, so
// neither drops the files the other opened.
#include "app/recent_file_list.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace recentlisttest {

//! The list as the profile file holds it, one line for a readable failure.
std::string RecentOnDisk(const QString& ini) {
    platform::Profile reader(ini);
    CRecentFileList list(8);
    list.ReadList(reader);
    return list.Files().join(QLatin1Char(' ')).toStdString();
}

std::string Shown(const CRecentFileList& list) {
    return list.Files().join(QLatin1Char(' ')).toStdString();
}

} // namespace recentlisttest

using recentlisttest::RecentOnDisk;
using recentlisttest::Shown;

TEST(RecentFileList, TwoCopiesKeepEachOthersFilesAndRemovals) {
    testsupport::TempDir dir;
    const QString ini = dir.file(QStringLiteral("Marevo.ini"));
    {
        platform::Profile start(ini);
        CRecentFileList first(8);
        first.Add(QStringLiteral("/d/old.mvd"));
        first.Add(QStringLiteral("/d/gone.mvd"));
        first.WriteList(start);
    }
    platform::Profile profileA(ini);
    platform::Profile profileB(ini);
    CRecentFileList a(8);
    CRecentFileList b(8);
    a.ReadList(profileA);
    b.ReadList(profileB);

    // B opens a recording and writes its list; A, which read the list before, opens a chart,
    // drops an entry that would not open and writes its own list afterwards.
    b.Add(QStringLiteral("/d/B002.SON"));
    b.WriteList(profileB);
    a.Add(QStringLiteral("/d/chart.mvd"));
    a.Remove(a.Files().indexOf(QStringLiteral("/d/gone.mvd")));
    a.WriteList(profileA);

    const std::string merged = "/d/chart.mvd /d/B002.SON /d/old.mvd";
    EXPECT_EQ(RecentOnDisk(ini), merged);
    EXPECT_EQ(Shown(a), merged); // the menu shows the list as written

    // B writes again without a change of its own: A's chart and removal stay.
    b.WriteList(profileB);
    EXPECT_EQ(RecentOnDisk(ini), merged);
    EXPECT_EQ(Shown(b), merged);
}

TEST(RecentFileList, AFullListKeepsThisCopysLatestFirstAndDropsTheOldest) {
    testsupport::TempDir dir;
    const QString ini = dir.file(QStringLiteral("Marevo.ini"));
    platform::Profile profileA(ini);
    platform::Profile profileB(ini);
    CRecentFileList a(3);
    CRecentFileList b(3);
    b.Add(QStringLiteral("/b1"));
    b.Add(QStringLiteral("/b2"));
    b.Add(QStringLiteral("/b3"));
    b.WriteList(profileB);
    a.Add(QStringLiteral("/a1"));
    a.Add(QStringLiteral("/b1")); // opened in both: moves up
    a.WriteList(profileA);
    EXPECT_EQ(Shown(a), "/b1 /a1 /b3");
    EXPECT_EQ(RecentOnDisk(ini), Shown(a));
}
