// The inventory of the program's files (file_inventory.h) against the sources: every place that
// opens a file for writing, renames or removes one (outside the one writer in platform/) is a
// site of a row, every site of a row is still there, and the guide lists the same rows.
#include "file_inventory.h"
#include "write_sites.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString Root() {
    return QString::fromUtf8(MAREVO_SOURCE_DIR);
}

QString SiteKey(const inventory::Site& s) {
    return QString::fromLatin1(s.file) + QLatin1Char('|') + QString::fromLatin1(s.function) +
           QLatin1Char('|') + QString::fromLatin1(s.call);
}

} // namespace

TEST(WriteSiteScan, FindsEveryKindOfWriteRenameAndRemoveTheCodeUses) {
    // One function per kind of call, each written as the code writes it; a call in a comment or
    // a reading open is none.
    struct Case {
        const char* code;
        const char* call; // nullptr: nothing found
    };
    const Case cases[] = {
        {"    platform::SafeFileWriter out(path);", "SafeFileWriter"},
        {"    ::ExportFile out(path);", "ExportFile"},
        {"    ok = platform::WritePiecesAt(fd, p, n);", "WritePiecesAt"},
        {"    platform::WriteNewFile(path, d, n);", "WriteNewFile"},
        {"    platform::RemoveFile(path);", "RemoveFile"},
        {"    QFile::remove(path);", "QFile::remove"},
        {"    QFile::rename(a, b);", "QFile::rename"},
        {"    if (!QFile::copy(a, b)) return;", "QFile::copy"},
        {"    file.remove();", ".remove()"},
        {"    file.rename(to);", ".rename()"},
        {"    QDir(folder).removeRecursively();", "removeRecursively"},
        {"    QDir().remove(name);", "QDir remove"},
        {"    if (std::rename(a, b) != 0) return;", "rename"},
        {"    ::rename(a, b);", "rename"},
        {"    std::remove(m_path.c_str());", "remove(path)"},
        {"    ::unlink(p);", "unlink"},
        {"    ::ftruncate(fd, 0);", "truncate"},
        {"    FILE* f = std::fopen(p, \"wb\");", "fopen for writing"},
        {"    FILE* f = fopen(p, \"a\");", "fopen for writing"},
        {"    std::ofstream out(path);", "fstream"},
        {"    f.open(QIODevice::WriteOnly | QIODevice::Truncate);", "QIODevice write mode"},
        {"    f.open(QFile::ReadWrite);", "QIODevice write mode"},
        {"    int fd = ::open(p, O_WRONLY | O_CREAT, 0644);", "open O_ write flag"},
        {"    QSaveFile out(path);", "QSaveFile"},
        {"    QTemporaryFile t;", "QTemporaryFile"},
        {"    m_settings->setValue(key, v);", "settings write"},
        {"    image.save(path, \"PNG\");", "image save"},
        {"    QPdfWriter pdf(path);", "QPdfWriter"},
        {"    std::filesystem::remove(p);", "filesystem"},
        {"    ::symlink(a, b);", "symlink"},
        // None of these writes a file.
        {"    // QFile::remove(path); in a comment", nullptr},
        {"    /* std::ofstream out(path); */", nullptr},
        {"    FILE* in = std::fopen(path, \"rb\");", nullptr},
        {"    list.erase(std::remove(v.begin(), v.end(), x), v.end());", nullptr},
        {"    painter.save();", nullptr},
        {"    text.remove(0, 3);", nullptr},
        {"    const int64_t r = truncate(mr);", nullptr},
        {"    f.open(QIODevice::ReadOnly);", nullptr},
        {"#include <fstream>", nullptr},
    };
    for (const Case& c : cases) {
        const QString source = QStringLiteral("namespace {\n\nbool Writer(const QString& path) {\n") +
                               QString::fromLatin1(c.code) + QStringLiteral("\n}\n\n}\n");
        const std::vector<inventory::FoundSite> found =
            inventory::ScanSource(QStringLiteral("x/y.cpp"), source);
        if (!c.call) {
            EXPECT_TRUE(found.empty()) << c.code << " found as " << found[0].call.toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.code;
        EXPECT_EQ(found[0].call, QString::fromLatin1(c.call)) << c.code;
        EXPECT_EQ(found[0].function, QStringLiteral("Writer")) << c.code;
        EXPECT_EQ(found[0].line, 4) << c.code;
    }
    // A member function's name keeps its class; a multi-line head is named by its first line.
    const auto found = inventory::ScanSource(
        QStringLiteral("x/y.cpp"),
        QStringLiteral("bool CStore::SaveFile(int a,\n                       int b) {\n"
                       "    platform::SafeFileWriter w(m_path);\n}\n"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].function, QStringLiteral("CStore::SaveFile"));
}

TEST(FileInventory, EveryPlaceThatWritesRenamesOrRemovesAFileIsInTheInventory) {
    QSet<QString> listed;
    for (const inventory::Row& row : inventory::Rows())
        for (const inventory::Site& site : row.sites) listed.insert(SiteKey(site));
    const std::vector<inventory::FoundSite> found = inventory::ScanTree(Root());
    ASSERT_FALSE(found.empty()) << "no source found under " << Root().toStdString();
    QStringList missing;
    for (const inventory::FoundSite& site : found)
        if (!listed.contains(site.Key()))
            missing << QStringLiteral("%1:%2: %3 (add {\"%4\", \"%5\", \"%6\"} to its row)")
                           .arg(site.file)
                           .arg(site.line)
                           .arg(site.call, site.file, site.function, site.call);
    EXPECT_TRUE(missing.isEmpty())
        << "places that write, rename or remove a file but are in no row of "
           "tests/inventory/file_inventory.h:\n"
        << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(FileInventory, EveryPlaceListedIsStillThere) {
    QSet<QString> found;
    for (const inventory::FoundSite& site : inventory::ScanTree(Root())) found.insert(site.Key());
    QStringList gone;
    QSet<QString> keys;
    for (const inventory::Row& row : inventory::Rows()) {
        EXPECT_FALSE(keys.contains(QString::fromLatin1(row.key))) << row.key << " twice";
        keys.insert(QString::fromLatin1(row.key));
        EXPECT_FALSE(row.sites.empty()) << row.key;
        for (const inventory::Site& site : row.sites)
            if (!found.contains(SiteKey(site)))
                gone << QString::fromLatin1(row.key) + QStringLiteral(": ") + SiteKey(site);
    }
    EXPECT_TRUE(gone.isEmpty()) << "rows name places the sources no longer have (moved or "
                                   "removed: update the row):\n"
                                << gone.join(QLatin1Char('\n')).toStdString();
}

TEST(FileInventory, TheArchitectureGuideShowsTheSameRows) {
    QFile guide(Root() + QStringLiteral("/docs/ARCHITECTURE.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("\n## File inventory\n"));
    ASSERT_GE(from, 0) << "docs/ARCHITECTURE.md has no section \"File inventory\"";
    qsizetype to = text.indexOf(QStringLiteral("\n## "), from + 1);
    if (to < 0) to = text.size();
    static const QRegularExpression rowKey(QStringLiteral(R"(^\| `([a-z0-9-]+)` \|)"),
                                           QRegularExpression::MultilineOption);
    QStringList inGuide;
    for (auto it = rowKey.globalMatch(text.mid(from, to - from)); it.hasNext();)
        inGuide << it.next().captured(1);
    QStringList inTable;
    for (const inventory::Row& row : inventory::Rows()) inTable << QString::fromLatin1(row.key);
    EXPECT_EQ(inGuide, inTable);
}
