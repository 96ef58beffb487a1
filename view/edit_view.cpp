// Life cycle, geometry, printing and screenshots of the sounding editor's view.
#include "view/edit_view.h"

#include "app/chart_index_commands.h"
#include "app/kelvor_edit_doc.h"
#include "platform/gif_writer.h"
#include "platform/profile.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "render/edit_view_paint.h"
#include "render/surfaces.h"
#include "view/kelvor_view.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

namespace {

const QString kScreenImgType = QStringLiteral("ScreenImgType");
// Types count from 1 in the order of ScreenshotFilters, so 2 is PNG.
constexpr int kDefaultScreenImgType = 2;

// The writer format of an image file's extension, empty for one the program does not write.
QByteArray FormatOfExtension(const QString& path) {
    // Only the part after the last dot counts, in any case: "plan.v2.PNG" gives "png".
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("bmp")) return "bmp";
    if (ext == QLatin1String("png")) return "png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ||
        ext == QLatin1String("jpe") || ext == QLatin1String("jfif"))
        return "jpeg";
    if (ext == QLatin1String("gif")) return "gif";
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) return "tiff";
    return {};
}

} // namespace

CKelvorPCEditView::CKelvorPCEditView(ViewServices& services, ViewContext& context,
                                     CKelvorPCEditDoc& doc)
    : m_services(services), m_context(context), m_doc(doc) {
    // The chart view's settings are copied once; afterwards the tab is independent of it.
    CKelvorPCView* chart = context.m_frame ? context.m_frame->ChartView() : nullptr;
    if (chart) {
        m_maxDepth = chart->m_genSet.m_maxDepth;
        m_minDepth = chart->m_genSet.m_minDepth;
        m_units = chart->m_genSet.m_units;
        m_unitsDistance = chart->m_genSet.m_unitsDistance;
        m_flipScrollWheel = chart->m_genSet.m_flipScrollWheel;
        m_largeScale = chart->m_genSet.m_uiLargeScale;
        // Unlike the numbers above, the two scales are not copied: the pointers reach into the
        // chart view, which must still exist whenever this view paints.
        m_bottomColors = &chart->m_bottomType.m_colors;
        m_depthColors = &chart->m_depthColors;
        m_panelColour = chart->m_panelColour;
        m_panelTextColour = chart->m_panelTextColour;
        // The chart view's edit point is handed over once.
        m_editIndex = chart->m_pendingEditRecord;
        // -1 means that no record is pending, so an editor opened later does not take over the
        // same point but starts at its last sounding.
        chart->m_pendingEditRecord = -1;
    } else {
        m_maxDepth = 30; // the general settings' defaults
        m_minDepth = 0;
        m_bottomColors = &render::HardnessTable(0);
        m_depthColors = &render::DepthTable(0);
        m_editIndex = -1;
    }
    m_zoomStep = 60;
    m_areaSize = 2001;
    // Both flags follow m_units alone: 0 (metres) gives 1, anything else gives 0. m_unitsDistance
    // is handed to the painter separately.
    m_metricDepth = m_metricDistance = m_units == 0 ? 1 : 0;
    m_shiftData.SetStepUnits(m_metricDistance != 0, m_metricDepth != 0);
    m_fontLarge.CreateFont(30, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    m_fontMedium.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    // Joins the context last, when the settings and fonts are in place. The destructor must undo
    // this, or the context would go on listing a destroyed view.
    m_context.AddEditView(this);
}

CKelvorPCEditView::~CKelvorPCEditView() {
    m_context.RemoveEditView(this);
}

void CKelvorPCEditView::OnInitialUpdate() {
    // 1. The loaded state is the first undo level; the Edit toolbar is the chart's.
    m_initialized = 1;
    // This snapshot is the state that undo can finally return to, so it is taken before any
    // command can edit the soundings.
    m_doc.TakeSnapshot();
    if (m_context.m_frame) m_context.m_frame->ShowEditToolbar(false);

    // 2, 3. Positions.
    const int n = m_doc.m_soundings.GetSize();
    if (n == 0 && m_doc.m_newDocument) {
        CKvrData home;
        home.lat = 57.0;
        home.lon = 11.0;
        m_reference = m_lastPosition = m_gridOrigin = home;
        // With no position to show, painting, copying and saving a screenshot return at once while
        // this is 0.
        m_hasData = 0;
    } else {
        // An opened file without soundings also comes here: its stored origin then stands in for
        // the missing last sounding.
        m_reference = m_doc.m_origin;
        m_lastPosition = n == 0 ? m_doc.m_origin
                                : m_doc.m_soundings[static_cast<std::size_t>(n - 1)].ToKvrData();
        m_gridOrigin = m_doc.m_gridOrigin;
        m_hasData = 1;
        m_context.m_waypoints.CollectAround(m_reference, m_areaSize);
    }

    // 4. Other files and read-outs.
    m_trackLog.RemoveAll();
    m_dataRes.RemoveAll();
    m_dataLines.RemoveAll();
    m_dataLineStarts.RemoveAll();
    // Placeholders until a paint in edit mode replaces entries 0 to 3 with the values of the edit
    // sounding.
    m_readoutTexts[0] = uilang::Text("No Fix");
    m_readoutTexts[1] = QString();
    m_readoutTexts[2] = uilang::Text("NA");
    m_readoutTexts[3] = QStringLiteral("-.-");
    m_readoutTexts[5] = QString();
    m_readoutTexts[6] = QString();

    // 5. Layers and modes.
    m_showGrid = 1;
    m_showTrack = 1;
    m_showCfiTracks = 0;
    m_showScale = 1;
    m_showWaypoints = 1;
    m_showShoreLine = 1;
    m_centreMode = 0;
    m_trackAnchor = 0;
    m_dragging = 0;
    m_cfiActive = 0;
    m_hoverShown = 0;
    m_mouseInside = 0;
    m_editMode = 1;

    // 6. The edit point.
    if (n > 0 && (m_editIndex < 0 || m_editIndex > n - 1)) m_editIndex = n - 1;
    m_displayLayer = 0;

    // 7. The icon strip.
    if (!m_iconDCReady) {
        // The flag keeps a further call of this method from loading the strip again.
        m_iconDC = render::LoadBitmapResource(220);
        m_iconDCReady = 1;
    }

    // 8. No restart manager on this platform, so no autosave timer.
    // 9.
    m_services.Invalidate();
}

CKvrData CKelvorPCEditView::PlanCentre() const {
    // Scale 1.0 makes the pan offsets metres, with south positive: a pan of (30, -20) puts the
    // centre 30 m east and 20 m north of m_freeCentre.
    if (m_centreMode == 1) return LocalToLatLon(m_freeCentre, m_panEast, m_panSouth, 1.0);
    const int n = m_doc.m_soundings.GetSize();
    // The index can be -1 or, after deletions, past the end, so it is checked on each call; an
    // index out of range falls through to the last position.
    if (m_editMode && m_editIndex >= 0 && m_editIndex < n)
        return m_doc.m_soundings[static_cast<std::size_t>(m_editIndex)].ToKvrData();
    return m_lastPosition;
}

void CKelvorPCEditView::UpdatePlanGeometry() {
    // The sounder panel takes the other half. An odd width is rounded down for the plan: 1001
    // pixels give it 500.
    m_planWidth = m_sounderView ? m_clientWidth / 2 : m_clientWidth;
    m_planHeight = m_clientHeight;
    // A zoom step of 60 gives 240 / 120 = 2 pixels per metre, so 120 pixels span 60 m. The step
    // must never reach 0.
    m_pixelsPerMetre = 240.0 / (2 * m_zoomStep);
    // Needs the scale set just above. For an 800 x 600 plan at 2 pixels per metre the corner lies
    // 400 pixels (200 m) west and 300 pixels (150 m) north of the centre.
    m_planTopLeft =
        LocalToLatLon(PlanCentre(), -(m_planWidth / 2), -(m_planHeight / 2), m_pixelsPerMetre);
}

// Refreshes the read-outs and geometry, gathers the view's state into one input for PaintPlan,
// then stores what mouse handling and later messages need from the result.
void CKelvorPCEditView::OnDraw(CDC& dc) {
    // Without a position there is nothing to show, and nothing reaches the target.
    if (!m_hasData || m_clientWidth <= 0 || m_clientHeight <= 0) return;
    const int n = m_doc.m_soundings.GetSize();
    if (m_editMode && m_editIndex >= 0 && m_editIndex < n) {
        const editpaint::Readouts r = editpaint::SoundingReadouts(
            m_doc.m_soundings[static_cast<std::size_t>(m_editIndex)], m_metricDepth != 0);
        for (int i = 0; i < 4; ++i) m_readoutTexts[i] = r.texts[i];
    }
    // Must come before the input is filled, which copies these values. ClientPointToPosition uses
    // the same members, so a click is resolved against the plan as last painted.
    UpdatePlanGeometry();
    if (m_sounderView && m_bottomPattern.isNull())
        m_bottomPattern = render::LoadBitmapResource(316);

    editpaint::PlanInput in;
    in.clientWidth = m_clientWidth;
    in.clientHeight = m_clientHeight;
    in.planWidth = m_planWidth;
    in.planHeight = m_planHeight;
    in.pixelsPerMetre = m_pixelsPerMetre;
    in.planTopLeft = m_planTopLeft;
    in.centre = PlanCentre();
    in.zoomStep = m_zoomStep;
    // Soundings, lines, fonts and scales are passed as pointers to the live objects, not as
    // copies, so the input is valid only during this call.
    in.soundings = &m_doc.m_soundings;
    in.documentPath = m_doc.GetPathName();
    in.otherSoundings = &m_dataRes;
    in.lines = &m_dataLines;
    in.lineStarts = &m_dataLineStarts;
    in.trackLog = &m_trackLog;
    in.lastPosition = m_lastPosition;
    in.gridOrigin = m_gridOrigin;
    in.editMode = m_editMode != 0;
    in.editIndex = m_editIndex;
    for (int i = 0; i < 4; ++i) in.readouts.texts[i] = m_readoutTexts[i];
    in.minDepth = m_minDepth;
    in.maxDepth = m_maxDepth;
    in.metricDepth = m_metricDepth != 0;
    in.unitsDistance = m_unitsDistance;
    in.largeScale = m_largeScale != 0;
    in.displayLayer = m_displayLayer;
    in.sounderView = m_sounderView != 0;
    in.showTrack = m_showTrack != 0;
    in.showCfiTracks = m_showCfiTracks != 0;
    in.showShoreLine = m_showShoreLine != 0;
    in.showGrid = m_showGrid != 0;
    in.showWaypoints = m_showWaypoints != 0;
    in.showScale = m_showScale != 0;
    in.chartIndexActive = m_cfiActive != 0;
    in.hoverShown = m_hoverShown != 0;
    in.freeCentre = m_centreMode == 1;
    in.mouse = {m_mouseX, m_mouseY};
    in.chartIndex = &m_chartIndex;
    in.waypoints = &m_context.m_waypoints;
    in.backgroundMap = &m_context.m_bkgMap;
    in.depthColors = m_depthColors;
    in.bottomColors = m_bottomColors;
    in.largeFont = &m_fontLarge;
    in.mediumFont = &m_fontMedium;
    in.iconStrip = &m_iconDC;
    in.bottomPattern = &m_bottomPattern;
    in.panelColour = m_panelColour;
    in.panelTextColour = m_panelTextColour;

    const editpaint::PlanResult out = editpaint::PaintPlan(dc, in);
    // Stored on every paint, so the box becomes empty once no legend is drawn. The scale bar's
    // coordinates below keep their last values in that case.
    m_legendBox = out.legendBox;
    if (out.legendDrawn) {
        m_scaleBarLeft = out.scaleBarLeft;
        m_scaleBarRight = out.scaleBarRight;
        m_scaleBarY = out.scaleBarY;
    }
    m_services.SetStatusPaneText(1, out.gridPane);
    m_services.SetStatusPaneText(2, out.positionPane);
    // Kept for ShowPaintMessage instead of being shown here, because a message box opened during a
    // paint could trigger another paint. A later paint without an error leaves an earlier message
    // waiting.
    if (!out.message.isEmpty()) m_paintMessage = out.message;
}

void CKelvorPCEditView::ShowPaintMessage() {
    if (m_paintMessage.isEmpty()) return;
    const QString text = m_paintMessage;
    // Cleared before the box opens, so that a paint running meanwhile can leave a new message
    // without losing it, and the same text is not shown twice.
    m_paintMessage.clear();
    m_services.GetPrompts().MessageBox(text);
}

// Goes through OnDraw like a screen paint, so printing, copying and screenshots also refresh the
// read-outs, the legend box and the status panes.
QImage CKelvorPCEditView::RenderClientImage() {
    return render::PaintClientImage(m_clientWidth, m_clientHeight,
                                    [this](CDC& dc) { OnDraw(dc); });
}

void CKelvorPCEditView::OnPrint(QPainter& page, int pageWidth, int pageHeight) {
    render::PrintFitted(page, RenderClientImage(), pageWidth, pageHeight);
}

void CKelvorPCEditView::OnCopyToClipboard() {
    if (!m_hasData) return;
    const QImage image = RenderClientImage();
    if (image.isNull()) return;
    // Format_RGB32 carries no transparency, so the pasted picture is opaque.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image.convertToFormat(QImage::Format_RGB32));
}

// The list is built on the first call and kept, so its translated texts stay in the language of
// that moment. The order must not change, because the stored type number is a position in it.
const QStringList& CKelvorPCEditView::ScreenshotFilters() {
    static const QStringList filters = {
        uilang::Text("Bitmap (*.bmp)"), uilang::Text("Portable Network Graphics (*.png)"),
        QStringLiteral("JPEG (*.jpg)"), QStringLiteral("GIF (*.gif)")}; // notr
    return filters;
}

bool CKelvorPCEditView::SaveImageFile(const QImage& image, const QString& path, QString* error) {
    const QByteArray format = FormatOfExtension(path);
    // An extension without a writer is refused before any file is opened. The caller must pass a
    // valid `error`, which is written without a check.
    if (format.isEmpty()) {
        *error = uilang::Text("unknown image type");
        return false;
    }
    // Qt's image writer has no GIF support, so this format has its own writer.
    if (format == "gif") return platform::WriteGifFile(image, path, error);
    // The image is encoded in memory first, so an encoding failure ends the call before the target
    // file is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        *error = writer.errorString();
        return false;
    }
    platform::SafeFileWriter file(path);
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        *error = file.ErrorString();
        return false;
    }
    return true;
}

bool CKelvorPCEditView::ChooseScreenshotPath(ViewServices& services, QString* path) {
    platform::Profile& profile = services.GetProfile();
    // When nothing has been stored yet, the chooser starts at the default type.
    int type =
        profile.GetProfileInt(platform::kProgramSection, kScreenImgType, kDefaultScreenImgType);
    if (!services.GetPrompts().SaveFileOfType(path, &type, uilang::Text("Enter image filename"),
                                              ScreenshotFilters()))
        return false;
    // The chooser gave the name its type's extension, which the writer goes by.
    profile.WriteProfileInt(platform::kProgramSection, kScreenImgType, type);
    return true;
}

void CKelvorPCEditView::WriteScreenshot(ViewServices& services, const QImage& image,
                                        const QString& path) {
    QString error;
    // Converts to 24 bits per pixel without transparency. Success is silent; only a failure opens
    // a message box.
    if (!SaveImageFile(image.convertToFormat(QImage::Format_RGB888), path, &error))
        services.GetPrompts().MessageBox(
            uilang::Text("The image could not be saved to %1: %2").arg(path, error),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONERROR); // notr
}

void CKelvorPCEditView::OnSaveScreenshot() {
    if (!m_hasData) return;
    QString path;
    if (!ChooseScreenshotPath(m_services, &path)) return;
    // Painted only after the chooser has closed, so a cancelled choice costs no paint and the
    // picture shows the view as it is then.
    const QImage image = RenderClientImage();
    if (image.isNull()) return;
    WriteScreenshot(m_services, image, path);
}

double CKelvorPCEditView::WaypointDepthAt(const CKvrData& p) const {
    const CBvDataArray& r = m_doc.m_soundings;
    const cfi::Candidate nearest = cfi::NearestDocumentSounding(r, p);
    // A negative depth counts as no depth: a nearest sounding of -1 gives 0, one of 7.5 gives 7.5.
    if (nearest.Found() && r[nearest.index].depth >= 0.0f) return r[nearest.index].depth;
    return 0.0;
}
