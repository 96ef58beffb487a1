#include "app/data_exchange.h"

#include "platform/number_fields.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

//! A label's text as a name: without its mnemonic and closing colon.
QString ExchangeLabelName(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

} // namespace

namespace dataexchange {

QString ParseIntMessage() {
    return uilang::Text("Please enter an integer.");
}

QString ParseRealMessage() {
    return uilang::Text("Please enter a number.");
}

QString IntRangeMessage(int minValue, int maxValue) {
    return uilang::Text("Please enter an integer between %1 and %2.")
        .arg(uilang::DisplayNumber(minValue), uilang::DisplayNumber(maxValue));
}

QString RealRangeMessage(double minValue, double maxValue) {
    return uilang::Text("Please enter a number between %1 and %2.")
        .arg(uilang::DisplayNumber(minValue), uilang::DisplayNumber(maxValue));
}

bool ParseIntField(const QString& text, int* value) {
    const QByteArray bytes = text.toUtf8();
    int32_t parsed = 0;
    if (!platform::ParseIntC(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &parsed))
        return false;
    *value = parsed;
    return true;
}

bool ParseRealField(const QString& text, double* value) {
    return uilang::ReadNumberField(text, value);
}

QString FormatRealField(double value) {
    return uilang::NumberFieldText(value);
}

//! The field as the user finds it: the label beside it, after its group's title where it has
//! one ("Depth range > Max"); empty when it has no label.
QString FieldLabel(const QWidget* control) {
    QString label;
    if (!control) return label;
    for (const QWidget* w = control->parentWidget(); w && label.isEmpty(); w = w->parentWidget()) {
        for (const QFormLayout* form : w->findChildren<QFormLayout*>())
            if (auto* text = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(control))))
                label = text->text();
        for (const QLabel* text : w->findChildren<QLabel*>())
            if (label.isEmpty() && text->buddy() == control) label = text->text();
        // A field in a row takes the nearest text before it: its own label, or the check box
        // that enables it, never the first text of a row that holds several fields.
        for (const QBoxLayout* row : w->findChildren<QBoxLayout*>()) {
            const int at = row->indexOf(const_cast<QWidget*>(control));
            for (int i = at - 1; label.isEmpty() && i >= 0; --i) {
                QWidget* before = row->itemAt(i)->widget();
                if (auto* button = qobject_cast<QAbstractButton*>(before))
                    label = button->text();
                else if (auto* text = qobject_cast<QLabel*>(before))
                    label = text->text();
            }
        }
    }
    label = ExchangeLabelName(label);
    if (label.isEmpty()) return label;
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            const QString title = ExchangeLabelName(group->title());
            return title.isEmpty() ? label : title + QStringLiteral(" > ") + label; // notr
        }
    return label;
}

} // namespace dataexchange

DataExchange::DataExchange(bool save, platform::Prompts& prompts)
    : m_save(save), m_prompts(prompts) {}

template <class T>
void DataExchange::Keep(T& member, T value) {
    m_writes.emplace_back([&member, value] { member = value; });
}

void DataExchange::Fail(QWidget* control, const QString& message, bool namesField) {
    m_failed = true;
    // The message names the field it is about: a dialog has many.
    const QString label = namesField ? QString() : dataexchange::FieldLabel(control);
    m_prompts.MessageBox(label.isEmpty() ? message
                                         : uilang::Text("%1\r\nField: %2").arg(message, label),
                         QStringLiteral("Marevo"), // notr
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // The user corrects the field that failed.
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

namespace {

// The number forms of a field: how to show, parse and range-check an int or a double, and the
// messages that name the field first (the generic ones with the field after them where the field
// has no label).
struct IntField {
    static void Show(QLineEdit* edit, int v) { edit->setText(QString::number(v)); }
    static bool Parse(const QLineEdit* edit, int* out) {
        return dataexchange::ParseIntField(edit->text(), out);
    }
    static QString NamedParseMessage(const QString& label) {
        return uilang::NotAWholeNumberMessage(label);
    }
    static QString ParseMessage() { return dataexchange::ParseIntMessage(); }
    static QString NamedRangeMessage(const QString& label, int lo, int hi) {
        return uilang::WholeNumberRangeMessage(label, lo, hi);
    }
    static QString RangeMessage(int lo, int hi) { return dataexchange::IntRangeMessage(lo, hi); }
};
struct RealField {
    //! The field remembers the value it shows: OK on an untouched text keeps it exactly.
    static void Show(QLineEdit* edit, double v) { uilang::ShowNumber(edit, v); }
    static bool Parse(const QLineEdit* edit, double* out) { return uilang::ReadNumber(edit, out); }
    //! A real field's message shows the interface's decimal sign, since a German "1.000,5" is
    //! no number.
    static QString NamedParseMessage(const QString& label) {
        return uilang::NotANumberMessage(label);
    }
    static QString ParseMessage() { return dataexchange::ParseRealMessage(); }
    static QString NamedRangeMessage(const QString& label, double lo, double hi) {
        return uilang::NumberRangeMessage(label, lo, hi);
    }
    static QString RangeMessage(double lo, double hi) {
        return dataexchange::RealRangeMessage(lo, hi);
    }
};

} // namespace

template <class Field, class T>
void DataExchange::Number(QLineEdit* edit, T& value, const T* minValue, const T* maxValue) {
    if (m_failed) return;
    if (!m_save) {
        Field::Show(edit, value);
        return;
    }
    const QString label = dataexchange::FieldLabel(edit);
    T parsed{};
    if (!Field::Parse(edit, &parsed)) {
        if (label.isEmpty())
            Fail(edit, Field::ParseMessage());
        else
            Fail(edit, Field::NamedParseMessage(label), true);
        return;
    }
    if (minValue && maxValue && (parsed < *minValue || parsed > *maxValue)) {
        if (label.isEmpty())
            Fail(edit, Field::RangeMessage(*minValue, *maxValue));
        else
            Fail(edit, Field::NamedRangeMessage(label, *minValue, *maxValue), true);
        return;
    }
    Keep(value, parsed);
}

void DataExchange::Text(QLineEdit* edit, int& value) {
    Number<IntField, int>(edit, value, nullptr, nullptr);
}

void DataExchange::Text(QLineEdit* edit, int& value, int minValue, int maxValue) {
    Number<IntField, int>(edit, value, &minValue, &maxValue);
}

void DataExchange::Text(QLineEdit* edit, double& value) {
    Number<RealField, double>(edit, value, nullptr, nullptr);
}

void DataExchange::Text(QLineEdit* edit, double& value, double minValue, double maxValue) {
    Number<RealField, double>(edit, value, &minValue, &maxValue);
}

void DataExchange::Text(QLineEdit* edit, QString& value) {
    if (m_failed) return;
    if (!m_save) {
        edit->setText(value);
        return;
    }
    Keep(value, edit->text());
}

void DataExchange::Check(QCheckBox* box, int& value) {
    if (m_failed) return;
    if (!m_save) {
        box->setChecked(value != 0);
        return;
    }
    Keep(value, box->isChecked() ? 1 : 0);
}

void DataExchange::ComboIndex(QComboBox* combo, int& value) {
    if (m_failed) return;
    if (!m_save) {
        // An index outside the list selects nothing.
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
        return;
    }
    Keep(value, combo->currentIndex());
}

void DataExchange::Radio(QButtonGroup* group, int& value) {
    if (m_failed) return;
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

void DataExchange::Slider(QSlider* slider, int& value, const settings::Range& range) {
    if (m_failed) return;
    const int low = static_cast<int>(range.min), high = static_cast<int>(range.max);
    if (!m_save) {
        slider->setRange(low, high);
        slider->setValue(value); // a value outside the range shows at its end
        return;
    }
    const int position = slider->value();
    if (position < low || position > high) {
        Fail(slider, dataexchange::IntRangeMessage(low, high));
        return;
    }
    Keep(value, position);
}

bool DataExchange::Finish() {
    if (!m_save) return true;
    if (m_failed) {
        m_writes.clear();
        return false;
    }
    for (const auto& write : m_writes) write();
    m_writes.clear();
    return true;
}
