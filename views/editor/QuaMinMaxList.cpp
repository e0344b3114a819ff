/*
 * Builds one grid row per quantity and answers the grid's callbacks from those rows. A row keeps
 * its limits in the quantity's system unit; showing them converts to the row's unit and typing
 * converts back. Own limits win over standard ones, and a pair of zeros counts as no limits. The
 * grid works on raw pointers in one list while a second list owns the rows, so an entry has to be
 * added to both and must not outlive its owner. Edits change the row and mark it as modified.
 */
#include "views/editor/QuaMinMaxList.h"

#include "client/ClientCore.h"
#include "client/ParMetaName.h"
#include "client/VuskClient.h"
#include "controls/GridInplaceEdit.h"
#include "controls/GridVariants.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "model/ParValue3.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"

#include <QPainter>

using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelCustomGrid;

namespace {

// The limits of the meta-data dialog are those of users of level 30.
constexpr std::uint16_t QuantityLimitLevel = 30;

// The grid hands back the untyped pointers it found in Rows, so the cast holds only for those.
TQuaMinMaxItem* RowOf(void* row)
{
    return static_cast<TQuaMinMaxItem*>(row);
}

// A value in the quantity's system unit shown in the row's unit.
double InRowUnit(const TQuaMinMaxItem& item, double value)
{
    return ConvertUnitValue(item.Quantity->GetSystemUnit(), item.Unit, false, value);
}

} // namespace

// The limits start as the type's range; the quantity's pair and then the parameter's own pair
// replace them, each as a whole and only if not both are 0. The last step cuts the result to the
// type's range: for a type of 0 to 255, an own pair of -10 to 100 ends as 0 to 100.
const TDefUnit* GetQuantityDefaults(const TDefParameter& definition, const TDefQuantity& quantity, double& stdMin,
                                    double& stdMax)
{
    const unsigned type = definition.GetContentType();
    const double typeMin = bkv::parvalue::ContentTypeMin(type);
    const double typeMax = bkv::parvalue::ContentTypeMax(type);
    stdMin = typeMin;
    stdMax = typeMax;
    const TDefUnit* unit = quantity.GetViewUnit();
    if (quantity.StdMin != 0 || quantity.StdMax != 0) {
        stdMin = quantity.StdMin;
        stdMax = quantity.StdMax;
    }
    for (const TQuantitySetting& own : definition.QuantitySettings) {
        if (own.QuantityID != quantity.ID)
            continue;
        if (own.LowerLimit != 0 || own.UpperLimit != 0) {
            stdMin = own.LowerLimit;
            stdMax = own.UpperLimit;
        }
        // An id of 0 keeps the quantity's own view unit, even when the setting brings limits.
        if (own.ViewUnitID != 0)
            unit = FindUnit(own.ViewUnitID);
        // The first setting for the quantity decides; a later duplicate has no effect.
        break;
    }
    stdMin = std::max(stdMin, typeMin);
    stdMax = std::min(stdMax, typeMax);
    return unit;
}

TQuaMinMaxList::TQuaMinMaxList(TVuskClient* session, const TDefParameter* definition, TImplScadaGroupItem* group)
    : FSession(session), FGroup(group), FParameter(definition)
{
}

TQuaMinMaxList::~TQuaMinMaxList()
{
    // Rows is emptied first so that it does not hold pointers to rows already freed.
    Rows.clear();
    while (!items.empty())
        items.pop_back();
}

void TQuaMinMaxList::AddAllQuantities()
{
    const TTableQuantities* quantities = SysDB ? SysDB->Quantities.get() : nullptr;
    if (!quantities)
        return;
    // List entries of another class and quantities that are not visible get no row.
    for (int i = 0; i < quantities->Count(); ++i)
        if (const auto* quantity = dynamic_cast<const TDefQuantity*>(static_cast<rtl::TObject*>(quantities->Get(i)));
            quantity && quantity->Visible)
            Append(*quantity);
}

void TQuaMinMaxList::AddQuantity(std::int32_t quantityID)
{
    if (const TDefQuantity* quantity = FindQuantity(quantityID))
        Append(*quantity);
}

void TQuaMinMaxList::Append(const TDefQuantity& quantity)
{
    if (!FParameter)
        return;
    auto item = std::make_unique<TQuaMinMaxItem>();
    item->Quantity = &quantity;
    item->Unit = GetQuantityDefaults(*FParameter, quantity, item->StdMin, item->StdMax);
    // Without a session both own limits stay 0, so the row falls back to its standard limits.
    if (FSession) {
        const auto id = static_cast<std::uint16_t>(quantity.ID);
        item->MinValue = FSession->GetParMetaFloat(ParMetaMin, FGroup, id, QuantityLimitLevel, FParameter);
        item->MaxValue = FSession->GetParMetaFloat(ParMetaMax, FGroup, id, QuantityLimitLevel, FParameter);
    }
    // The raw pointer must be taken before the move, which leaves item null. The row itself stays
    // where it is on the heap, so the pointer holds even when the owning list grows.
    Rows.push_back(item.get());
    items.push_back(std::move(item));
}

bool TQuaMinMaxList::ShownLimits(const TQuaMinMaxItem& item, double& minimum, double& maximum)
{
    // One limit other than 0 is enough: own limits of 0 and 50 are shown as they are, although the
    // standard ones may be 10 and 40.
    if (item.HasOwnLimits()) {
        minimum = item.MinValue;
        maximum = item.MaxValue;
        return true;
    }
    minimum = item.StdMin;
    maximum = item.StdMax;
    return item.StdMin != 0 || item.StdMax != 0;
}

void TQuaMinMaxList::GridGetBoundText(rtl::TObject*, TBrakvelColumn* column, void* row, QString& value,
                                      rtl::TColor& cellColor)
{
    const TQuaMinMaxItem* item = RowOf(row);
    if (!column || !item)
        return;
    switch (column->ColumnID) {
    case NameColumn:
        value = item->Quantity->Text.isEmpty() ? item->Quantity->Name : item->Quantity->Text;
        break;
    case InUseColumn: value = item->InUse ? QStringLiteral("1") : QStringLiteral("0"); break;
    case UnitColumn: value = item->Unit ? item->Unit->GetUnitText() : QString(); break;
    case MinColumn:
    case MaxColumn: {
        double minimum = 0;
        double maximum = 0;
        value.clear();
        if (ShownLimits(*item, minimum, maximum))
            value = TDefUnit::ValueToText(item->Unit, QString(),
                                          InRowUnit(*item, column->ColumnID == MinColumn ? minimum : maximum));
        // One flag serves the whole row, so changing a single limit or just the in-use mark
        // colours both limit cells.
        if (item->Modified)
            cellColor = ModifiedColor;
        break;
    }
    default: break;
    }
}

void TQuaMinMaxList::GridGetBoundEditText(rtl::TObject* sender, TBrakvelColumn* column, void* row, QString& value,
                                          rtl::TColor&)
{
    const TQuaMinMaxItem* item = RowOf(row);
    if (!column || !item)
        return;
    if (column->ColumnID == UnitColumn) {
        // The row's quantity's units; the column takes no choice back.
        auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
        if (!grid || !grid->InplaceEditor || !SysDB || !SysDB->Units)
            return;
        // The choices depend on the row's quantity, so those left from another row have to go
        // first.
        rtl::TStringList& pick = grid->InplaceEditor->GetPickList()->Items;
        pick.Clear();
        std::vector<std::pair<QString, TDefUnit*>> units;
        SysDB->Units->AssignTo(units);
        for (const auto& [text, unit] : units)
            if (unit && unit->FK_QuantityID == item->Quantity->ID)
                pick.Add(text);
        grid->InplaceEditor->PickListLoaded = true;
        return;
    }
    if (column->ColumnID != MinColumn && column->ColumnID != MaxColumn)
        return;
    double minimum = 0;
    double maximum = 0;
    value.clear();
    // Gives the bare number without unit text, formatted with the same settings
    // GridSetBoundEditText parses with, so the text can be read back.
    if (ShownLimits(*item, minimum, maximum))
        value = rtl::FloatToStr(InRowUnit(*item, column->ColumnID == MinColumn ? minimum : maximum),
                                rtl::ThreadFormatSettings());
}

void TQuaMinMaxList::GridCanEditModify(rtl::TObject*, TBrakvelColumn* column, void* row, bool& allow)
{
    // Of the columns named in the class, this admits the two limit columns, 3 and 4.
    allow = column && row && column->ColumnID > UnitColumn;
}

void TQuaMinMaxList::GridSetBoundEditText(rtl::TObject* sender, TBrakvelColumn* column, void* row,
                                          const QString& value)
{
    TQuaMinMaxItem* item = RowOf(row);
    if (!column || !item)
        return;
    if (column->ColumnID == InUseColumn) {
        // Any text other than "1" switches the quantity off; the limits are kept.
        item->InUse = value == QLatin1String("1");
        item->Modified = true;
        // The mark also decides how the unit and limit cells are painted, so the whole row is
        // redrawn.
        if (auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender))
            grid->InvalidateRow(grid->Row);
        return;
    }
    if (column->ColumnID != MinColumn && column->ColumnID != MaxColumn)
        return;
    double typed = 0;
    try {
        typed = static_cast<double>(rtl::StrToFloat(value, rtl::ThreadFormatSettings()));
    } catch (const rtl::EConvertError& error) {
        // The row keeps its values; the operator is told why.
        ShowClientPopup(QString::fromUtf8(error.what()), IClientCore::PopupError);
        return;
    }
    // The reverse of InRowUnit: the operator types in the row's unit, but the row stores the
    // system unit.
    const double v = ConvertUnitValue(item->Unit, item->Quantity->GetSystemUnit(), false, typed);
    // A first own limit brings its partner's standard value along, so both are stored.
    if (!item->HasOwnLimits() && v != 0) {
        // With standard limits of 0 to 100 and no own ones, typing 20 as the minimum stores 20 and
        // 100. Without this step the pair would become 20 and 0.
        if (column->ColumnID == MinColumn)
            item->MaxValue = item->StdMax;
        else
            item->MinValue = item->StdMin;
    }
    (column->ColumnID == MinColumn ? item->MinValue : item->MaxValue) = v;
    // Entering 0 while the other limit is 0 puts the row back on its standard limits, and that
    // counts as a change too.
    item->Modified = true;
}

void TQuaMinMaxList::GridBoundDrawCell(rtl::TObject* sender, QPainter& g, TBrakvelColumn* column, void* row,
                                       rtl::TRect& rect, QColor&, bkv::controls::grids::TGridDrawState2 state,
                                       bool&)
{
    const TQuaMinMaxItem* item = RowOf(row);
    if (!column || !item)
        return;
    const QRectF cell(rect.Left, rect.Top, rect.Width(), rect.Height());
    // This test comes before the one for standard limits, so an unused row is grey there as well.
    if (!item->InUse && column->ColumnID >= UnitColumn) {
        g.fillRect(cell, QColor::fromRgba(UnusedFill));
        return;
    }
    if ((column->ColumnID != MinColumn && column->ColumnID != MaxColumn) || item->HasOwnLimits())
        return;
    // When the drawing state does not report a selection, the grid is asked by cell position. The
    // row's index in Rows is shifted by the fixed rows: index 2 with one fixed row is grid row 3.
    bool selected = state.Contains(bkv::controls::grids::gdSelected);
    if (auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender); grid && !selected) {
        int col = -1;
        const auto at = std::find(Rows.begin(), Rows.end(), row);
        if (column->GetGridIndex(col) && at != Rows.end())
            selected = grid->IsCellSelected(col, static_cast<int>(at - Rows.begin()) + grid->FixedRows);
    }
    g.fillRect(cell, QColor::fromRgba(selected ? StandardSelectedFill : StandardFill));
}
