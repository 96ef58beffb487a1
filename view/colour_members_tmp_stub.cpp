// TEMPORARY link stubs for the colour-scale members the view's construction calls, so that its
// tests link before the colour scales are merged. They select nothing and read no file (the
// water-temperature scale therefore takes its fallback). Delete this file at that merge.
#include "view/kelvor_view.h"

void CKelvorPCView::SelectDepthColorScale(int) {}
void CKelvorPCView::SelectBottomColorScale(int) {}
void CKelvorPCView::SelectScanColorScale(int) {}
int CKelvorPCView::LoadDefaultColorFiles() { return 0; }
