// The exports' save dialog: it opens on the filter the profile remembers (the contour export's
// ISOFileType, the base map's BaseMapFileType), hands back the name written and remembers its
// type, and leaves the remembered filter alone on cancel; the merge command's output type is
// the type chosen, or the one the typed extension offers.
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/export_choosers.h"
#include "export/polish_mp.h"

#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

//! Scripted prompts that also record the filters each save dialog was shown with.
class FilterRecordingPrompts : public platform::ScriptedPrompts {
public:
    bool SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                        const QStringList& filters, const QString& initialPath = QString(),
                        const NameRefusal& refuse = {}) override {
        m_filters << filters.value(*filterIndex - 1);
        return ScriptedPrompts::SaveFileOfType(path, filterIndex, title, filters, initialPath,
                                               refuse);
    }
    QStringList m_filters;
};

const QString kSection = QString::fromLatin1(platform::kProgramSection);

} // namespace

TEST(ExportChoosers, FilterEntriesAndTheEntryOfAName) {
    const QStringList entries =
        exporting::FilterEntries(QString::fromLatin1(contourexport::kSaveFilter));
    ASSERT_EQ(entries.size(), 2);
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
        const char* opensOn; // the entry shown first
        const char* chosen;  // empty: cancel
        const char* written; // the name handed on
        int storedAfter;
    };
    const Case cases[] = {
        {contourexport::kFileTypeKey, -1, "Selvang ST (*.st)", "lake.gpx", "lake.gpx", 2},
        {contourexport::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "lake.St", "lake.St", 1},
        {contourexport::kFileTypeKey, 5, "Selvang ST (*.st)", "lake.kml", "lake.kml.st", 1},
        {contourexport::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "lake", "lake.gpx", 2},
        {contourexport::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "", "", 2},
        {basemap::kFileTypeKey, -1, "Selvang ST (*.st)", "shore.shp", "shore.shp", 6},
        {basemap::kFileTypeKey, 3, "Google Earth (*.kml)", "shore.gpx", "shore.gpx", 2},
        {basemap::kFileTypeKey, 8, "Polish MP (*.mp)", "shore.dxf", "shore.dxf", 7},
        {basemap::kFileTypeKey, 8, "Polish MP (*.mp)", "shore", "shore.mp", 8},
        {basemap::kFileTypeKey, 9, "Selvang ST (*.st)", "shore.lcm", "shore.lcm.st", 1},
        {basemap::kFileTypeKey, 2, "GPS eXchange format (*.gpx)", "shore.st", "shore.st", 1},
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
        if (path) {
            EXPECT_EQ(*path, dir.file(QString::fromLatin1(c.written)));
        }
        ASSERT_EQ(prompts.m_filters.size(), 1);
        EXPECT_TRUE(prompts.m_filters[0].startsWith(QString::fromLatin1(c.opensOn)));
        EXPECT_EQ(prompts.ChooserTitles(),
                  QStringList{QStringLiteral("Select output format and file name")});
        EXPECT_EQ(profile.GetProfileInt(kSection, key, -1), c.storedAfter);
    }
}

// The merge writes MP files only: its chooser opens on that type and refuses a name of the
// lcm map type before asking about replacing a file that would not be written.
TEST(ExportChoosers, MergedMapTypeFollowsTheChosenName) {
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.file("old.lcm"), {'o', 'l', 'd'});
    struct Case {
        int type;           // the entry chosen, 0: the one the chooser opens on
        const char* chosen;
        const char* path;   // as handed on, empty: refused
    };
    for (const Case& c :
         {Case{0, "out.mp", "out.mp"}, Case{0, "out.MP", "out.MP"}, Case{0, "out", "out.mp"},
          Case{0, "out.", "out.mp"}, Case{0, "out.txt", "out.txt.mp"}, Case{1, "out.mp", "out.mp"},
          Case{1, "out", ""}, Case{0, "out.lcm", ""}, Case{2, "old.LCM", ""},
          Case{0, "old.lcm", ""}}) {
        SCOPED_TRACE(c.chosen);
        platform::ScriptedPrompts prompts;
        prompts.QueuePath(dir.file(QString::fromLatin1(c.chosen)));
        if (c.type) prompts.QueueFilterIndex(c.type);
        // Any question would be answered Yes: a file asked about would be replaced.
        prompts.SetWhileShown(
            [&prompts](const platform::ScriptedPrompts::Shown&) { prompts.QueueAnswer(platform::IDYES); });
        const auto output = polishmp::AskOutputMap(prompts);
        ASSERT_EQ(prompts.FilterIndexesShown(), std::vector<int>{2});
        if (!*c.path) {
            EXPECT_FALSE(output);
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.Messages()[0].text, QString::fromLatin1(polishmp::kLcmNotSupported));
            continue;
        }
        ASSERT_TRUE(output);
        EXPECT_EQ(output->first, dir.file(QString::fromLatin1(c.path)));
        EXPECT_EQ(output->second, 2);
        EXPECT_TRUE(prompts.Messages().empty());
    }
    platform::ScriptedPrompts cancelled;
    EXPECT_FALSE(polishmp::AskOutputMap(cancelled));
    EXPECT_FALSE(polishmp::AskMpFiles(cancelled));
}
