// Life cycle, painting, printing and images of the sonar-lab view.
#include "view/sonar_lab_view.h"

#include "platform/profile.h"
#include "render/page_fit.h"
#include "sonar/sonar_lab_doc.h"
#include "view/edit_view.h"
#include "view/kelvor_view.h"


namespace {

// Frequencies up to this one show the bottom-type colours, higher ones the side-scan colours.
constexpr int kLowFrequencyKHz = 250;

} // namespace

CKelvorPCSonarLabView::CKelvorPCSonarLabView(ViewServices& services, ViewContext& context,
                                             CKelvorPCSonarLabDoc& doc)
    : m_lab(&services.GetProfile(), &services.GetClock()),
      m_services(services),
      m_context(context),
      m_doc(doc) {
    m_lab.m_prompts = &services.GetPrompts();
    m_lab.m_bkgMap = &context.m_bkgMap;
    m_lab.m_openSonarDocument = [this](const QString& path) {
        m_context.OpenSonarDocument(path, false);
    };
    m_lab.m_fileHolder = context.m_windowHolding;
    // Whole-channel commands that last show how far they are in the main frame's status bar.
    m_lab.m_progress = [this](int percent) { m_services.SetProgress(percent); };
    // and keep the window drawn meanwhile; Esc stops those that have written nothing yet.
    m_lab.m_keepGoing = [this] { return KeepGoing(); };
    if (!m_doc.m_lab) m_doc.m_lab = &m_lab;
    // The chart view's settings are copied once.
    if (CKelvorPCView* chart = context.m_frame ? context.m_frame->ChartView() : nullptr) {
        m_metricDepth = chart->m_metricDepth;
        m_skin = chart->m_sideScan.m_fvButtonStrip;
        m_skinSize = chart->m_sideScan.m_fvBarHeight;
        m_hardnessColors = chart->m_bottomType.m_hardnessColors;
        m_scanColors = chart->m_scanColors;
        m_flipScrollWheel = chart->m_genSet.m_flipScrollWheel;
    } else {
        m_hardnessColors = render::HardnessTable(0);
        m_scanColors = render::ScanTable(0);
        m_flipScrollWheel =
            services.GetProfile().GetProfileInt(platform::kProgramSection,
                                                QStringLiteral("FlipScrollWheel"), 0);
    }
    // The system font of the paint: height 16, width 7.
    m_font.CreateFont(16, 7, 0, FW_NORMAL, QStringLiteral("Arial"));
    m_context.AddSonarLabView(this);
}

CKelvorPCSonarLabView::~CKelvorPCSonarLabView() {
    m_context.RemoveSonarLabView(this);
    if (m_doc.m_lab == &m_lab) m_doc.m_lab = nullptr;
}

void CKelvorPCSonarLabView::OnInitialUpdate() {
    CBkgMap& bkg = m_context.m_bkgMap;
    // The table the document read at opening is taken over, not read again.
    const bool opened =
        m_lab.OpenSonarFile(m_doc.GetPathName(), bkg.m_sonarPaneMM != 0, m_doc.m_opened.get());
    m_doc.m_opened.reset();
    if (opened) {
        m_lab.InitAfterOpen(
            m_lab.m_frequencyKHz <= kLowFrequencyKHz ? &m_hardnessColors : &m_scanColors,
            &m_context.m_waypoints);
        if (m_clientHeight > 0) m_lab.OnHeightChanged(m_clientHeight);
    }
    // The state as opened is the first undo level (an empty one when the file did not open).
    m_doc.ClearHistory();
    m_doc.TakeSnapshot();
    m_buttonDown = m_tracking = m_hovering = 0;
    m_startTime = m_services.GetClock().TickCount();
    // The chart card's background comes up with the first window when it is not loaded yet.
    if (m_lab.HasData() && bkg.m_source == 0 && !bkg.m_loaded) OnBackgroundMap();
    // No restart manager here, so no autosave timer.
    Repaint();
}

void CKelvorPCSonarLabView::OnSize(int cx, int cy) {
    m_clientWidth = cx;
    m_clientHeight = cy;
    if (cy > 0) m_lab.OnHeightChanged(cy);
}

void CKelvorPCSonarLabView::OnDraw(CDC& dc) {
    if (m_clientWidth <= 0 || m_clientHeight <= 0) return;
    CFont* old = dc.SelectObject(&m_font);
    if (m_lab.HasData()) {
        const IntRect client{0, 0, m_clientWidth, m_clientHeight};
        const bool playing =
            m_lab.Draw(dc, client, m_metricDepth != 0, m_hovering != 0, m_mouseX, m_mouseY,
                       m_skin.isNull() ? nullptr : &m_skin, m_skinSize);
        if (playing) m_services.SetTimer(kTimerPlayback, kPlaybackStepMs);
        const QString message = m_lab.TakePaintMessage();
        if (!message.isEmpty()) m_paintMessage = message;
    }
    dc.SelectObject(old);
}

void CKelvorPCSonarLabView::ShowPaintMessage() {
    if (m_paintMessage.isEmpty()) return;
    const QString text = std::exchange(m_paintMessage, QString());
    m_services.GetPrompts().MessageBox(text);
}

QImage CKelvorPCSonarLabView::RenderClientImage() {
    return render::PaintClientImage(m_clientWidth, m_clientHeight,
                                    [this](CDC& dc) { OnDraw(dc); });
}

void CKelvorPCSonarLabView::OnPrint(QPainter& page, int pageWidth, int pageHeight) {
    render::PrintFitted(page, RenderClientImage(), pageWidth, pageHeight);
}

void CKelvorPCSonarLabView::OnFilePrint(ViewServices::PrintMode mode) {
    m_services.PrintPage(mode, [this](QPainter& page, int w, int h) { OnPrint(page, w, h); });
}

void CKelvorPCSonarLabView::OnCopyToClipboard() {
    const QImage image = RenderClientImage();
    if (image.isNull()) return;
    m_services.SetClipboardImage(image.convertToFormat(QImage::Format_RGB32));
}

void CKelvorPCSonarLabView::OnSaveScreenshot() {
    QString path;
    if (!CKelvorPCEditView::ChooseScreenshotPath(m_services, &path)) return;
    const QImage image = RenderClientImage();
    if (image.isNull()) return;
    CKelvorPCEditView::WriteScreenshot(m_services, image, path);
}

bool CKelvorPCSonarLabView::CanClose() {
    return m_doc.SaveModified();
}
