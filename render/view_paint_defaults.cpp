// Steps of the chart paint whose drawing comes with later features. Until each is built it draws
// nothing here; move a member out of this file when defining it.
#include "platform/dc.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

void CKelvorPCView::DrawStartPage(CDC& /*dc*/) {}
void CKelvorPCView::DrawButtonBar(CDC& /*dc*/, int /*y*/, int /*width*/, int /*height*/) {}
