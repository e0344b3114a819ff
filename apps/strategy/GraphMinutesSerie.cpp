/*
 * Orders the switch moments of a displayed strategy by day, then minute, and creates display
 * points from strategy points.
 */
#include "apps/strategy/GraphMinutesSerie.h"

#include "apps/strategy/StrategyPoint.h"

std::int32_t TGraphMinutesSerie::Compare(void* a, void* b)
{
    const auto* p = static_cast<const TMinutesPoint*>(a);
    const auto* q = static_cast<const TMinutesPoint*>(b);
    if (p->Day != q->Day)
        return p->Day < q->Day ? -1 : 1;
    return p->Minute < q->Minute ? -1 : (p->Minute > q->Minute ? 1 : 0);
}

int TGraphMinutesSerie::AddPoint(int day, int minute, TStrategyPoint* point)
{
    auto* item = static_cast<TMinutesPoint*>(NewPoint());
    item->Day = day;
    item->Minute = minute;
    item->Point = point;
    item->Value = point ? bkv::parvalue::TParValue3::as_double(&point->Value) : 0.0;
    // Day and Minute must be filled in by now, as the sorted position depends on them; a null
    // point shows as 0.
    return InsertSorted(item);
}
