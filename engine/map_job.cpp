// The map engine's members of the chart view that the view's life cycle calls. Until the map
// job dispatcher, the weight table and the label placement are built, these do the least that
// keeps the view's state truthful: no job is started, so none is reported as running.
#include "engine/map_job.h"

#include "view/kelvor_view.h"

void CKelvorPCView::RunMapJob(int /*mode*/) {
    // No worker and no plotting exist yet: leave every job flag clear.
}
