// The view of an edit-only window: the soundings of one chart data file, opened beside the
// chart. So far it lists the file's soundings and keeps its current point; the sounding editor
// itself comes with the chart view's interaction.
#pragma once

#include <QWidget>

class CKelvorPCEditDoc;

class CKelvorPCEditView : public QWidget {
public:
    explicit CKelvorPCEditView(CKelvorPCEditDoc& doc, QWidget* parent = nullptr);
    CKelvorPCEditDoc& GetDocument() const { return m_doc; }
    //! Index of the current sounding.
    int m_currentPoint = 0;

protected:
    //! Takes UWM_KVR_SETEDITPT: lParam becomes the current point.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CKelvorPCEditDoc& m_doc;
};
