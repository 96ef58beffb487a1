// The application object: one per program. It is the chart views' context (view/view_context.h:
// open views, data folder, main frame link, long-lived engines). Start-up and the document
// templates come with the application shell.
#pragma once

#include "view/view_context.h"

class CKelvorPCApp : public ViewContext {
public:
    //! Set on systems that have the newer window look.
    int m_newSystem = 1;

    //! File New: resets the chart document in place and runs the first update of its views.
    void OnFileNew() { NewChart(); }
};

//! The application object.
CKelvorPCApp& theApp();
