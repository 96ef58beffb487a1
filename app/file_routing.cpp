/*
 * Classifies a path by its ending and finds the channel files of a recording, or says why there
 * are none. RecordingChannels and NoChannelsMessage both get the folder by cutting four characters
 * off the .DAT path, so the two must stay in step.
 */
#include "app/file_routing.h"

#include "platform/folders.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace routing {

FileKind KindOfPath(const QString& path) {
    const QString ext = path.right(3);
    if (ext == QLatin1String("mvd") || ext == QLatin1String("MVD")) return FileKind::Chart;
    if (ext == QLatin1String("dat") || ext == QLatin1String("DAT")) return FileKind::Recording;
    if (ext == QLatin1String("son") || ext == QLatin1String("SON")) return FileKind::Channel;
    return FileKind::Other;
}

// The path must end in a dot and three characters: "R1.DAT" gives the folder "R1".
std::vector<ChannelFile> RecordingChannels(const QString& datPath) {
    const QString folder = datPath.left(datPath.size() - 4);
    auto find = [&](const char* name) {
        return platform::FindFileNoCase(folder, QString::fromLatin1(name));
    };
    const QString b000 = find("B000.SON");
    const QString b001 = find("B001.SON");
    const QString b004 = find("B004.SON");
    const QString b00pv = find("B00PV.SON");
    std::vector<ChannelFile> files;
    // The flag is taken before the push, so it is true only for the first file found: with just
    // B001.SON and B00PV.SON present, B001.SON gets true and B00PV.SON false.
    for (const QString& path : {b000, b001, b004.isEmpty() ? b00pv : b004})
        if (!path.isEmpty()) files.push_back({path, files.empty()});
    return files;
}

// Call it only after RecordingChannels came back empty: the channels are not looked for again
// here, so an existing folder is reported as holding none.
QString NoChannelsMessage(const QString& datPath) {
    const QFileInfo dat(datPath);
    if (!dat.exists()) return uilang::Text("The recording %1 does not exist.").arg(datPath);
    QFile file(datPath);
    if (dat.isDir() || !file.open(QIODevice::ReadOnly))
        return uilang::Text("The recording %1 cannot be read: %2")
            .arg(datPath, dat.isDir() ? uilang::Text("it is a folder") : file.errorString());
    const QString folder = datPath.left(datPath.size() - 4);
    const QString reason =
        QFileInfo(folder).isDir()
            ? uilang::Text("%1: none of B000.SON, B001.SON, B004.SON or B00PV.SON is in the "
                           "folder %2.")
            : uilang::Text("%1: the folder of its channel files, %2, does not exist.");
    return uilang::Text(kNoChannelsMessage) + QStringLiteral("\r\n") + reason.arg(datPath, folder);
}

} // namespace routing
