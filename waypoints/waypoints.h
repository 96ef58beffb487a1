// The waypoint store: one per program, owned by the application object. It keeps every waypoint
// as a text line and a position record, loads them from one file in the data folder and writes
// that file again after every change; it answers which waypoints lie in an area or under a
// point. Its static line functions read and write the lines of every text file of the program.
#pragma once

#include "platform/number_fields.h"

#include "app/records.h"
#include "platform/dc.h"
#include "platform/disk_stamp.h"
#include "platform/types.h"
#include "platform/prompts.h"
#include "platform/settings_table.h"
#include "platform/ui_text.h"
#include "waypoints/manager_host.h"
#include "waypoints/waypoint_icons.h"

#include <QString>
#include <QImage>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CArchive;
class CProjectWpt;
class CWptNotes;

namespace platform {
class Profile;
}

class CWaypoints {
public:
    CWaypoints() = default;

    // Text lines through an archive. A storing archive writes `text` and the result is the
    // text as written (with its CR LF where one is written); a loading archive reads one line,
    // ignores `text` and returns the line without its line end. On disk the text is
    // Windows-1252 (UTF-8 for ArchiveLineUtf8). Reading past the end of the data raises
    // CArchiveException::endOfFile.

    //! Writes text and CR LF; reads up to CR and drops the byte after it (the LF). A line is read
    //! whole up to 1 MiB; the rest of a longer line is skipped up to its line end.
    static QString ArchiveLine(const QString& text, CArchive& ar);
    //! Writes the text alone, no line end; reads a line as ArchiveLine.
    static QString ArchiveText(const QString& text, CArchive& ar);
    //! As ArchiveLine, but a line "End" also ends at the end of the data without a line end.
    static QString ArchiveLineUntilEnd(const QString& text, CArchive& ar);
    //! Writes text and CR LF as UTF-8; reads a line as ArchiveLine, decoded from UTF-8.
    static QString ArchiveLineUtf8(const QString& text, CArchive& ar);

    //! Reads "WptStyle" and "WptIconSelection" from the profile, points the store at
    //! "kvrwptv2.kwp" in the data folder and loads it.
    void Initialize();
    void Initialize(platform::Profile& profile);
    //! The style settings of new waypoints the manager keeps: "WptStyle" and
    //! "WptIconSelection", loaded at Initialize; "WptIconSet", saved only (m_iconSet starts at
    //! 3 every run), noted as stored at Initialize. The manager's OK writes only what changed.
    static const settings::Table<CWaypoints>& StyleSettings();
    static const settings::Table<CWaypoints>& StyleSaveOnly();
    //! Replaces the waypoints in memory with those of the store file. A missing file gives the
    //! two demo waypoints, written at once; a file that exists but cannot be read leaves the
    //! store empty, is reported, and is not saved over for the rest of the run; a file not read
    //! whole (ParseStoreBytes) is named with why, its whole lines shown, and kept until the
    //! user agrees at a save to have it written over (m_storeNotWhole).
    void LoadFile();
    //! Writes the whole store file through a temporary file; false (with one message naming
    //! the file) when it could not be written, the old file then being left as it was. Before
    //! the write the file is compared with what this copy last read or wrote (MayWriteStore).
    bool SaveFile();

    //! Appends a waypoint at the position's latitude, longitude and depth, named after the
    //! local date and time, with the current style, icon set and icon; collects around the
    //! last centre again and saves.
    void AddWaypoint(const CKvrData& position);

    //! With range > 0: remembers centre and range and collects, in store order, the waypoints
    //! for which IsInRange holds. With range <= 0 nothing changes.
    void CollectAround(const CKvrData& centre, int range);
    //! Whether the position lies within m_range metres of m_centre on both axes (unrounded).
    bool IsInRange(const CKvrData& position) const;
    //! Collects the waypoints strictly inside the rectangle of the two corners.
    void CollectInArea(const CKvrData& northWest, const CKvrData& southEast);
    //! The same query into the caller's own list (for views that must not disturb m_visible);
    //! returns the count.
    int CollectInArea(const CKvrData& northWest, const CKvrData& southEast,
                      std::vector<int>& visible) const;
    //! Picks the nearest waypoint (max of |x| and |y|) strictly nearer than maxDistance metres;
    //! the first of equally near ones. False, and the previous pick kept, when there is none.
    bool HitTest(const CKvrData& position, int maxDistance);
    //! Moves the picked waypoint to m_picked shifted by dx pixels right and dy pixels down at
    //! the given scale and rewrites its line; m_picked itself stays. The caller saves.
    void MovePicked(int dx, int dy, double pixelsPerMetre);
    // ---- Icon sets (waypoints/waypoint_icons.h has the table) ----

    //! Loads the images of sets 0 and 3 and the user's icon file (set 5, from the data folder)
    //! and the layouts of all six sets. `dc` is the surface the icons will be drawn on; the
    //! images are 32-bit surfaces of the same kind.
    void LoadIcons(CDC& dc);
    //! Draws icon `iconNumber` of set `iconSet` (1 to 5) with its top-left corner at the centre
    //! minus half the icon size, leaving out the set's transparent colour (its image's top-left
    //! pixel). Nothing for set 0 (the chart draws its own marks), a number outside the set, or
    //! a set without an image.
    void DrawIcon(CDC& dc, IntPoint centre, int iconSet, int iconNumber) const;
    //! The display name of a sounder-set icon; "Waypoint" outside 1 to 69.
    static QString IconDisplayName(int number);
    //! The sounder-set icon of a GPX symbol; 0 when none matches.
    static int IconFromGpxSymbol(const QString& symbol);

    std::array<QImage, wpticons::kSetCount> m_iconDC;                //!< null: no image
    std::array<wpticons::IconSetInfo, wpticons::kSetCount> m_iconSets = wpticons::kFixedSets;

    // ---- The icon palette of the Waypoint Manager ----

    //! Paints the palette into `dc` (at least 288 x 306): the background colour, the current
    //! set's image centred horizontally with the selected icon on a white, black-framed square,
    //! or for set 5 without user icons the text that says so.
    void OnPaint(CDC& dc, COLORREF background) const;
    //! A click at `point` in dialog coordinates: selects the icon under it when the point lies
    //! right of and below the image's corner; marks the edited waypoint changed when the
    //! selection changed. The caller repaints.
    void OnLButtonDown(IntPoint point);
    //! The icon at (x, y) of the current set's image; the current selection when the point lies
    //! beyond the image or on an empty cell.
    int IconAt(int x, int y) const;
    //! A new icon set chosen: no icon is selected any more. The caller repaints.
    void OnIconSetChosen(int iconSet);
    IntPoint m_palettePos{456, 70}; //!< the palette's top-left corner in the dialog
    int m_changed = 0;              //!< the manager's edited waypoint differs from the store

    //! The icon of the first waypoint named "QVLABEL" in icon set 3; 22 when there is none.
    uint8_t GetLabelCode() const;

    //! Whole-metre offset of position from reference: x east = cos(position latitude) times the
    //! longitude difference, y north = the latitude difference, both in metres (pi as 3.1416,
    //! earth radius 6370000), rounded half away from zero.
    static IntPoint GetOffsetMetres(const CKvrData& position, const CKvrData& reference);

    //! The waypoint's name: the first quality-many characters of its line.
    QString Name(int index) const;

    //! Waypoint i is m_lines[i] and m_positions[i]: the line "name, lat, lon, depth, style,
    //! icon set, icon" and the record (attr style, quality name length, aux1 icon set, aux2
    //! icon number, depth in metres).
    QStringList m_lines;
    CKvrDataArray m_positions;

    std::vector<int> m_visible; //!< indexes found by the last collect, in store order
    int m_visibleCount = 0;
    CKvrData m_centre;      //!< centre of the last CollectAround
    int m_range = 0;        //!< its half side in metres
    int m_pickedIndex = -1; //!< waypoint of the last successful HitTest, -1 none
    CKvrData m_picked;      //!< copy of its record at the pick

    QString m_storePath;            //!< full path of the store file
    int m_style = 0;                //!< style of new waypoints: 0 icon and name, 1 icon, 2 name
    int m_iconSet = 3;              //!< icon set of new waypoints
    int m_iconSelection = -1;       //!< icon of new waypoints, -1 none chosen
    int m_row = -2;                 //!< the manager's edit row; -2 nothing edited
    bool m_storeUnreadable = false; //!< the store file exists but could not be read
    //! Why the store file was not read whole at start (empty: it was, or it was written since);
    //! such a file is written over only after the user said Yes to it.
    QString m_storeNotWhole;
    QStringList m_storeBase;        //!< the file's waypoint lines as last read or written
    platform::DiskStamp m_storeStamp; //!< the store file as last read or written

    // Go-to request left by the manager dialog: centre the chart on a waypoint.
    int m_gotoRequest = 0;   //!< a request is pending
    int m_gotoKeepIndex = 0; //!< keep-index mark: re-activate the chart file index afterwards
    CKvrData m_gotoPos;      //!< the requested position
    QString m_gotoName;      //!< the waypoint's name, empty when none

    // ---- The Waypoint Manager (waypoints/waypoint_manager.cpp) ----
    // The dialog's rules without a window: its fields as texts, its list as rows of store
    // indexes with a selection, its handlers. The shell's dialog (waypoints/
    // waypoint_manager_dialog.h) shows these members and calls the handlers; tests call them.

    //! The dialog's run, injected by the shell: shows the manager for the store through the
    //! host's RunDialog. Tests inject a script that plays the user.
    using ManagerRunner = std::function<void(CWaypoints&, WaypointManagerHost&)>;
    ManagerRunner m_managerRunner;
    //! The one way into the manager: the opener has set the distance references, the unit,
    //! m_openOnPicked and cleared the go-to request. Runs the injected runner with `host` as
    //! the source of prompts, profile, keys and dialogs; without a runner nothing is shown.
    void RunManager(WaypointManagerHost& host);
    //! The host of the running manager, or one over the program's defaults.
    WaypointManagerHost& Host();
    WaypointManagerHost* m_host = nullptr;

    //! The sub-dialogs, set by the shell's dialog while it runs (tests set them): "Project
    //! waypoint" (true on OK) and "Waypoint notes" (over notes loaded for the waypoint).
    std::function<bool(CProjectWpt&)> m_projectDialog;
    std::function<void(CWptNotes&)> m_notesDialog;

    // Distance references of the Distance column: 0 the boat's position, 1 the map centre,
    // 2 the reference waypoint; latitude 1000.0 marks one that is not set. The metric flag:
    // depths in metres and distances in metres and kilometres (0: feet and nautical miles).
    CKvrData m_distanceRefs[3];
    int m_metricDistance = 1;
    int m_distanceMode = 0;                //!< 0, 1, 2 as the references
    bool m_referenceEnabled[2] = {true, true}; //!< the first two reference radios
    QString m_refWaypointText = uilang::Text("Wpt: < not set >");
    int m_distanceShown = 0;               //!< the last distance text was a number
    int m_openOnPicked = 0;                //!< open with the picked waypoint loaded
    int m_ioMode = 0;                      //!< 0 all, 1 inside an outline, 2 the selection

    // The edit fields as texts, and the edit state: m_row -2 nothing edited, -1 a new waypoint,
    // >= 0 the row being edited (m_editIndex its store index).
    QString m_nameText, m_latText, m_lonText, m_depthText, m_unitText;
    //! The position and depth the three fields were filled with: a field saved with its text
    //! untouched keeps the stored value exactly, not the value of its rounded text.
    uilang::ShownNumber m_latShown, m_lonShown, m_depthShown;
    int m_editIndex = -1;

    // The list: one row per waypoint, its store index as item data, in the shown order, and
    // which store indexes are selected.
    std::vector<int> m_listItems;
    std::vector<char> m_listSelected; //!< by store index
    int m_sortColumn = 0;
    int m_sortAscending = 1;
    int m_listTop = 0;        //!< the row shown at the top (the dialog keeps it current)
    int m_scrollTo = -1;      //!< a row the dialog brings to the top, -1 none
    int m_focusRow = -1;      //!< the row with the focus mark
    bool m_listFocus = false; //!< the list is to get the keyboard focus
    bool m_selectNameSuffix = false; //!< the name edit gets the focus, "_Pr" selected
    int m_endDialog = 0;      //!< set by a handler that ends the dialog: IDOK or IDCANCEL

    //! "N 57 55.220"-style texts: degrees and minutes with three (Fine: four) decimals; a
    //! value above 0 is N or E, any other S or W.
    static QString LatitudeText(double lat);
    static QString LongitudeText(double lon);
    static QString LatitudeTextFine(double lat);
    static QString LongitudeTextFine(double lon);
    //! Metres from the current reference; -1 when it is not set.
    double GetDistance(int index) const;
    //! The Distance cell; "NA" (m_distanceShown cleared) without a reference.
    QString DistanceText(int index);
    //! The text of a distance in metres (-1: "NA") in the dialog's unit.
    QString DistanceTextOf(double metres) const;
    //! The cell of `column` (0 to 6) for waypoint `index`.
    QString CellText(int index, int column) const;
    //! The list's comparison of two store indexes by m_sortColumn and m_sortAscending.
    int CompareItems(int a, int b) const;
    void FillList();
    void SortList();
    //! Updates m_distanceShown from every row's distance.
    void RefreshDistances();
    std::vector<int> SelectedRows() const;
    //! The row of store index `index`, -1 when it has none.
    int RowOf(int index) const;
    bool IsRowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    void DeselectAll();
    //! The palette's corner for the screen's logical dots per inch.
    static IntPoint PalettePosition(int dotsPerInch);

    // Handlers.
    void OnInitDialog(int dotsPerInch);
    //! The rows the user has selected now: each newly selected row goes through OnItemChanged.
    void OnSelectionChanged(const std::vector<int>& rows);
    void OnItemChanged(int row);
    void OnItemDoubleClick(int row);
    //! Fills the latitude, longitude and depth fields (minutes to three decimals, or four when
    //! `fine`) and remembers what they stand for.
    void ShowPosition(double lat, double lon, double depthM, bool fine);
    void ClearShownNumbers();
    void OnColumnClick(int column);
    void OnEditChanged();
    void OnNew();
    //! Saves the fields as a new or the edited waypoint; false when a coordinate text was
    //! refused (its message shown, nothing changed).
    bool OnSave();
    void OnDelete();
    void OnApplyIcon();
    void OnNotes();
    void OnMapHere();
    void OnSetReference();
    void OnDistanceReference(int mode);
    //! OK and Enter: offers to save a changed waypoint, writes those of "WptStyle", "WptIconSet"
    //! and "WptIconSelection" that changed here (StyleSettings), and ends the dialog.
    void OnClose();
    void OnOK() { OnClose(); }
    //! Escape and the close box: ends the dialog, writing nothing.
    void OnCancel() { m_endDialog = platform::IDCANCEL; }
    //! "Project": the selected waypoint moved north and east into the fields as a new one.
    void ProjectWaypoint();

    // Import and export (waypoints/waypoint_import_export.cpp).
    void OnImport();
    void OnImportFiltered();
    void OnExport();
    void OnExportFiltered();
    void OnExportSelection();
    void ImportFile();
    void ExportFile();
    //! Asks for an outline file (.mvd or .kml, by the filter chosen) and reads its points into
    //! `outline`; false when cancelled or not readable. The map layers call the static form.
    bool LoadDelimiter(CKvrDataArray& outline);
    static bool LoadDelimiter(CKvrDataArray& outline, platform::Prompts& prompts,
                              platform::Profile& profile);
    //! The import's duplicate test: nearer than 2 m (pi as 3.14, a degree as 60 nautical miles).
    static bool IsSamePlace(const CKvrData& a, const CKvrData& b);

    //! Parses a store line into its position record (icon set 3 unless the line gives 0 to 5).
    static CKvrData ParseLine(const QString& line);
    //! The store line of a name and a record.
    static QString FormatLine(const QString& name, const CKvrData& record);
    //! A name as the store can hold it, from any reader or the manager: commas (the field
    //! separator) and control characters (a line end would split the store's line) become blanks.
    static QString StorableName(QString name);

    //! What the text of a file of the store's format holds (the store, a kwp file), read as an
    //! editor may leave it: Windows-1252, or UTF-8 after a UTF-8 byte-order mark (a line that is
    //! no UTF-8 read as Windows-1252); lines ended by CR LF or LF alone, mixed too; the list
    //! ends at the first whole line "End", which may lack its line end at the end of the file.
    //! A piece after the last line end that is not "End" is a line cut short, never taken.
    struct StoreText {
        QStringList lines;        //!< the waypoint lines before the first "End"
        bool text = true;         //!< no control byte other than tab and line ends
        bool header = false;      //!< the first line is one of the headers asked for
        bool ended = false;       //!< a line "End" ends the list
        bool linesAfterEnd = false; //!< a line after the first "End" holds more than blanks
    };
    //! The first line is a header when it is one of `headers`; else it is a waypoint's line
    //! when it holds a comma (the fields of one), and passed over as another header when not.
    //! Bytes that are no text give no lines.
    static StoreText ReadStoreText(const QByteArray& bytes, const QStringList& headers);
    //! Why a text of the store's format is not whole, as a whole sentence ("" when it is):
    //! empty, not text, without the header (only when `headerRequired`), cut before its line
    //! "End", or going on after it.
    static QString WhyNotWhole(const QByteArray& bytes, const StoreText& text,
                               bool headerRequired);
    //! The store file's rule for "whole": ReadStoreText with the store's header, the header
    //! there, "End" there and nothing after it. True with `lines` the waypoint lines before
    //! "End". False with `why` set (WhyNotWhole) and `lines` the waypoint lines read.
    static bool ParseStoreBytes(const QByteArray& bytes, QStringList* lines, QString* why);

private:
    //! Takes in the waypoint lines `disk` another copy wrote over m_storeBase: its additions
    //! appended, its changes of waypoints this copy left as they were put in their place (by
    //! name), its deletions of such waypoints made here too; this copy's own additions,
    //! changes and deletions stay, and what both copies did alike is taken once. Store indexes held (pick, edited waypoint, list rows,
    //! selection, visible list) follow the waypoints they named.
    void MergeWithDisk(const QStringList& disk);
    //! Reads the store file's waypoint lines: false with `error` set when it cannot be read at
    //! all; true otherwise, `whole` telling whether it is whole by ParseStoreBytes (else `error`
    //! says why not).
    bool ReadStoreLines(QStringList* lines, bool* whole, QString* error,
                        platform::DiskStamp* stamp) const;
    //! The store's check before every write, the last step before it: the write-back guard
    //! (platform::GuardWriteBack) on the store file. A file unchanged since this copy read or
    //! wrote it, or gone since, may be written. One another copy wrote whole is merged
    //! (MergeWithDisk) and becomes the base with its stamp; one that is cut, empty or unreadable
    //! is named and asked about (Yes: this copy's whole list is written over it; No, the
    //! default: nothing is written, the file is kept and the list stays unsaved). After every
    //! merge and every question the file is compared again, so that no change made meanwhile is
    //! written over unasked.
    bool MayWriteStore();
};
