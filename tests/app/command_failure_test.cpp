// Why a guarded command failed, as its message tells it: in words of the interface, never the
// English of what an exception carries for the developer ("write to a loading archive").
#include "app/command_target.h"

#include "platform/archive.h"
#include "platform/prompts.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(CommandFailure, AnArchivesCauseIsToldInWordsOfTheInterface) {
    const struct {
        CArchiveException::Cause cause;
        const char* detail;
        const char* told;
    } cases[] = {
        {CArchiveException::endOfFile, "string longer than the data left",
         "a file it read is incomplete"},
        {CArchiveException::badFormat, "record count out of range",
         "a file it read is damaged or has another format"},
        {CArchiveException::ioError, "No space left on device",
         "the system refused to read or write a file"},
        {CArchiveException::generic, "archive closed",
         "an internal error stopped the work on a file"},
        {CArchiveException::readOnly, "", "an internal error stopped the work on a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        platform::ScriptedPrompts prompts;
        EXPECT_FALSE(RunCommandGuarded(
            QStringLiteral("Save"), [&] { throw CArchiveException(c.cause, c.detail); }, prompts));
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text,
                  QStringLiteral("The command \"Save\" failed: %1").arg(QString::fromUtf8(c.told)))
            << prompts.Messages()[0].text.toStdString();
    }
}
