#include "app/chart_index.h"
#include "app/chart_index_manager_dialog.h"
#include "app/quick_edit_dialog.h"
#include "chart_test_files.h"
#include "dialog_controls.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(QuickEditDialogTest, ShowsItsTextsAndEndsWithTheChosenAction) {
    CQuickEdit q;
    q.m_editFile = 1;
    q.m_showRemove = 0;
    q.m_foundText = "Clicked point (depth 2.0m) found in:";
    q.m_fileText = "Open file (/x/y.mvd)";
    QuickEditDialog dialog(q);
    EXPECT_EQ(dialog.windowTitle(), "Data point tracer");
    EXPECT_EQ(Control<QLabel>(dialog, "FoundText").text(), q.m_foundText);
    EXPECT_EQ(Control<QLabel>(dialog, "FileText").text(), q.m_fileText);
    EXPECT_EQ(Control<QPushButton>(dialog, "OpenFile").text(), "Edit file");
    EXPECT_EQ(dialog.findChild<QPushButton*>("RemoveFromIndex"), nullptr);

    q.m_editFile = 0;
    q.m_showRemove = 1;
    QuickEditDialog indexed(q);
    EXPECT_EQ(Control<QPushButton>(indexed, "OpenFile").text(), "Open file");
    QTimer::singleShot(0, [&] { Control<QPushButton>(indexed, "RemoveFromIndex").click(); });
    EXPECT_EQ(indexed.exec(), CQuickEdit::kRemoveFromIndex);
}

// Delete point takes a sounding out of a file on disk, with no undo: Enter keeps it, wherever
// the tracer is asked from (an indexed sounding with Remove file from CFI, the document's own).
TEST(QuickEditDialogTest, EnterKeepsThePointAndTheFile) {
    for (const int showRemove : {1, 0}) {
        SCOPED_TRACE(showRemove);
        CQuickEdit q;
        q.m_showRemove = showRemove;
        QuickEditDialog dialog(q);
        dialog.show();
        QApplication::processEvents();
        EXPECT_FALSE(Control<QPushButton>(dialog, "DeletePoint").isDefault());
        EXPECT_TRUE(Control<QPushButton>(dialog, "Cancel").isDefault());
        QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), CQuickEdit::kCancel);
    }
}

TEST(ChartIndexManagerDialogTest, ShowsTheModesButtonsAndRemovesTheSelectedLines) {
    testsupport::TempDir tmp;
    platform::ScriptedPrompts prompts;
    CDataBase db;
    db.SetPrompts(&prompts);
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files.append(tmp.file(QString("f%1.mvd").arg(i)));
        testfiles::WriteMvd(files.back(), testfiles::Soundings(2 + i));
    }
    const QString index = tmp.file("i.mvi");
    for (const QString& f : files) ASSERT_TRUE(db.AddFileToIndex(index, f));
    db.m_activePath = index;
    db.m_openActive = 1;

    ChartIndexManagerDialog dialog(db);
    EXPECT_EQ(dialog.windowTitle(), "Chart File Index Manager");
    EXPECT_EQ(Control<QLineEdit>(dialog, "IndexName").text(), index);
    EXPECT_TRUE(Control<QPushButton>(dialog, "MoveUp").isHidden());
    EXPECT_FALSE(Control<QPushButton>(dialog, "OpenDefault").isHidden());
    auto& list = Control<QListWidget>(dialog, "FileList");
    ASSERT_EQ(list.count(), 3);
    list.item(0)->setSelected(true);
    list.item(2)->setSelected(true);
    Control<QPushButton>(dialog, "Remove").click();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), files[1]);
    EXPECT_EQ(db.m_editExtents[0].quality, 3);

    CDataBase fv;
    fv.m_isChartIndex = 0;
    ChartIndexManagerDialog fvDialog(fv);
    EXPECT_EQ(fvDialog.windowTitle(), "FV File Index Manager");
    EXPECT_FALSE(Control<QPushButton>(fvDialog, "MoveUp").isHidden());
    EXPECT_TRUE(Control<QPushButton>(fvDialog, "OpenDefault").isHidden());
    EXPECT_TRUE(Control<QLineEdit>(fvDialog, "IndexName").text().isEmpty());
}

// Add File(s) with no index open names the buttons that open or make one: the buttons the
// manager shows in its mode, and none it hides (the FV manager has no Open Default).
TEST(ChartIndexManagerDialogTest, TheNoIndexMessageNamesOnlyTheButtonsTheManagerShows) {
    for (const int chart : {1, 0}) {
        SCOPED_TRACE(chart ? "chart" : "Flankview");
        platform::ScriptedPrompts prompts;
        CDataBase db;
        db.SetPrompts(&prompts);
        db.m_isChartIndex = chart;
        ChartIndexManagerDialog dialog(db);
        Control<QPushButton>(dialog, "AddFiles").click();
        ASSERT_EQ(prompts.Messages().size(), 1u);
        const QString message = prompts.Messages()[0].text;
        for (const char* name : {"New", "Open", "OpenDefault"}) {
            const QPushButton& button = Control<QPushButton>(dialog, name);
            const QString named = QLatin1Char(' ') + button.text();
            const bool saysIt = message.contains(named + QLatin1Char(',')) ||
                                message.contains(named + QLatin1Char(' '));
            EXPECT_EQ(saysIt, !button.isHidden()) << name << ": " << message.toStdString();
        }
    }
}

} // namespace
