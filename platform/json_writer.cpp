/*
 * Builds one flat JSON object as text. Each member method first has Key write the separator and
 * the escaped name, then appends its value to the shared body, which stays without its closing
 * brace until Text is called.
 */
#include "platform/json_writer.h"

#include <cmath>
#include <cstdio>
#include <locale.h>

namespace platform {

std::string JsonWriter::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// An empty body means this is the first member, so the brace is opened here. Repeated keys are not
// detected.
void JsonWriter::Key(std::string_view key) {
    m_body += m_body.empty() ? "{" : ", ";
    m_body += '"';
    m_body += Escape(key);
    m_body += "\": ";
}

JsonWriter& JsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    m_body += '"';
    m_body += Escape(value);
    m_body += '"';
    return *this;
}

JsonWriter& JsonWriter::Number(std::string_view key, double value, int decimals) {
    Key(key);
    if (!std::isfinite(value)) {
        m_body += "null"; // JSON has no infinities or NaN
        return *this;
    }
    // Formatted in the C locale whatever the program's locale is (a comma would break the body).
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale changes the calling thread only, and the previous locale is put back right after
    // formatting.
    locale_t previous = uselocale(cLocale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    uselocale(previous);
    m_body += buffer;
    return *this;
}

JsonWriter& JsonWriter::Integer(std::string_view key, long long value) {
    Key(key);
    m_body += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Boolean(std::string_view key, bool value) {
    Key(key);
    m_body += value ? "true" : "false";
    return *this;
}

std::string JsonWriter::Text() const {
    // Closes a copy, so members can still be added afterwards.
    return m_body.empty() ? std::string("{}") : m_body + "}";
}

} // namespace platform
