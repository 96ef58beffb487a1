// Data exchange of the settings dialogs: members go into the controls when a dialog opens, and
// the controls go back into the members on OK, each field parsed by the number-field rule
// (platform/number_fields.h: a decimal comma or point, shown with the interface's sign) and
// checked against its range. A field that fails shows the usual validation message, gets the focus, and
// the exchange stops; the members are then left exactly as they were (all fields or none).
#pragma once

#include "platform/settings_table.h"

#include <QString>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QWidget;

namespace platform {
class Prompts;
}

namespace dataexchange {

//! The validation messages.
QString ParseIntMessage();                           // "Please enter an integer."
QString ParseRealMessage();                          // "Please enter a number."
QString IntRangeMessage(int minValue, int maxValue); // "Please enter an integer between 0 and 121."
QString RealRangeMessage(double minValue,
                         double maxValue); // "Please enter a number between 0.1 and 1."

//! A whole number of a field (white space around it allowed); false for anything else.
bool ParseIntField(const QString& text, int* value);
//! A real number of a field, a decimal comma or point; false for anything else.
bool ParseRealField(const QString& text, double* value);
//! A number as a field shows it: up to 15 significant digits, the interface's decimal sign
//! ("0.75" in English, "0,75" in German, "10000").
QString FormatRealField(double value);
//! The field as the user finds it: the label beside it (its form row's, its buddy, or the nearest text
//! before it in its row), after its group's title where it has one ("Depth range > Max"),
//! without '&' and the closing ':'; empty when it has none.
QString FieldLabel(const QWidget* field);

} // namespace dataexchange

//! One exchange in one direction. Loading writes each member into its control at once; saving
//! reads and checks each control and keeps the value until Finish(), which writes them all when
//! no field failed.
class DataExchange {
public:
    DataExchange(bool save, platform::Prompts& prompts);

    bool Saving() const { return m_save; }
    bool Failed() const { return m_failed; }

    void Text(QLineEdit* edit, int& value);
    void Text(QLineEdit* edit, int& value, int minValue, int maxValue);
    void Text(QLineEdit* edit, double& value);
    void Text(QLineEdit* edit, double& value, double minValue, double maxValue);
    //! A number field checked against its settings row's range.
    void Text(QLineEdit* edit, int& value, const settings::Range& range) {
        Text(edit, value, static_cast<int>(range.min), static_cast<int>(range.max));
    }
    void Text(QLineEdit* edit, double& value, const settings::Range& range) {
        Text(edit, value, range.min, range.max);
    }
    void Text(QLineEdit* edit, QString& value);
    //! A check box: 1 checked, 0 not.
    void Check(QCheckBox* box, int& value);
    //! The selected item's index, -1 for none.
    void ComboIndex(QComboBox* combo, int& value);
    //! The checked button's id in the group, -1 for none.
    void Radio(QButtonGroup* group, int& value);
    //! A slider over its settings row's range: loading sets the range and the position, saving
    //! takes the position, checked against the range.
    void Slider(QSlider* slider, int& value, const settings::Range& range);

    //! Saving: true and the members written when every field passed, else false with the members
    //! untouched. Loading: true.
    bool Finish();

private:
    //! Shows the message, with the field's label after it unless the message names the field.
    void Fail(QWidget* control, const QString& message, bool namesField = false);
    template <class T>
    void Keep(T& member, T value);
    //! Shows, or parses and range-checks (when both limits are given), one number field.
    template <class Field, class T>
    void Number(QLineEdit* edit, T& value, const T* minValue, const T* maxValue);

    bool m_save;
    platform::Prompts& m_prompts;
    bool m_failed = false;
    std::vector<std::function<void()>> m_writes;
};
