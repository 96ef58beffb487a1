#include "app/data_exchange.h"

#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace dataexchange {

QString ParseIntMessage()
{
    return QStringLiteral("Please enter an integer.");
}

QString ParseRealMessage()
{
    return QStringLiteral("Please enter a number.");
}

QString IntRangeMessage(int minValue, int maxValue)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minValue).arg(maxValue);
}

QString RealRangeMessage(double minValue, double maxValue)
{
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(FormatRealField(minValue), FormatRealField(maxValue));
}

bool ParseIntField(const QString& text, int* value)
{
    const QByteArray bytes = text.toUtf8();
    int32_t parsed = 0;
    if (!platform::ParseIntC(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &parsed))
        return false;
    *value = parsed;
    return true;
}

bool ParseRealField(const QString& text, double* value)
{
    const QByteArray bytes = text.toUtf8();
    return platform::ParseDoubleC(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), value);
}

QString FormatRealField(double value)
{
    // QString::number does not follow the user's locale.
    return QString::number(value, 'g', 15);
}

} // namespace dataexchange

DataExchange::DataExchange(bool save, platform::Prompts& prompts) : m_save(save), m_prompts(prompts) {}

template <class T>
void DataExchange::Keep(T& member, T value)
{
    m_writes.emplace_back([&member, value] { member = value; });
}

void DataExchange::Fail(QWidget* control, const QString& message)
{
    m_failed = true;
    m_prompts.MessageBox(message, QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // The user corrects the field that failed.
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void DataExchange::Text(QLineEdit* edit, int& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        edit->setText(QString::number(value));
        return;
    }
    int parsed = 0;
    if (!dataexchange::ParseIntField(edit->text(), &parsed)) {
        Fail(edit, dataexchange::ParseIntMessage());
        return;
    }
    Keep(value, parsed);
}

void DataExchange::Text(QLineEdit* edit, int& value, int minValue, int maxValue)
{
    if (m_failed)
        return;
    if (!m_save) {
        edit->setText(QString::number(value));
        return;
    }
    int parsed = 0;
    if (!dataexchange::ParseIntField(edit->text(), &parsed)) {
        Fail(edit, dataexchange::ParseIntMessage());
        return;
    }
    if (parsed < minValue || parsed > maxValue) {
        Fail(edit, dataexchange::IntRangeMessage(minValue, maxValue));
        return;
    }
    Keep(value, parsed);
}

void DataExchange::Text(QLineEdit* edit, double& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        edit->setText(dataexchange::FormatRealField(value));
        return;
    }
    double parsed = 0.0;
    if (!dataexchange::ParseRealField(edit->text(), &parsed)) {
        Fail(edit, dataexchange::ParseRealMessage());
        return;
    }
    Keep(value, parsed);
}

void DataExchange::Text(QLineEdit* edit, double& value, double minValue, double maxValue)
{
    if (m_failed)
        return;
    if (!m_save) {
        edit->setText(dataexchange::FormatRealField(value));
        return;
    }
    double parsed = 0.0;
    if (!dataexchange::ParseRealField(edit->text(), &parsed)) {
        Fail(edit, dataexchange::ParseRealMessage());
        return;
    }
    if (parsed < minValue || parsed > maxValue) {
        Fail(edit, dataexchange::RealRangeMessage(minValue, maxValue));
        return;
    }
    Keep(value, parsed);
}

void DataExchange::Text(QLineEdit* edit, QString& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        edit->setText(value);
        return;
    }
    Keep(value, edit->text());
}

void DataExchange::Check(QCheckBox* box, int& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        box->setChecked(value != 0);
        return;
    }
    Keep(value, box->isChecked() ? 1 : 0);
}

void DataExchange::ComboIndex(QComboBox* combo, int& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        // An index outside the list selects nothing.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
        return;
    }
    Keep(value, combo->currentIndex());
}

void DataExchange::Radio(QButtonGroup* group, int& value)
{
    if (m_failed)
        return;
    if (!m_save) {
        QAbstractButton* button = group->button(value);
        if (button) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group keeps one button checked; clear it through a non-exclusive spell.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
        return;
    }
    Keep(value, group->checkedId());
}

bool DataExchange::Finish()
{
    if (!m_save)
        return true;
    if (m_failed) {
        m_writes.clear();
        return false;
    }
    for (const auto& write : m_writes)
        write();
    m_writes.clear();
    return true;
}
