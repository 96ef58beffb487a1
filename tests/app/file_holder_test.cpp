// The one refusal every writer of a file a window may hold runs: the window's caption in the
// refusal's own words when a window holds the file, nothing when none does or none is asked.
#include "app/file_holder.h"

#include "platform/prompts.h"

#include <gtest/gtest.h>

namespace {

TEST(FileHolder, AHeldFileIsRefusedInTheWritersWordsNamingTheWindow) {
    const QString held = QStringLiteral("/lake/held.mvd");
    const fileholder::Query query = [&](const QString& path) {
        return path == held ? QStringLiteral("Edit: held.mvd") : QString();
    };
    struct Case {
        fileholder::Query query;
        QString path;
        fileholder::RefusalText text;
        bool refused;
    };
    const Case cases[] = {
        {query, held, fileholder::SaveRefusal, true},
        {query, held, fileholder::ImportRefusal, true},
        {query, held, fileholder::DeleteRefusal, true},
        {query, held, fileholder::RebuildRefusal, true},
        {query, QStringLiteral("/lake/other.mvd"), fileholder::SaveRefusal, false},
        {query, QString(), fileholder::SaveRefusal, false},
        {fileholder::Query(), held, fileholder::SaveRefusal, false}, // nobody asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString expected =
            c.refused ? c.text(c.path, QStringLiteral("Edit: held.mvd")) : QString();
        EXPECT_EQ(fileholder::Refusal(c.query, c.path, c.text), expected);
        EXPECT_TRUE(expected.isEmpty() || expected.startsWith(held + " is open in the window "
                                                                     "\"Edit: held.mvd\", and "));

        platform::ScriptedPrompts prompts;
        EXPECT_EQ(fileholder::Refuse(c.query, c.path, prompts, c.text), c.refused);
        ASSERT_EQ(prompts.Messages().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(prompts.Messages()[0].text, expected);
            EXPECT_EQ(prompts.Messages()[0].type,
                      unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        }
    }
    // A writer that names no words refuses as a save does.
    EXPECT_EQ(fileholder::Refusal(query, held),
              fileholder::SaveRefusal(held, QStringLiteral("Edit: held.mvd")));
}

} // namespace
