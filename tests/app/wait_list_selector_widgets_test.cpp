// The "Processing" box, the list that draws one column in blue and the shapefile column selector.
#include "acquire/shp_db_selector_dialog.h"
#include "app/list_ctrl_hl.h"
#include "app/list_ctrl_hl_widget.h"
#include "app/wait_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The list's columns and the rectangles handed to the delegate share this width, so column c of a
// painted row begins at pixel c * 70.
constexpr int kColumnWidth = 70;
constexpr int kRowHeight = 20;

//! Paints one row of `list` through its delegate into an image, cell by cell as the view does.
QImage PaintRow(CListCtrlHL& list, int row) {
    // The 20 spare pixels leave room for the last column's text, whose rectangle is shifted right
    // by the inset: with three columns it can reach pixel 215, past the 210 the cells take up.
    QImage image(kColumnWidth * list.columnCount() + 20, kRowHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int c = 0; c < list.columnCount(); ++c) {
        QStyleOptionViewItem option;
        option.rect = QRect(c * kColumnWidth, 0, kColumnWidth, kRowHeight);
        option.font = list.font();
        list.itemDelegate()->paint(&painter, option, list.model()->index(row, c));
    }
    // Painting has to end before the image is returned, since the painter would otherwise still be
    // attached to it.
    painter.end();
    return image;
}

struct InkCount {
    int blue = 0;
    int dark = 0; // grey to black: black text and its anti-aliasing
};

// Counts over the half-open pixel range from left to right, clamped to the image, so neighbouring
// ranges share no pixel.
InkCount InkIn(const QImage& image, int left, int right) {
    InkCount ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white) continue;
            // Soft edges of blue text fall into neither count. Half-covered blue on white is about
            // (128, 128, 255): too much red for blue, and a blue-red gap of 127, too wide for
            // dark. Half-covered black, (128, 128, 128), counts as dark, so a zero dark count does
            // show that no black text was drawn.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++ink.blue;
            else if (c.red() < 160 && std::abs(c.blue() - c.red()) < 40)
                ++ink.dark;
        }
    return ink;
}

// Without a parent the caller owns the list.
CListCtrlHL* ThreeColumnList(QWidget* parent = nullptr) {
    auto* list = new CListCtrlHL(parent);
    for (const char* title : {"A", "B", "C"}) list->InsertColumn(title, kColumnWidth);
    list->InsertRow({"WWWW", "WWWW", "WWWW"});
    return list;
}

import::ShpDbGrid Grid(int records){import::ShpDbGrid grid;
grid.columns = {"DEPTH", "NAME"};
for (int r = 0; r < std::min(records, 100); ++r)
    grid.rows.push_back({QString::number(r), QStringLiteral("n%1").arg(r)});
// The "..." row appears only above 100 records: 250 give 101 rows, 100 give exactly 100, and 3
// give 3.
if (records > 100) grid.rows.push_back({"...", "..."});
return grid;
} // namespace

} // namespace

TEST(ListCtrlHLTest, TheHighlightedColumnIsPaintedBlueAndTheOthersBlack) {
    std::unique_ptr<CListCtrlHL> list(ThreeColumnList());
    list->SetHighlightedColumn(1);
    const QImage image = PaintRow(*list, 0);
    for (int c = 0; c < 3; ++c) {
        // The ranges are moved by the inset because the text rectangles are. Column 1 is therefore
        // measured from 75 up to 145, and ink at the end of a shifted cell is not charged to its
        // neighbour.
        const InkCount ink = InkIn(image, c * kColumnWidth + listhl::kLeftInset,
                                   (c + 1) * kColumnWidth + listhl::kLeftInset);
        if (c == 1) {
            EXPECT_GT(ink.blue, 10) << c;
            EXPECT_EQ(ink.dark, 0) << c;
        } else {
            EXPECT_EQ(ink.blue, 0) << c;
            EXPECT_GT(ink.dark, 10) << c;
        }
    }
    // the text starts 5 pixels into the row
    const InkCount margin = InkIn(image, 0, listhl::kLeftInset);
    EXPECT_EQ(margin.blue + margin.dark, 0);

    // the view paints its cells through the same delegate
    list->resize(260, 80);
    // grab() renders the viewport without the list having to be shown.
    const QImage shown = list->viewport()->grab().toImage();
    EXPECT_GT(InkIn(shown, 0, shown.width()).blue, 10);

    list->SetHighlightedColumn(-1);
    const InkCount none = InkIn(PaintRow(*list, 0), 0, image.width());
    EXPECT_EQ(none.blue, 0);
    EXPECT_GT(none.dark, 30);
}

TEST(ListCtrlHLTest, CellTextAndRectangles) {
    EXPECT_EQ(listhl::CellText(QString(300, 'x')).size(), 255);
    EXPECT_EQ(listhl::CellText(QStringLiteral("short")), QStringLiteral("short"));
    // the first column from 5 pixels in to the row's right edge; later ones follow the widths
    EXPECT_EQ(listhl::CellTextRect(QRect(0, 10, 70, 20), 0, 299),
              QRect(QPoint(5, 10), QPoint(299, 29)));
    // A later column's rectangle moves by 5 and keeps its width of 80, so the row's right edge,
    // 299, plays no part.
    EXPECT_EQ(listhl::CellTextRect(QRect(70, 10, 80, 20), 1, 299), QRect(75, 10, 80, 20));
    EXPECT_EQ(listhl::CellColor(2, 2), QColor(0, 0, 255));
    // A highlighted column of -1 matches no column, so the text stays black.
    EXPECT_EQ(listhl::CellColor(2, -1), QColor(0, 0, 0));
}

TEST(ShpDbSelectorTest, LongTablesShowOneHundredAndOneRowsAndHeaderClicksChooseTheColumn) {
    CShpDbSelector dialog(Grid(250));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select DB column"));
    CListCtrlHL* list = dialog.List();
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("DEPTH"));
    EXPECT_EQ(list->columnWidth(1), 70);
    ASSERT_EQ(list->rowCount(), 101);
    EXPECT_EQ(list->ItemText(99, 1), QStringLiteral("n99"));
    EXPECT_EQ(list->ItemText(100, 0), QStringLiteral("..."));
    EXPECT_EQ(list->ItemText(100, 1), QStringLiteral("..."));

    // OK without a header click: no column
    EXPECT_EQ(dialog.SelectedColumn(), -1);
    EXPECT_EQ(list->HighlightedColumn(), -1);
    // Emitting the header's signal stands in for a mouse click; the selection and the highlight
    // must both have changed by the time it returns.
    emit list->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(dialog.SelectedColumn(), 1);
    EXPECT_EQ(list->HighlightedColumn(), 1);
}

TEST(ShpDbSelectorTest, TheChooserGivesTheClickedColumnOnOkAndNoneOnCancel) {
    struct Case {
        int click;
        bool ok;
        int expected;
    };
    // A click of -1 means that no header is clicked. The last case clicks column 1 and then
    // cancels, which must discard the choice.
    for (const Case& c : {Case{1, true, 1}, Case{-1, true, -1}, Case{1, false, -1}}) {
        // ChooseColumn blocks until its dialog closes, so the clicks are queued first and run from
        // the dialog's own event loop, where it can be found as the active modal widget.
        QTimer::singleShot(0, [c] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* selector = dynamic_cast<CShpDbSelector*>(dialog);
            ASSERT_NE(selector, nullptr);
            if (c.click >= 0) emit selector->List()->horizontalHeader()->sectionClicked(c.click);
            if (c.ok)
                selector->accept();
            else
                selector->reject();
        });
        import::ShpDbSelectorChooser chooser;
        EXPECT_EQ(chooser.ChooseColumn(Grid(3)), c.expected) << c.click << c.ok;
    }
}

TEST(WaitDlgTest, ModelessBoxIgnoresEnterAndEscape) {
    auto* wait = new CWaitDlg;
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Processing"));
    EXPECT_EQ(wait->Text(), QStringLiteral("This will take a while, please wait..."));
    EXPECT_FALSE(wait->windowFlags() & Qt::WindowSystemMenuHint);
    wait->Create();
    wait->SetText(QStringLiteral("Adding files..."));
    wait->setWindowTitle(QStringLiteral("Chart file index"));
    // After Create() these calls must leave the box open; the same two calls end the modal run
    // below.
    wait->accept();
    wait->reject();
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->Text(), QStringLiteral("Adding files..."));
    wait->close();
    // The box is still this test's to delete, as close() only hides it here.
    delete wait;

    // run modally, Enter and Escape end it with 1 and 2
    for (const bool enter : {true, false}) {
        CWaitDlg modal;
        QTimer::singleShot(0, [&modal, enter] {
            if (enter)
                modal.accept();
            else
                modal.reject();
        });
        // Escape gives 2, not QDialog::Rejected, which is 0. The lambda may hold modal by
        // reference because exec() returns only after it has run.
        EXPECT_EQ(modal.exec(), enter ? 1 : 2);
    }
}
