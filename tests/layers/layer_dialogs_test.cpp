// The chart-card layer's dialogs: members through the controls and back, Browse, and the depth
// unit question's close box.
#include "layers/bv_path_selector_dialog.h"

#include "platform/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Drives the two dialogs without a user: each test sets members, shows the dialog, works its
// controls and checks what the members or controls hold afterwards. Controls are found by object
// name, which is the control's number as text. Path prompts are answered from a ScriptedPrompts
// queue, so an answer has to be queued before the browse that uses it.
template <class W>
W* Control(QDialog& dialog, const char* id) {
    // A missing control gives null; the check records the failure with the id but does not stop
    // the test.
    W* w = dialog.findChild<W*>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

TEST(LayerDialogs, PathSelectorMembersRoundTripThroughTheControls) {
    platform::ScriptedPrompts prompts;
    const chartlayer::PathSettings cases[] = {
        {"/maps/world", "/maps/local", 3, 9, 1, 1, 3, 1},
        {"", "", 0, 0, 0, 0, 0, 0},
    };
    for (const chartlayer::PathSettings& values : cases) {
        CBVPathSelector dialog(prompts);
        dialog.SetValues(values);
        dialog.show();
        EXPECT_EQ(Control<QLineEdit>(dialog, "2045")->text(), values.worldMapPath);
        // The list counts from one: a stored 0 shows as "1".
        EXPECT_EQ(Control<QComboBox>(dialog, "2051")->currentText(),
                  QString::number(values.depthColors + 1));
        EXPECT_EQ(Control<QRadioButton>(dialog, "2001")->isChecked(), values.cardMode == 1);
        EXPECT_EQ(Control<QCheckBox>(dialog, "2068")->isChecked(), values.imgLowColour == 1);
        // Scrambled members come back from the controls on OK; the carried value stays.
        dialog.SetValues({"x", "y", values.shoreExtZoom, 5, 1 - values.cardMode, 0, 2, 0});
        // The controls still show the first values, so accept() has to overwrite the scrambled
        // members with them; "x" would remain if it did not read the path back.
        dialog.accept();
        EXPECT_EQ(dialog.Values(), values);
    }
}

TEST(LayerDialogs, PathSelectorTextsAndBrowse) {
    platform::ScriptedPrompts prompts;
    CBVPathSelector dialog(prompts);
    dialog.SetValues({"/old/world", "/old/local", 2, 1, 0, 0, 0, 0});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Brevanta map data");
    auto* spacing = Control<QComboBox>(dialog, "2065");
    ASSERT_EQ(spacing->count(), 4);
    EXPECT_EQ(spacing->itemText(0), "Default, shallow water");
    EXPECT_EQ(spacing->itemText(3), "Fixed (3m/10ft)");
    EXPECT_EQ(Control<QCheckBox>(dialog, "2061")->text(), "Use land color background tiles");

    prompts.QueuePath("/new/world");
    dialog.OnBrowse(2047);
    prompts.QueuePath(QString()); // cancelled
    // The empty answer must leave the local path in 2046 alone, while the first browse, 2047,
    // replaced the world path in 2045.
    dialog.OnBrowse(2048);
    EXPECT_EQ(Control<QLineEdit>(dialog, "2045")->text(), "/new/world");
    EXPECT_EQ(Control<QLineEdit>(dialog, "2046")->text(), "/old/local");
}

TEST(LayerDialogs, DepthUnitKeepsTheChosenRadioWhenClosedByTheCloseBox) {
    for (const int chosen : {0, 1}) {
        CBVDptUnitSelector dialog;
        // Starting from the opposite unit proves that closing stores the change: for chosen 0 the
        // dialog opens with unit 1 and 2012 checked, then 2006 is picked and m_unit must end as 0.
        dialog.m_unit = 1 - chosen;
        dialog.show();
        EXPECT_EQ(Control<QRadioButton>(dialog, "2012")->isChecked(), chosen == 0);
        Control<QRadioButton>(dialog, chosen ? "2012" : "2006")->setChecked(true);
        EXPECT_TRUE(dialog.close());
        EXPECT_EQ(dialog.m_unit, chosen);
    }
    // The same choice has to be stored when the dialog ends through accept().
    CBVDptUnitSelector dialog;
    dialog.show();
    Control<QRadioButton>(dialog, "2012")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.m_unit, 1);
}

} // namespace
