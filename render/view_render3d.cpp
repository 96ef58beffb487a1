// The chart view's software 3D renderers. Until the 3D view is built they draw nothing and leave
// the camera, the bitmaps and the pick's parameters as they are.
#include "view/kelvor_view.h"

void CKelvorPCView::Render3DDepth() {}
void CKelvorPCView::Render3DBottomType() {}
void CKelvorPCView::Render3DMosaic() {}
