/*
 * Builds the rows of settings forms and two scroll areas that keep a dialog's body within the
 * screen. Each body settles its size when it is shown: MeasureRoom compares the dialog's full
 * height with the room on the screen and notes whether a scroll bar is needed. ColumnsBody first
 * tags its groups with their places, lays them out as the dialog had them, lowers the column count
 * until the width fits, and measures the height last.
 */
#include "app/settings_dialog.h"

#include "platform/qt_window_titles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace settingsdialog {

// The form makes the label itself and sets the field as its buddy, so a mnemonic in the label
// moves the focus there.
QLineEdit* AddEdit(QFormLayout* form, const QString& label, const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

QFormLayout* AddGroup(QVBoxLayout* column, const QString& title) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    column->addWidget(group);
    return form;
}

QCheckBox* AddCheck(QFormLayout* form, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    form->addRow(box);
    return box;
}

QComboBox* AddCombo(QFormLayout* form, const QString& label, const QString& name,
                    const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(items);
    form->addRow(label, combo);
    return combo;
}

void AddOkCancel(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The content has no parent until setWidget takes it over, which must wait until the content has
// its layout.
ScrollingBody::ScrollingBody(QWidget* parent) : QScrollArea(parent), m_content(new QWidget) {
    setObjectName(QStringLiteral("body"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

// QScrollArea caps its own hint by the font size, so the content's hint is used instead. Content
// 400 pixels wide beside a 16 pixel bar asks for 416, else it would scroll sideways too.
QSize ScrollingBody::sizeHint() const {
    QSize size = m_content->sizeHint();
    if (m_scrolls) size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return size;
}

// The flag is cleared first so that an earlier show's scroll bar doesn't enter the new
// measurement. Layouts cache size hints, so updateGeometry runs both before measuring and after
// the decision.
void ScrollingBody::MeasureRoom() {
    QWidget* dialog = window();
    m_scrolls = false;
    updateGeometry();
    if (m_content->layout()) m_content->layout()->activate();
    // The whole content with what the dialog holds above and below it (OK and Cancel).
    m_scrolls = dialog->sizeHint().height() > platform::ClientRoom(*dialog).height();
    updateGeometry();
}

void ScrollingBody::showEvent(QShowEvent* event) {
    MeasureRoom();
    QScrollArea::showEvent(event);
}

ScrollingBody* ScrollAllButLast(QBoxLayout* outer) {
    auto* body = new ScrollingBody;
    auto* column = new QVBoxLayout(body->Content());
    column->setContentsMargins(0, 0, 0, 0);
    // Taking item 0 each round keeps the order and ends with the last item alone.
    while (outer->count() > 1) {
        const int stretch = outer->stretch(0);
        QLayoutItem* item = outer->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Only the layout's wrapper goes; the widget lives on and addWidget gives it its new
            // parent.
            delete item;
            column->addWidget(widget, stretch);
        } else if (QLayout* layout = item->layout()) {
            // Qt adopts a layout only when it has no parent.
            layout->setParent(nullptr);
            column->addLayout(layout, stretch); // its widgets move into the body
        } else {
            column->addItem(item);
        }
    }
    body->setWidget(body->Content());
    outer->insertWidget(0, body, 1);
    return body;
}

ColumnsBody::ColumnsBody(int columns, QWidget* parent) : ScrollingBody(parent), m_shown(columns) {
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < columns; ++i) {
        auto* column = new QVBoxLayout;
        row->addLayout(column, 1);
        m_columns.append(column);
    }
    setWidget(m_content);
}

QVBoxLayout* ColumnsBody::Column(int index) const {
    return m_columns.value(index);
}

QList<QList<QWidget*>> ColumnsBody::Partition(int count) const {
    // The groups in the columns the dialog gave them: each carries the column and the place it
    // was added at (showEvent), so that every arrangement starts from the dialog's own.
    QList<QList<QWidget*>> placed(m_columns.size());
    // Direct children only, so the controls inside a group aren't taken for groups. Child order
    // isn't place order, hence the sort.
    for (QWidget* group : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int column = group->property("bodyColumn").toInt();
        if (column >= 0 && column < placed.size()) placed[column].append(group);
    }
    for (QList<QWidget*>& groups : placed)
        std::sort(groups.begin(), groups.end(), [](QWidget* a, QWidget* b) {
            return a->property("bodyPlace").toInt() < b->property("bodyPlace").toInt();
        });
    if (count >= placed.size()) return placed;
    QList<QWidget*> order;
    int total = 0;
    for (const QList<QWidget*>& groups : placed)
        for (QWidget* group : groups) {
            order.append(group);
            total += group->sizeHint().height();
        }
    QList<QList<QWidget*>> columns(std::max(count, 1));
    int column = 0, height = 0;
    // A group moves on when its middle would pass the even share. Three groups 200 high in two
    // columns have a share of 300: the second's middle is at 300, so it stays; the third's is at
    // 500, so it opens column two.
    for (QWidget* group : order) {
        const int h = group->sizeHint().height();
        // A new column once this one holds its share, while there are columns left.
        if (!columns[column].isEmpty() && column + 1 < columns.size() &&
            (height + h / 2) * columns.size() > total) {
            ++column;
            height = 0;
        }
        columns[column].append(group);
        height += h;
    }
    return columns;
}

// Moves no widget, so showEvent can try several counts. Columns 300 and 250 wide with spacing 6
// and no margins give 556.
int ColumnsBody::WidthIn(int count) const {
    const auto* row = static_cast<QHBoxLayout*>(m_content->layout());
    const QList<QList<QWidget*>> columns = Partition(count);
    int width = 0, used = 0;
    for (const QList<QWidget*>& groups : columns) {
        if (groups.isEmpty()) continue;
        int widest = 0;
        for (QWidget* group : groups) widest = std::max(widest, group->sizeHint().width());
        width += widest;
        ++used;
    }
    const QMargins margins = row->contentsMargins();
    return width + std::max(used - 1, 0) * row->spacing() + margins.left() + margins.right();
}

void ColumnsBody::Arrange(int count) {
    const QList<QList<QWidget*>> columns = Partition(count);
    for (QVBoxLayout* column : m_columns)
        while (QLayoutItem* item = column->takeAt(0)) delete item; // the widget stays
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i < columns.size())
            for (QWidget* group : columns[i]) m_columns[i]->addWidget(group);
        m_columns[i]->addStretch();
    }
    m_shown = std::min<int>(count, m_columns.size());
}

void ColumnsBody::showEvent(QShowEvent* event) {
    // Groups added through Column() remember where the dialog put them.
    for (int i = 0; i < m_columns.size(); ++i)
        for (int place = 0; place < m_columns[i]->count(); ++place)
            if (QWidget* group = m_columns[i]->itemAt(place)->widget();
                group && !group->property("bodyColumn").isValid()) {
                // Written once per group, because on a later show the groups may stand folded,
                // away from the dialog's own places.
                group->setProperty("bodyColumn", i);
                group->setProperty("bodyPlace", place);
            }
    QWidget* dialog = window();
    const QSize room = platform::ClientRoom(*dialog);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The dialog's width beside the body (its margins), with the columns as the dialog made them.
    Arrange(static_cast<int>(m_columns.size()));
    m_scrolls = false;
    updateGeometry();
    // With the flag off the body asks for exactly its content's size, so the difference is what
    // the dialog adds around it.
    const QSize around = dialog->sizeHint() - m_content->sizeHint();
    // The bar's width is reserved in any case, since the height is measured only after folding.
    // With 1000 pixels of room, 20 around and a bar of 16, three columns needing 1100 fail (1136)
    // and two needing 750 fit (786).
    int count = static_cast<int>(m_columns.size());
    while (count > 1 && around.width() + WidthIn(count) + bar > room.width()) --count;
    Arrange(count);
    MeasureRoom();
    // Skips ScrollingBody::showEvent, which would measure a second time.
    QScrollArea::showEvent(event);
}

} // namespace settingsdialog
