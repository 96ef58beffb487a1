/*
 * Presents the shift settings held in m_data and sends a move request to the view for each of six
 * direction buttons. The constructor loads the fields and check boxes from m_data; Press() checks
 * both steps, writes everything back and then posts the message, which tells the view only that a
 * move is wanted. Press() does not close the dialog, so moves can be repeated with the same steps.
 * Edits reach m_data only through an accepted press, and closing the dialog drops the rest.
 */
#include "acquire/shift_data_dialog.h"

#include "acquire/shift_data.h"
#include "app/data_exchange.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "platform/number_fields.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CShiftDataDialog::CShiftDataDialog(CShiftData& data, QObject* view, platform::Prompts& prompts,
                                   QWidget* parent)
    : QDialog(parent), m_data(data), m_view(view), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Shift data"));
    auto* layout = new QVBoxLayout(this);

    auto* position = new QGroupBox(uilang::Text("Adjust position"), this);
    auto* pgrid = new QGridLayout(position);
    m_positionStep = new QLineEdit(QString::number(m_data.m_positionStep), position);
    m_positionStep->setObjectName(QStringLiteral("PositionStep"));
    pgrid->addWidget(m_positionStep, 0, 0);
    pgrid->addWidget(new QLabel(m_data.m_positionUnitLabel, position), 0, 1);
    m_movePositions = new QCheckBox(uilang::Text("'Open' data"), position);
    m_movePositions->setChecked(m_data.m_movePositions != 0);
    pgrid->addWidget(m_movePositions, 1, 0);
    m_moveAddedPositions = new QCheckBox(uilang::Text("'Add' data"), position);
    m_moveAddedPositions->setChecked(m_data.m_moveAddedPositions != 0);
    pgrid->addWidget(m_moveAddedPositions, 1, 1);
    // The index in this list is added to North to form the Move a button sends, so the order
    // decides what each button does. With the 11 that m_direction documents for north, "Up" at
    // index 4 sends 15. The first four go into the position group, the last two into the depth
    // group.
    const char* const names[] = {
        QT_TRANSLATE_NOOP("uilang", "North"), QT_TRANSLATE_NOOP("uilang", "East"),
        QT_TRANSLATE_NOOP("uilang", "South"), QT_TRANSLATE_NOOP("uilang", "West"),
        QT_TRANSLATE_NOOP("uilang", "Up"),    QT_TRANSLATE_NOOP("uilang", "Down")};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(uilang::Text(names[i]), position);
        // Rows 0 and 1 hold the step and the check boxes. North and East (0, 1) land in row 2,
        // South and West (2, 3) in row 3.
        pgrid->addWidget(m_buttons[i], 2 + i / 2, i % 2);
    }
    layout->addWidget(position);

    auto* depth = new QGroupBox(uilang::Text("Adjust depth"), this);
    auto* dgrid = new QGridLayout(depth);
    m_depthStep = new QLineEdit(depth);
    // Never grouped, and an untouched step is the stored one.
    uilang::ShowNumber(m_depthStep, m_data.m_depthStep, uilang::FixedFieldText(m_data.m_depthStep, 2));
    m_depthStep->setObjectName(QStringLiteral("DepthStep"));
    dgrid->addWidget(m_depthStep, 0, 0);
    dgrid->addWidget(new QLabel(m_data.m_depthUnitLabel, depth), 0, 1);
    m_moveDepths = new QCheckBox(uilang::Text("'Open' data"), depth);
    m_moveDepths->setChecked(m_data.m_moveDepths != 0);
    dgrid->addWidget(m_moveDepths, 1, 0);
    m_moveAddedDepths = new QCheckBox(uilang::Text("'Add' data"), depth);
    m_moveAddedDepths->setChecked(m_data.m_moveAddedDepths != 0);
    dgrid->addWidget(m_moveAddedDepths, 1, 1);
    for (int i = 4; i < 6; ++i) {
        m_buttons[i] = new QPushButton(uilang::Text(names[i]), depth);
        // Subtracting 4 puts "Up" in column 0 and "Down" in column 1.
        dgrid->addWidget(m_buttons[i], 2, i - 4);
    }
    layout->addWidget(depth);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(uilang::Text("Close"));
    layout->addWidget(close);
    // The standard Close button has the reject role, so a click arrives as rejected and not as
    // accepted.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Connected after both groups are built, when all six buttons exist. The index is captured by
    // value, so each button keeps its own number after the loop ends.
    for (int i = 0; i < 6; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this,
                [this, i] { Press(static_cast<Move>(North + i)); });

    // Opened from the chart view, the data choices are hidden.
    if (m_data.m_hideDataChoice) {
        // The hidden boxes keep the states loaded from m_data, so Press() writes the same four
        // flags back. Whoever opens the dialog this way must set them beforehand.
        m_movePositions->hide();
        m_moveAddedPositions->hide();
        m_moveDepths->hide();
        m_moveAddedDepths->hide();
    }
}

void CShiftDataDialog::Refuse(QLineEdit* field, const QString& message) {
    m_prompts.MessageBox(message, QStringLiteral("Marevo"), // notr
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // Runs after the message box, so the user returns to the refused field with its text selected
    // and can type over it.
    field->setFocus();
    field->selectAll();
}

void CShiftDataDialog::Press(Move move) {
    // Both steps are read before anything is taken: a step that is no number is named and
    // nothing moves, rather than a move by the step before it.
    int step = 0;
    // Names the field in both messages below, matching the title of its group.
    const QString position = uilang::Text("Adjust position");
    // Both fields are tested whichever button was pressed, so a bad position step also stops "Up"
    // and "Down".
    if (!dataexchange::ParseIntField(m_positionStep->text(), &step)) {
        Refuse(m_positionStep, uilang::NotAWholeNumberMessage(position));
        return;
    }
    // A step the move cannot apply (below 0, or further than any shift of a chart) is refused.
    if (step < 0 || step > kMaxPositionStep) {
        // The limits themselves are accepted: a step of 0 or of exactly kMaxPositionStep passes.
        Refuse(m_positionStep, uilang::WholeNumberRangeMessage(position, 0, kMaxPositionStep));
        return;
    }
    double depthStep = 0.0;
    if (!uilang::ReadNumber(m_depthStep, &depthStep)) {
        Refuse(m_depthStep, uilang::NotANumberMessage(uilang::Text("Adjust depth")));
        return;
    }
    // Nothing below can refuse the press, so steps, flags and direction change together or not at
    // all.
    m_data.m_positionStep = step;
    m_data.m_depthStep = depthStep;
    m_data.m_movePositions = m_movePositions->isChecked() ? 1 : 0;
    m_data.m_moveAddedPositions = m_moveAddedPositions->isChecked() ? 1 : 0;
    m_data.m_moveDepths = m_moveDepths->isChecked() ? 1 : 0;
    m_data.m_moveAddedDepths = m_moveAddedDepths->isChecked() ? 1 : 0;
    m_data.m_direction = move;
    // Both message parameters are 0, so the direction and steps travel in m_data alone and must be
    // stored before this call.
    platform::PostMessage(m_view, UWM_KVR_MOVEDATA, 0, 0);
}
