// The view of a sonar-lab window: one channel file of a recording. So far it shows the file
// and follows the drawn position that the other sonar windows announce.
#pragma once

#include <QWidget>
#include <cstdint>

class CKelvorPCSonarLabDoc;

class CKelvorPCSonarLabView : public QWidget {
public:
    CKelvorPCSonarLabView(CKelvorPCSonarLabDoc& doc, bool firstOfGroup, QWidget* parent = nullptr);
    CKelvorPCSonarLabDoc& GetDocument() const { return m_doc; }
    //! Opened as the first channel of its recording (starts a tab group).
    bool m_firstOfGroup;
    //! The drawn position last announced (wParam, lParam of the sync message); -1 before any.
    intptr_t m_syncW = -1;
    intptr_t m_syncL = -1;

protected:
    //! Takes UWM_KVR_SLAB_DRAW_SYNC_VIEW.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CKelvorPCSonarLabDoc& m_doc;
};
