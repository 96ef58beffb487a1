/*
 * Builds JSON objects with JsonWriter's chained calls and checks the text that comes out. Layout,
 * order and number format are compared byte by byte, while strings are parsed back with Qt's JSON
 * reader, so any valid escaping passes. The last test switches to a decimal comma locale to show
 * that numbers keep their point.
 */
#include "platform/json_writer.h"

#include "support/comma_locale.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::JsonWriter;

TEST(JsonWriter, KeepsTheOrderAndFormatsNumbersWithSevenDecimals) {
    // Numbers are padded or rounded to the given decimals: 10.5 becomes 10.5000000 and
    // -47.123456789 becomes -47.1234568.
    const std::string body = JsonWriter()
                                 .String("api_key", "k")
                                 .String("session_id", "s")
                                 .Number("east", 10.5, 7)
                                 .Number("south", -47.123456789, 7)
                                 .Integer("x", 17000)
                                 .Boolean("use_new_key", true)
                                 .Text();
    EXPECT_EQ(body, "{\"api_key\": \"k\", \"session_id\": \"s\", \"east\": 10.5000000, "
                    "\"south\": -47.1234568, \"x\": 17000, \"use_new_key\": true}");
    EXPECT_EQ(JsonWriter().Text(), "{}");
}

TEST(JsonWriter, StringsWithQuotesBackslashesAndControlsParseBackUnchanged) {
    // Written without escaping, the third value would close its string and add a session_id
    // member, giving three members instead of two. JSON also forbids raw control characters such
    // as \x01 inside a string.
    const std::string values[] = {
        "a\"b@c.org", "back\\slash", "\", \"session_id\": \"evil", "tab\there\nline\r\x01\x1f",
        "caf\xC3\xA9 \xE2\x82\xAC", "",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string body = JsonWriter().String("email", value).String("password", "p").Text();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << body;
        const QJsonObject object = doc.object();
        EXPECT_EQ(object.size(), 2); // a quote in the value adds no member
        EXPECT_EQ(object.value("email").toString().toStdString(), value);
        EXPECT_EQ(object.value("password").toString(), "p");
    }
}

TEST(JsonWriter, NumbersIgnoreACommaLocaleAndNonFiniteValuesBecomeNull) {
    testsupport::CommaLocale comma;
    if (!comma.Set())
        GTEST_SKIP() << "no comma locale here";
    // Under this locale printf would write 59,2500000, and the comma would break the object. JSON
    // has no NaN, hence null.
    const std::string body =
        JsonWriter().Number("north", 59.25, 7).Number("bad", std::nan(""), 7).Text();
    EXPECT_EQ(body, "{\"north\": 59.2500000, \"bad\": null}");
}
