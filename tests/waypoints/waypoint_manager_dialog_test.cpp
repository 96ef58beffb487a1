// The "Waypoint Manager" dialog over the store's rules: its controls show the store, typing and
// buttons reach the handlers, Map here and the close box end it, the Project dialog's offsets.
#include "waypoints/project_wpt_dialog.h"
#include "waypoints/waypoint_manager_dialog.h"
#include "waypoints/waypoints.h"

#include "platform/folders.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Looks a control up by its object name, at any depth below the parent. Throwing on a miss lets
// callers bind a reference without a null check.
template <class T>
T& Child(QWidget& parent, const char* name) {
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    if (!w) throw std::runtime_error(name);
    return *w;
}

QRadioButton* Radio(QWidget& parent, const QString& text) {
    for (QRadioButton* r : parent.findChildren<QRadioButton*>())
        if (r->text() == text) return r;
    return nullptr;
}

class ManagerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString data = m_dir.file(QStringLiteral("data")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(data));
        platform::SetDataFolder(data);
        m_store.m_storePath = data + QStringLiteral("kvrwptv2.kwp");
        for (const char* line : {"Reef, 57.500000, 11.000000, 4.00, 1, 3, 7",
                                 "Bay, 57.600000, 11.100000, 2.00, 0, 3, 0"}) {
            m_store.m_lines << QString::fromLatin1(line);
            // Line and position go in together, so index i names the same waypoint in both lists:
            // Reef is 0 and Bay is 1.
            m_store.m_positions.Add(CWaypoints::ParseLine(m_store.m_lines.back()));
        }
        // 1000 is no possible latitude, so no distance reference counts as a position; the first
        // test relies on this for "NA" in the Distance column and for the "< not set >" label.
        for (CKvrData& ref : m_store.m_distanceRefs) ref.lat = 1000.0;
        m_store.m_host = &m_host;
    }

    // m_host's initializer calls m_dir.file(), and members are built in declaration order, so
    // m_dir has to stay ahead of it. m_store comes last and is destroyed first, while the host it
    // points to still exists.
    testsupport::TempDir m_dir;
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("profile.ini"))};
    CWaypoints m_store;
};

TEST_F(ManagerDialogTest, ControlsShowTheStoreAndReachItsHandlers) {
    CWaypointManagerDialog dialog(m_store, m_host, 96);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Waypoint Manager"));
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(6), QStringLiteral("Distance"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Bay")); // sorted by name
    // Sorting separates row from store index, so the item carries its index: Bay is in row 0 but
    // second in the store, hence 1.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    // 57.5 degrees is 57 degrees and 0.5 * 60 = 30 minutes.
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("N 57 30.000"));
    EXPECT_EQ(list->topLevelItem(1)->text(4), QStringLiteral("I"));
    EXPECT_EQ(list->topLevelItem(1)->text(6), QStringLiteral("NA"));
    ASSERT_NE(Radio(dialog, QStringLiteral("Current position")), nullptr);
    EXPECT_FALSE(Radio(dialog, QStringLiteral("Current position"))->isEnabled());
    EXPECT_FALSE(Radio(dialog, QStringLiteral("Map center"))->isEnabled());
    EXPECT_TRUE(Radio(dialog, QStringLiteral("Wpt: < not set >"))->isChecked());

    // A double click loads the row; typing marks it changed; Save stores it.
    list->topLevelItem(1)->setSelected(true);
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    auto& name = Child<QLineEdit>(dialog, "name");
    EXPECT_EQ(name.text(), QStringLiteral("Reef"));
    name.setText(QStringLiteral("Rock"));
    // QLineEdit emits textEdited for user input only, not for setText(), so the typing is
    // signalled by hand.
    emit name.textEdited(name.text());
    EXPECT_EQ(m_store.m_changed, 1);
    Child<QPushButton>(dialog, "Save").click();
    // Reef's store index is 0 while its row is 1. Rock also sorts after Bay, so the row stays the
    // same after the rename.
    EXPECT_EQ(m_store.Name(0), QStringLiteral("Rock"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Rock"));

    // Map here with the row selected ends the dialog with the go-to request.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    Child<QPushButton>(dialog, "Map here...").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_store.m_gotoRequest, 1);
    EXPECT_EQ(m_store.m_gotoName, QStringLiteral("Bay"));
}

// A long name (or a longer German distance) shows whole: the list's columns grow to their texts.
TEST_F(ManagerDialogTest, TheCloseBoxDoesWhatEscapeDoesAsksNothingWritesNothing) {
    // Both passes share the host and this path, so a message or file left by the first would fail
    // the second too.
    const QString profile = m_host.m_profile.FilePath();
    m_store.m_style = 2;
    m_store.m_iconSelection = 9;
    for (const bool closeBox : {false, true}) {
        CWaypointManagerDialog dialog(m_store, m_host, 96);
        dialog.show();
        // Stands in for an unsaved edit of a loaded row, set directly instead of typed, so that a
        // question about saving would have a reason to appear.
        m_store.m_changed = 1;
        m_store.m_row = 0;
        if (closeBox)
            dialog.close();
        else
            dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << closeBox;
        EXPECT_TRUE(m_host.m_prompts.Messages().empty()) << closeBox;
        EXPECT_FALSE(QFileInfo::exists(profile)) << closeBox;
    }
}

TEST_F(ManagerDialogTest, ColumnsShowTheirWholeTexts) {
    const QString line = QStringLiteral("Northern reef by the old ferry pier, 57.7, 11.2, 2.0, 0, 3, 0");
    m_store.m_lines << line;
    m_store.m_positions.Add(CWaypoints::ParseLine(line));
    CWaypointManagerDialog dialog(m_store, m_host, 96);
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // QTreeWidget has sizeHintForColumn() as protected, while QAbstractItemView has it public. The
    // cast opens it, and the virtual call still measures with the tree's own version.
    for (int c = 0; c < list->columnCount(); ++c)
        EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << c;
}

TEST_F(ManagerDialogTest, RunnerShowsTheDialogThroughTheHost) {
    m_store.m_managerRunner = &RunWaypointManagerDialog;
    // Takes the place of the modal run: it records the call and answers Rejected at once, so no
    // event loop waits for a user.
    struct Host : ScriptedManagerHost {
        using ScriptedManagerHost::ScriptedManagerHost;
        int RunDialog(QDialog& dialog) override {
            ++runs;
            title = dialog.windowTitle();
            return QDialog::Rejected;
        }
        int runs = 0;
        QString title;
    } host(m_dir.file(QStringLiteral("p2.ini")));
    // Run with a host other than the fixture's, so that the last check can tell a restored m_host
    // from one left pointing at this local object.
    m_store.RunManager(host);
    EXPECT_EQ(host.runs, 1);
    EXPECT_EQ(host.title, QStringLiteral("Waypoint Manager"));
    EXPECT_FALSE(m_store.m_projectDialog); // the sub-dialogs go with the dialog
    EXPECT_EQ(m_store.m_host, &m_host);    // the host before the run is back
}

TEST(ProjectWptDialog, OkTakesIntegerOffsetsCancelKeepsThem) {
    CProjectWpt data;
    data.m_caption = CProjectWpt::Caption(QStringLiteral("Reef"));
    // The callback stands where the modal loop would: it works the controls, then hands back the
    // dialog's result code, from which the run's true or false follows.
    const bool ok = RunProjectWptDialog(data, nullptr, [](QDialog& d) {
        Child<QLineEdit>(d, "north").setText(QStringLiteral("-250"));
        Child<QLineEdit>(d, "east").setText(QStringLiteral("1200"));
        Child<QPushButton>(d, "ok").click();
        return d.result();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(data.m_north, -250);
    EXPECT_EQ(data.m_east, 1200);

    platform::ScriptedPrompts prompts;
    platform::Prompts::SetDefault(&prompts);
    const bool cancelled = RunProjectWptDialog(data, nullptr, [](QDialog& d) {
        Child<QLineEdit>(d, "north").setText(QStringLiteral("12x"));
        Child<QPushButton>(d, "ok").click(); // refused, the dialog stays
        EXPECT_EQ(d.result(), 0);
        Child<QPushButton>(d, "cancel").click();
        return d.result();
    });
    // Reset before the checks: an ASSERT that returns early would otherwise leave the process-wide
    // default pointing at a destroyed local.
    platform::Prompts::SetDefault(nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(data.m_north, -250);
    ASSERT_FALSE(prompts.Messages().empty());
    // The message names the field, whose offsets are whole metres.
    EXPECT_EQ(prompts.Messages().back().text,
              QStringLiteral("North (Y): please enter a whole number, such as 2."));
}

} // namespace
