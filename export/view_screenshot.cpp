// "Save Screenshot" of the chart view: the window's client area as the chart draws it now,
// saved as BMP, PNG, JPEG or GIF by the file's extension through the sounding editor's writer.
// The picture is the view's own frame, so a window lying over the chart is not in it.
#include "view/edit_view.h"
#include "view/kelvor_view.h"

#include <QFileInfo>

namespace {

const QString kScreenImgType = QStringLiteral("ScreenImgType");
constexpr int kDefaultScreenImgType = 2;
const char* const kExtensions[] = {"bmp", "png", "jpg", "gif"};

} // namespace

void CKelvorPCView::OnSaveScreenshot() {
    platform::Profile& profile = m_services.GetProfile();
    int type =
        profile.GetProfileInt(platform::kProgramSection, kScreenImgType, kDefaultScreenImgType);
    QString path;
    if (!m_services.GetPrompts().SaveFileOfType(&path, &type,
                                                QStringLiteral("Enter image filename"),
                                                CKelvorPCEditView::ScreenshotFilters()))
        return;
    profile.WriteProfileInt(platform::kProgramSection, kScreenImgType, type);
    // A name without an extension takes the chosen type's ("bmp" when there is none).
    if (QFileInfo(path).suffix().isEmpty()) {
        const int k = type >= 1 && type <= 4 ? type - 1 : 0;
        path += QLatin1Char('.') + QLatin1String(kExtensions[k]);
    }
    // The chart drawn now, at the client area's size.
    OnDraw();
    if (m_frameImage.isNull()) return;
    QString error;
    if (!CKelvorPCEditView::SaveImageFile(m_frameImage.convertToFormat(QImage::Format_RGB888),
                                          path, &error))
        m_services.GetPrompts().MessageBox(
            QStringLiteral("The image could not be saved to %1: %2").arg(path, error),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONERROR);
}
