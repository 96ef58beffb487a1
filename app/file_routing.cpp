#include "app/file_routing.h"

#include "platform/folders.h"
#include "platform/same_file.h"

#include <QDir>
#include <QFileInfo>

namespace routing {

FileKind KindOfPath(const QString& path) {
    const QString ext = path.right(3);
    if (ext == QLatin1String("mvd") || ext == QLatin1String("MVD")) return FileKind::Chart;
    if (ext == QLatin1String("dat") || ext == QLatin1String("DAT")) return FileKind::Recording;
    if (ext == QLatin1String("son") || ext == QLatin1String("SON")) return FileKind::Channel;
    return FileKind::Other;
}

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
    for (const QString& path : {b000, b001, b004.isEmpty() ? b00pv : b004})
        if (!path.isEmpty()) files.push_back({path, files.empty()});
    return files;
}

} // namespace routing
