#include "localdb/ListParameters.h"

#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"

#include <algorithm>
#include <vector>

namespace {

std::int32_t Difference(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(a - b);
}

// Puts `item` into order n of `list`. The parameters mostly come in that order already, or in
// short runs the other way round (the versions of one number, newest first): the place is sought
// from the end in growing steps, then by halves within the last step.
void PlaceInOrder(TListParameters& list, void* item, int n)
{
    rtl::TList* order = list.GetIndexList(n);
    const auto sortsBefore = [&](int index) {
        void* entry = order->Get(index);
        std::int32_t r = list.Views[static_cast<std::size_t>(n)].Compare(entry, item);
        if (r == 0)
            r = list.TieOrder(entry, item, n);
        return r < 0;
    };
    const int count = order->Count();
    if (count == 0 || sortsBefore(count - 1)) {
        order->Insert(count, item);
        return;
    }
    int after = count - 1; // the first entry known to sort after the item
    int step = 1;
    int below = after - step;
    while (below >= 0 && !sortsBefore(below)) {
        after = below;
        step *= 2;
        below = after - step;
    }
    int low = std::max(below + 1, 0);
    while (low < after) {
        const int middle = (low + after) / 2;
        if (sortsBefore(middle))
            low = middle + 1;
        else
            after = middle;
    }
    order->Insert(after, item);
}

} // namespace

TListParameters::TListParameters(TBaseTableList* source)
    : TBaseDataSetList(source), keyRecord(std::make_unique<TDefParameter>())
{
    AddIndex(TListCompareMethod(this, &TListParameters::CompareParIDs));
    AddIndex(TListCompareMethod(this, &TListParameters::CompareDisplayOrder));
}

TListParameters::~TListParameters()
{
    Clear();
}

std::int32_t TListParameters::CompareParIDs(void* a, void* b)
{
    const auto* first = static_cast<const TDefParameter*>(a);
    const auto* second = static_cast<const TDefParameter*>(b);
    if (const std::int32_t byParID = Difference(first->ParID, second->ParID))
        return byParID;
    if (second->VersionBegin == 0)
        return 0;
    if (const std::int32_t byVersion = Difference(second->VersionBegin, first->VersionBegin))
        return byVersion;
    return Difference(first->ID, second->ID);
}

std::int32_t TListParameters::CompareDisplayOrder(void* a, void* b)
{
    const auto* first = static_cast<const TDefParameter*>(a);
    const auto* second = static_cast<const TDefParameter*>(b);
    if (const std::int32_t bySortOrder = Difference(first->SortOrder, second->SortOrder))
        return bySortOrder;
    if (const std::int32_t byPN = Difference(first->PN, second->PN))
        return byPN;
    return CompareParIDs(a, b);
}

void TListParameters::Clear()
{
    NewestDefStamp = 0.0;
    TBaseDataSetList::Clear();
}

TDefParameter* TListParameters::FindByParID(std::uint32_t parID, std::int32_t* count)
{
    keyRecord->ParID = parID;
    keyRecord->VersionBegin = 0;
    auto* found = static_cast<TDefParameter*>(Find(keyRecord.get(), 1));
    if (count) {
        *count = 0;
        if (found) {
            rtl::TList* order = GetIndexList(1);
            for (int i = FoundIndex; i < order->Count() && static_cast<TDefParameter*>(order->Get(i))->ParID == parID;
                 ++i)
                ++*count;
        }
    }
    return found ? found : SysDB->FallbackParameter;
}

TDefParameter* TListParameters::GetOrderedItem(int index) const
{
    return static_cast<TDefParameter*>(GetIndexList(2)->Get(index));
}

void TListParameters::Refresh()
{
    auto* group = static_cast<TDefGroup*>(SysDB->Groups->FindByID(static_cast<std::int32_t>(GroupID)));
    if (!group) {
        Valid = true;
        return;
    }
    WithinUpdate([&] {
        Clear();
        TBaseDataSetList* ownList = group->Parameters.get();
        if (ownList && ownList != this && !ownList->Valid)
            ownList->Refresh();
        std::vector<TDefParameter*> members;
        if (ownList && ownList != this) {
            for (int i = 0; i < ownList->Count(); ++i)
                members.push_back(static_cast<TDefParameter*>(ownList->Get(i)));
        } else {
            members = SysDB->Parameters->OfGroup(static_cast<std::int32_t>(GroupID));
        }
        // Every order takes its room at once, not in steps as the rows come in.
        for (int n = 0; n < ViewCount; ++n)
            GetIndexList(n)->SetCapacity(static_cast<int>(members.size()));
        const auto kept = [this](const TDefParameter& parameter) {
            return parameter.FK == static_cast<std::int32_t>(GroupID) && (Version == 0 || parameter.IsForVersion(Version));
        };
        std::vector<TDefParameter*> shown;
        shown.reserve(members.size());
        for (TDefParameter* parameter : members) {
            if (!kept(*parameter))
                continue;
            if (!parameter->Typed) {
                parameter->Caption = SysDB->GetText(parameter->FK_TextID);
                parameter->SetViewUnit(static_cast<TDefUnit*>(SysDB->Units->FindByID(parameter->ViewUnitID)));
                parameter->SetSystemUnit(static_cast<TDefUnit*>(SysDB->Units->FindByID(parameter->SystemUnitID)));
                if (parameter->SystemUnit)
                    parameter->SetQuantity(
                        static_cast<TDefQuantity*>(SysDB->Quantities->FindByID(parameter->SystemUnit->FK_QuantityID)));
                parameter->Typed = true;
            }
            if (parameter->DefStamp > NewestDefStamp)
                NewestDefStamp = parameter->DefStamp;
            shown.push_back(parameter);
        }
        // Every order takes the parameters in the same order of the group's own list where there
        // is one (most then come in at the end); the first order, by ID, last, as an insert does.
        const auto* ordered = ownList != this ? dynamic_cast<const TListParameters*>(ownList) : nullptr;
        for (int n = ViewCount - 1; n >= 0; --n) {
            if (n > 0 && ordered && ordered->ViewCount == ViewCount) {
                const rtl::TList* source = ordered->GetIndexList(n);
                for (int i = 0; i < source->Count(); ++i)
                    if (auto* parameter = static_cast<TDefParameter*>(source->Get(i)); kept(*parameter))
                        PlaceInOrder(*this, parameter, n);
            } else {
                for (TDefParameter* parameter : shown)
                    PlaceInOrder(*this, parameter, n);
            }
        }
        for (int i = 0; i < SysDB->IncludeGroups->Count(); ++i) {
            auto* entry = static_cast<TDefIncludeGroup*>(SysDB->IncludeGroups->Get(i));
            if (entry->IncludingGroupID != static_cast<std::int32_t>(GroupID) || !entry->IsForVersion(Version))
                continue;
            TListParameters* included = entry->GetParameterList();
            for (int k = 0; included && k < included->Count(); ++k) {
                auto* parameter = static_cast<TDefParameter*>(included->Get(k));
                if (FindByParID(parameter->ParID) == SysDB->FallbackParameter)
                    InsertSorted(parameter);
            }
        }
    });
    Valid = true;
}

TDefParameter* TListParameters::FirstWhere(const std::function<bool(const TDefParameter&)>& match) const
{
    for (int i = 0; i < Count(); ++i) {
        auto* parameter = static_cast<TDefParameter*>(Get(i));
        if (match(*parameter))
            return parameter;
    }
    return SysDB->FallbackParameter;
}

TDefParameter* TListParameters::FindByParIDAndVersion(std::uint32_t parID, std::uint32_t versionBegin,
                                                      std::uint32_t versionEnd) const
{
    return FirstWhere([&](const TDefParameter& parameter) {
        return parameter.ParID == parID && parameter.VersionBegin == versionBegin && parameter.VersionEnd == versionEnd;
    });
}

TDefParameter* TListParameters::FindByPN(std::uint16_t pn) const
{
    return FirstWhere([pn](const TDefParameter& parameter) { return parameter.PN == pn; });
}

std::unique_ptr<TListParameters> CreateListParameters(TBaseTableList* parameters)
{
    return std::make_unique<TListParameters>(parameters);
}

std::unique_ptr<TListParameters> CreateGroupParameterList(TBaseTableList* parameters, std::uint32_t groupID,
                                                          std::uint32_t version)
{
    auto view = std::make_unique<TListParameters>(parameters);
    view->GroupID = groupID;
    view->Version = version;
    view->Refresh();
    return view;
}
