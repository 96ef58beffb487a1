// TEMPORARY link stub: the one record conversion the chart view's first update uses, so that its
// tests link before the records are merged. Delete this file at that merge.
#include "app/records.h"

CKvrData CBvData::ToKvrData() const
{
    CKvrData k;
    k.lat = lat;
    k.lon = lon;
    k.depth = depth;
    k.aux1 = velEast;
    k.aux2 = velNorth;
    k.quality = quality;
    k.attr = attr;
    return k;
}
