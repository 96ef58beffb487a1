// The chart document: the document of the chart window. A document begun by New stores the
// chart view's transducer, tide and bottom-type parameters into its header when saved; before
// it is closed it may save itself and enter the automatic-save chart file index.
#pragma once

#include "app/chart_document.h"

#include <QString>
#include <vector>

class CKelvorPCView;

class CKelvorPCDoc : public CChartDocument {
public:
    CKelvorPCDoc();
    CKelvorPCDoc(const CKelvorPCDoc&) = delete;
    CKelvorPCDoc& operator=(const CKelvorPCDoc&) = delete;
    //! Detaches the views, which then have no document.
    ~CKelvorPCDoc() override;

    //! Caption "Main: <title>" (string 10030).
    void SetTitle(const QString& title) override;
    //! Before closing or replacing: a document begun by New that has a path and soundings is
    //! saved when the view's auto-save is on and it is modified, and is added to the
    //! automatic-save index when the view's add-to-index setting is on. Then the save prompt,
    //! which still asks while changes are unsaved.
    bool SaveModified() override;
    //! The save a Yes to the save question started (or the automatic save before the question)
    //! first takes in the live soundings the views held back while the program asks before it
    //! closes (CKelvorPCView::TakeInHeldSoundings): a Yes saves every sounding up to it.
    bool OnSaveDocument(const QString& path) override;

    //! Attaches a view; the view's GetDocument() then returns this document.
    void AddView(CKelvorPCView* view);
    //! Detaches a view; called by the view's destructor.
    void RemoveView(CKelvorPCView* view);
    const std::vector<CKelvorPCView*>& Views() const { return m_views; }

protected:
    //! From the first view: cone angle, latency, offsets, tilt and "Use X/Y/T" of its general
    //! settings, the tide mode and value of its tide correction, the salt-water flag and gain
    //! of its bottom-type settings.
    void StoreViewParams() override;
    //! The injected prompts, else the first view's, else the default.
    platform::Prompts& Prompts() const override;
    //! Tells the views (CKelvorPCView::OnDocumentChanged).
    void OnChanged() override;

private:
    CKelvorPCView* FirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void TakeInHeldSoundings();

    std::vector<CKelvorPCView*> m_views;
};
