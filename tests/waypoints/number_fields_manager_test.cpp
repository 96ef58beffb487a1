// The Waypoint Manager's number fields, in English and German: the minutes of latitude and
// longitude and the depth read a decimal comma or point whole, show the interface's decimal
// sign, and a text that is no number is refused with a message and the waypoint file untouched.
#include "waypoints/waypoint_manager_dialog.h"
#include "waypoints/waypoints.h"

#include "platform/folders.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Language;

// Looks a line edit up by object name and throws that name when there is none, so a missing field
// fails the test with a readable cause instead of dereferencing null. The reference belongs to the
// dialog and must not outlive it.
QLineEdit& ManagerField(QWidget& dialog, const char* name) {
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!field) throw std::runtime_error(name);
    return *field;
}

// Gives each test a store with one waypoint, already saved in a temporary folder, under the
// interface language of the test parameter.
class ManagerNumberFields : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // half-built fixture.
        ASSERT_TRUE(m_language.Ready());
        ASSERT_TRUE(m_dir.isValid());
        const QString data = m_dir.file(QStringLiteral("data")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(data));
        platform::SetDataFolder(data);
        m_store.m_storePath = data + QStringLiteral("kvrwptv2.kwp");
        // The text line and the parsed position must describe the same waypoint at the same index,
        // so the position is parsed from the line just added.
        m_store.m_lines << QStringLiteral("Reef, 57.500000, 11.000000, 4.00, 1, 3, 7");
        m_store.m_positions.Add(CWaypoints::ParseLine(m_store.m_lines.back()));
        // 1000 lies outside the range of real latitudes, so no reference can coincide with the
        // waypoint.
        for (CKvrData& ref : m_store.m_distanceRefs) ref.lat = 1000.0;
        m_store.m_host = &m_host;
        ASSERT_TRUE(m_store.SaveFile());
    }
    QString Lang(const char* english, const char* german) const {
        return testsupport::InLanguage(GetParam(), english, german);
    }
    // A file that cannot be opened yields empty bytes; FileLine() then finds no waypoint and
    // returns a null string, which matches none of the expected lines.
    QByteArray FileBytes() const {
        QFile file(m_store.m_storePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    //! The waypoint's line of the file.
    QString FileLine() const {
        for (const QByteArray& line : FileBytes().split('\n'))
            if (line.startsWith("Reef")) return QString::fromLatin1(line.trimmed());
        return QString();
    }
    //! Opens the manager on the one waypoint, types `text` into `field`, and saves.
    void TypeAndSave(const char* field, const QString& text) {
        // A fresh dialog for each call, so the fields are filled from the store and not left over
        // from the previous case.
        CWaypointManagerDialog dialog(m_store, m_host, 96);
        QTreeWidget* list = dialog.List();
        list->topLevelItem(0)->setSelected(true);
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        // These checks need the waypoint as SetUp() stored it: 57.5 degrees shows as 57 30.000,
        // and a depth of 4 m as 4 / 0.3048 = 13.12 ft when the store is not metric.
        EXPECT_EQ(ManagerField(dialog, "latitude").text(), Lang("N 57 30.000", "N 57 30,000"));
        EXPECT_EQ(ManagerField(dialog, "longitude").text(), Lang("E011 00.000", "E011 00,000"));
        EXPECT_EQ(ManagerField(dialog, "depth").text(),
                  m_store.m_metricDistance ? Lang("4.00", "4,00") : Lang("13.12", "13,12"));
        QLineEdit& edit = ManagerField(dialog, field);
        edit.setText(text);
        // setText() does not emit textEdited, which Qt reserves for typing by the user, so the
        // signal is sent by hand.
        emit edit.textEdited(text);
        dialog.findChild<QPushButton*>(QStringLiteral("Save"))->click();
    }

    // Declaration order matters: m_host takes its path from m_dir, and m_store, which holds a
    // pointer to m_host, is destroyed before it.
    testsupport::InterfaceLanguage m_language{GetParam()};
    testsupport::TempDir m_dir;
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("profile.ini"))};
    CWaypoints m_store;
};

} // namespace

TEST_P(ManagerNumberFields, EachFieldReadsTheNumberTypedOrRefusesWithTheFileUntouched) {
    // Minutes are divided by 60: 55,5 gives 57 + 0.925 = 57.925, and S makes it negative. A second
    // separator is refused, so 1.000,5 is not read as a thousand. The depth rows expect metres.
    const struct {
        const char* field;
        const char* text;
        const char* fileLine; // nullptr: refused
        const char* message;
    } cases[] = {
        {"latitude", "N 57 55,5", "Reef, 57.925000, 11.000000, 4.00, 1, 3, 7", nullptr},
        {"latitude", "N 57 55.5", "Reef, 57.925000, 11.000000, 4.00, 1, 3, 7", nullptr},
        {"latitude", " S 57 55,5 ", "Reef, -57.925000, 11.000000, 4.00, 1, 3, 7", nullptr},
        {"latitude", "N57 1,5", "Reef, 57.025000, 11.000000, 4.00, 1, 3, 7", nullptr},
        {"latitude", "N 57 abc", nullptr, "latitude"},
        {"latitude", "N 57 ", nullptr, "latitude"},
        {"latitude", "N 57 1,2,5", nullptr, "latitude"},
        {"latitude", "N 57 1.000,5", nullptr, "latitude"},
        {"longitude", "E011 9,75", "Reef, 57.500000, 11.162500, 4.00, 1, 3, 7", nullptr},
        {"longitude", "E011 9.75", "Reef, 57.500000, 11.162500, 4.00, 1, 3, 7", nullptr},
        {"longitude", "E011 9,7x", nullptr, "longitude"},
        {"depth", "1,5", "Reef, 57.500000, 11.000000, 1.50, 1, 3, 7", nullptr},
        {"depth", "1.5", "Reef, 57.500000, 11.000000, 1.50, 1, 3, 7", nullptr},
        {"depth", " 1,5 ", "Reef, 57.500000, 11.000000, 1.50, 1, 3, 7", nullptr},
        {"depth", "abc", nullptr, "depth"},
        {"depth", "", nullptr, "depth"},
        {"depth", "1,2,5", nullptr, "depth"},
        {"depth", "1.000,5", nullptr, "depth"},
    };
    const QByteArray before = FileBytes();
    const CKvrData kept = m_store.m_positions[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        // Restores line, position and file together, since an accepted case changes them; the file
        // then equals `before` again.
        m_store.m_lines[0] = QStringLiteral("Reef, 57.500000, 11.000000, 4.00, 1, 3, 7");
        m_store.m_positions.SetAt(0, kept);
        ASSERT_TRUE(m_store.SaveFile());
        // The host keeps its messages across cases, so each case counts from here.
        const std::size_t shown = m_host.m_prompts.Messages().size();
        TypeAndSave(c.field, QString::fromLatin1(c.text));
        const auto& messages = m_host.m_prompts.Messages();
        if (c.fileLine) {
            EXPECT_EQ(messages.size(), shown);
            EXPECT_EQ(FileLine(), QString::fromLatin1(c.fileLine));
            continue;
        }
        // Fatal, because back() below needs at least one message.
        ASSERT_EQ(messages.size(), shown + 1);
        const std::string field = c.message;
        const QString expected =
            field == "latitude"    ? Lang("Please check Latitude format",
                                          "Bitte prüfen Sie das Format der Breite.")
            : field == "longitude" ? Lang("Please check Longitude format",
                                          "Bitte prüfen Sie das Format der Länge.")
                                   : Lang("Depth: please enter a number, such as 1.5.",
                                          "Tiefe: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5.");
        EXPECT_EQ(messages.back().text, expected);
        EXPECT_EQ(FileBytes(), before);
        // A refusal must leave the position in memory unchanged too, not just the file.
        EXPECT_EQ(m_store.m_positions[0].lat, kept.lat);
        EXPECT_EQ(m_store.m_positions[0].depth, kept.depth);
    }
}

TEST_P(ManagerNumberFields, DepthInFeetReadsTheFraction) {
    m_store.m_metricDistance = 0;
    TypeAndSave("depth", QStringLiteral("1,5"));
    // 1.5 ft is 0.4572 m: memory keeps the full value, while the file line rounds it to 0.46.
    EXPECT_NEAR(m_store.m_positions[0].depth, 1.5 * 0.3048, 1e-9);
    EXPECT_EQ(FileLine(), QStringLiteral("Reef, 57.500000, 11.000000, 0.46, 1, 3, 7"));
}

// The lambda supplies the test name suffix, which must be unique and made of characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ManagerNumberFields,
                         ::testing::Values(Language::English, Language::German),
                         [](const auto& info) { return testsupport::LanguageName(info.param); });
