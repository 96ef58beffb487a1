// The Waypoint Manager's rules: its list, its fields and its handlers, without a window.
#include "platform/cp1252.h"
#include "platform/number_fields.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "waypoints/project_wpt.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kVkControl = 0x11;
// Stands in a reference's latitude for a position that is not set. No real latitude gets beyond
// 90, so the exact comparisons in GetDistance and OnInitDialog cannot mistake a place for it.
constexpr double kNoPosition = 1000.0;
constexpr double kFoot = 0.3048;
constexpr double kNauticalMile = 1852.0;
// Together with kEarthRadius this makes one degree of latitude about 111178 m, the scale that
// GetDistance works in.
constexpr double kRadPerDeg = 3.1416 / 180.0;
constexpr double kEarthRadius = 6370000.0;
QString ChangedCaption() {
    return uilang::Text("Waypoint changed");
}
QString SaveQuestion() {
    return uilang::Text("Save unsaved waypoint data?");
}

// A record's number as an int, truncated; values beyond int (or not numbers) end there.
int ToInt(double v) {
    // Not-a-number must be caught first: it fails both range tests below and would reach the cast,
    // whose result is undefined for it.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Rounds to the nearest whole number with halves going up, so 2.5 gives 3 and -2.5 gives -2.
int Whole(double x) {
    return ToInt(std::floor(x + 0.5));
}

// Degrees and minutes of a coordinate: a value above 0 gets the positive letter, any other the
// negative one with its absolute value.
QString CoordinateText(double value, const char* positive, const char* negative) {
    const bool plus = value > 0;
    const double a = std::fabs(value);
    const int degrees = ToInt(a);
    // The sign lives in the letter alone; the fraction of the degrees becomes minutes. For -10.25
    // the degrees are 10 and the minutes 0.25 * 60 = 15, which the longitude format writes as W010
    // 15.000.
    return QString::fromLatin1(
        platform::FormatC(plus ? positive : negative, degrees, (a - degrees) * 60.0));
}

// A coordinate as the list shows it: the field's form, its minutes written as the interface
// writes numbers.
QString ShownCoordinate(double value, bool latitude) {
    const bool plus = value > 0;
    const double a = std::fabs(value);
    const int degrees = ToInt(a);
    const char letter = latitude ? (plus ? 'N' : 'S') : (plus ? 'E' : 'W');
    // Latitude has a blank after its letter where longitude has a third digit, so both prefixes
    // are five characters long and the minutes line up.
    return QString::fromLatin1(platform::FormatC(latitude ? "%c %02d " : "%c%03d ", letter, degrees)) +
           uilang::PaddedNumber((a - degrees) * 60.0, 6, 3);
}

// A coordinate text: letter, degrees and minutes split at blanks, each a number with a decimal
// comma or point. False for any other form.
bool ParseCoordinate(const QString& typed, QChar plus, QChar minus, double maxDegrees,
                     double* value) {
    // *value is written only on success. The letter must match exactly, so a small n is refused
    // where N is expected.
    const QString text = typed.trimmed();
    if (text.isEmpty()) return false;
    double sign;
    if (text[0] == plus)
        sign = 1.0;
    else if (text[0] == minus)
        sign = -1.0;
    else
        return false;
    const qsizetype s1 = text.indexOf(QLatin1Char(' '));
    if (s1 < 0) return false;
    const qsizetype s2 = text.indexOf(QLatin1Char(' '), s1 + 1);
    QString degrees, minutes;
    // Two blanks mean the letter stands alone: in "N 54 30.000" they are at 1 and 4, giving
    // degrees 54 and minutes 30.000. Two blanks in a row leave no degrees between them and are
    // refused.
    if (s2 >= 0 && s2 - s1 > 1) {
        degrees = text.mid(s1 + 1, s2 - s1 - 1);
        minutes = text.mid(s2 + 1);
    } else if (s2 < 0 && s1 > 1) {
        // With one blank the degrees follow the letter directly: "E010 15.000" has it at 4, so the
        // three characters before it are the degrees. A blank right after the letter would leave
        // no degrees, hence s1 > 1.
        degrees = text.mid(1, s1 - 1);
        minutes = text.mid(s1 + 1);
    } else {
        return false;
    }
    double wholeDegrees = 0.0, wholeMinutes = 0.0;
    if (!uilang::ReadNumberField(degrees, &wholeDegrees) ||
        !uilang::ReadNumberField(minutes, &wholeMinutes))
        return false;
    // No place has more degrees than the pole or the date line, nor an hour of minutes.
    const double total = wholeMinutes / 60.0 + wholeDegrees;
    // The ranges are tested as negated conditions so that not-a-number fails them too. The sum
    // needs its own test: 90 degrees and 30 minutes pass one by one, but 90.5 lies beyond the
    // pole.
    if (!(wholeDegrees >= 0.0 && wholeDegrees <= maxDegrees) ||
        !(wholeMinutes >= 0.0 && wholeMinutes < 60.0) || total > maxDegrees)
        return false;
    *value = total * sign;
    return true;
}

int Sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

// ---- Fields ----

void CWaypoints::ShowPosition(double lat, double lon, double depthM, bool fine) {
    // Fills the three edit fields from a position with its depth in metres; fine gives the minutes
    // a fourth decimal. The style and the edit state are left to the caller.
    m_latText = uilang::WithDecimalSign(fine ? LatitudeTextFine(lat) : LatitudeText(lat));
    m_lonText = uilang::WithDecimalSign(fine ? LongitudeTextFine(lon) : LongitudeText(lon));
    // Never grouped: the field reads its own text back.
    m_depthText = uilang::FixedFieldText(m_metricDistance ? depthM : depthM / kFoot, 2);
    // Each full value is remembered with the text made from it, so OnSave can store the value
    // itself when the text was not edited, instead of one rounded by the display. The depth is
    // remembered in metres even when the text shows feet.
    m_latShown = uilang::ShownNumber(lat, m_latText);
    m_lonShown = uilang::ShownNumber(lon, m_lonText);
    m_depthShown = uilang::ShownNumber(depthM, m_depthText);
}

// Goes with emptying the field texts: a value remembered for an earlier waypoint must not outlive
// the text it belonged to.
void CWaypoints::ClearShownNumbers() {
    m_latShown = m_lonShown = m_depthShown = uilang::ShownNumber();
}

// ---- Running ----

void CWaypoints::RunManager(WaypointManagerHost& host) {
    if (!m_managerRunner) return;
    // The previous host is put back on both ways out, so a run started inside another leaves the
    // outer one its own host. The exception itself goes on to the caller.
    WaypointManagerHost* const before = m_host;
    m_host = &host;
    m_endDialog = 0;
    try {
        m_managerRunner(*this, host);
    } catch (...) {
        m_host = before;
        throw;
    }
    m_host = before;
}

// Outside RunManager there is no host, and the handlers fall back to one default host, created on
// first use and shared by all stores.
WaypointManagerHost& CWaypoints::Host() {
    static DefaultManagerHost defaults;
    return m_host ? *m_host : defaults;
}

// ---- Texts ----

QString CWaypoints::LatitudeText(double lat) {
    // The width of six counts the decimal point, so 5 minutes become 05.000. One thousandth of a
    // minute of latitude is a little under two metres.
    return CoordinateText(lat, "N %02d %06.3f", "S %02d %06.3f");
}
QString CWaypoints::LongitudeText(double lon) {
    return CoordinateText(lon, "E%03d %06.3f", "W%03d %06.3f");
}
// A fourth decimal brings the step down to about 0.2 m, which ProjectWaypoint uses so that short
// offsets still show in the text.
QString CWaypoints::LatitudeTextFine(double lat) {
    return CoordinateText(lat, "N %02d %07.4f", "S %02d %07.4f");
}
QString CWaypoints::LongitudeTextFine(double lon) {
    return CoordinateText(lon, "E%03d %07.4f", "W%03d %07.4f");
}

// Returns metres from the chosen reference, or exactly -1.0 if the mode or index is out of range
// or the reference is not set. It treats the area as flat, shrinking longitude by the cosine of
// the reference's latitude: from 54 N 10 E to 54 N 11 E, dx is 0.588 * 111178, about 65.3 km.
double CWaypoints::GetDistance(int index) const {
    if (m_distanceMode < 0 || m_distanceMode > 2 || index < 0 || index >= m_positions.GetSize())
        return -1.0;
    const CKvrData& ref = m_distanceRefs[m_distanceMode];
    if (ref.lat == kNoPosition) return -1.0;
    const CKvrData& p = m_positions[static_cast<std::size_t>(index)];
    const double k = kRadPerDeg * kEarthRadius;
    const double dy = (p.lat - ref.lat) * k;
    const double dx = std::cos(ref.lat * kRadPerDeg) * (p.lon - ref.lon) * k;
    return std::sqrt(dx * dx + dy * dy);
}

QString CWaypoints::DistanceTextOf(double d) const {
    // An exact test is enough, since GetDistance returns this very constant and a computed
    // distance is a square root, which is not negative.
    if (d == -1.0) return uilang::Text("NA");
    using uilang::LengthText;
    using uilang::LengthUnit;
    if (m_metricDistance) {
        if (d < 100) return LengthText(d, 1, LengthUnit::Metres);
        if (d < 1000) return LengthText(Whole(d), 0, LengthUnit::Metres);
        if (d < 100000) return LengthText(d / 1000, 1, LengthUnit::Kilometres);
        return LengthText(Whole(d / 1000), 0, LengthUnit::Kilometres);
    }
    // Feet serve below 1000 ft and nautical miles from there on: 250 m is 820 ft and stays in
    // feet, while 500 m is 1640 ft and is given as 0.3 nautical miles.
    const double f = d / kFoot;
    const double nm = d / kNauticalMile;
    if (f < 100) return LengthText(f, 1, LengthUnit::Feet);
    if (f < 1000) return LengthText(Whole(f), 0, LengthUnit::Feet);
    if (nm < 100) return LengthText(nm, 1, LengthUnit::NauticalMiles);
    return LengthText(Whole(nm), 0, LengthUnit::NauticalMiles);
}

// Also records in m_distanceShown whether distances exist at the moment. For a valid index that
// depends on the mode and reference alone, so whichever waypoint is asked last leaves the right
// answer for FillList and OnColumnClick.
QString CWaypoints::DistanceText(int index) {
    const double d = GetDistance(index);
    m_distanceShown = d == -1.0 ? 0 : 1;
    return DistanceTextOf(d);
}

// Takes a waypoint's index, not a row. The distance goes through DistanceTextOf directly, so
// drawing a cell leaves m_distanceShown alone.
QString CWaypoints::CellText(int index, int column) const {
    if (index < 0 || index >= m_positions.GetSize()) return QString();
    const CKvrData& p = m_positions[static_cast<std::size_t>(index)];
    switch (column) {
    case 0:
        return Name(index);
    case 1:
        return ShownCoordinate(p.lat, true);
    case 2:
        return ShownCoordinate(p.lon, false);
    case 3:
        return uilang::DisplayNumber(m_metricDistance ? p.depth : p.depth / kFoot, 1);
    case 4:
        // One letter each of the style's icon and text.
        return p.attr == 0   ? uilang::Text("I+T")
               : p.attr == 1 ? uilang::Text("I")
                             : uilang::Text("T");
    case 5:
        return QString::number(ToInt(p.aux2));
    case 6:
        return DistanceTextOf(GetDistance(index));
    default:
        return QString();
    }
}

// ---- The list ----

int CWaypoints::CompareItems(int a, int b) const {
    // Descending order swaps the two waypoints instead of turning the result round. Equal ones
    // still compare as 0, so the stable sort keeps their order in both directions.
    if (!m_sortAscending) std::swap(a, b);
    const CKvrData& pa = m_positions[static_cast<std::size_t>(a)];
    const CKvrData& pb = m_positions[static_cast<std::size_t>(b)];
    const auto byName = [&] {
        // Names as the file's bytes, case-sensitive.
        const QByteArray na = platform::ToCp1252(Name(a));
        const QByteArray nb = platform::ToCp1252(Name(b));
        const int r = std::strcmp(na.constData(), nb.constData());
        return Sign(r);
    };
    switch (m_sortColumn) {
    case 0:
        return byName();
    case 1:
        // Exact ties in latitude are settled by longitude, and the other way round for column 2.
        if (pa.lat != pb.lat) return Sign(pa.lat - pb.lat);
        return Sign(pa.lon - pb.lon);
    case 2:
        if (pa.lon != pb.lon) return Sign(pa.lon - pb.lon);
        return Sign(pa.lat - pb.lat);
    case 3:
        return Sign(pa.depth - pb.depth);
    case 4:
        if (pa.attr != pb.attr) return pa.attr < pb.attr ? -1 : 1;
        return byName();
    case 5: {
        // The icon set counts before the icon, although the cell shows just the icon's number: set
        // 2 with icon 15 gives 2015, after every icon below 1000 of set 1. The product is taken in
        // long long because ToInt may return values that overflow an int when multiplied by 1000.
        const long long ka = ToInt(pa.aux1) * 1000LL + ToInt(pa.aux2);
        const long long kb = ToInt(pb.aux1) * 1000LL + ToInt(pb.aux2);
        if (ka != kb) return ka < kb ? -1 : 1;
        return byName();
    }
    case 6: {
        const double da = GetDistance(a), db = GetDistance(b);
        if (da != db) return Sign(da - db);
        return byName();
    }
    default:
        return 0;
    }
}

// Stability is part of the behaviour: waypoints that compare equal keep the order they had, so a
// click on Name and then on Depth leaves equal depths in name order.
void CWaypoints::SortList() {
    std::stable_sort(m_listItems.begin(), m_listItems.end(),
                     [this](int a, int b) { return CompareItems(a, b) < 0; });
}

// Rebuilds the row table after waypoints were added or removed. m_listItems maps a row to a
// waypoint index, while m_listSelected is kept by waypoint index, so a later sort moves the
// selection along with its waypoints. The selection and focus are dropped here, and callers that
// want a row selected do it afterwards.
void CWaypoints::FillList() {
    const int n = m_positions.GetSize();
    m_listItems.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m_listItems[static_cast<std::size_t>(i)] = i;
    m_listSelected.assign(static_cast<std::size_t>(n), 0);
    m_focusRow = -1;
    // Must come before the test below, which reads the m_distanceShown that this sets. Without
    // distances, sorting by them falls back to names in ascending order.
    RefreshDistances();
    if (m_sortColumn == 6 && !m_distanceShown) {
        m_sortColumn = 0;
        m_sortAscending = 1;
    }
    SortList();
}

void CWaypoints::RefreshDistances() {
    for (int i = 0; i < m_positions.GetSize(); ++i) DistanceText(i);
}

// Rows come out in ascending order; OnDelete relies on that when it takes the first as the
// topmost.
std::vector<int> CWaypoints::SelectedRows() const {
    std::vector<int> rows;
    for (std::size_t r = 0; r < m_listItems.size(); ++r)
        if (IsRowSelected(static_cast<int>(r))) rows.push_back(static_cast<int>(r));
    return rows;
}

int CWaypoints::RowOf(int index) const {
    const auto it = std::find(m_listItems.begin(), m_listItems.end(), index);
    return it == m_listItems.end() ? -1 : static_cast<int>(it - m_listItems.begin());
}

bool CWaypoints::IsRowSelected(int row) const {
    if (row < 0 || row >= static_cast<int>(m_listItems.size())) return false;
    const int index = m_listItems[static_cast<std::size_t>(row)];
    return index >= 0 && index < static_cast<int>(m_listSelected.size()) &&
           m_listSelected[static_cast<std::size_t>(index)];
}

void CWaypoints::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= static_cast<int>(m_listItems.size())) return;
    const auto index = static_cast<std::size_t>(m_listItems[static_cast<std::size_t>(row)]);
    // The flags grow when an index lies beyond them, and IsRowSelected reads a missing flag as not
    // selected.
    if (m_listSelected.size() <= index) m_listSelected.resize(index + 1, 0);
    m_listSelected[index] = selected ? 1 : 0;
}

void CWaypoints::DeselectAll() {
    std::fill(m_listSelected.begin(), m_listSelected.end(), 0);
}

// 96 is tested first because the next range includes it and would scale it by 1.09, moving 456 to
// 497. At 120 the factor is 1.3625 and the result 621, 95; at 144 the second formula gives 716,
// 137. Values outside 66 to 169 get the position for 96.
IntPoint CWaypoints::PalettePosition(int d) {
    if (d == 96) return {456, 70};
    if (d >= 66 && d <= 139) {
        const double f = d / 96.0 * 1.09;
        return {static_cast<int>(456 * f), static_cast<int>(70 * f)};
    }
    if (d >= 140 && d <= 169)
        return {static_cast<int>(32 + 456.0 * d / 96.0), static_cast<int>(32 + 70.0 * d / 96.0)};
    return {456, 70};
}

// ---- Handlers ----

void CWaypoints::OnInitDialog(int dotsPerInch) {
    m_endDialog = 0;
    const bool haveBoat = m_distanceRefs[0].lat != kNoPosition;
    const bool haveCentre = m_distanceRefs[1].lat != kNoPosition;
    m_referenceEnabled[0] = haveBoat;
    m_referenceEnabled[1] = haveBoat || haveCentre;
    // Prefers the boat's position, then the map centre, and otherwise the waypoint reference,
    // which may still be unset and then gives NA distances.
    m_distanceMode = haveBoat ? 0 : haveCentre ? 1 : 2;
    m_refWaypointText = uilang::Text("Wpt: < not set >");
    // A waypoint picked beforehand becomes the distance reference. This has to happen before
    // FillList, which works out the distances.
    if (m_openOnPicked && m_pickedIndex >= 0 && m_pickedIndex < m_positions.GetSize()) {
        m_distanceMode = 2;
        m_distanceRefs[2] = m_positions[static_cast<std::size_t>(m_pickedIndex)];
        m_refWaypointText = uilang::Text("Wpt: %1").arg(Name(m_pickedIndex));
    }
    m_sortColumn = 0;
    m_sortAscending = 1;
    FillList();
    m_unitText = m_metricDistance ? QStringLiteral("m") : QStringLiteral("ft");
    m_palettePos = PalettePosition(dotsPerInch);

    // The row can be looked up only after FillList has sorted the list. The request is then
    // cleared, so it counts for one opening.
    const int row = m_openOnPicked ? RowOf(m_pickedIndex) : -1;
    m_openOnPicked = 0;
    if (row >= 0) {
        SetRowSelected(row, true);
        m_focusRow = row;
        m_scrollTo = row;
        OnItemDoubleClick(row);
    } else {
        m_nameText.clear();
        m_latText.clear();
        m_lonText.clear();
        m_depthText.clear();
    ClearShownNumbers();
        // m_row holds the edit state: -2 means nothing is being edited, -1 a new waypoint, and 0
        // or more the row being edited. The tests for m_row >= -1 elsewhere ask whether there is
        // something to save.
        m_row = -2;
    }
    m_changed = 0;
}

// Takes the complete new selection and works out which rows joined it. From rows 1 and 3 to rows 3
// and 5, just row 5 is reported. A change that merely deselects rows reports none, so the edit
// fields stay.
void CWaypoints::OnSelectionChanged(const std::vector<int>& rows) {
    std::vector<char> now(m_listItems.size(), 0);
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(now.size())) now[static_cast<std::size_t>(r)] = 1;
    std::vector<int> added;
    for (std::size_t r = 0; r < now.size(); ++r) {
        if (now[r] && !IsRowSelected(static_cast<int>(r))) added.push_back(static_cast<int>(r));
    }
    // The old flags had to be compared before this overwrites them, and OnItemChanged needs the
    // new ones already in place. With several added rows the question about saving comes at most
    // once, since the first call clears m_changed.
    for (std::size_t r = 0; r < now.size(); ++r) SetRowSelected(static_cast<int>(r), now[r]);
    for (int r : added) OnItemChanged(r);
}

void CWaypoints::OnItemChanged(int row) {
    const std::vector<int> selected = SelectedRows();
    // Selecting the row already being edited, and that alone, keeps the fields with their edits.
    if (selected.size() == 1 && selected.front() == row && row == m_row) return;
    if (m_changed && m_row >= -1 &&
        Host().GetPrompts().MessageBox(SaveQuestion(), ChangedCaption(),
                                       platform::MB_YESNO | platform::MB_ICONINFORMATION) ==
            platform::IDYES)
        OnSave();
    // Selecting a row only empties the fields and ends the edit; OnItemDoubleClick is what loads a
    // waypoint into them.
    m_changed = 0;
    m_row = -2;
    m_nameText.clear();
    m_latText.clear();
    m_lonText.clear();
    m_depthText.clear();
    ClearShownNumbers();
    m_style = 0;
}

void CWaypoints::OnItemDoubleClick(int row) {
    if (row < 0 || row >= static_cast<int>(m_listItems.size())) return;
    m_row = row;
    // The edit is tied to the waypoint's index as well as its row, because sorting changes the row
    // but not the index.
    m_editIndex = m_listItems[static_cast<std::size_t>(row)];
    const CKvrData& p = m_positions[static_cast<std::size_t>(m_editIndex)];
    m_nameText = Name(m_editIndex);
    ShowPosition(p.lat, p.lon, p.depth, false);
    m_style = p.attr;
    // The palette follows the loaded waypoint, so saving without touching the palette writes the
    // same set and icon back.
    m_iconSet = ToInt(p.aux1);
    m_iconSelection = ToInt(p.aux2);
    m_changed = 0;
}

void CWaypoints::OnColumnClick(int column) {
    if (column < 0 || column > 6) return;
    if (column == 6 && !m_distanceShown) return;
    const std::vector<int> selected = SelectedRows();
    const int keepIndex = selected.size() == 1 ? m_listItems[static_cast<std::size_t>(selected[0])]
                                               : -1;
    // Remembers how far below the top of the view a single selected row stands, to show it at the
    // same height after sorting. Row 12 with row 10 on top gives 2; if it moves to row 40, the
    // view starts at 38. A row above the view gives a negative offset and no scrolling.
    const int offset = selected.size() == 1 ? selected[0] - m_listTop : -1;
    m_sortAscending = column != m_sortColumn ? 1 : !m_sortAscending;
    m_sortColumn = column;
    SortList();
    if (keepIndex >= 0 && offset >= 0) m_scrollTo = std::max(0, RowOf(keepIndex) - offset);
    if (m_row >= 0) {
        // The waypoint being edited may have moved, so its row is found again from its index.
        const int row = RowOf(m_editIndex);
        m_row = row >= 0 ? row : -2;
    }
}

// Typing while nothing is being edited does not count as a change, so it raises no question later.
void CWaypoints::OnEditChanged() {
    if (m_row >= -1) m_changed = 1;
}

// The fields and their remembered values stay as they are. Saving straight after this therefore
// adds a copy of the waypoint that was loaded, at its full precision.
void CWaypoints::OnNew() {
    m_row = -1;
    DeselectAll();
}

bool CWaypoints::OnSave() {
    // Returns false when nothing is being edited or a field cannot be read. The fields are all
    // read before anything is stored, so a refused one leaves the waypoints unchanged.
    if (m_row < -1) return false;
    platform::Prompts& prompts = Host().GetPrompts();
    // A field left as it was filled keeps the stored value: the texts show minutes to three
    // (or four) decimals and the depth to hundredths.
    double lat = 0.0, lon = 0.0;
    if (m_latShown.Untouched(m_latText))
        lat = m_latShown.value;
    else if (!ParseCoordinate(m_latText, QLatin1Char('N'), QLatin1Char('S'), 90.0, &lat)) {
        prompts.MessageBox(uilang::Text("Please check Latitude format"));
        return false;
    }
    if (m_lonShown.Untouched(m_lonText))
        lon = m_lonShown.value;
    else if (!ParseCoordinate(m_lonText, QLatin1Char('E'), QLatin1Char('W'), 180.0, &lon)) {
        prompts.MessageBox(uilang::Text("Please check Longitude format"));
        return false;
    }
    double depth = 0.0;
    // The remembered depth is already in metres; the conversion below is for typed text, where 100
    // ft becomes 30.48 m.
    if (m_depthShown.Untouched(m_depthText)) {
        depth = m_depthShown.value;
    } else {
        if (!uilang::ReadNumberField(m_depthText, &depth)) {
            prompts.MessageBox(uilang::NotANumberMessage(uilang::Text("Depth")));
            return false;
        }
        if (!m_metricDistance) depth *= kFoot;
    }
    const QString name = CWaypoints::StorableName(m_nameText);

    CKvrData record;
    record.attr = m_style;
    // This field carries the length of the name, counted after StorableName has had its say.
    record.quality = static_cast<int32_t>(name.size());
    record.lat = lat;
    record.lon = lon;
    record.depth = depth;
    record.aux1 = m_iconSet;
    // No icon chosen, a negative selection, is stored as icon 0.
    record.aux2 = std::max(m_iconSelection, 0);
    const QString line = FormatLine(name, record);

    // m_lines and m_positions run in parallel, a waypoint having the same index in both, so each
    // change is made to both. Once added, the waypoint has its own index and row, and a second
    // Save updates it instead of adding another.
    if (m_row == -1) {
        m_lines.append(line);
        m_positions.Add(record);
        m_editIndex = m_positions.GetSize() - 1;
        FillList();
        m_changed = 0;
        const int row = RowOf(m_editIndex);
        if (row >= 0) {
            SetRowSelected(row, true);
            m_focusRow = row;
            m_scrollTo = row;
        }
        m_row = row >= 0 ? row : -2;
    } else if (m_editIndex >= 0 && m_editIndex < m_positions.GetSize()) {
        // An existing waypoint is replaced where it stands. The list is not sorted again, so its
        // row stays the same even if the sorted value changed.
        m_lines[m_editIndex] = line;
        m_positions.SetAt(m_editIndex, record);
        m_listFocus = true;
    }
    CollectAround(m_centre, m_range);
    SaveFile();
    m_changed = 0;
    return true;
}

void CWaypoints::OnDelete() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const QString question = rows.size() == 1 ? uilang::Text("Delete this waypoint?")
                                              : uilang::Text("Delete the selected waypoints?");
    // No is the default: Enter keeps the waypoints.
    if (Host().GetPrompts().MessageBox(question, QStringLiteral("Marevo"), // notr
                                       platform::MB_YESNO | platform::MB_ICONQUESTION |
                                           platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    // Rows are turned into waypoint indexes before anything is removed, as the row table would no
    // longer fit afterwards.
    std::vector<int> doomed;
    for (int r : rows) doomed.push_back(m_listItems[static_cast<std::size_t>(r)]);
    // One by one, each later index still to go moving down when one before it went.
    for (std::size_t k = 0; k < doomed.size(); ++k) {
        // For indexes 2, 5, 4: removing 2 turns the rest into 4 and 3; removing 4 leaves 3 alone,
        // which is the former 4.
        const int index = doomed[k];
        m_lines.removeAt(index);
        m_positions.RemoveAt(index);
        for (std::size_t j = k + 1; j < doomed.size(); ++j)
            if (doomed[j] > index) --doomed[j];
    }
    // The view starts no lower than the first deleted row. After the refill this is held to the
    // last row, or is -1 for an empty list.
    const int top = std::min(m_listTop, rows.front());
    m_nameText.clear();
    m_latText.clear();
    m_lonText.clear();
    m_depthText.clear();
    ClearShownNumbers();
    m_style = 0;
    FillList();
    m_scrollTo = m_listItems.empty() ? -1 : std::min(top, static_cast<int>(m_listItems.size()) - 1);
    SaveFile();
    CollectAround(m_centre, m_range);
    m_row = -2;
}

void CWaypoints::OnApplyIcon() {
    platform::Prompts& prompts = Host().GetPrompts();
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        prompts.MessageBox(
            uilang::Text("You must first select the waypoints to apply the icon to."));
        return;
    }
    // An icon set outside the known ones counts as having no icons, so the next test refuses it.
    const int count = m_iconSet >= 0 && m_iconSet < wpticons::kSetCount
                          ? m_iconSets[static_cast<std::size_t>(m_iconSet)].count
                          : 0;
    if (m_iconSelection < 0 || m_iconSelection >= count) {
        prompts.MessageBox(uilang::Text("Please select an icon from the icon set."));
        return;
    }
    if (m_row >= -1 && m_changed &&
        prompts.MessageBox(uilang::Text("You have unsaved changes - save before proceeding?"),
                           ChangedCaption(),
                           platform::MB_YESNO | platform::MB_ICONINFORMATION) == platform::IDYES)
        OnSave();
    m_changed = 0;
    // The save may have refilled the list: the rows selected now are the ones meant.
    for (int r : SelectedRows()) {
        const int index = m_listItems[static_cast<std::size_t>(r)];
        // Works on a copy and puts it back, so position, depth and style stay while the icon
        // changes; the text line is then rebuilt to match.
        CKvrData p = m_positions[static_cast<std::size_t>(index)];
        p.aux1 = m_iconSet;
        p.aux2 = m_iconSelection;
        const QString name = Name(index);
        m_positions.SetAt(index, p);
        m_lines[index] = FormatLine(name, p);
    }
    m_nameText.clear();
    m_latText.clear();
    m_lonText.clear();
    m_depthText.clear();
    ClearShownNumbers();
    m_style = 0;
    m_listFocus = true;
    SaveFile();
    CollectAround(m_centre, m_range);
    m_row = -2;
}

void CWaypoints::OnNotes() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) return;
    CWptNotes notes(Host().GetPrompts());
    QStringList names;
    // The notes get the names of all waypoints as well as the selected one.
    for (int i = 0; i < m_lines.size(); ++i) names << Name(i);
    notes.LoadNotes(Name(m_listItems[static_cast<std::size_t>(rows[0])]), names);
    if (m_notesDialog) m_notesDialog(notes);
}

void CWaypoints::OnMapHere() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) return;
    const int index = m_listItems[static_cast<std::size_t>(rows[0])];
    m_gotoPos = m_positions[static_cast<std::size_t>(index)];
    m_gotoName = Name(index);
    m_gotoRequest = 1;
    // A negative key state means that the key is held down, as in the Windows call of that name.
    m_gotoKeepIndex = Host().GetKeyState(kVkControl) < 0 ? 1 : 0;
    // As OK, without the question about unsaved fields.
    m_changed = 0;
    OnClose();
}

void CWaypoints::OnSetReference() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) {
        Host().GetPrompts().MessageBox(uilang::Text("Select one waypoint in the list"));
        return;
    }
    const int index = m_listItems[static_cast<std::size_t>(rows[0])];
    m_distanceRefs[2] = m_positions[static_cast<std::size_t>(index)];
    m_refWaypointText = uilang::Text("Wpt: %1").arg(Name(index));
    // Setting the waypoint does not switch to it as reference; the distances need refreshing only
    // if it is the one in use.
    if (m_distanceMode == 2) RefreshDistances();
}

void CWaypoints::OnDistanceReference(int mode) {
    if (mode < 0 || mode > 2) return;
    // Mode 2 is accepted even before a waypoint has been set, and the distances then read NA.
    if (mode < 2 && !m_referenceEnabled[mode]) return;
    m_distanceMode = mode;
    RefreshDistances();
}

void CWaypoints::OnClose() {
    WaypointManagerHost& host = Host();
    if (m_row >= -1 && m_changed &&
        host.GetPrompts().MessageBox(SaveQuestion(), ChangedCaption(),
                                     platform::MB_YESNO | platform::MB_ICONINFORMATION) ==
            platform::IDYES)
        OnSave();
    // Only what changed here, so that another running copy's changes to the others stay.
    platform::Profile& profile = host.GetProfile();
    StyleSettings().Save(*this, profile);
    StyleSaveOnly().Save(*this, profile);
    m_endDialog = platform::IDOK;
}

void CWaypoints::ProjectWaypoint() {
    WaypointManagerHost& host = Host();
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1) {
        host.GetPrompts().MessageBox(uilang::Text("Select one waypoint to project!"));
        return;
    }
    const int index = m_listItems[static_cast<std::size_t>(rows[0])];
    const CKvrData from = m_positions[static_cast<std::size_t>(index)];
    const QString name = Name(index);
    // With Ctrl held, a waypoint whose name is the code word shows the matching number and nothing
    // is projected.
    if (host.GetKeyState(kVkControl) < 0 &&
        name == QLatin1String(projectwpt::kCodeWord.word)) {
        host.GetPrompts().MessageBox(QString::number(projectwpt::kCodeWord.number));
        return;
    }
    CProjectWpt dialog;
    dialog.m_caption = CProjectWpt::Caption(name);
    // Without a dialog, or if it is cancelled, the fields and the edit state stay as they were.
    if (!m_projectDialog || !m_projectDialog(dialog)) return;

    const CKvrData to = projectwpt::Project(from, dialog.m_north, dialog.m_east);
    // The suffix is three characters long, and the dialog selects exactly the last three when
    // m_selectNameSuffix is set.
    m_nameText = name + QStringLiteral("_Pr");
    ShowPosition(to.lat, to.lon, from.depth, true);
    m_style = from.attr;
    DeselectAll();
    // The projected point is an unsaved new waypoint: it joins the list on Save, and being marked
    // as changed it raises the question if the user moves on without saving.
    m_row = -1;
    m_changed = 1;
    m_selectNameSuffix = true;
}
