/*
 * Resolves quantities and units by ID through the global SysDB. An unknown quantity gives null,
 * while an unknown unit ID gives the shared fallback unit, so callers can tell the two apart. Only
 * FindQuantity accepts a null SysDB; the direct unit lookups need it set.
 */
#include "localdb/DefQuantity.h"

#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"

namespace {

constexpr std::int32_t TemperatureQuantity = 43;

} // namespace

TDefQuantity* FindQuantity(std::int32_t quantityID)
{
    return SysDB ? static_cast<TDefQuantity*>(SysDB->Quantities->FindByID(quantityID)) : nullptr;
}

TDefUnit* QuantityViewUnit(const TDefQuantity& quantity, bool relative)
{
    // The user's temperature unit applies only to -1 on quantity 43; -1 on another quantity goes
    // through FindUnit like other IDs.
    if (quantity.FK_ViewUnitID == -1 && quantity.ID == TemperatureQuantity)
        return relative ? SysDB->RelativeTemperatureUnit : SysDB->AbsoluteTemperatureUnit;
    return FindUnit(quantity.FK_ViewUnitID);
}

TDefUnit* FindUnit(std::int32_t unitID)
{
    if (auto* unit = static_cast<TDefUnit*>(SysDB->Units->FindByID(unitID)))
        return unit;
    return SysDB->FallbackUnit;
}

// A linear search over the loaded units that compares case and blanks too.
TDefUnit* FindUnitByName(const QString& text)
{
    for (int i = 0; i < SysDB->Units->Count(); ++i) {
        auto* unit = static_cast<TDefUnit*>(SysDB->Units->Get(i));
        if (unit->GetUnitText() == text)
            return unit;
    }
    return nullptr;
}

TDefUnit* TDefQuantity::GetSystemUnit() const
{
    return FindUnit(FK_UnitID);
}

TDefUnit* TDefQuantity::GetViewUnit() const
{
    return QuantityViewUnit(*this, false);
}

TDefUnit* GetQuantitySystemUnit(std::int32_t quantityID)
{
    const TDefQuantity* quantity = FindQuantity(quantityID);
    return quantity ? quantity->GetSystemUnit() : nullptr;
}

TDefUnit* GetQuantityViewUnit(std::int32_t quantityID)
{
    const TDefQuantity* quantity = FindQuantity(quantityID);
    return quantity ? quantity->GetViewUnit() : nullptr;
}

void TDefQuantity::AssignTo(rtl::TObject* destination) const
{
    // Units are copied as IDs, so the target resolves them itself when asked.
    TDefQuantity* target = &AssignRecordBase(*this, destination);
    target->FK_MemoID = FK_MemoID;
    target->FK_TextID = FK_TextID;
    target->FK_UnitID = FK_UnitID;
    target->FK_ViewUnitID = FK_ViewUnitID;
    target->Dimension = Dimension;
    target->StdMax = StdMax;
    target->StdMin = StdMin;
    target->Visible = Visible;
    target->Name = Name;
    target->MemoText = MemoText;
    target->Text = Text;
}
