/*
 * Turns a strategy's numbers and values into text. A plain number is first looked up in the
 * strategy's enumeration and falls back to the general number form, while a whole value is
 * formatted by the target parameter's own display format.
 */
#include "apps/strategy/StrategyTexts.h"

#include "apps/strategy/Strategy.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "model/ParValueText.h"
#include "platform/rtl/FloatFormat.h"

#include <cmath>

using bkv::parvalue::TParValue3;

const TEnumRecord* GetStrategyEnum(const TStrategy& strategy)
{
    if ((strategy.UnitType != 1 && strategy.UnitType != 2) || !SysDB || !SysDB->Enums)
        return nullptr;
    return SysDB->Enums->FindByName(strategy.EnumName);
}

QString OnStrategyNumberText(double number)
{
    return rtl::FloatToStr(number);
}

QString StrategyValueText(const TStrategy& strategy, double number)
{
    const TEnumRecord* enumeration = GetStrategyEnum(strategy);
    // The finite test guards the cast, since converting NaN or infinity to an integer is
    // undefined. 2.9 looks up item 2.
    if (enumeration && std::isfinite(number))
        if (const TEnumItemRecord* item = enumeration->FindItem(static_cast<std::int32_t>(std::trunc(number))))
            return item->Text;
    return OnStrategyNumberText(number);
}

QString FormatStrategyValue(const TStrategy& strategy, const TParValue3& value, bool joined)
{
    TValueDisplayFormat format;
    // Without a target parameter the format stays as it was default-constructed.
    if (const TDefParameter* target = strategy.TargetParameter)
        target->GetDisplayFormatForUnit(target->ResolveUnitID(bkv::parvalue::QuantityOf(&value)), format);
    const bkv::parvalue::ParValueParts parts = bkv::parvalue::FormatParValueParts(&value, format);
    return joined ? bkv::parvalue::JoinValueAndUnit(parts) : parts.Value;
}
