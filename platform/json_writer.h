// A small JSON writer for request bodies: members are written in the order the caller adds them
// (QJsonObject would sort them), strings are escaped, numbers are formatted in the C locale.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class JsonWriter {
public:
    //! A string member; quotes, backslashes and control characters are escaped.
    JsonWriter& String(std::string_view key, std::string_view value);
    //! A number member with `decimals` digits after the point ("%.*f" in the C locale).
    JsonWriter& Number(std::string_view key, double value, int decimals);
    JsonWriter& Integer(std::string_view key, long long value);
    JsonWriter& Boolean(std::string_view key, bool value);
    //! The object written so far, closed.
    std::string Text() const;

    //! `text` as the contents of a JSON string (without the quotes).
    static std::string Escape(std::string_view text);

private:
    void Key(std::string_view key);
    std::string m_body;
};

} // namespace platform
