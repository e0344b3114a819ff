/*
 * Keeps graph points in the order of the list's Compare and ties the life of points and series to
 * the lists that hold them, which free an item when they are told of its deletion.
 */
#include "gfx/Graph.h"

TGraphBaseSerie::TGraphBaseSerie()
{
    ItemsAreObjects = false;
}

TGraphBaseSerie::~TGraphBaseSerie()
{
    // Has to happen here: after this destructor, virtual calls no longer reach this class's
    // Notify, which frees the points.
    Clear();
}

TGraphPoint* TGraphBaseSerie::NewPoint()
{
    return new TGraphPoint;
}

int TGraphBaseSerie::AddPoint(double X, double Y)
{
    TGraphPoint* point = NewPoint();
    point->X = X;
    point->Y = Y;
    point->Data = nullptr;
    return InsertSorted(point);
}

void TGraphBaseSerie::Notify(void* item, rtl::TListNotification action)
{
    // The base class hears of the item first, while it still exists.
    TOrderedNotifList::Notify(item, action);
    if (action == rtl::lnDeleted)
        delete static_cast<TGraphPoint*>(item);
}

std::int32_t TGraphSerie::Compare(void* a, void* b)
{
    return static_cast<std::int32_t>(static_cast<TGraphPoint*>(a)->X - static_cast<TGraphPoint*>(b)->X);
}

TGraphSeriesList::~TGraphSeriesList()
{
    Clear();
}

void TGraphSeriesList::Notify(void* item, rtl::TListNotification action)
{
    rtl::TList::Notify(item, action);
    if (action == rtl::lnDeleted)
        delete static_cast<TGraphBaseSerie*>(item);
}
