// The background map's stored settings, its tile cache folder and the purge of that folder,
// and the offset's arithmetic and question.
#include "layers/bkg_map.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Runs the map's settings, cache folder and offset against real profiles, folders and scripted
// answers. One CBkgMap writes a profile and a second reads it back, so a value passes only if it
// went through the file. The purge is judged by which files are left on disk. CBkgAdjust counts
// whole metre steps and turns them into degrees and a text, which change together. The ASSERT in
// this helper ends only the helper, so a caller runs on after a failed open.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// LoadSaveSettings writes when its second argument is false and reads when it is true. The loading
// map starts from its constructed values, so nothing can leak from the saved one except through
// the profile.
TEST(BkgMapSettings, RoundTripThroughTheProfileAllButTheTileZoom) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::Profile profile(dir.file(QStringLiteral("profile.ini")));
    CBkgMap saved;
    saved.m_source = 3;
    saved.m_geMapType = 1;
    saved.m_geZoom = 7;
    saved.m_enZoom = 9; // never saved
    saved.m_enImgType = 2;
    saved.m_custMapDef = 1;
    saved.m_bsbDef = 1;
    saved.m_bsbLoadAll = 1;
    saved.m_custMapPathFile = QStringLiteral("/maps/lake.kml");
    saved.m_bsbPathFile = QStringLiteral("/charts/bay.kap");
    saved.m_geImgType = 4;
    saved.m_antiAlias = 0;
    saved.m_enMaxZoom = 4;
    saved.m_enMapTypeV2 = 5;
    saved.m_sonarPaneMM = 1;
    saved.LoadSaveSettings(profile, false);
    // The fallback of -1 comes back only when the key is absent, so this proves that no tile zoom
    // was written, not merely that it is ignored on loading.
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, QStringLiteral("ENZoom"), -1), -1);
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, QStringLiteral("SonarPaneMM"), -1),
              1);

    CBkgMap loaded;
    // The 7 differs from the 1 in the profile, so a load that touched the field would show.
    loaded.m_sonarPaneMM = 7; // the sonar views read it themselves: loading leaves it
    loaded.LoadSaveSettings(profile, true);
    EXPECT_EQ(loaded.m_source, 3);
    EXPECT_EQ(loaded.m_geMapType, 1);
    EXPECT_EQ(loaded.m_geZoom, 7);
    // The loaded map has 2, not the 9 the saving map held.
    EXPECT_EQ(loaded.m_enZoom, 2);
    EXPECT_EQ(loaded.m_enImgType, 2);
    EXPECT_EQ(loaded.m_custMapDef, 1);
    EXPECT_EQ(loaded.m_bsbDef, 1);
    EXPECT_EQ(loaded.m_bsbLoadAll, 1);
    EXPECT_EQ(loaded.m_custMapPathFile, saved.m_custMapPathFile);
    EXPECT_EQ(loaded.m_bsbPathFile, saved.m_bsbPathFile);
    EXPECT_EQ(loaded.m_geImgType, 4);
    EXPECT_EQ(loaded.m_antiAlias, 0);
    EXPECT_EQ(loaded.m_enMaxZoom, 4);
    EXPECT_EQ(loaded.m_enMapTypeV2, 5);
    EXPECT_EQ(loaded.m_sonarPaneMM, 7);

    // Defaults, flags stored as other values, a map type beyond the list.
    platform::Profile other(dir.file(QStringLiteral("other.ini")));
    // Only a stored 1 is seen to switch this flag on: the 1 above loads as 1, while 2 loads as 0.
    other.WriteProfileInt(platform::kProgramSection, QStringLiteral("BSBLoadAll"), 2);
    // Map type 5 came back unchanged above; 6 is past the end and falls back to 0 instead of being
    // cut to 5.
    other.WriteProfileInt(platform::kProgramSection, QStringLiteral("ENMapTypeV2"), 6);
    CBkgMap fresh;
    EXPECT_EQ(fresh.m_tileSourceIndex, -1);
    // The constructed value is 0 but loading from a profile without the key gives 1, so a map
    // whose settings were never loaded draws with a different value.
    EXPECT_EQ(fresh.m_antiAlias, 0);
    fresh.LoadSaveSettings(other, true);
    EXPECT_EQ(fresh.m_bsbLoadAll, 0);
    EXPECT_EQ(fresh.m_enMapTypeV2, 0);
    EXPECT_EQ(fresh.m_geMapType, 3);
    EXPECT_EQ(fresh.m_enMaxZoom, 3);
    EXPECT_EQ(fresh.m_antiAlias, 1);
    EXPECT_EQ(fresh.m_enZoom, 2);
    EXPECT_EQ(CBkgMap::CalibrationFilterIndex(other), 1);
}

TEST(BkgMapTileCache, TheFolderIsMadeInTheDataFolderOrTheTemporaryOne) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    CBkgMap map;
    // The data folder does not exist yet, so the missing parent has to be made too. The trailing
    // slash must not be doubled in the stored path.
    map.SetTileCacheFolder(dir.path() + QStringLiteral("/data/"));
    EXPECT_EQ(map.m_tileCacheFolder, dir.path() + QStringLiteral("/data/TileCache"));
    EXPECT_TRUE(QFileInfo(map.m_tileCacheFolder).isDir());

    // A plain file stands where the folder should be, so no subfolder can be made below it and the
    // system's temporary folder is used instead.
    Touch(dir.file(QStringLiteral("plain")));
    map.SetTileCacheFolder(dir.file(QStringLiteral("plain")));
    EXPECT_EQ(map.m_tileCacheFolder, QDir::tempPath() + QStringLiteral("/TileCache"));
}

TEST(BkgMapTileCache, ThePurgeDeletesTheFilesOfATileCacheOnly) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.file(QStringLiteral("TileCache"));
    const QString other = dir.file(QStringLiteral("Tiles"));
    // The two folders get the same files and differ in name only, so what the purge spares in the
    // second is down to its name.
    for (const QString& folder : {cache, other, cache + QStringLiteral("/sub")})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& folder : {cache, other}) {
        Touch(folder + QStringLiteral("/t0.png"));
        // A name with a leading dot survives the purge even in the right folder.
        Touch(folder + QStringLiteral("/.keep"));
    }
    Touch(cache + QStringLiteral("/sub/t1.png"));

    PurgeTileCacheFolder(other);
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/t0.png")));
    PurgeTileCacheFolder(cache);
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("/t0.png")));
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/.keep")));
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/sub/t1.png"))); // not entered
    PurgeTileCacheFolder(dir.file(QStringLiteral("TileCacheMissing"))); // nothing to list

    // Releasing the images purges too.
    Touch(cache + QStringLiteral("/t2.png"));
    CBkgMap map;
    // The folder is set directly so that the release empties this test's cache and not one
    // elsewhere.
    map.m_tileCacheFolder = cache;
    map.m_mapImage = QImage(4, 4, QImage::Format_RGB32);
    map.m_image2 = QImage(4, 4, QImage::Format_RGB32);
    map.ReleaseImages();
    EXPECT_TRUE(map.m_mapImage.isNull());
    EXPECT_TRUE(map.m_image2.isNull());
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("/t2.png")));
}

TEST(BkgAdjust, TextsAndDegreeOffsets) {
    CBkgAdjust adjust;
    adjust.UpdateOffsetText();
    EXPECT_EQ(adjust.m_offsetText, QStringLiteral("No offset."));
    adjust.m_metric = 0;
    adjust.North();
    // One step is one metre, shown as 3.3 feet when m_metric is 0. X is the east part and Y the
    // north part.
    EXPECT_EQ(adjust.m_offsetText, QStringLiteral("X: 0.0ft, Y: 3.3ft"));
    // 20011992 m is half a turn, so one metre north is about 0.000009 degrees.
    EXPECT_DOUBLE_EQ(adjust.m_latOffset, 180.0 / 20011992.0);
    adjust.East();
    adjust.East();
    adjust.m_metric = 1;
    // Changing m_metric does not rewrite the text by itself; ApplyOffset does. Two steps east and
    // one north now read in metres.
    adjust.ApplyOffset();
    EXPECT_EQ(adjust.m_offsetText, QStringLiteral("X: 2.0m, Y: 1.0m"));
    adjust.South();
    adjust.West();
    adjust.West();
    // Whole metres add and subtract exactly in a double, so stepping back reaches a true zero and
    // the text for no offset returns.
    EXPECT_EQ(adjust.m_offsetText, QStringLiteral("No offset."));

    // One metre east at 60 degrees is about twice as many degrees as at the equator.
    adjust.East();
    const double equator = adjust.m_lonOffset;
    // A degree of longitude shrinks with the cosine of the latitude, and cos 60 is 0.5, so the
    // same metre needs twice the degrees. ApplyOffset has to run again to take in the new
    // latitude.
    adjust.m_refLatitude = 60.0;
    adjust.ApplyOffset();
    EXPECT_NEAR(adjust.m_lonOffset / equator, 2.0, 1e-4);
    adjust.Reset();
    EXPECT_EQ(adjust.m_lonOffset, 0.0);
}

TEST(BkgAdjust, TheQuestionComesOnlyWithAnOffset) {
    CBkgAdjust adjust;
    platform::ScriptedPrompts prompts;
    adjust.AskClearOffset(prompts);
    EXPECT_TRUE(prompts.Messages().empty());
    adjust.North();
    // The answer is queued before the call, because the question takes it while AskClearOffset
    // runs.
    prompts.QueueAnswer(platform::IDNO);
    adjust.AskClearOffset(prompts);
    EXPECT_EQ(adjust.m_offsetNorth, 1.0);
    prompts.QueueAnswer(platform::IDYES);
    adjust.AskClearOffset(prompts);
    // Two questions, one for each answer; the first call, without an offset, added none. This must
    // be an ASSERT, as the next check indexes the list.
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0].text,
              QStringLiteral("Warning: an offset has been set for the background map.\r\n"
                             "Clear this offset?"));
    // Enter keeps the offset.
    EXPECT_EQ(platform::DefaultAnswer(prompts.Messages()[0].type), platform::IDNO);
    // A yes clears the metres, the degrees and the text together.
    EXPECT_EQ(adjust.m_offsetNorth, 0.0);
    EXPECT_EQ(adjust.m_latOffset, 0.0);
    EXPECT_EQ(adjust.m_offsetText, QStringLiteral("No offset."));
}

} // namespace
