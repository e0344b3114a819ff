/*
 * Binds a graph line to its record, group and parameter definitions and keeps what depends on them
 * in step. The definitions, record and group are exchanged through AssignListItem, which handles
 * the counted references. Changing the display parameter also resets the series, the caption and
 * the statistics, because all three describe values of that definition.
 */
#include "views/graph/GraphItem.h"

#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "localdb/DefParameter.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"

TGraphItem::TGraphItem() = default;

// Passing null to the setters gives up the counted references the line still holds.
TGraphItem::~TGraphItem()
{
    SetDisplayParameter(nullptr, 0);
    AssignListItem(Parameter, static_cast<TDefParameter*>(nullptr));
    AssignListItem(ResolvedParameter, static_cast<TDefParameter*>(nullptr));
    Series.reset();
    SetRecord(nullptr);
    SetGroup(nullptr);
}

void TGraphItem::SetParameter(TDefParameter* definition)
{
    AssignListItem(Parameter, definition);
}

void TGraphItem::SetResolvedParameter(TDefParameter* definition)
{
    AssignListItem(ResolvedParameter, definition);
}

void TGraphItem::SetRecord(TGraphPerFormRecord* record)
{
    AssignListItem(Record, record);
}

void TGraphItem::SetGroup(TImplScadaGroupItem* group)
{
    AssignListItem(Group, group);
}

// Setting the same definition again returns at once and keeps samples and statistics, even if
// quantitySlots differs. A null definition leaves the statistics empty.
void TGraphItem::SetDisplayParameter(TDefParameter* definition, int quantitySlots)
{
    if (definition == DisplayParameter)
        return;
    Variant = false;
    AssignListItem(DisplayParameter, definition);
    if (!definition) {
        Minimum.clear();
        Maximum.clear();
        Average.clear();
        return;
    }
    Variant = definition->TypeClass() == VariantClass;
    // Old samples were read through the previous definition, so the series is emptied before it
    // gets the new one.
    if (Series) {
        Series->Clear();
        Series->Definition = definition;
        Series->IsVariant = Variant;
        Series->IsBinary = definition->TypeClass() == BinaryClass;
    }
    UpdateCaption();
    // A variant definition with 4 slots gets 4 elements per statistic and one with 0 still gets 1;
    // other definitions get 1.
    const std::size_t n = Variant ? static_cast<std::size_t>(std::max(quantitySlots, 1)) : 1;
    Minimum.assign(n, 0.0);
    Maximum.assign(n, 0.0);
    Average.assign(n, 0.0);
}

bool TGraphItem::IsStrategyLine() const
{
    return Parameter && Parameter->IsStrategyParameter();
}

void TGraphItem::UpdateCaption()
{
    Caption = Group ? Group->GetCaption() : QString();
    if (DisplayParameter)
        Caption += QStringLiteral(" - ") + DisplayParameter->GetCaption();
}

// A missing parameter or group counts as 0, and the sum is kept to 16 bits: PN 12 with offset 100
// gives 112.
std::uint16_t TGraphItem::ParameterNumber() const
{
    const std::uint16_t pn = DisplayParameter ? DisplayParameter->PN : 0;
    return static_cast<std::uint16_t>(pn + (Group ? Group->ParListOffset : 0));
}

std::int32_t TGraphItem::RecordID() const
{
    return Record ? Record->ID : 0;
}
