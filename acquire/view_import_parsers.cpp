// The chart view's import line parsers: thin calls into the text import readers.
#include "acquire/text_import.h"
#include "view/kelvor_view.h"

#include <QByteArray>

namespace {

QByteArray Text(const QString& line) {
    // The export files are Windows-1252 text; only ASCII matters for the numbers and tags.
    return line.toLatin1();
}

} // namespace

bool CKelvorPCView::ParseSonarCsvLine(const QString& line, CBvData& point) const {
    const QByteArray text = Text(line);
    return import::ParseSonarCsvLine(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), point);
}

bool CKelvorPCView::ParseChannelCsvLine(const QString& line, CBvData& point) const {
    const QByteArray text = Text(line);
    return import::ParseChannelCsvLine(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), point);
}
