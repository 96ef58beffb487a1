// The inventory of the program's files: every file it reads and later writes back or writes
// beside, and every other file it writes, renames or removes, one row each with the reader's
// rule for "whole", the write path and the guard, and the places in the sources that write
// (docs/ARCHITECTURE.md, "File inventory", shows the same rows).
//
// Adding a place: the check (file_inventory_test.cpp) names a place it does not find here as
// "file|function|call|place"; add that site to the `sites` of the row of the file it writes, or
// a new row (a new key, also as a row of the guide's table) for a new file. Every place is a
// site of its own: a second call of a kind in a function is {file, function, call, 2}. A place
// moved into another file or function is a new site: the check names the old one as gone and
// the new one as unlisted.
#pragma once

#include <vector>

namespace inventory {

// The four fields together are the identity of one writing place, so two sites may agree in three
// of them and still be different places. CBkgMap::DownloadFile shows it: two QFile::remove, two
// write-mode opens and one rename make five sites in one function. The struct is filled by
// position, and a comma lost between two of its strings still compiles: the literals join, the
// later ones move up a field and call is left null.
struct Site {
    // Needed beside the function because names repeat across sources: WriteGpxFile and WriteStFile
    // each exist in both export/base_map_export.cpp and export/contour_export.cpp, and the path
    // alone tells their sites apart. These are bare pointers to string literals, which live as
    // long as the program; a pointer into a temporary std::string would dangle.
    const char* file;     //!< relative to the tree
    // A member carries its class, as in CWaypoints::SaveFile, while a free function stands bare,
    // as WriteIndex does. Renaming a writing function therefore changes the identity of all its
    // sites, and each of them has to be renamed here as well.
    const char* function; //!< as the scan names it (write_sites.h)
    // A label for a kind and not always an identifier: "settings write", "fopen for writing" and
    // "filesystem" are labels too. Spelling matters, since "QFile::remove", "remove(path)" and
    // "RemoveFile" are three different kinds here. Compare the text and not the pointers, because
    // == on two const char* compares addresses.
    const char* call;     //!< the kind of call (write_sites.cpp's calls)
    // Counted for each kind of call separately: CSonarLab::MakeBackupCopy has a write-mode open
    // and a QFile::remove, and both are place 1. Only a repeat of the same kind needs the number,
    // as the second settings write in Profile::WriteValue does with 2. The number is an order and
    // not a name, so swapping two calls of one kind leaves the entries as they were.
    int place = 1;        //!< the first, second, ... such call in the function
};

// A row stands for a file or group of files with one way of being written, not for one path on
// disk. Chart data files show it: saving a chart, deleting a sounding from one and writing a drawn
// line are three rows, since each has its own write path and guard. The strings are prose for
// people; only the sites name exact places, so a changed guard or reader's rule must be carried
// into the text by hand.
struct Row {
    // One short word or hyphenated name, different in every row below. It is what ties a row to
    // its line in the guide, so renaming it here means renaming it there too.
    const char* key;       //!< the row's name, as in the guide's table
    // May cover several files when they share a write path, as the four files of a shapefile or
    // the many formats under "exports" do.
    const char* what;      //!< the file
    // States what must hold before the contents are believed. For the track cache that is its
    // records ending where the channel file ends: once the channel has grown, the two ends differ
    // and the cache is rebuilt instead of used.
    const char* whole;     //!< the reader's rule for "whole" ("-": not read back)
    // Most rows go through SafeFileWriter, directly or by way of ExportFile. The sonar lab's
    // channel is the notable exception: its depth trailers are written into the existing file, so
    // no untouched original remains if the write stops halfway, which is why its guard has more
    // checks than the others.
    const char* writePath; //!< how it is written
    // The kinds differ with what could be lost: a check of the file on disk (GuardWriteBack), a
    // question to the user, a new name only, or files the program can make again. Where the check
    // comes matters as well: for a chart it runs after the temporary file is written, because a
    // check before that long step would miss a change made during it.
    const char* guard;     //!< what keeps a write from losing what is on disk
    // Removals and renames belong here as much as writes: CSonarLab::Save is listed under
    // "lab-backup" only because it removes the backup. A write through the export kit shows at two
    // levels, the caller's ExportFile site in its own row and the kit's one SafeFileWriter site
    // under "export-kit". The outer braces are the list and the inner ones a site, so a row with a
    // single site still needs both pairs.
    std::vector<Site> sites;
};

// The table is a static inside an inline function, so it is built once, on the first call, and
// every source including this header shares the same one. Being built on demand, it can also be
// used while other statics are still being set up. Neighbouring string literals in a row are
// joined into one field, so a text split over two lines needs its own space at the break, and only
// a comma starts the next field.
inline const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"chart", "chart data file (.mvd) of a chart or editor window, its auto-saves too",
         "header: version, type and record count checked before records; records to the count",
         "CDocumentBase::OnSaveDocument: SafeFileWriter, renamed over the file",
         "GuardWriteBack after the temporary file is written, right before the rename",
         {{"app/document_base.cpp", "CDocumentBase::OnSaveDocument", "SafeFileWriter"}}},
        {"chart-index", "chart file index and FV file index (.mvi, .fvi)",
         "ReadIndexAt: counts fit the file to its last byte, one box per path, the index's kind",
         "CDataBase::WriteChecked -> WriteIndex: SafeFileWriter",
         "GuardWriteBack with \"still that index\" (a whole index of its kind)",
         {{"app/chart_index.cpp", "WriteIndex", "SafeFileWriter"}}},
        {"chart-point-delete", "chart data file a sounding is deleted from (index's click dialog)",
         "the record read and written in one step",
         "FindRecordInFile: the whole file anew through SafeFileWriter",
         "none beyond the one step (read and write together)",
         {{"app/chart_index_commands.cpp", "FindRecordInFile", "SafeFileWriter"}}},
        {"waypoint-store", "waypoint store kvrwptv2.kwp",
         "CWaypoints::ParseStoreBytes: header line, lines in CR LF or LF, a whole line \"End\"; "
         "else named at start and written over only after Yes",
         "CWaypoints::SaveFile: SafeFileWriter",
         "CWaypoints::MayWriteStore: GuardWriteBack, another copy's whole store merged",
         {{"waypoints/waypoints.cpp", "CWaypoints::SaveFile", "SafeFileWriter"}}},
        {"waypoint-notes", "waypoint notes mvwptnotes.txt",
         "CWptNotes::ReadFile: the count of sections, each whole, ending at the last byte; "
         "else named when read and never written over",
         "CWptNotes::SaveNotes: SafeFileWriter",
         "CWptNotes::MayWriteNotes: GuardWriteBack, another copy's notes merged per waypoint",
         {{"waypoints/wpt_notes.cpp", "CWptNotes::SaveNotes", "SafeFileWriter"}}},
        {"profile", "profile Marevo.ini (settings, the recent list, choosers' folders)",
         "QSettings' INI reader, value by value (a value not read is its default)",
         "Profile::WriteProfileInt/String (one Profile::WriteValue) through QSettings, synced at once; "
         "a failed write's reason is the system's for a file of its size written beside it and "
         "dropped (WhyNotWritten)",
         "settings as changed: WriteIfChanged writes only what this copy changed",
         {{"platform/profile.cpp", "OpenIni", "QSettings"},
          {"platform/profile.cpp", "Profile::WriteValue", "settings write"},
          {"platform/profile.cpp", "Profile::WriteValue", "settings write", 2},
          {"platform/profile.cpp", "Profile::RemoveProfileValue", "settings write"},
          {"platform/profile.cpp", "Profile::RemoveProfileValue", "settings write", 2},
          {"platform/profile.cpp", "Profile::Flush", "settings write"},
          {"platform/profile.cpp", "Profile::Reopen", "settings write"},
          // The reason of a failed write: a file of its size beside it, dropped, never renamed.
          {"platform/profile.cpp", "WhyNotWritten", "SafeFileWriter"}}},
        {"lab-channel", "sonar lab's channel file (depth trailers written in place)",
         "the ping table to the last ping; \"still that recording\" (every ping's time, position and sample count) on the write's handle",
         "CSonarLab::WriteInPlace: read-write handle, WriteTrailers: WritePiecesAt (trailers only)",
         "CSonarLab::MayWriteInPlace (GuardWriteBack), the handle's stamp compared once more, and NotTheRecordingRead on the handle",
         {{"sonar/sonar_lab_file.cpp", "CSonarLab::WriteInPlace", "QIODevice write mode"},
          {"sonar/sonar_lab_file.cpp", "CSonarLab::WriteTrailers", "WritePiecesAt"}}},
        {"lab-backup", "sonar lab's backup copy of the channel (Save's \"Copy File?\")", "-",
         "CSonarLab::MakeBackupCopy: a new file only, made before the write-back check; removed when it fails, is stopped, the channel changed while it was copied, or the write never began",
         "asked (Copy File?); a new name only",
         {{"sonar/sonar_lab_file.cpp", "CSonarLab::MakeBackupCopy", "QIODevice write mode"},
          {"sonar/sonar_lab_file.cpp", "CSonarLab::MakeBackupCopy", "QFile::remove"},
          {"sonar/sonar_lab_file.cpp", "CSonarLab::Save", "QFile::remove"}}},
        {"lab-save-as", "sonar lab's Save As copy", "-",
         "CKelvorPCSonarLabDoc::SaveCopyAs: SafeFileWriter",
         "the chooser's question; only while the file is the recording read",
         {{"sonar/sonar_lab_doc.cpp", "CKelvorPCSonarLabDoc::SaveCopyAs", "SafeFileWriter"}}},
        {"lab-pv", "PV channel made from the FV pair", "-",
         "CSonarLab::CreatePVFromFV: SafeFileWriter", "asked, No the default (recreated)",
         {{"sonar/sonar_lab_pv.cpp", "CSonarLab::CreatePVFromFV", "SafeFileWriter"}}},
        {"track-cache", "track cache (.dri) beside a channel file",
         "believed only while its records end where the channel file ends",
         "CSideScan::LoadSaveTrackCache: SafeFileWriter", "the program's own; rebuilt when stale",
         {{"sonar/track_cache.cpp", "CSideScan::LoadSaveTrackCache", "SafeFileWriter"}}},
        {"drawn-line", "drawn line and Create Depth Data (.mvd line file)", "-",
         "WriteLineFile: SafeFileWriter", "the chooser's question",
         {{"app/chart_data_file.cpp", "WriteLineFile", "SafeFileWriter"}}},
        {"calibration", "map image calibration files beside the image", "-",
         "WriteMapImageCalibration: ExportFile; a failure removes only its own file",
         "ConfirmReplacing before anything is written",
         {{"export/map_image_calibration.cpp", "WriteMapImageCalibration", "ExportFile"},
          {"export/map_image_calibration.cpp", "WriteMapImageCalibration", "QFile::remove"}}},
        {"auto-save", "auto-save file of a window without a file", "-",
         "CAutoSave::MakeFreeFile (exclusive, empty), then the chart's save",
         "never an existing file; the empty file removed when the save did not happen",
         {{"app/auto_save.cpp", "CAutoSave::MakeFreeFile", "QIODevice write mode"},
          {"view/view_timers.cpp", "AutoSave", "QFile::remove"}}},
        {"export-kit", "the export kit every export writes through", "-",
         "ExportFile over SafeFileWriter", "-",
         {{"export/export_file.h", "ExportFile", "SafeFileWriter"}}},
        {"exports", "exports to a chosen file (tracks, contours, base maps, MP, mobile map, "
                    "MV Live, waypoints, converted charts, images)",
         "-", "ExportFile or SafeFileWriter (GIF), the file chosen",
         "the chooser's question; files beside it in ConfirmReplacing",
         {{"acquire/import_convert.cpp", "Command::CorrectAndWrite", "ExportFile"},
          {"export/base_map_export.cpp", "WriteDxfFile", "ExportFile"},
          {"export/base_map_export.cpp", "WriteGpxFile", "ExportFile"},
          {"export/base_map_export.cpp", "WriteKmlFile", "ExportFile"},
          {"export/base_map_export.cpp", "WritePltFile", "ExportFile"},
          {"export/base_map_export.cpp", "WriteStFile", "ExportFile"},
          {"export/base_map_export.cpp", "WriteUsrFile", "ExportFile"},
          {"export/contour_export.cpp", "WriteGpxFile", "ExportFile"},
          {"export/contour_export.cpp", "WriteLabelFile", "ExportFile"},
          {"export/contour_export.cpp", "WriteStFile", "ExportFile"},
          {"export/live_chart_export.cpp", "ExportOne", "ExportFile"},
          {"export/map_image_file.cpp", "SaveMapImage", "ExportFile"},
          {"export/map_image_file.cpp", "Encode", "QImageWriter"}, // into memory
          {"export/polish_mp.cpp", "WritePolishMp", "ExportFile"},
          {"export/track_conversion.cpp", "WriteSntTrack", "ExportFile"},
          {"export/track_conversion.cpp", "WriteStTrack", "ExportFile"},
          {"export/view_mobile_map.cpp", "CKelvorPCView::CreateMobileMap", "ExportFile"},
          {"platform/gif_writer.cpp", "WriteGifFile", "SafeFileWriter"},
          {"view/edit_view.cpp", "CKelvorPCEditView::SaveImageFile", "QImageWriter"}, // into memory
          {"view/edit_view.cpp", "CKelvorPCEditView::SaveImageFile", "SafeFileWriter"},
          {"waypoints/waypoint_import_export.cpp", "CWaypoints::ExportFile", "ExportFile"}}},
        {"shapefile", "shapefile's four files", "-",
         "one temporary name, renamed into place together (WriteTargetOf)",
         "the chooser's question and ConfirmReplacing; a failure removes its temporary files",
         {{"export/base_map_export.cpp", "WriteShapefile", "SafeFileWriter"},
          {"export/base_map_export.cpp", "WriteShapefile", "rename"},
          {"export/base_map_export.cpp", "RemoveAll", "QFile::remove"}}},
        {"caches", "the program's working files: tile caches, launch.kml, downloads", "-",
         "SafeFileWriter, ExportFile, a part file renamed when whole",
         "the program's own files (the data folder's TileCache, the social tiles, the cache folder's launch.kml), never the user's",
         {{"layers/bkg_map.cpp", "PurgeTileCacheFolder", "QFile::remove"},
          {"layers/bkg_map_download.cpp", "CBkgMap::DownloadFile", "QFile::remove"},
          {"layers/bkg_map_download.cpp", "CBkgMap::DownloadFile", "QFile::remove", 2},
          {"layers/bkg_map_download.cpp", "CBkgMap::DownloadFile", "QIODevice write mode"},
          {"layers/bkg_map_download.cpp", "CBkgMap::DownloadFile", "QIODevice write mode", 2},
          {"layers/bkg_map_download.cpp", "CBkgMap::DownloadFile", "rename"},
          {"layers/launch_kml.cpp", "Write", "ExportFile"},
          {"layers/social_tiles.cpp", "CSocialTiles::DownloadTile", "SafeFileWriter"}}},
        {"card-content", "chart card folder's content and symbol lists", "-",
         "CopyOver through SafeFileWriter; the shipped symbol list copied",
         "the card folder the user chose; the program's own files in it",
         {{"layers/view_content_update.cpp", "ContentRun", "QFile::copy"},
          {"layers/view_content_update.cpp", "ContentRun", "QFile::remove"},
          {"view/view_layer_commands.cpp", "CopyOver", "SafeFileWriter"}}},
        {"scenovar", "the renderer library's card files and its private dumps", "-",
         "SafeFileWriter; a record stream of its own, removed unless kept; the shipped font and "
         "bitmap files copied into the card folder; a dump in a private folder of its own",
         "new files of the library's own",
         {{"scenovar/data/chart_card_store.cpp", "RecordStream", "fopen for writing"},
          {"scenovar/data/chart_card_store.cpp", "RecordStream", "remove(path)"},
          {"scenovar/data/chart_folder.cpp", "CopyIgnoringFailure", "filesystem"},
          {"scenovar/data/chart_folder.cpp", "WriteFileSafely", "SafeFileWriter"},
          {"scenovar/data/shoreline.cpp", "WriteShoreDump", "MakePrivateFolder"},
          {"scenovar/data/shoreline.cpp", "WriteShoreDump", "WriteNewFile"},
          {"scenovar/data/tile_file.cpp", "StreamRemover", "RemoveFile"},
          {"scenovar/data/tile_file.cpp", "TileOutput", "SafeFileWriter"}}},
        {"bsb-temporary", "unshifted copy of a shifted BSB chart, read in place of the chart", "-",
         "OpenChartFile: std::tmpfile, a file without a name in any folder",
         "never a user's file: the system removes it when it is closed",
         {{"layers/bsb_chart.cpp", "OpenChartFile", "tmpfile"}}},
        {"tile-work-folder", "private temporary folder of a tile files' operation (its streams)",
         "-", "TileWorkFolder: platform::PrivateTempFolder, a new folder of mode 0700 under $TMPDIR",
         "a new folder of its own; removed with what is in it when the operation ends",
         {{"scenovar/data/tile_file.h", "TileWorkFolder", "PrivateTempFolder"}}},
    };
    // Handed out by const reference, so nothing is copied and no caller can change the table.
    // References to its rows and sites stay good until the program's statics are destroyed at
    // exit.
    return rows;
}

} // namespace inventory
