// A file is open in one window at a time, and no writer replaces it behind that window's back:
// the application's one "same file" rule (a hard link is the file it links), Import/Convert
// asking the application which window holds its output, and Save As refusing a held file in
// the program's own chooser before the chooser asks whether to replace it.
#include "app/chart_test_files.h"
#include "app/frame_layout.h"
#include "app/kelvor_app.h"
#include "app/kelvor_edit_doc.h"
#include "app/main_frame.h"
#include "app/view_document.h"
#include "app/ui_language.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/qt_prompts.h"
#include "platform/same_file.h"
#include "support/temp_dir.h"
#include "app_shell_fixture.h"
#include "view/edit_view.h"
#include "view/edit_view_widget.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace frame;

namespace {

QByteArray HolderTestBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HolderShellTest : public AppShellTest {
protected:
    CMDIChildFrame* ChildOfKind(int kind) {
        const std::vector<CMDIChildFrame*> found = ChildrenOfKind(kind);
        return found.empty() ? nullptr : found.front();
    }
};

} // namespace

// A hard link reaches the file the chart window holds: opening it in an edit tab is refused
// with the message that names the chart window, as opening the file by its own name is.
TEST_F(HolderShellTest, AHardLinkToAHeldFileOpensNoSecondWindow) {
    const QString held = WriteChart("held.mvd", 5);
    const QString hard = m_dir.file("hard.mvd");
    ASSERT_EQ(::link(QFile::encodeName(held).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(Start({held}));
    const QString caption = theApp().m_chartDoc->GetTitle();
    theApp().OpenEditDocument(hard);
    Pump();
    EXPECT_TRUE(ChildrenOfKind(kToolbarEdit).empty());
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_prompts.Messages()[0].text.contains("\"" + caption + "\""))
        << m_prompts.Messages()[0].text.toStdString();
}

// Import/Convert from the chart window asks the application which window holds its output:
// an edit tab's file is named and left as it is, before the command asks anything.
TEST_F(HolderShellTest, ImportConvertLeavesTheFileOfAnEditTabAlone) {
    const QString out = WriteChart("line.mvd", 5);
    const QString txt = m_dir.file("line.txt");
    {
        QFile file(txt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("58.100000,12.100000,3.0\n58.100100,12.100000,3.0\n");
    }
    ASSERT_TRUE(Start());
    theApp().OpenEditDocument(out);
    Pump();
    auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
    ASSERT_NE(edit, nullptr);
    const QString caption = edit->View().GetDocument().GetTitle();
    const QByteArray before = HolderTestBytes(out);

    Frame().ActivateChild(ChildOfKind(kToolbarChart));
    Pump();
    const std::size_t said = m_prompts.Messages().size();
    m_prompts.QueueFiles({txt}, 8);
    for (int i = 0; i < 3; ++i) m_prompts.QueueAnswer(platform::IDYES);
    Frame().RouteCommand(575); // File > Import/Convert
    Pump();
    EXPECT_EQ(HolderTestBytes(out), before);
    ASSERT_EQ(m_prompts.Messages().size(), said + 1);
    const QString text = m_prompts.Messages().back().text;
    EXPECT_TRUE(text.startsWith(out + " is open in the window \"" + caption + "\""))
        << text.toStdString();
}

// Save As in the program's own chooser: a file another window holds is refused over the
// chooser before it asks whether to replace the existing file, and the chooser stays open for
// another name; nothing is written.
TEST_F(HolderShellTest, SaveAsRefusesAHeldFileBeforeTheChooserAsksToReplaceIt) {
    platform::Profile::SetDefaultPath(m_dir.file("dialogs.ini"));
    const QString held = WriteChart("held.mvd", 5);
    const QByteArray before = HolderTestBytes(held);
    platform::QtPrompts dialogs;
    CKelvorPCEditDoc doc;
    doc.SetPrompts(&dialogs);
    ASSERT_TRUE(doc.OnOpenDocument(WriteChart("mine.mvd", 3)));
    doc.SetFileHolder([&](const QString& path) {
        return platform::SameFile(path, held) ? QStringLiteral("Main: held.mvd") : QString();
    });
    doc.SetModifiedFlag(true);

    QStringList boxes;
    bool chosen = false, stayedOpen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            // No to a replace question, else OK: nothing is replaced either way.
            QAbstractButton* answer = box->button(QMessageBox::No);
            if (!answer) answer = box->button(QMessageBox::Ok);
            if (answer) answer->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!dialog->isVisible()) return;
            if (!chosen) {
                chosen = true;
                dialog->selectFile(held);
                // Accepted from an event of its own, so that this timer goes on answering the
                // boxes the accept may show.
                QTimer::singleShot(0, dialog,
                                   [dialog] { static_cast<QDialog*>(dialog)->accept(); });
            } else {
                stayedOpen = true;
                dialog->reject();
            }
        }
    });
    timer.start(10);
    EXPECT_FALSE(doc.DoSave(QString()));
    timer.stop();
    platform::Profile::SetDefaultPath(QString());

    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0], held + " is open in the window \"Main: held.mvd\", and saving over it "
                               "would lose what that window holds.\r\nChoose another name.");
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(HolderTestBytes(held), before);
    EXPECT_EQ(doc.GetPathName(), m_dir.file("mine.mvd"));
}
