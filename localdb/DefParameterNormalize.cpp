/*
 * Repairs a parameter record after its type class: Normalize first fills missing stamps, then
 * applies the class rules, and hands classes 5 and 10 to ApplyTemperatureDefaults. The temperature
 * units and the enumeration list come from the global SysDB, and the steps that need them are
 * skipped while it is null. The enumeration's kind is changed in the shared enumeration record, so
 * it affects other parameters that use the same list.
 */
#include "localdb/DefParameter.h"

#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"

#include <cmath>

namespace {

constexpr double TemperatureFactor = 0.01;
// At factor 0.01 the ceiling is raw word 32733, where the signed 16-bit NaN codes begin; 327.32 is
// word 32732, the last ordinary number.
constexpr double TemperatureCeiling = 327.33;
constexpr double TemperatureMaximum = 327.32;
constexpr std::int32_t TemperatureSystemUnitID = 6;
constexpr std::uint16_t UnscaledTimeFlag = 0x10;
constexpr std::uint32_t LoggedValuesOption = 2;
constexpr std::int32_t StrategyGroup = 258;
constexpr std::int32_t StrategyUserGroup = 762;

// Unequal, or either is not a number.
bool Differs(double a, double b)
{
    return !(a == b);
}

// Sets `field` to `value` when they differ; true when it did.
bool Adjust(double& field, double value)
{
    if (!Differs(field, value))
        return false;
    field = value;
    return true;
}

bool DropsLoggedValuesOption(std::uint16_t typeClass)
{
    switch (typeClass) {
    case 1: case 2: case 3: case 4: case 6: case 8: case 9: case 11: case 12: case 13: case 14: case 18:
    case 19: case 21:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TDefParameter::ApplyTemperatureDefaults()
{
    bool changed = false;
    if (Differs(Factor, TemperatureFactor)) {
        // The raw range is kept while the scale changes: factor 0.1 with Max 6553.5 is word 65535,
        // which becomes 655.35 at 0.01. A factor of 0 gives no raw range, so the limits stay.
        if (Factor != 0.0) {
            const double upper = GetMaximum() / Factor * TemperatureFactor;
            const double lower = GetMinimum() / Factor * TemperatureFactor;
            Max = upper;
            Min = lower;
        }
        Factor = TemperatureFactor;
        changed = true;
    }
    SystemUnitID = TemperatureSystemUnitID;
    if (SysDB) {
        SetViewUnit(TypeClass() == 10 ? SysDB->RelativeTemperatureUnit : SysDB->AbsoluteTemperatureUnit);
        SetSystemUnit(SysDB->SystemTemperatureUnit);
    }
    // Tested after the rescaling, so the 655.35 of such a parameter ends as 327.32.
    if (GetMaximum() >= TemperatureCeiling)
        Max = TemperatureMaximum;
    return changed;
}

bool TDefParameter::Normalize()
{
    bool changed = false;
    // The whole part of a stamp is its day, so day 0 counts as not set. Modified is filled first
    // because DefStamp copies it.
    if (std::trunc(Modified) == 0) {
        Modified = Created;
        changed = true;
    }
    if (std::trunc(DefStamp) == 0) {
        DefStamp = Modified;
        changed = true;
    }
    const std::uint16_t typeClass = TypeClass();
    switch (typeClass) {
    case 1:
    case 9: {
        const double limit = SizeCode() == 0 ? 65535.0 : 4294967295.0;
        changed |= Adjust(Min, 0.0);
        changed |= Adjust(Max, limit);
        // The user limits follow Min and Max, so those must be adjusted first.
        changed |= Adjust(DefUserMin, Min);
        changed |= Adjust(DefUserMax, Max);
        changed |= Adjust(Factor, 1.0);
        break;
    }
    case 3:
    case 4:
    case 15:
    case 16:
        if ((Typedef & UnscaledTimeFlag) == 0 || Differs(Factor, 1.0)) {
            Factor = 1.0;
            Typedef |= UnscaledTimeFlag;
            changed = true;
        }
        break;
    case 5:
    case 10:
        changed |= ApplyTemperatureDefaults();
        break;
    default:
        break;
    }
    if (DropsLoggedValuesOption(typeClass) && (Options & LoggedValuesOption) != 0) {
        Options &= ~LoggedValuesOption;
        changed = true;
    }
    if (FK_EnumID != 0 && (typeClass == 2 || typeClass == 6 || typeClass == 8) && SysDB && SysDB->Enums) {
        // The enumeration's kind follows the parameters that use it; only memory changes.
        if (auto* enumeration = static_cast<TEnumRecord*>(SysDB->Enums->FindByID(FK_EnumID)))
            enumeration->SetKind(typeClass == 6 ? 2 : 1);
    }
    // These are the two values IsStrategyParameter accepts, since 0x82 | 0x20 = 0xA2.
    if (Class == 0xA2)
        RefGroupDefID = StrategyUserGroup;
    else if (Class == 0x82)
        RefGroupDefID = StrategyGroup;
    if ((ID == 24443 || ID == 24425) && RefGroupIDs.empty()) {
        RefGroupIDs = {807, 781};
        changed = true;
    }
    return changed;
}
