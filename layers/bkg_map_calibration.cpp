// The calibration of a custom map or BSB chart: the polynomial fit from image pixels to
// positions, the calibration-file readers (Google Earth KML ground overlays, Fugawi .jpr,
// OziExplorer .map) with the image they name, and the reference points of a BSB header.
#include "layers/bkg_map.h"

#include "layers/bsb_chart.h"
#include "platform/cp1252.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kNotExtracted =
    QT_TRANSLATE_NOOP("uilang", "Calibration data could not be extracted.");
const char* const kCannotOpen = QT_TRANSLATE_NOOP("uilang", "Could not open calibration file.");
constexpr double kBkgMapCalibrationPi = 3.141592653589793;

// Row is kept in the signed `attr` and read back as unsigned, so a row above 2147483647 stored as
// a negative int still comes out as itself. `Point` does the reverse conversion.
uint32_t RowOf(const CKvrData& p) {
    return static_cast<uint32_t>(p.attr);
}
// Column is kept in `quality` the same way. Read rows and columns through these two helpers when
// comparing or fitting, or large values would sort as negative.
uint32_t ColumnOf(const CKvrData& p) {
    return static_cast<uint32_t>(p.quality);
}

// Takes row before column, then latitude before longitude, so callers holding an x, y pair must
// swap it: x goes in as the column. The cast through uint32_t keeps the low 32 bits, which covers
// whatever non-negative number `Truncated` returns.
CKvrData Point(int64_t row, int64_t column, double lat, double lon) {
    CKvrData p;
    p.attr = static_cast<int32_t>(static_cast<uint32_t>(row));
    p.quality = static_cast<int32_t>(static_cast<uint32_t>(column));
    p.lat = lat;
    p.lon = lon;
    return p;
}

//! The number truncated to an integer, held to a range an image's pixels can have.
int64_t Truncated(double v) {
    // NaN and infinity become 0, because converting them to an integer is undefined behaviour.
    if (!std::isfinite(v)) return 0;
    // Clamping in double before the cast keeps the conversion defined for huge input. The bound of
    // 4.0e9 still fits in 32 unsigned bits, as `Point` needs; 12.9 gives 12 and -3.7 gives -3.
    return static_cast<int64_t>(std::clamp(std::trunc(v), -4.0e9, 4.0e9));
}

//! Solves the k x k normal equations a (row-major) for r by elimination without pivoting; false
//! at a zero pivot or when a value stops being finite.
bool SolveWithoutPivoting(std::vector<double>& a, std::vector<double>& r, int k,
                          std::array<double, 5>* out) {
    // Forward pass: each row is scaled to a pivot of 1 and then subtracted from the rows below,
    // which leaves an upper triangle. Both `a` and `r` are overwritten, so the caller's sums are
    // gone afterwards.
    for (int i = 0; i < k; ++i) {
        // The pivot is copied before the loop below divides row i by it; that loop starts at the
        // pivot itself, which becomes 1 on its first step.
        const double pivot = a[i * k + i];
        if (pivot == 0.0 || !std::isfinite(pivot)) return false;
        for (int j = i; j < k; ++j) a[i * k + j] /= pivot;
        r[i] /= pivot;
        for (int row = i + 1; row < k; ++row) {
            // The factor is saved first, since the first pass of the inner loop sets this very
            // element to zero.
            const double f = a[row * k + i];
            for (int j = i; j < k; ++j) a[row * k + j] -= f * a[i * k + j];
            r[row] -= f * r[i];
        }
    }
    // Back substitution from the last unknown upwards. No division is needed, because every pivot
    // is already 1. On failure `out` may hold some of the coefficients, so callers must go by the
    // result and not by the contents.
    for (int i = k - 1; i >= 0; --i) {
        double v = r[i];
        for (int j = i + 1; j < k; ++j) v -= a[i * k + j] * (*out)[j];
        if (!std::isfinite(v)) return false;
        (*out)[i] = v;
    }
    return true;
}

//! Least squares of value = sum c_j basis_j over the points; `basis` fills the terms of one
//! point. False when the points cannot give the k coefficients.
template <class Basis, class Value>
bool FitPolynomial(const CKvrDataArray& points, int k, Basis basis, Value value,
                   std::array<double, 5>* out) {
    // Fewer points than coefficients make the equations singular. Testing the count here is firmer
    // than waiting for a zero pivot, which rounding could turn into a tiny nonzero one.
    if (static_cast<int>(points.size()) < k) return false;
    std::vector<double> a(static_cast<std::size_t>(k * k), 0.0),
        r(static_cast<std::size_t>(k), 0.0);
    // Five slots hold the longest basis, a cubic with one cross term. A basis may fill more than k
    // of them; only the first k enter the sums.
    std::array<double, 5> b{};
    for (const CKvrData& p : points) {
        basis(p, b.data());
        const double v = value(p);
        for (int i = 0; i < k; ++i) {
            // Builds the normal equations point by point: the matrix sums b_i * b_j and the right
            // side sums b_i * value, so memory use does not grow with the number of points.
            for (int j = 0; j < k; ++j) a[i * k + j] += b[i] * b[j];
            r[i] += b[i] * v;
        }
    }
    return SolveWithoutPivoting(a, r, k, out);
}

//! 1, 2 or 3 from the number of bins used.
int DegreeOf(std::size_t binsUsed) {
    // More distinct bins mean a better spread, which can carry a higher degree: points in 2 bins
    // give a straight line, in 3 a quadratic, in 4 to 6 a cubic.
    return binsUsed <= 2 ? 1 : binsUsed == 3 ? 2 : 3;
}

//! The lines of a text file, without their line ends; false when it cannot be opened.
bool ReadLines(const QString& path, std::vector<std::string>* lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        // The file is opened without text translation, so a line can end in CR LF; the loop below
        // strips both, and the prefix and field tests never see them.
        QByteArray line = file.readLine();
        while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r'))) line.chop(1);
        // Lines stay as raw bytes because the encoding depends on the format: names from .map and
        // .jpr files are decoded as code page 1252, those from KML as UTF-8.
        lines->emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
    }
    return true;
}

QString Text(const std::string& bytes) {
    return platform::FromCp1252(bytes.data(), bytes.size());
}

// Strips spaces and tabs only, at both ends. A string of nothing but blanks gives an empty string,
// which callers test for as a missing field.
std::string Trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// Empty fields are kept so that positions stay fixed: "a,,b" gives "a", "", "b", and a trailing
// comma gives a last empty field. Empty input gives one empty field, so the result is never empty,
// but callers must check the size before indexing.
std::vector<std::string> SplitFields(std::string_view s) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = s.find(',', at);
        fields.push_back(
            Trimmed(s.substr(at, comma == std::string_view::npos ? s.npos : comma - at)));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return fields;
}

//! Whether the whole field is a number.
bool IsNumber(const std::string& field) {
    double v = 0.0;
    return platform::ParseDoubleC(field, &v);
}

//! The path with its last three characters replaced by `ending`.
QString WithEnding(const QString& path, const QString& ending) {
    // The dot stays, so "chart.map" with "png" gives "chart.png". The new ending may have another
    // length, as "jpeg" does, but the old one must have three characters.
    return path.left(path.size() - 3) + ending;
}

//! The text between <tag> and </tag> on the line; false when the line holds no such pair.
bool TagValue(const std::string& line, const char* tag, std::string* value) {
    // The tag has to match exactly, in case and without attributes, and both tags must be on the
    // same line. Only the first pair on a line is used.
    const std::string open = std::string("<") + tag + ">";
    const std::string close = std::string("</") + tag + ">";
    const std::size_t a = line.find(open);
    if (a == std::string::npos) return false;
    const std::size_t start = a + open.size();
    const std::size_t b = line.find(close, start);
    if (b == std::string::npos) return false;
    *value = line.substr(start, b - start);
    return true;
}

//! An image name of a calibration file: relative names are in the calibration file's folder.
QString ImageBeside(const QString& folder, QString name) {
    // Calibration files often carry Windows separators; they are turned into slashes before the
    // test for a rooted path.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/'))) return name;
    return folder + name;
}

} // namespace

// --- The fit ------------------------------------------------------------------------------------

int CBkgMap::FitCalibration(int width, int height) {
    // Fits pixel column and row as separate polynomials of position and stores the coefficients
    // for `ApplyCalibration`. Returns -1 when the fit fails, 1 when the map is close to north-up,
    // and 0 when it is turned or skewed more than that.
    const CKvrDataArray& points = m_calibPoints;
    // The image is divided into six bins each way to measure the spread of the points. The minimum
    // of 1 avoids dividing by zero for images under six pixels.
    const int binWidth = std::max(1, width / 6);
    const int binHeight = std::max(1, height / 6);
    std::set<int> columns, rows;
    for (const CKvrData& p : points) {
        // The remainder of the division can give a seventh bin, which is folded into the last: at
        // width 605 a bin is 100 wide, so column 604 would be bin 6 and counts as 5. Points beyond
        // the edge also land in bin 5.
        columns.insert(static_cast<int>(std::min<uint32_t>(ColumnOf(p) / binWidth, 5)));
        rows.insert(static_cast<int>(std::min<uint32_t>(RowOf(p) / binHeight, 5)));
    }
    m_calibDegreeX = DegreeOf(columns.size());
    m_calibDegreeY = DegreeOf(rows.size());

    std::array<double, 5> cx{}, cy{};
    bool ok;
    if (points.size() == 2) {
        // Two points give no cross terms: x = c0 + c2 lon, y = d0 + d2 lat.
        m_calibDegreeX = m_calibDegreeY = 1;
        std::array<double, 5> two{};
        ok = FitPolynomial(
            points, 2, [](const CKvrData& p, double* b) { b[0] = 1.0, b[1] = p.lon; },
            [](const CKvrData& p) { return static_cast<double>(ColumnOf(p)); }, &two);
        // The longitude slope goes to index 2 because index 1 is the latitude cross term, left at
        // 0. `ApplyCalibration` then needs no special case for two points.
        cx[0] = two[0], cx[2] = two[1];
        two = {};
        ok = ok && FitPolynomial(
                       points, 2, [](const CKvrData& p, double* b) { b[0] = 1.0, b[1] = p.lat; },
                       [](const CKvrData& p) { return static_cast<double>(RowOf(p)); }, &two);
        cy[0] = two[0], cy[2] = two[1];
    } else {
        // Degree d needs d + 2 coefficients: the constant, the cross term and d powers. A straight
        // line thus needs at least three points and a cubic five; with fewer the fit fails.
        ok = FitPolynomial(
            points, 2 + m_calibDegreeX,
            [](const CKvrData& p, double* b) {
                // The term order must match `ApplyCalibration`: constant, latitude, then powers of
                // longitude. Raising the degree only takes in more terms from the end.
                b[0] = 1.0, b[1] = p.lat, b[2] = p.lon, b[3] = p.lon * p.lon,
                b[4] = p.lon * p.lon * p.lon;
            },
            [](const CKvrData& p) { return static_cast<double>(ColumnOf(p)); }, &cx);
        ok = ok && FitPolynomial(
                       points, 2 + m_calibDegreeY,
                       [](const CKvrData& p, double* b) {
                           // The same order with the axes exchanged: longitude is the cross term
                           // here and latitude carries the powers.
                           b[0] = 1.0, b[1] = p.lon, b[2] = p.lat, b[3] = p.lat * p.lat,
                           b[4] = p.lat * p.lat * p.lat;
                       },
                       [](const CKvrData& p) { return static_cast<double>(RowOf(p)); }, &cy);
    }
    std::copy(cx.begin(), cx.end(), m_calibX);
    std::copy(cy.begin(), cy.end(), m_calibY);
    // The coefficients are zeroed after a failure so that a partly solved set is never left in the
    // members.
    if (!ok) {
        std::fill(m_calibX, m_calibX + 5, 0.0);
        std::fill(m_calibY, m_calibY + 5, 0.0);
        return -1;
    }
    // Compares the cross slope with the main slope on each axis. With 100 pixels per degree of
    // longitude and 5 per degree of latitude, the x ratio is 0.05 and passes; 20 would give 0.2
    // and return 0. A main slope of zero gives infinity or NaN, which also fails the test.
    return std::fabs(m_calibX[1] / m_calibX[2]) <= 0.1 &&
                   std::fabs(m_calibY[1] / m_calibY[2]) <= 0.1
               ? 1
               : 0;
}

// Evaluates the fitted polynomials, putting the pixel column in `aux1` and the row in `aux2`;
// latitude and longitude are left as they were. The results are not rounded or limited to the
// image.
void CBkgMap::ApplyCalibration(CKvrData& position) const {
    const double lat = position.lat, lon = position.lon;
    position.aux1 = m_calibX[0] + m_calibX[1] * lat + m_calibX[2] * lon + m_calibX[3] * lon * lon +
                    m_calibX[4] * lon * lon * lon;
    position.aux2 = m_calibY[0] + m_calibY[1] * lon + m_calibY[2] * lat + m_calibY[3] * lat * lat +
                    m_calibY[4] * lat * lat * lat;
}

// --- Calibration files --------------------------------------------------------------------------

bool CBkgMap::OpenCalibratedMap(const CKvrData& area, platform::Prompts& prompts,
                                platform::Profile& profile) {
    // An installed hook replaces both the dialog and the loading, and its nonzero result counts as
    // success.
    if (m_openCalibratedHook) return m_openCalibratedHook(area) != 0;
    QString path;
    int filterIndex = CalibrationFilterIndex(profile);
    const QStringList filters = {uilang::Text("Google Earth kml files (*.kml)"),
                                 uilang::Text("Fugawi calibration file(*.jpr)"),
                                 uilang::Text("OziExplorer calibration file(*.map)")};
    if (!prompts.OpenFileOfType(&path, &filterIndex, uilang::Text("Select map calibration file"),
                                filters))
        return false;
    // The chosen file type is saved once the dialog is accepted, whether or not the file then
    // loads; cancelling leaves the old choice.
    SetCalibrationFilterIndex(profile, filterIndex);
    return LoadCalibratedMap(path, prompts);
}

// Each format branch collects reference points and an image path; the image is then decoded, and
// its size completes the points, the fit and the extent. Bad calibration data shows a message box,
// while an image that fails to decode is reported through `m_loadError` and `m_loadErrorCode`. The
// earlier points are dropped once the file has been read, even if a later step fails.
bool CBkgMap::LoadCalibratedMap(const QString& path, platform::Prompts& prompts) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    const QString type = path.right(3);
    enum class Kind { Kml, Jpr, Map, None };
    // Only all-lower or all-upper endings match. Anything else becomes `None`, skips the branches
    // with `ok` still false, and ends in the extraction message.
    const Kind kind = type == QLatin1String("kml") || type == QLatin1String("KML")   ? Kind::Kml
                      : type == QLatin1String("jpr") || type == QLatin1String("JPR") ? Kind::Jpr
                      : type == QLatin1String("map") || type == QLatin1String("MAP") ? Kind::Map
                                                                                     : Kind::None;
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines)) {
        prompts.MessageBox(uilang::Text(kCannotOpen));
        return false;
    }

    m_calibPoints.clear();
    QString image;
    bool ok = false;
    bool corners = false; // the KML box without rotation: corner points once the image is known
    bool nominalCorners = false;
    double north = 0, south = 0, east = 0, west = 0;

    if (kind == Kind::Map) {
        bool haveImage = false;
        if (lines.size() >= 3) {
            const QString name = Text(Trimmed(lines[2]));
            // A stored "C:\maps\harbour.png" has no leading slash, so it is first looked for under
            // the folder, drive letter included. When that is no file, the last path section gives
            // "harbour.png" beside the calibration file.
            image = ImageBeside(folder, name);
            // A name written on another machine: its file name beside the calibration file, or
            // the calibration file's own name with the image's extension.
            if (!QFileInfo(image).isFile())
                image = folder + QString(name)
                                     .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                     .section(QLatin1Char('/'), -1);
            if (name.isEmpty() || !QFileInfo(image).isFile())
                image = WithEnding(path, name.right(3));
            haveImage = !name.isEmpty() && QFileInfo(image).isFile();
        }
        if (haveImage) {
            for (const std::string& line : lines) {
                // The fields wanted start after an 11-character prefix such as "Point01,xy,". The
                // length test also keeps `substr` within the line.
                if (line.compare(0, 5, "Point") != 0 || line.size() <= 11) continue;
                const std::vector<std::string> f = SplitFields(std::string_view(line).substr(11));
                // Pixel x and y, then the unit ("in, deg": any number of words), then
                // latitude degrees, minutes, hemisphere, longitude degrees, minutes, hemisphere.
                if (f.size() < 2 || f[0].empty() || f[1].empty()) continue;
                // Skips the words of the unit. For "100,200,in,deg,51,30.0,N,0,15.0,W" it stops at
                // index 4, the latitude degrees. An empty field stops it too, so a point slot
                // without coordinates is dropped by the next test.
                std::size_t i = 2;
                while (i < f.size() && !f[i].empty() && !IsNumber(f[i])) ++i;
                if (i + 6 > f.size() || f[i].empty() || f[i + 3].empty()) continue;
                int64_t x = Truncated(StringToDouble(f[0]));
                const int64_t y = Truncated(StringToDouble(f[1]));
                // A written x of 100 becomes column 99. Zero is left alone, as -1 would drop the
                // point in the next line; y is used as written.
                if (x != 0) --x;
                if (x < 0 || y < 0) continue;
                // Degrees lose their sign and fraction, and the minutes are added as sixtieths: 51
                // and 30.0 give 51.5. The sign comes only from the hemisphere letter, so 0 degrees
                // 15 minutes W correctly gives -0.25.
                double lat =
                    std::trunc(std::fabs(StringToDouble(f[i]))) + StringToDouble(f[i + 1]) / 60.0;
                double lon = std::trunc(std::fabs(StringToDouble(f[i + 3]))) +
                             StringToDouble(f[i + 4]) / 60.0;
                if (f[i + 2].find('S') != std::string::npos) lat = -lat;
                if (f[i + 5].find('W') != std::string::npos) lon = -lon;
                m_calibPoints.push_back(Point(y, x, lat, lon));
            }
        }
        ok = haveImage && m_calibPoints.size() > 1;
    } else if (kind == Kind::Jpr) {
        bool wgs84 = false;
        QString imageType;
        for (const std::string& line : lines) {
            if (line.compare(0, 2, "dm") == 0) {
                // The length is tested first because `compare` at offset 3 throws on a shorter
                // line. Any other datum ends the reading and makes the load fail; so does a file
                // with no datum line, since `wgs84` starts false.
                if (line.size() < 8 || line.compare(3, 5, "WGS84") != 0) {
                    m_mapExtent.lat = 1000.0; // no usable datum
                    wgs84 = false;
                    break;
                }
                wgs84 = true;
            } else if (line.compare(0, 2, "it") == 0) {
                imageType = Text(line.size() > 3 ? Trimmed(line.substr(3, 3)) : std::string());
            } else if (line.compare(0, 2, "rp") == 0 && line.size() > 4) {
                // Field order here is latitude, longitude, x, y, with signed decimal degrees,
                // unlike the .map format.
                const std::vector<std::string> f = SplitFields(std::string_view(line).substr(4));
                if (f.size() < 4) continue;
                const int64_t x = Truncated(StringToDouble(f[2]));
                const int64_t y = Truncated(StringToDouble(f[3]));
                if (x < 0 || y < 0) continue;
                m_calibPoints.push_back(Point(y, x, StringToDouble(f[0]), StringToDouble(f[1])));
            }
        }
        ok = wgs84 && m_calibPoints.size() > 1;
        if (ok) {
            if (!imageType.isEmpty()) {
                image = WithEnding(path, imageType);
            } else {
                // Without an image type, the first existing file with the calibration file's base
                // name is taken. If none exists, the last candidate stays in `image` and the read
                // below reports the error.
                for (const char* ending : {"png", "jpg", "jpeg", "bmp", "gif"}) {
                    image = WithEnding(path, QLatin1String(ending));
                    if (QFileInfo(image).isFile()) break;
                }
            }
        }
    } else if (kind == Kind::Kml) {
        bool haveNorth = false, haveSouth = false, haveEast = false, haveWest = false;
        bool rotated = false;
        double rotation = 0.0;
        for (const std::string& raw : lines) {
            std::string v;
            if (TagValue(raw, "href", &v)) {
                const std::string name = Trimmed(v);
                image = ImageBeside(
                    folder, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
            }
            // Each edge has its own flag because 0 is a valid latitude or longitude and cannot
            // stand for "absent".
            if (TagValue(raw, "north", &v)) north = StringToDouble(v), haveNorth = true;
            if (TagValue(raw, "south", &v)) south = StringToDouble(v), haveSouth = true;
            if (TagValue(raw, "east", &v)) east = StringToDouble(v), haveEast = true;
            if (TagValue(raw, "west", &v)) west = StringToDouble(v), haveWest = true;
            if (TagValue(raw, "rotation", &v)) rotation = StringToDouble(v), rotated = true;
        }
        ok = !image.isEmpty() && haveNorth && haveSouth && haveEast && haveWest;
        if (ok && rotated) {
            // The box is turned about its centre. Longitude differences are scaled by the cosine
            // of the centre latitude so that both axes have the same length per unit, and `corner`
            // divides by it again.
            const double latC = (north + south) / 2.0, lonC = (east + west) / 2.0;
            const double cosC = std::cos(latC * kBkgMapCalibrationPi / 180.0);
            const double h = north - latC, w = cosC * (east - lonC);
            const double r = rotation * kBkgMapCalibrationPi / 180.0;
            // Positive angles turn anticlockwise. For a box from -1 to 1 each way around 0, 0 and
            // a rotation of 90, the north-east image corner lands at latitude 1, longitude -1.
            auto corner = [&](double a, double b, int row, int column) {
                m_calibPoints.push_back(Point(row, column, latC + std::cos(r) * a + std::sin(r) * b,
                                              lonC + (std::cos(r) * b - std::sin(r) * a) / cosC));
            };
            // Row 20 and column 10 are placeholders for the last row and column, as the image size
            // is not known yet. They are replaced after decoding, before the fit.
            corner(h, w, 0, 10);   // north-east
            corner(-h, -w, 20, 0); // south-west
            corner(h, -w, 0, 0);   // north-west
            corner(-h, w, 20, 10); // south-east
            nominalCorners = true;
        } else if (ok) {
            corners = true;
        }
    }
    if (!ok) {
        prompts.MessageBox(uilang::Text(kNotExtracted));
        return false;
    }

    // The image, by its content.
    m_mapImage = QImage();
    m_loaded = 0;
    QImageReader reader(image);
    reader.setDecideFormatFromContent(true);
    QImage loaded = reader.read();
    if (loaded.isNull()) {
        m_loadError = 1;
        m_loadErrorCode = static_cast<int>(reader.error());
        return false;
    }
    const int width = loaded.width(), height = loaded.height();

    if (nominalCorners) {
        // For an image of 800 by 600, row 20 becomes 599 and column 10 becomes 799. Only the four
        // rotated corners pass through here, so a real point at such a pixel is never altered.
        for (CKvrData& p : m_calibPoints) {
            if (p.attr == 20) p.attr = height - 1;
            if (p.quality == 10) p.quality = width - 1;
        }
    }
    if (corners) {
        // Pixel 0 and the last pixel are tied to the box edges. Four corners occupy at most two
        // bins per axis, so the fit stays linear and has more points than its three coefficients.
        m_calibPoints.push_back(Point(0, 0, north, west));
        m_calibPoints.push_back(Point(height - 1, width - 1, south, east));
        m_calibPoints.push_back(Point(0, width - 1, north, east));
        m_calibPoints.push_back(Point(height - 1, 0, south, west));
        // In the extent, `attr` and `quality` hold width and height, not row and column as in a
        // point; `lat` and `lon` are the north and west edges, `aux1` and `aux2` the east and
        // south.
        m_mapExtent.attr = width;
        m_mapExtent.quality = height;
        m_mapExtent.lat = north;
        m_mapExtent.lon = west;
        m_mapExtent.aux1 = east;
        m_mapExtent.aux2 = south;
        m_linearCalib = 1;
        FitCalibration(width, height);
        m_mapImage = std::move(loaded);
        return true;
    }

    // The extent from the points: latitude along the rows, longitude along the columns.
    const auto [minRow, maxRow] = std::minmax_element(
        m_calibPoints.begin(), m_calibPoints.end(),
        [](const CKvrData& a, const CKvrData& b) { return RowOf(a) < RowOf(b); });
    const auto [minColumn, maxColumn] = std::minmax_element(
        m_calibPoints.begin(), m_calibPoints.end(),
        [](const CKvrData& a, const CKvrData& b) { return ColumnOf(a) < ColumnOf(b); });
    // The iterators point into `m_calibPoints` and are used until the extent is set, so nothing
    // may add or remove points in between; `FitCalibration` only reads them.
    const double rowSpan = static_cast<double>(RowOf(*maxRow)) - RowOf(*minRow);
    const double columnSpan = static_cast<double>(ColumnOf(*maxColumn)) - ColumnOf(*minColumn);
    // Points on one row or one column give no scale along it, and a fit that fails no map.
    if (rowSpan == 0.0 || columnSpan == 0.0 || FitCalibration(width, height) < 0) {
        prompts.MessageBox(uilang::Text(kNotExtracted));
        return false;
    }
    const double latPerRow = (maxRow->lat - minRow->lat) / rowSpan;
    const double lonPerColumn = (maxColumn->lon - minColumn->lon) / columnSpan;
    m_mapExtent.attr = width;
    m_mapExtent.quality = height;
    // Extends the line through the two extreme points to the image edges. With row 100 at latitude
    // 52 and row 500 at 50, the step is -0.005 per row, so row 0 is at 52.5 and, for a height of
    // 600, row 599 is at 49.505.
    m_mapExtent.lat = minRow->lat - latPerRow * RowOf(*minRow);
    m_mapExtent.aux2 = minRow->lat + latPerRow * (height - 1.0 - RowOf(*minRow));
    m_mapExtent.lon = minColumn->lon - lonPerColumn * ColumnOf(*minColumn);
    m_mapExtent.aux1 = minColumn->lon + lonPerColumn * (width - 1.0 - ColumnOf(*minColumn));
    m_linearCalib = m_calibPoints.size() < 4 ? 1 : 0;
    // The image is moved in only after the fit and extent have succeeded, so the failure exits
    // above leave `m_mapImage` empty.
    m_mapImage = std::move(loaded);
    return true;
}

// Collects the reference points and the Mercator flag from the chart's text header and returns the
// number of points. It does no fitting; 0 covers a file that cannot be opened, an oversized header
// and a header without usable points alike.
int CBkgMap::ReadBsbHeader(const QString& path) {
    m_calibPoints.clear();
    m_mercatorChart = 0;
    const QByteArray name = QFile::encodeName(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // A shifted chart's header is read unshifted, as the chart reader reads it.
    const int shift = BsbIsShiftedName(name.constData()) ? 9 : 0;
    std::string header;
    char block[4096];
    qint64 n;
    bool ended = false;
    while (!ended && (n = file.read(block, sizeof block)) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            // The byte is widened as unsigned before the shift is taken off, so values above 127
            // behave the same whether or not char is signed. In a shifted file 0x23 becomes 0x1A,
            // the end of the text header.
            const char c = static_cast<char>(static_cast<uint8_t>(block[i]) - shift);
            if (c == 0x1A) {
                ended = true;
                break;
            }
            header.push_back(c);
        }
        // A header no real chart has: refused before more of the file is read.
        if (header.size() > kBsbMaxHeader) return 0;
    }
    bool seenRef = false;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::string line = header.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 4, "REF/") == 0) {
            seenRef = true;
            // The first field is the "REF/1" part itself, so x, y, latitude and longitude are
            // fields 1 to 4.
            const std::vector<std::string> f = SplitFields(line);
            if (f.size() < 5) continue;
            const int64_t x = Truncated(StringToDouble(f[1]));
            const int64_t y = Truncated(StringToDouble(f[2]));
            m_calibPoints.push_back(Point(y, x, StringToDouble(f[3]), StringToDouble(f[4])));
            continue;
        }
        // The reference lines are taken as one block: the first other line after them ends the
        // scan, so the projection is only looked for before them.
        if (seenRef) break;
        // `npos` is the largest value, so the minimum is the position of whichever spelling
        // occurs, and stays `npos` when neither does.
        const std::size_t pr = std::min(line.find("PR=Mercator"), line.find("PR=MERCATOR"));
        if (pr != std::string::npos && pr > 0) m_mercatorChart = 1;
    }
    return static_cast<int>(m_calibPoints.size());
}
