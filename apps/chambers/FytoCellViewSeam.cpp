/*
 * Keeps one replaceable factory for each of the cell view, its floor map and its alarm overview,
 * and makes these objects on request. Each factory sits in a function-local static, built on first
 * use, so installing works even during the static initialisation of another library.
 */
#include "apps/chambers/FytoCellViewSeam.h"

#include <utility>

namespace {

TCellViewFactory& CellViewFactory()
{
    static TCellViewFactory factory;
    return factory;
}

TCellFloorMapFactory& FloorMapFactory()
{
    static TCellFloorMapFactory factory;
    return factory;
}

TCellAlarmOverviewFactory& AlarmOverviewFactory()
{
    static TCellAlarmOverviewFactory factory;
    return factory;
}

} // namespace

// Replaces the factory installed before; an empty one makes NewCellView return null again.
void InstallCellViewFactory(TCellViewFactory factory)
{
    CellViewFactory() = std::move(factory);
}

IFytoCellView* NewCellView(TScadaAppDidevoru* app, BrakvelControls::TBrakvelControl* parent)
{
    // Calling an empty std::function would throw, so it is tested first and callers must handle
    // null.
    return CellViewFactory() ? CellViewFactory()(app, parent) : nullptr;
}

void InstallCellFloorMapFactory(TCellFloorMapFactory factory)
{
    FloorMapFactory() = std::move(factory);
}

IFytoCellFloorMap* NewCellFloorMap(BrakvelControls::TBrakvelControl* contentArea, TScadaAppDidevoru* app,
                                   IFytoCellView* view)
{
    return FloorMapFactory() ? FloorMapFactory()(contentArea, app, view) : nullptr;
}

void InstallCellAlarmOverviewFactory(TCellAlarmOverviewFactory factory)
{
    AlarmOverviewFactory() = std::move(factory);
}

BrakvelControls::TBrakvelControl* NewCellAlarmOverview(BrakvelControls::TBrakvelControl* contentArea,
                                                       IFytoCellView* view, TScadaAppDidevoru* app)
{
    return AlarmOverviewFactory() ? AlarmOverviewFactory()(contentArea, view, app) : nullptr;
}
