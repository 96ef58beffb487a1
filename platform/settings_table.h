// Settings as tables: each settings object lists its stored values once, one row per value
// (profile key, member, kind, default, range), and the table loads, saves, defaults and
// range-checks the object from that list. A save writes only the values changed since they were
// loaded or last written (Profile::WriteIfChanged). The dialogs take their range checks from the same
// rows.
//
// Kinds, as stored in the profile:
//   integer      stored and used as is
//   flag         loaded as 1 when the stored integer is exactly 1, else 0; saved as 0 or 1
//   text         a string
//   thousandths  a decimal number stored as an integer of thousandths: loaded as integer / 1000,
//                saved truncated (ToScaled)
//   hundredths   the same in hundredths, saved truncated or rounded half away from zero
// The default of a thousandths or hundredths row is given as stored (750 for 0.75).
#pragma once

#include "platform/profile.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace settings {

enum class Kind { integer, flag, text, thousandths, hundredths };
enum class Rounding { truncate, halfAwayFromZero };

//! An inclusive range a value must lie in.
struct Range {
    double min = 0;
    double max = 0;
    bool Contains(double v) const { return v >= min && v <= max; }
};

//! value * scale as a stored integer. Truncated, except that a value that is a whole number of
//! units but lies a rounding error below it (1.001 * 1000 is 1000.9999...) gives that number,
//! so a value survives load and save; or rounded half away from zero. Values beyond the int
//! range give its ends.
int ToScaled(double value, int scale, Rounding rounding = Rounding::truncate);

template <class T>
struct Row {
    const char* key;
    Kind kind;
    std::variant<int T::*, double T::*, QString T::*> member;
    int defaultValue = 0;              //!< integer, flag, or the stored thousandths/hundredths
    const char* defaultText = nullptr; //!< text
    std::optional<Range> range;        //!< checked by the dialogs and OutOfRange
    Rounding rounding = Rounding::truncate;

    //! The stored scale of a number row (1, 1000 or 100).
    int Scale() const {
        return kind == Kind::thousandths ? 1000 : kind == Kind::hundredths ? 100 : 1;
    }
};

// Row makers, one per kind.
template <class T>
Row<T> Integer(const char* key, int T::*member, int def, std::optional<Range> range = {}) {
    return {key, Kind::integer, member, def, nullptr, range};
}
template <class T>
Row<T> Flag(const char* key, int T::*member, int def) {
    return {key, Kind::flag, member, def, nullptr, {}};
}
template <class T>
Row<T> Text(const char* key, QString T::*member, const char* def = "") {
    return {key, Kind::text, member, 0, def, {}};
}
template <class T>
Row<T> Thousandths(const char* key, double T::*member, int storedDefault,
                   std::optional<Range> range = {}) {
    return {key, Kind::thousandths, member, storedDefault, nullptr, range};
}
template <class T>
Row<T> Hundredths(const char* key, double T::*member, int storedDefault, Rounding rounding,
                  std::optional<Range> range = {}) {
    return {key, Kind::hundredths, member, storedDefault, nullptr, range, rounding};
}

template <class T>
class Table {
public:
    Table(std::initializer_list<Row<T>> rows, QString section = platform::kProgramSection)
        : m_rows(rows), m_section(std::move(section)) {}

    const std::vector<Row<T>>& Rows() const { return m_rows; }

    //! Loads every row; missing values take the defaults.
    void Load(T& object, const platform::Profile& profile) const {
        for (const Row<T>& row : m_rows) LoadRow(row, object, profile);
    }
    //! Saves the rows whose value differs from the one last loaded or written through the
    //! profile (every row it has not seen), so that the values another running copy changed
    //! meanwhile stay.
    void Save(const T& object, platform::Profile& profile) const {
        for (const Row<T>& row : m_rows) SaveRow(row, object, profile);
    }
    //! Notes the object's values as the ones stored, without reading them: for rows that are
    //! saved but never loaded, so that a save writes them once they change.
    void NoteCurrent(const T& object, const platform::Profile& profile) const {
        for (const Row<T>& row : m_rows)
            profile.NoteLoaded(m_section, QString::fromLatin1(row.key), StoredForm(row, object));
    }
    //! Sets every row's member to its default, as a load from an empty profile would.
    void SetDefaults(T& object) const {
        for (const Row<T>& row : m_rows) {
            if (auto m = std::get_if<int T::*>(&row.member)) {
                object.*(*m) = row.defaultValue;
            } else if (auto d = std::get_if<double T::*>(&row.member)) {
                object.*(*d) = static_cast<double>(row.defaultValue) / row.Scale();
            } else {
                object.*std::get<QString T::*>(row.member) = QString::fromUtf8(row.defaultText);
            }
        }
    }

    //! The row of a key; throws std::out_of_range for a key the table does not hold.
    const Row<T>& operator[](const char* key) const {
        for (const Row<T>& row : m_rows)
            if (QLatin1String(row.key) == QLatin1String(key)) return row;
        throw std::out_of_range(std::string("no setting ") + key);
    }
    //! The range of a key's row; throws std::out_of_range when it has none.
    Range RangeOf(const char* key) const {
        const Row<T>& row = (*this)[key];
        if (!row.range) throw std::out_of_range(std::string("no range for ") + key);
        return *row.range;
    }

    //! The keys whose value lies outside its row's range.
    QStringList OutOfRange(const T& object) const {
        QStringList keys;
        for (const Row<T>& row : m_rows) {
            if (!row.range) continue;
            double v = 0;
            if (auto m = std::get_if<int T::*>(&row.member)) {
                v = object.*(*m);
            } else if (auto d = std::get_if<double T::*>(&row.member)) {
                v = object.*(*d);
            } else {
                continue;
            }
            if (!row.range->Contains(v)) keys.append(QString::fromLatin1(row.key));
        }
        return keys;
    }

private:
    void LoadRow(const Row<T>& row, T& object, const platform::Profile& p) const {
        const QString key = QString::fromLatin1(row.key);
        switch (row.kind) {
        case Kind::integer:
            object.*std::get<int T::*>(row.member) =
                p.GetProfileInt(m_section, key, row.defaultValue);
            break;
        case Kind::flag:
            object.*std::get<int T::*>(row.member) =
                p.GetProfileInt(m_section, key, row.defaultValue) == 1 ? 1 : 0;
            break;
        case Kind::text:
            object.*std::get<QString T::*>(row.member) =
                p.GetProfileString(m_section, key, QString::fromUtf8(row.defaultText));
            break;
        case Kind::thousandths:
        case Kind::hundredths:
            object.*std::get<double T::*>(row.member) =
                p.GetProfileInt(m_section, key, row.defaultValue) /
                static_cast<double>(row.Scale());
            break;
        }
        p.NoteLoaded(m_section, key, StoredForm(row, object));
    }

    //! The row's value as the profile stores it: an int, or a string for a text row.
    static QVariant StoredForm(const Row<T>& row, const T& object) {
        switch (row.kind) {
        case Kind::integer:
            return QVariant(object.*std::get<int T::*>(row.member));
        case Kind::flag:
            return QVariant(object.*std::get<int T::*>(row.member) ? 1 : 0);
        case Kind::text:
            return QVariant(object.*std::get<QString T::*>(row.member));
        case Kind::thousandths:
        case Kind::hundredths:
            break;
        }
        return QVariant(
            ToScaled(object.*std::get<double T::*>(row.member), row.Scale(), row.rounding));
    }

    void SaveRow(const Row<T>& row, const T& object, platform::Profile& p) const {
        p.WriteIfChanged(m_section, QString::fromLatin1(row.key), StoredForm(row, object));
    }

    std::vector<Row<T>> m_rows;
    QString m_section;
};

} // namespace settings
