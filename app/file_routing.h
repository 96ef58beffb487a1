// How a file handed to the program is routed: by the last three characters of its path, which
// match only in all lower or all upper case, and which channel files of a sonar recording open.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace routing {

enum class FileKind { Chart, Recording, Channel, Other };

//! "mvd"/"MVD" a chart data file, "dat"/"DAT" a sonar recording, "son"/"SON" one channel file;
//! mixed case and anything else: Other.
FileKind KindOfPath(const QString& path);

struct ChannelFile {
    QString path;
    bool firstOfGroup = false;
};

//! The channel files of a recording to open, in order: B000.SON, B001.SON, then B004.SON or
//! else B00PV.SON, each when present (letter case of the files ignored); the first carries the
//! first-of-group flag. The channels sit in the folder named as the .DAT file without its
//! extension. Empty when none of them exists.
std::vector<ChannelFile> RecordingChannels(const QString& datPath);

//! Message when a recording has none of its channel files.
inline constexpr const char* kNoChannelsMessage =
    QT_TRANSLATE_NOOP("uilang", "Could not find 2D or PV channels in this recording.");

//! The message for a recording that opens no channel, naming it and why: the .DAT missing or
//! unreadable, its folder of channel files missing, or none of the channels in it.
QString NoChannelsMessage(const QString& datPath);

} // namespace routing
