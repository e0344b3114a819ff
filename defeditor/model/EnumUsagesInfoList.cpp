#include "defeditor/model/EnumUsagesInfoList.h"

#include "defeditor/model/GridOrder.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"

namespace {

QString GroupCaption(const TDefParameter& parameter)
{
    return parameter.Group ? parameter.Group->Caption : QString();
}

QString ApplicationCaption(const TDefParameter& parameter)
{
    return parameter.Group && parameter.Group->Application ? parameter.Group->Application->Caption : QString();
}

} // namespace

TDefParameter& TEnumUsagesInfoList::ParameterOf(const TRecordRow& row)
{
    return *static_cast<TDefParameter*>(row.Record);
}

TEnumUsagesInfoList::TEnumUsagesInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TEnumUsagesInfoList::CompareRows);
    Refresh();
}

TBaseTableList* TEnumUsagesInfoList::RecordTable() const
{
    return SysDB->Parameters.get();
}

TBaseRecordItem* TEnumUsagesInfoList::CreateRecord() const
{
    return new TDefParameter;
}

void TEnumUsagesInfoList::CopyLanguageTexts(TLanguageTexts& destination, const TLanguageTexts& source) const
{
    auto& target = static_cast<TEnumUsageRow&>(destination);
    const auto& from = static_cast<const TEnumUsageRow&>(source);
    target.ShowApplication = from.ShowApplication;
    target.ShowGroup = from.ShowGroup;
    target.EnumName = from.EnumName;
}

void TEnumUsagesInfoList::Refresh()
{
    TTableParameters& parameters = *SysDB->Parameters;
    Rebuild(0, [&] {
        if (EnumID == 0)
            return;
        auto* enumeration = static_cast<TEnumRecord*>(SysDB->Enums->FindByID(EnumID));
        for (int i = 0; i < parameters.Count(); ++i) {
            auto* parameter = static_cast<TDefParameter*>(parameters.Get(i));
            if (parameter->EnumListID() != EnumID)
                continue;
            auto* row = static_cast<TEnumUsageRow*>(AddRecordRow(parameter));
            row->EnumName = enumeration ? enumeration->Name : QString();
        }
    });
    Sort();
    const TDefGroup* previousGroup = nullptr;
    const TDefApplication* previousApplication = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TEnumUsageRow& row = *UsageRow(i);
        const TDefGroup* group = ParameterOf(row).Group;
        const TDefApplication* application = group ? group->Application : nullptr;
        row.ShowGroup = group != previousGroup || i == 0;
        row.ShowApplication = application != previousApplication || i == 0;
        if (row.ShowApplication)
            row.ShowGroup = true;
        previousGroup = group;
        previousApplication = application;
    }
}

int TEnumUsagesInfoList::CompareRows(void* a, void* b)
{
    TDefParameter& x = ParameterOf(*static_cast<TRecordRow*>(a));
    TDefParameter& y = ParameterOf(*static_cast<TRecordRow*>(b));
    int result = QString::compare(ApplicationCaption(x), ApplicationCaption(y), Qt::CaseSensitive);
    if (result == 0)
        result = QString::compare(GroupCaption(x), GroupCaption(y), Qt::CaseSensitive);
    if (result == 0)
        result = CompareNumbers(x.PN, y.PN);
    if (result == 0)
        result = CompareNumbers(x.ParID, y.ParID);
    if (result == 0)
        result = QString::compare(x.GetCaption(), y.GetCaption(), Qt::CaseSensitive);
    return AscendingWhateverDirection(Grid, result);
}
