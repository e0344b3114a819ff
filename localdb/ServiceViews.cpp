/*
 * Adapts the database's own parameter and application-group lists to the interfaces that the
 * definitions services hand out. Each view owns one private list built over a table list that it
 * is given, and forwards every call to it. The setters only store the filter, so a caller sets it
 * first, calls Refresh, and then counts, indexes or searches the rows.
 */
#include "localdb/ServiceViews.h"

#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/DefinitionViews.h"
#include "localdb/ListParameters.h"

TParameterListView::TParameterListView(TBaseTableList* parameters) : list(::CreateListParameters(parameters)) {}

// Defined here because the header only declares TListParameters; destroying the unique_ptr needs
// the complete type.
TParameterListView::~TParameterListView() = default;

void TParameterListView::SetFilter(std::uint32_t groupDefinitionId, std::uint32_t versionWord)
{
    // Storing the filter does not touch the rows: Count, Item and the searches keep answering for
    // the old filter until Refresh.
    list->GroupID = groupDefinitionId;
    list->Version = versionWord;
}

std::uint32_t TParameterListView::GetVersionWord() const
{
    return list->Version;
}

void TParameterListView::Refresh()
{
    // The view keeps its rows when the group is unknown; a filter on another group must not show
    // the last group's parameters.
    list->Clear();
    list->Refresh();
}

std::int32_t TParameterListView::Count() const
{
    return list->Count();
}

const TDefParameter* TParameterListView::Item(std::int32_t index) const
{
    // The cast is unchecked, so it relies on the list holding nothing but parameter records.
    return static_cast<const TDefParameter*>(list->Get(index));
}

const TDefParameter* TParameterListView::FindByParID(std::uint32_t parId) const
{
    return list->FindByParID(parId);
}

const TDefParameter* TParameterListView::FindByPN(std::uint16_t pn) const
{
    return list->FindByPN(pn);
}

double TParameterListView::GetNewestDefStamp() const
{
    return list->NewestDefStamp;
}

TAppGroupListView::TAppGroupListView(TBaseTableList* appGroups) : list(::CreateListAppGroups(appGroups)) {}

TAppGroupListView::~TAppGroupListView() = default;

void TAppGroupListView::SetApplication(const TDefApplication* application)
{
    // The view holds a counted reference; the record itself is not changed.
    list->SetApplication(const_cast<TDefApplication*>(application));
}

const TDefApplication* TAppGroupListView::Application() const
{
    return list->Application;
}

void TAppGroupListView::SetVersionEntry(const TDefAppVersion* entry)
{
    // Only the pointer type changes, back to the entry it was made from; a pointer from anywhere
    // else must not be passed in.
    list->Version = AsVersionEntry(entry);
}

const TDefAppVersion* TAppGroupListView::VersionEntry() const
{
    return AsAppVersion(list->Version);
}

void TAppGroupListView::Refresh()
{
    list->Refresh();
}

std::int32_t TAppGroupListView::Count() const
{
    return list->Count();
}

TBaseListItem* TAppGroupListView::Item(std::int32_t index) const
{
    return list->GetItem(index);
}

TBaseListItem* TAppGroupListView::FindByGroupID(std::uint32_t groupDefinitionId) const
{
    // Ids are unsigned at this interface and signed in the list; values up to 2147483647 are the
    // same in both.
    return list->FindByGroupID(static_cast<std::int32_t>(groupDefinitionId));
}

TBaseListItem* TAppGroupListView::FindAppGroup(std::uint32_t groupDefinitionId, std::uint16_t segmentFunction) const
{
    return list->FindByGroupAndSegment(static_cast<std::int32_t>(groupDefinitionId), segmentFunction);
}
