/*
 * Reads panel settings, frees panels with their records and looks up the views of a desktop
 * window. The searches are linear and return the first match, or null or -1 when there is none.
 */
#include "views/desktop/DesktopViews.h"

#include "app/core/FloatPanel.h"
#include "client/ObjectsPerFormList.h"

std::int32_t PanelSetting(const TObjectPerFormRecord* record, const char* name)
{
    bool ok = false;
    // Spaces around the number are ignored, but the rest must be a whole number: "12" gives 12,
    // "12px" gives 0.
    const int value = record->Properties.Values(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void FreeDesktopPanel(TVuskFloatPanel* panel)
{
    // The record is read before the panel is deleted and released after, so it outlives the
    // panel's destructor.
    TObjectPerFormRecord* record = panel->ObjectRecord;
    delete panel;
    if (record)
        record->Release();
}

TPanelsList::~TPanelsList()
{
    while (!empty()) {
        TVuskFloatPanel* panel = back();
        // Taken off the list first, so the list never holds a panel that is being destroyed.
        pop_back();
        FreeDesktopPanel(panel);
    }
}

TDTViewInfo::TDTViewInfo() : Panels(std::make_unique<TPanelsList>()) {}

TDTViewInfo::~TDTViewInfo() = default;

TVuskFloatPanel* TDTViewInfo::PanelOfRecord(std::int32_t recordID) const
{
    for (TVuskFloatPanel* panel : *Panels)
        if (panel->ObjectRecord && panel->ObjectRecord->ID == recordID)
            return panel;
    return nullptr;
}

int TDTViewsInfoList::IndexOf(const TDTViewInfo* view) const
{
    for (int i = 0; i < Count(); ++i)
        if (At(i) == view)
            return i;
    return -1;
}

TDTViewInfo* TDTViewsInfoList::Find(const TVuskClient* session, std::int32_t formID, const QString& userName) const
{
    for (const auto& view : Items)
        if (view->Session == session && view->FormID == formID && view->UserName == userName)
            return view.get();
    return nullptr;
}

TDTViewInfo* TDTViewsInfoList::FindByObjects(const void* objects) const
{
    for (const auto& view : Items)
        if (view->Objects.get() == objects)
            return view.get();
    return nullptr;
}
