/*
 * Answers what a parameter definition effectively means: its limits, view unit, caption and
 * enumeration bits, worked out from its own fields and, where these are unset, from its
 * enumeration, unit, quantity or SysDB. A limit pair of 0 and 0 stands for "not set" and passes
 * the question on to the next source. Parameters of the variant class can hold separate settings
 * for each quantity, so they have methods that take a quantity ID. The links to group, units and
 * quantity go through setters that keep the use counts right, and AssignTo copies resolved values
 * rather than raw ones.
 */
#include "localdb/DefParameter.h"

#include "localdb/DefGroup.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/ListParameters.h"
#include "localdb/ContentTypes.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "model/ParValue3.h"

#include <algorithm>

TDefParameter::~TDefParameter()
{
    // Setting each link to null gives up this parameter's hold on the linked object.
    SetGroup(nullptr);
    SetSystemUnit(nullptr);
    SetViewUnit(nullptr);
    SetQuantity(nullptr);
}

void TDefParameter::SetGroup(TDefGroup* group)
{
    AssignListItem(Group, group);
}

void TDefParameter::SetSystemUnit(TDefUnit* unit)
{
    AssignListItem(SystemUnit, unit);
}

void TDefParameter::SetViewUnit(TDefUnit* unit)
{
    AssignListItem(ViewUnit, unit);
}

void TDefParameter::SetQuantity(TDefQuantity* quantity)
{
    AssignListItem(Quantity, quantity);
}

TDefParameter* FindDefParameter(std::int32_t groupID, std::uint32_t parID, std::int32_t* count)
{
    auto* group = static_cast<TDefGroup*>(SysDB->Groups->FindByID(groupID));
    // An unknown group gives the shared fallback parameter, not null, and leaves count unwritten;
    // in a known group the result is whatever its view finds.
    if (!group || !group->Parameters)
        return SysDB->FallbackParameter;
    return group->Parameters->FindByParID(parID, count);
}

using bkv::parvalue::ContentTypeMax;
using bkv::parvalue::ContentTypeMin;

namespace {

constexpr std::uint16_t PressureQuantity = 39;

bool IsEnumClass(std::uint16_t typeClass)
{
    return typeClass == 2 || typeClass == 6 || typeClass == 8;
}

} // namespace

TEnumRecord* TDefParameter::FindEnum() const
{
    return static_cast<TEnumRecord*>(SysDB->Enums->FindByID(FK_EnumID));
}

std::uint8_t TDefParameter::GetContentType() const
{
    // An untyped parameter counts as content type 22 whatever its Typedef says.
    return Typed ? TypedefToContentType(Typedef) : 22;
}

double TDefParameter::GetFactor() const
{
    const std::uint16_t typeClass = TypeClass();
    // The stored Factor applies to these three classes only; any other class reads as unscaled.
    return typeClass == 0 || typeClass == 5 || typeClass == 10 ? Factor : 1.0;
}

bool TDefParameter::HasEnum() const
{
    return IsEnumClass(TypeClass());
}

bool TDefParameter::IsScalar() const
{
    const std::uint16_t typeClass = TypeClass();
    return !IsEnumClass(typeClass) && typeClass != 11 && typeClass != 12;
}

double TDefParameter::GetMinimum() const
{
    // An enumeration can only narrow the stored range: with Min 0, Max 255 and items 1 to 5, the
    // limits are 1 and 5. From Typedef 0x900 on, or without an enumeration record, the stored
    // values stand.
    if (Typedef < 0x900 && IsEnumClass(TypeClass()))
        if (const TEnumRecord* enumeration = FindEnum())
            return std::max(Min, static_cast<double>(enumeration->GetMinItemID()));
    return Min;
}

double TDefParameter::GetMaximum() const
{
    if (Typedef < 0x900 && IsEnumClass(TypeClass()))
        if (const TEnumRecord* enumeration = FindEnum())
            return std::min(Max, static_cast<double>(enumeration->GetMaxItemID()));
    return Max;
}

void TDefParameter::GetMinMax(double& lower, double& upper) const
{
    lower = GetMinimum();
    upper = GetMaximum();
    // One limit other than 0 is enough to count as set, so a range of 0 to 50 is kept.
    if (lower != 0.0 || upper != 0.0)
        return;
    const std::uint8_t contentType = GetContentType();
    const double typeMin = ContentTypeMin(contentType) * Factor;
    const double typeMax = ContentTypeMax(contentType) * Factor;
    if (SystemUnit) {
        if (const TDefQuantity* quantity = FindQuantity(SystemUnit->FK_QuantityID)) {
            const TDefUnit* quantityUnit = quantity->GetSystemUnit();
            const bool relative = IsRelTemperature();
            // The quantity's standard range is given in its own system unit, so it is converted to
            // the parameter's before being cut to what the type can hold. With a type range of 0
            // to 255, Factor 0.1 and a converted range of -10 to 100, the result is 0 to 25.5.
            lower = std::max(ConvertUnitValue(quantityUnit, SystemUnit, relative, quantity->StdMin), typeMin);
            upper = std::min(ConvertUnitValue(quantityUnit, SystemUnit, relative, quantity->StdMax), typeMax);
        }
    }
    // Still 0 and 0 when there is no system unit or no quantity, which leaves the scaled type
    // range as the last source.
    if (lower == 0.0 && upper == 0.0) {
        lower = typeMin;
        upper = typeMax;
    }
}

void TDefParameter::GetLimitsForQuantity(std::uint16_t quantityID, double& lower, double& upper) const
{
    lower = 0.0;
    upper = 0.0;
    const std::uint8_t contentType = GetContentType();
    const bool variant = TypeClass() == VariantClass;
    // The limits of a variant are compared with the bare type range, without Factor.
    const double scale = variant ? 1.0 : Factor;
    const double typeMin = ContentTypeMin(contentType) * scale;
    const double typeMax = ContentTypeMax(contentType) * scale;
    if (variant) {
        if (const TDefQuantity* quantity = FindQuantity(quantityID)) {
            lower = quantity->StdMin;
            upper = quantity->StdMax;
        }
        for (const TQuantitySetting& setting : QuantitySettings) {
            if (setting.QuantityID == quantityID) {
                // A setting with limits replaces the standard range; one with 0 and 0 leaves it in
                // force. The search ends at the first setting for the quantity either way.
                if (setting.LowerLimit != 0.0 || setting.UpperLimit != 0.0) {
                    lower = setting.LowerLimit;
                    upper = setting.UpperLimit;
                }
                break;
            }
        }
    } else {
        GetMinMax(lower, upper);
    }
    // Limits from any source are cut to the type: a setting of 0 to 500 on a type range of 0 to
    // 255 gives 0 to 255.
    if (lower != 0.0 || upper != 0.0) {
        lower = std::max(lower, typeMin);
        upper = std::min(upper, typeMax);
    } else {
        lower = typeMin;
        upper = typeMax;
    }
}

QString TDefParameter::GetCaption()
{
    // The text is looked up once and then kept, so after a change of text or language the caption
    // stays the same until CaptionCurrent is cleared.
    if (!CaptionCurrent) {
        CaptionCurrent = true;
        Caption = SysDB->GetText(FK_TextID);
        if (Caption.isEmpty())
            Caption = SysDB->Texts->GetFallbackText(FK_TextID);
    }
    return Caption;
}

QString TDefParameter::GetMemoText() const
{
    return SysDB->GetMemoText(FK_MemoID);
}

QString TDefParameter::GetEnumItemText(std::uint16_t item) const
{
    const TEnumRecord* enumeration = FindEnum();
    return enumeration ? enumeration->GetItemName(item) : QString();
}

// Bit n of the value belongs to item n, or to item 0x8000 + n when its meaning is inverted; the
// mask collects the bits that have only the inverted item. With no selection and the items 1 and
// 0x8002, bit 1 is passed over and bit 2 gives the mask 0x0002.
std::uint16_t TDefParameter::GetInvertedBitsMask() const
{
    const TEnumRecord* enumeration = FindEnum();
    if (!enumeration)
        return 0;
    auto selected = [this](std::uint32_t id) {
        return std::find(EnumSelection.begin(), EnumSelection.end(), id) != EnumSelection.end();
    };
    auto hasItem = [enumeration](std::int32_t id) {
        return enumeration->FindItem(id) != nullptr;
    };
    std::uint16_t mask = 0;
    for (std::uint32_t bit = 1; bit <= 16; ++bit) {
        if (!EnumSelection.empty() && !selected(bit) && !selected(0x7FFF + bit))
            continue;
        // The plain item wins when a bit has both.
        if ((selected(bit) || EnumSelection.empty()) && hasItem(static_cast<std::int32_t>(bit)))
            continue;
        if (hasItem(static_cast<std::int32_t>(0x8000 + bit)))
            mask |= static_cast<std::uint16_t>(1u << (bit - 1));
    }
    return mask;
}

TDefUnit* TDefParameter::GetViewUnit() const
{
    // The parameter's own unit comes first, then the pressure unit chosen in SysDB, then the
    // quantity's view unit. A pressure unit ID that is not found falls through to the quantity.
    if (ViewUnit)
        return ViewUnit;
    if (!SystemUnit || SystemUnit->FK_QuantityID == 0)
        return nullptr;
    if (SystemUnit->FK_QuantityID == PressureQuantity && SysDB->PressureUnitID > 0)
        if (auto* pressure = static_cast<TDefUnit*>(SysDB->Units->FindByID(SysDB->PressureUnitID)))
            return pressure;
    const TDefQuantity* quantity = FindQuantity(SystemUnit->FK_QuantityID);
    return quantity ? QuantityViewUnit(*quantity, IsRelTemperature()) : nullptr;
}

TDefUnit* TDefParameter::GetViewUnitForQuantity(std::uint16_t quantityID) const
{
    if (TypeClass() != VariantClass)
        return GetViewUnit();
    const TDefQuantity* quantity = FindQuantity(quantityID);
    if (!quantity)
        return SysDB->FallbackUnit;
    for (const TQuantitySetting& setting : QuantitySettings)
        if (setting.QuantityID == quantityID)
            return setting.ViewUnitID == 0 ? SysDB->FallbackUnit : FindUnit(setting.ViewUnitID);
    // Reached only when no setting names the quantity; a setting with unit 0 has already given the
    // fallback unit instead.
    return QuantityViewUnit(*quantity, false);
}

// Writes an output only where the setting has a value, so callers fill in their defaults
// beforehand. True means that a setting exists, not that anything was written; null pointers are
// allowed for outputs not wanted.
bool TDefParameter::GetQuantityEntry(std::uint16_t quantityID, TDefUnit** unit, double* lower, double* upper) const
{
    for (const TQuantitySetting& setting : QuantitySettings) {
        if (setting.QuantityID != quantityID)
            continue;
        if (setting.LowerLimit != 0.0 || setting.UpperLimit != 0.0) {
            if (lower)
                *lower = setting.LowerLimit;
            if (upper)
                *upper = setting.UpperLimit;
        }
        if (unit && setting.ViewUnitID != 0)
            *unit = FindUnit(setting.ViewUnitID);
        return true;
    }
    return false;
}

// The result is a quantity ID, not a unit ID. Below Typedef 256 the argument is ignored; otherwise
// it wins when not 0, followed by the system unit's quantity and then the parameter's own.
std::uint16_t TDefParameter::ResolveUnitID(std::uint16_t quantityID) const
{
    if (Typedef < 256)
        return SystemUnit ? SystemUnit->FK_QuantityID : 0;
    if (quantityID != 0)
        return quantityID;
    if (SystemUnit && SystemUnit->FK_QuantityID != 0)
        return SystemUnit->FK_QuantityID;
    return Quantity ? static_cast<std::uint16_t>(Quantity->ID) : 0;
}

QString TDefParameter::FormatValue(double value) const
{
    return TDefUnit::ValueToText(GetViewUnit(), Format, value);
}

void TDefParameter::AssignTo(rtl::TObject* destination) const
{
    TDefParameter* target = &AssignRecordBase(*this, destination);
    target->FK = FK;
    target->PN = PN;
    target->ParID = ParID;
    target->Mask = Mask;
    target->SortOrder = SortOrder;
    target->Typedef = Typedef;
    target->SystemUnitID = SystemUnitID;
    target->ViewUnitID = ViewUnitID;
    target->Class = Class;
    target->Options = Options;
    target->FK_TextID = FK_TextID;
    target->VersionBegin = VersionBegin;
    target->VersionEnd = VersionEnd;
    target->InternalName = InternalName;
    target->UserPrivilege = UserPrivilege;
    target->Factor = Factor;
    // The copy stores the narrowed limits: a Min of 0 whose lowest item is 1 arrives as 1.
    target->Min = GetMinimum();
    target->Max = GetMaximum();
    target->Increment = Increment;
    target->FK_MemoID = FK_MemoID;
    target->FK_EnumID = FK_EnumID;
    target->RefGroupDefID = RefGroupDefID;
    target->Format = Format;
    target->DefUserMin = DefUserMin;
    target->DefUserMax = DefUserMax;
    target->Typed = Typed;
    target->SetSystemUnit(SystemUnit);
    // The resolved unit becomes the copy's own, so a later change of the pressure unit in SysDB no
    // longer reaches it, while ViewUnitID still has the stored number.
    target->SetViewUnit(GetViewUnit());
    // GetCaption fills the cache of this const object, hence the cast; it has to run before
    // CaptionCurrent is copied, so that the flag matches the text.
    target->Caption = const_cast<TDefParameter*>(this)->GetCaption();
    target->CaptionCurrent = CaptionCurrent;
    target->DefStamp = DefStamp;
    target->SetGroup(Group);
    target->RefGroupIDs = RefGroupIDs;
    target->QuantitySettings = QuantitySettings;
    target->AuxByte = AuxByte;
    target->EnumSelection = EnumSelection;
}
