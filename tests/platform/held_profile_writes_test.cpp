// A command's held profile writes: kept when it goes through, dropped when it ends before; a
// worker thread's reads and writes are not held.
#include "platform/profile.h"

#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>

using platform::kProgramSection;
using platform::Profile;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

TEST(HeldProfileWrites, ReachTheFileOnlyWhenTheCommandGoesThrough) {
    testsupport::TempDir dir;
    const QString path = dir.file("Marevo.ini");
    Profile profile(path);
    profile.WriteProfileInt(kProgramSection, "MapImType", 1);
    profile.WriteProfileString("FileDialogs", "Save|*.png", "/old");
    const QByteArray before = FileBytes(path);

    enum class Through { no, inner, outer };
    const auto command = [&](Through through, bool nested) {
        platform::HeldProfileWrites held;
        profile.WriteProfileInt(kProgramSection, "MapImType", 3);
        {
            std::optional<platform::HeldProfileWrites> inner;
            if (nested) inner.emplace();
            profile.WriteProfileString("FileDialogs", "Save|*.png", "/new");
            profile.RemoveProfileValue(kProgramSection, "Gone");
            if (through == Through::inner) {
                ASSERT_TRUE(inner);
                inner->Keep(); // decided where the command writes
                return;
            }
        } // an inner hold's end drops nothing
        // The command reads what it chose; the file and other threads see nothing yet.
        EXPECT_EQ(profile.GetProfileInt(kProgramSection, "MapImType", 0), 3);
        EXPECT_EQ(profile.GetProfileString("FileDialogs", "Save|*.png", {}), "/new");
        int seenElsewhere = 0;
        std::thread([&] {
            seenElsewhere = profile.GetProfileInt(kProgramSection, "MapImType", 0);
        }).join();
        EXPECT_EQ(seenElsewhere, 1);
        EXPECT_EQ(FileBytes(path), before);
        if (through == Through::outer) held.Keep();
    };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "one hold");
        command(Through::no, nested);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(profile.GetProfileInt(kProgramSection, "MapImType", 0), 1);
    }
    const std::pair<Through, bool> kept[] = {{Through::outer, false}, {Through::inner, true}};
    for (const auto& [through, nested] : kept) {
        SCOPED_TRACE(nested ? "kept by the inner hold" : "kept");
        profile.WriteProfileInt(kProgramSection, "MapImType", 1);
        command(through, nested);
        const Profile reread(path);
        EXPECT_EQ(reread.GetProfileInt(kProgramSection, "MapImType", 0), 3);
        EXPECT_EQ(reread.GetProfileString("FileDialogs", "Save|*.png", {}), "/new");
    }
    // After Keep the writes go straight through.
    profile.WriteProfileInt(kProgramSection, "MapImType", 4);
    EXPECT_EQ(Profile(path).GetProfileInt(kProgramSection, "MapImType", 0), 4);
}

// A dialog's choosers: what they write waits for OK; what the dialog's event loop runs
// meanwhile (a timer's write) is not held; in a command's hold the writes are the command's.
TEST(DialogProfileWrites, ReachTheFileOnlyWhenTheDialogIsAccepted) {
    testsupport::TempDir dir;
    const QString path = dir.file("Marevo.ini");
    Profile profile(path);
    profile.WriteProfileInt(kProgramSection, "CalibrationType", 1);
    const auto browse = [&profile] {
        profile.WriteProfileInt(kProgramSection, "CalibrationType", 3);
        profile.WriteProfileString("FileDialogs", "Open|*.kml", "/maps");
        return true;
    };
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "OK" : "Cancel");
        const QByteArray before = FileBytes(path);
        {
            platform::DialogProfileWrites dialog;
            EXPECT_TRUE(dialog.Hold(browse));
            EXPECT_EQ(FileBytes(path), before);
            // A second chooser of the same dialog opens where the first one was left.
            EXPECT_TRUE(dialog.Hold([&profile] {
                return profile.GetProfileString("FileDialogs", "Open|*.kml", {}) == "/maps";
            }));
            EXPECT_EQ(FileBytes(path), before);
            profile.WriteProfileInt(kProgramSection, "Timer", accepted ? 2 : 1); // not held
            EXPECT_EQ(Profile(path).GetProfileInt(kProgramSection, "Timer", 0), accepted ? 2 : 1);
            if (accepted) dialog.Keep();
        }
        const Profile reread(path);
        EXPECT_EQ(reread.GetProfileInt(kProgramSection, "CalibrationType", 0), accepted ? 3 : 1);
        EXPECT_EQ(reread.GetProfileString("FileDialogs", "Open|*.kml", {}),
                  accepted ? "/maps" : "");
        profile.WriteProfileInt(kProgramSection, "CalibrationType", 1);
    }

    // Asked part way through a command: the command's end decides, whatever the dialog did.
    for (const bool commandThrough : {false, true}) {
        SCOPED_TRACE(commandThrough ? "command through" : "command ended");
        const QByteArray before = FileBytes(path);
        {
            platform::HeldProfileWrites command;
            {
                platform::DialogProfileWrites dialog;
                dialog.Hold(browse);
            } // cancelled
            EXPECT_EQ(profile.GetProfileInt(kProgramSection, "CalibrationType", 0), 3);
            if (commandThrough) command.Keep();
        }
        EXPECT_EQ(Profile(path).GetProfileInt(kProgramSection, "CalibrationType", 0),
                  commandThrough ? 3 : 1);
        if (!commandThrough) {
            EXPECT_EQ(FileBytes(path), before);
        }
    }
}
