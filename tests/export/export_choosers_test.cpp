// The exports' save dialog: it opens on the filter the profile remembers (the contour export's
// ISOFileType, the base map's BaseMapFileType), remembers the filter of the chosen name's
// extension, and leaves the remembered filter alone for other names and on cancel; the merge
// command's output type follows the chosen name.
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/export_choosers.h"
#include "export/polish_mp.h"

#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

//! Scripted prompts that also record the filter each save dialog was shown with.
class FilterRecordingPrompts : public platform::ScriptedPrompts {
public:
    bool SaveFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath = QString()) override {
        m_filters << filter;
        return ScriptedPrompts::SaveFile(path, title, filter, initialPath);
    }
    QStringList m_filters;
};

const QString kSection = QString::fromLatin1(platform::kProgramSection);

} // namespace

TEST(ExportChoosers, FilterEntriesAndTheEntryOfAName) {
    const QStringList entries =
        exporting::FilterEntries(QString::fromLatin1(contourexport::kSaveFilter));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(exporting::FiltersOpeningOn(entries, 2),
              QStringLiteral("GPS eXchange format (*.gpx);;Selvang ST (*.st)"));
    EXPECT_EQ(exporting::FiltersOpeningOn(entries, 5), entries.join(QStringLiteral(";;")));
    struct Case {
        const char* path;
        int index;
    };
    for (const Case& c : {Case{"/a/lake.st", 1}, Case{"/a/lake.GPX", 2}, Case{"/a/lake.kml", 0},
                          Case{"/a/lake", 0}, Case{"/a.gpx/lake", 0}, Case{"/a/lake.st.gpx", 2}})
        EXPECT_EQ(exporting::FilterIndexOfPath(entries, QString::fromLatin1(c.path)), c.index)
            << c.path;
}

TEST(ExportChoosers, TheSaveDialogsListEveryFormatTheirCommandWrites) {
    const QStringList contour =
        exporting::FilterEntries(QString::fromLatin1(contourexport::kSaveFilter));
    const QStringList shore = exporting::FilterEntries(QString::fromLatin1(basemap::kSaveFilter));
    // The first two stay as stored in ISOFileType and BaseMapFileType: 1 ST, 2 GPX.
    for (const QStringList* entries : {&contour, &shore}) {
        ASSERT_GE(entries->size(), 2);
        EXPECT_EQ((*entries)[0], QStringLiteral("Selvang ST (*.st)"));
        EXPECT_EQ((*entries)[1], QStringLiteral("GPS eXchange format (*.gpx)"));
    }
    for (const char* ext : {"st", "gpx", "kml", "plt", "usr", "dxf", "shp", "mp", "lcm", "txt"}) {
        SCOPED_TRACE(ext);
        const QString path = QStringLiteral("/x/lake.") + QString::fromLatin1(ext);
        EXPECT_EQ(exporting::FilterIndexOfPath(contour, path) > 0,
                  contourexport::FormatOfPath(path).has_value());
        // An LCM map is refused ("not supported, no output written"): no filter offers it.
        const std::optional<basemap::Format> format = basemap::FormatOfPath(path);
        EXPECT_EQ(exporting::FilterIndexOfPath(shore, path) > 0,
                  format.has_value() && *format != basemap::Format::Lcm);
    }
    EXPECT_EQ(shore.size(), 8); // one filter each, none twice
}

TEST(ExportChoosers, SaveDialogsOpenOnAndRememberTheirFilter) {
    struct Case {
        const char* key;
        int stored;          // -1: nothing stored
        const char* opensOn; // the first entry shown
        const char* chosen;  // empty: cancel
        int storedAfter;
    };
    const Case cases[] = {
        {contourexport::kFileTypeKey, -1, "Selvang ST (*.st)", "lake.gpx", 2},
        {contourexport::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "lake.St", 1},
        {contourexport::kFileTypeKey, 5, "Selvang ST (*.st)", "lake.kml", 5},
        {contourexport::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "", 2},
        {basemap::kFileTypeKey, -1, "Selvang ST (*.st)", "shore.shp", 6},
        {basemap::kFileTypeKey, 3, "Google Earth (*.kml)", "shore.gpx", 2},
        {basemap::kFileTypeKey, 8, "Polish MP (*.mp)", "shore.dxf", 7},
        {basemap::kFileTypeKey, 9, "Selvang ST (*.st)", "shore.lcm", 9},
        {basemap::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "shore.st", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.chosen);
        testsupport::TempDir dir;
        platform::Profile profile(dir.file(QStringLiteral("p.ini")));
        const QString key = QString::fromLatin1(c.key);
        if (c.stored >= 0) profile.WriteProfileInt(kSection, key, c.stored);
        FilterRecordingPrompts prompts;
        prompts.QueuePath(*c.chosen ? dir.file(QString::fromLatin1(c.chosen)) : QString());
        const bool contour = QString::fromLatin1(c.key) == contourexport::kFileTypeKey;
        const std::optional<QString> path = contour ? contourexport::AskOutputPath(prompts, profile)
                                                    : basemap::AskOutputPath(prompts, profile);
        EXPECT_EQ(path.has_value(), *c.chosen != 0);
        ASSERT_EQ(prompts.m_filters.size(), 1);
        EXPECT_TRUE(prompts.m_filters[0].startsWith(QString::fromLatin1(c.opensOn)));
        EXPECT_EQ(prompts.ChooserTitles(),
                  QStringList{QStringLiteral("Select output format and file name")});
        EXPECT_EQ(profile.GetProfileInt(kSection, key, -1), c.storedAfter);
    }
}

TEST(ExportChoosers, MergedMapTypeFollowsTheChosenName) {
    struct Case {
        const char* chosen;
        const char* path; // as handed on
        int type;         // 1 lcm map, 2 MP
    };
    for (const Case& c :
         {Case{"out.lcm", "out.lcm", 1}, Case{"out.LCM", "out.LCM", 1}, Case{"out.mp", "out.mp", 2},
          Case{"out", "out.lcm", 1}, Case{"out.txt", "out.txt", 2}}) {
        platform::ScriptedPrompts prompts;
        prompts.QueuePath(QStringLiteral("/m/") + QString::fromLatin1(c.chosen));
        const auto output = polishmp::AskOutputMap(prompts);
        ASSERT_TRUE(output) << c.chosen;
        EXPECT_EQ(output->first, QStringLiteral("/m/") + QString::fromLatin1(c.path));
        EXPECT_EQ(output->second, c.type) << c.chosen;
    }
    platform::ScriptedPrompts cancelled;
    EXPECT_FALSE(polishmp::AskOutputMap(cancelled));
    EXPECT_FALSE(polishmp::AskMpFiles(cancelled));
}
