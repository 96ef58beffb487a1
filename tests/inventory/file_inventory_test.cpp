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

// MAREVO_SOURCE_DIR is a macro string naming the source tree. The tests read the sources and the
// guide from there at run time, so the tree must be present where they run.
QString Root() {
    return QString::fromUtf8(MAREVO_SOURCE_DIR);
}

// Must give the same text as FoundSite::Key(), since listed and found places are matched by
// comparing the two strings. A first mode write in MakeFreeFile reads
// "app/auto_save.cpp|CAutoSave::MakeFreeFile|QIODevice write mode|1". The line number is left out,
// so moving code within its function does not make a row stale.
QString SiteKey(const inventory::Site& s) {
    return QString::fromLatin1(s.file) + QLatin1Char('|') + QString::fromLatin1(s.function) +
           QLatin1Char('|') + QString::fromLatin1(s.call) + QLatin1Char('|') +
           QString::number(s.place);
}

//! The check: the places found that no row of the inventory lists.
std::vector<inventory::FoundSite> Unlisted(const std::vector<inventory::FoundSite>& found) {
    // The place number is part of the key, so a row that lists the first write of a kind in a
    // function does not cover a second one there.
    QSet<QString> listed;
    for (const inventory::Row& row : inventory::Rows())
        for (const inventory::Site& site : row.sites) listed.insert(SiteKey(site));
    std::vector<inventory::FoundSite> unlisted;
    // Keeps the scan's order, so failure messages list the places file by file as they were found.
    for (const inventory::FoundSite& site : found)
        if (!listed.contains(site.Key())) unlisted.push_back(site);
    return unlisted;
}

// Gives an empty string when the file cannot be opened. The caller notices because its anchor text
// is then not found.
QString ReadSource(const QString& rel) {
    QFile in(Root() + QLatin1Char('/') + rel);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

} // namespace

// Each snippet is scanned alone, with no declarations passed in from headers, so the scan knows a
// variable's type only from the snippet or its wrapper. An unknown variable is judged by the
// function's name and argument count: file.remove() counts as a file's, text.remove(0, 3) does
// not.
TEST(WriteSiteScan, FindsEveryKindOfWriteRenameAndRemoveTheCodeUses) {
    // One function per kind of call, each written as the code writes it; a call in a comment or
    // a reading open is none.
    struct Case {
        // One line of code, with any statement indented: the scan looks for a function's head in
        // lines that start in column one, and would otherwise try the snippet itself as one.
        const char* code;
        const char* call; // nullptr: nothing found
    };
    // A row with a call expects exactly one place, even if several of its words hint at a write.
    // In open(QIODevice::WriteOnly | QIODevice::Truncate) the open call takes both modes, so they
    // are not counted again on their own; for QImageWriter the class name counts and the later
    // write() does not.
    const Case cases[] = {
        {"    platform::SafeFileWriter out(path);", "SafeFileWriter"},
        {"    ::ExportFile out(path);", "ExportFile"},
        {"    ok = platform::WritePiecesAt(fd, p, n);", "WritePiecesAt"},
        {"    platform::WriteNewFile(path, d, n);", "WriteNewFile"},
        {"    platform::RemoveFile(path);", "RemoveFile"},
        {"    QFile::remove(path);", "QFile::remove"},
        {"    QFile::rename(a, b);", "QFile::rename"},
        {"    if (!QFile::copy(a, b)) return;", "QFile::copy"},
        {"    file.remove();", "QFile::remove"},
        {"    file.rename(to);", "QFile::rename"},
        {"    QDir(folder).removeRecursively();", "QDir::removeRecursively"},
        {"    QDir().remove(name);", "QDir::remove"},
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
        {"    QSettings* settings = Settings(); settings->setValue(key, v);", "settings write"},
        {"    std::unique_ptr<QSettings> s = Open(); s->sync();", "settings write"},
        {"    auto s = std::make_unique<QSettings>(path, QSettings::IniFormat);", "QSettings"},
        {"    image.save(path, \"PNG\");", "image save"},
        {"    QPdfWriter pdf(path);", "QPdfWriter"},
        {"    std::filesystem::remove(p);", "filesystem"},
        {"    ::symlink(a, b);", "symlink"},
        // Told by what they call, not by how the line is spelt.
        {"    QDir folder(path); folder.remove(QStringLiteral(\"a.mvd\"));", "QDir::remove"},
        {"    auto dir = QDir(path); dir.rmdir(name);", "QDir::rmdir"},
        {"    QFile::resize(path, 0);", "QFile::resize"},
        {"    QFile file(path); file.resize(0);", "QFile::resize"},
        {"    auto file = std::make_unique<QFile>(path); file->resize(0);", "QFile::resize"},
        {"    const auto remover = &QFile::remove; remover(path);", "QFile::remove"},
        {"    QImageWriter writer(path); writer.write(image);", "QImageWriter"},
        {"    const char* mode = Mode(); FILE* f = std::fopen(p, mode);", "fopen for writing"},
        {"    QFile f(path); f.open(QIODeviceBase::WriteOnly);", "QIODevice write mode"},
        {"    QFile f(path); f.open(mode);", "QIODevice write mode"},
        {"    const auto m = QIODevice::ReadWrite; OpenWith(path, m);", "QIODevice write mode"},
        {"    int fd = ::open(p, flags, 0600);", "open O_ write flag"},
        {"    std::FILE* copy = std::tmpfile();", "tmpfile"},
        {"    platform::PrivateTempFolder work(\"brv\");", "PrivateTempFolder"},
        {"    const std::string dump = platform::MakePrivateFolder(\"brv\");", "MakePrivateFolder"},
        {"    QTemporaryDir work;", "QTemporaryDir"},
        {"    fs::copy_file(a, b, fs::copy_options::overwrite_existing, ec);", "filesystem"},
        // None of these writes a file.
        {"    // QFile::remove(path); in a comment", nullptr},
        {"    /* std::ofstream out(path); */", nullptr},
        {"    FILE* in = std::fopen(path, \"rb\");", nullptr},
        {"    list.erase(std::remove(v.begin(), v.end(), x), v.end());", nullptr},
        {"    painter.save();", nullptr},
        {"    text.remove(0, 3);", nullptr},
        {"    auto truncate = [](int64_t v) { return v; }; const int64_t r = truncate(mr);",
         nullptr},
        {"    f.open(QIODevice::ReadOnly);", nullptr},
        {"#include <fstream>", nullptr},
        {"    QString name = path; name.remove(QStringLiteral(\"x\"));", nullptr},
        {"    std::vector<int> v; v.resize(3);", nullptr},
        {"    QBuffer buffer(&bytes); buffer.open(QIODevice::WriteOnly);", nullptr},
        {"    QFile f(path); f.open(QIODevice::ReadOnly | QIODevice::Text);", nullptr},
        {"    const int fd = ::open(p, O_RDONLY | O_CLOEXEC);", nullptr},
        {"    const QImage part = image.copy(rect);", nullptr},
        {"    connect(a, &A::b, [](const QUrl& link) { Go(link); });", nullptr},
        {"    m_dialog->open();", nullptr},
    };
    for (const Case& c : cases) {
        const QString source = QStringLiteral("namespace {\n\nbool Writer(const QString& path) {\n") +
                               QString::fromLatin1(c.code) + QStringLiteral("\n}\n\n}\n");
        // The path is only copied into the results; no such file is opened.
        const std::vector<inventory::FoundSite> found =
            inventory::ScanSource(QStringLiteral("x/y.cpp"), source);
        if (!c.call) {
            // The message is built only when the check fails, so found[0] is not read from an
            // empty vector.
            EXPECT_TRUE(found.empty()) << c.code << " found as " << found[0].call.toStdString();
            continue;
        }
        // An ASSERT, because the checks below read found[0]. It ends the whole test, so the cases
        // after a failing one do not run.
        ASSERT_EQ(found.size(), 1u) << c.code << (found.size() > 1 ? " also as " + found[1].call.toStdString() : "");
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
    // The search goes back from the write on the third line, passes over the indented second line
    // and stops at the first, whose head matches without its closing bracket.
    EXPECT_EQ(found[0].function, QStringLiteral("CStore::SaveFile"));
}

TEST(FileInventory, EveryPlaceThatWritesRenamesOrRemovesAFileIsInTheInventory) {
    // Only the folders of ProgramFolders() are scanned. The tests are not among them, so the
    // snippets in this file do not count as writes of the program.
    const std::vector<inventory::FoundSite> found = inventory::ScanTree(Root());
    // Without this a wrong root would find nothing, leave `missing` empty and let the test pass.
    ASSERT_FALSE(found.empty()) << "no source found under " << Root().toStdString();
    QStringList missing;
    // Each message carries an entry ready to paste into the row. The place number is added only
    // from the second place on: a second write of a kind ends in ", 2", a first one has no number.
    for (const inventory::FoundSite& site : Unlisted(found))
        missing << QStringLiteral("%1:%2: %3 (add {\"%4\", \"%5\", \"%6\"%7} to its row)")
                       .arg(site.file)
                       .arg(site.line)
                       .arg(site.call, site.file, site.function, site.call,
                            site.place > 1 ? QStringLiteral(", %1").arg(site.place) : QString());
    EXPECT_TRUE(missing.isEmpty())
        << "places that write, rename or remove a file but are in no row of "
           "tests/inventory/file_inventory.h:\n"
        << missing.join(QLatin1Char('\n')).toStdString();
}

// The check fails on each form of write put into a listed function of a source of the tree (a
// row lists its one write): a folder variable's remove(name), QFile::resize, an image writer,
// fopen with its mode in a variable, the modes of QIODeviceBase, writes through variables of
// every kind, and a second write of the kind its row lists, which is a place of its own.
TEST(FileInventory, TheCheckFailsOnEachFormOfWritePutIntoASource) {
    const QString file = QStringLiteral("app/auto_save.cpp");
    const QString function = QStringLiteral("CAutoSave::MakeFreeFile");
    // Read once; every case below changes its own copy.
    const QString source = ReadSource(file);
    // After its loop, where `folder`, `stem` and `base` are at hand.
    const QString anchor = QStringLiteral("    if (error) *error = uilang::Text(\"no free file name\");\n");
    const qsizetype at = source.indexOf(anchor);
    // Also stops the test when the source could not be read, as the search in an empty text gives
    // -1.
    ASSERT_GE(at, 0) << "the anchor line is gone from " << file.toStdString();
    const int line = static_cast<int>(source.left(at).count(QLatin1Char('\n'))) + 1;
    // Taken once from the unchanged source, which holds for all cases because no snippet adds an
    // include.
    const inventory::Declarations included =
        inventory::IncludedDeclarations(Root(), file, source);
    // As it stands, the file's places are all listed.
    ASSERT_TRUE(Unlisted(inventory::ScanSource(file, source, included)).empty());

    // The snippets are only scanned, not compiled or run, so a name such as m_openMode need not
    // exist. A mode held in a variable cannot be read by the scan and counts as a writing one.
    const struct {
        const char* code;
        const char* call;
    } cases[] = {
        {"    QDir dir(folder);\n    dir.remove(stem);", "QDir::remove"},
        {"    QFile::resize(base, 0);", "QFile::resize"},
        {"    QFile kept(base);\n    kept.resize(0);", "QFile::resize"},
        {"    QImageWriter writer(base);\n    writer.write(QImage());", "QImageWriter"},
        {"    const char* mode = stem.isEmpty() ? \"rb\" : \"wb\";\n"
         "    std::fclose(std::fopen(base.toLocal8Bit().constData(), mode));",
         "fopen for writing"},
        {"    QFile out(base);\n    out.open(QIODeviceBase::WriteOnly);", "QIODevice write mode"},
        {"    QFile out(base);\n    out.open(m_openMode);", "QIODevice write mode"},
        {"    auto dir = QDir(folder);\n    dir.remove(stem);", "QDir::remove"},
        {"    auto out = std::make_unique<QFile>(base);\n    out->resize(0);", "QFile::resize"},
        {"    const auto remover = &QFile::remove;\n    remover(base);", "QFile::remove"},
        {"    std::FILE* copy = std::tmpfile();\n    std::fclose(copy);", "tmpfile"},
        {"    platform::PrivateTempFolder work(\"mv\");", "PrivateTempFolder"},
        // The kind MakeFreeFile's row lists, a second time.
        {"    QFile again(base);\n    again.open(QIODevice::WriteOnly | QIODevice::NewOnly);",
         "QIODevice write mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh copy for each case; if snippets piled up, the second case would already report
        // two places.
        QString changed = source;
        // Goes in ahead of the anchor, with a line break added to keep the anchor on its own line.
        // Places of a kind are numbered in source order, so a snippet after the listed write
        // becomes place 2 and is the one reported. Put before it, the snippet would take place 1
        // and the old write would be reported instead.
        changed.insert(at, QString::fromLatin1(c.code) + QLatin1Char('\n'));
        const std::vector<inventory::FoundSite> unlisted =
            Unlisted(inventory::ScanSource(file, changed, included));
        EXPECT_EQ(unlisted.size(), 1u) << "the check lets it pass";
        // Skips the checks that need an element but goes on to the other cases, unlike an ASSERT.
        if (unlisted.size() != 1) continue;
        EXPECT_EQ(unlisted[0].call, QString::fromLatin1(c.call));
        EXPECT_EQ(unlisted[0].function, function);
        // Its line is the snippet's (the second call, where the first line declares).
        const int lines = static_cast<int>(QString::fromLatin1(c.code).count(QLatin1Char('\n')));
        // A snippet of two lines has one line break, so its call may be on `line` or `line + 1`.
        EXPECT_GE(unlisted[0].line, line);
        EXPECT_LE(unlisted[0].line, line + lines);
    }
}

// The opposite direction to the check for unlisted places: each listed site must turn up in a scan
// of the tree. An empty scan fails here by itself, since every listed site would then be gone.
TEST(FileInventory, EveryPlaceListedIsStillThere) {
    QSet<QString> found;
    for (const inventory::FoundSite& site : inventory::ScanTree(Root())) found.insert(site.Key());
    QStringList gone;
    QSet<QString> keys;
    for (const inventory::Row& row : inventory::Rows()) {
        // Row keys must be unique, and each row needs at least one site. These are EXPECTs, so one
        // run reports the faults of all rows.
        EXPECT_FALSE(keys.contains(QString::fromLatin1(row.key))) << row.key << " twice";
        keys.insert(QString::fromLatin1(row.key));
        EXPECT_FALSE(row.sites.empty()) << row.key;
        // If one of two writes of a kind leaves a function, the other is numbered 1, so the entry
        // with place 2 is reported whichever of them went.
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
    // The line breaks on both sides make this match the whole heading line, not a mention in the
    // text or a longer title.
    const qsizetype from = text.indexOf(QStringLiteral("\n## File inventory\n"));
    ASSERT_GE(from, 0) << "docs/ARCHITECTURE.md has no section \"File inventory\"";
    // Starts one character on, or it would find this same heading again. A "###" heading does not
    // match, so subsections stay part of the section.
    qsizetype to = text.indexOf(QStringLiteral("\n## "), from + 1);
    // The last section of the guide runs to the end of the text.
    if (to < 0) to = text.size();
    // Takes table lines whose first cell is a key in backticks, made of lower-case letters, digits
    // and hyphens; the table's header and separator lines do not match. A key with any other
    // character would be missed and the comparison would fail.
    static const QRegularExpression rowKey(QStringLiteral(R"(^\| `([a-z0-9-]+)` \|)"),
                                           QRegularExpression::MultilineOption);
    QStringList inGuide;
    for (auto it = rowKey.globalMatch(text.mid(from, to - from)); it.hasNext();)
        inGuide << it.next().captured(1);
    QStringList inTable;
    for (const inventory::Row& row : inventory::Rows()) inTable << QString::fromLatin1(row.key);
    // Compares the lists in order and with duplicates, so the guide must show the rows in the
    // order of inventory::Rows().
    EXPECT_EQ(inGuide, inTable);
}
