// Modes of the map-job dispatcher (CKelvorPCView::RunMapJob).
#pragma once

enum MapJobMode : int {
    MAPJOB_PLOT_SOUNDINGS = 1, //!< plot the sounding dots into the map bitmap, no worker
    MAPJOB_CREATE = 2,
    MAPJOB_SETTINGS = 3,
    MAPJOB_LOCAL_UPDATE = 4,
    MAPJOB_REDRAW = 5,
    MAPJOB_FILTER = 6,
    MAPJOB_RENDER = 7,
    MAPJOB_REDRAW_PLOT = 8,
    MAPJOB_PLOT_GAPS = 11, //!< plot the gaps, no worker
};
