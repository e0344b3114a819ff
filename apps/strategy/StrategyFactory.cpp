/*
 * Builds the TStrategy that the control edits from a strategy's implementation and its target
 * parameter. CreateStrategy resolves the implementation, copies its settings, adds the value
 * ranges and finally reads the points group by group, converting each stored value for the target.
 * It also writes to the implementation: TargetParameter, and in one case ParDataType, which the
 * point conversion reads later. Limits and meta texts come from the caller when there is one,
 * otherwise from the strategy itself.
 */
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyCodes.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirStrategy.h"

#include "client/ImplScadaGroupItem.h"
#include "foundation/DecimalWords.h"
#include "foundation/RawValueFormat.h"
#include "foundation/SmallValueHelpers.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t UserStartPar = 1;
constexpr std::uint16_t ReferenceClass = 0x02;
constexpr std::uint16_t AllQuantities = 255;
constexpr std::uint16_t OnOffQuantity = 59;
constexpr int VariantContentType = 23;

// A colour per target parameter, so that a pair of strategies is told apart at a glance.
std::uint32_t ColourOfTarget(std::uint32_t parId)
{
    switch (parId) {
    case 11:
    case 38:
    case 122:
        return 0x0000FF;
    case 12:
    case 39:
        return 0xFF0000;
    case 33:
        return 0x0A563E;
    default:
        // BuildEditor recognises this value and picks a colour itself.
        return NoTargetColour;
    }
}

std::int32_t ValidIntOr0(const TImplScadaGroupItem* group, std::uint32_t parId)
{
    if (!group)
        return 0;
    const TParValue3 v = group->GetParValue(parId);
    // Invalid values read as 0, which ApplyStrategyTypeDays treats as a strategy with no start.
    return TParValue3::is_valid(&v) ? static_cast<std::int32_t>(TParValue3::as_double(&v)) : 0;
}

// The quantity a variant parameter shows by default: its system unit's, else the first one allowed.
std::uint16_t DefaultQuantityOf(const TDefParameter& t)
{
    if (t.SystemUnit && t.SystemUnit->FK_QuantityID != 0)
        return t.SystemUnit->FK_QuantityID;
    if (t.Quantity)
        return static_cast<std::uint16_t>(t.Quantity->ID);
    // AllQuantities is a wildcard rather than a quantity, so it cannot serve as the default.
    for (std::uint16_t id : t.EnumSelection)
        if (id != AllQuantities)
            return id;
    return 0;
}

// Adds a range for each visible quantity that the target allows, then selects the default. Without
// the system database no range is added, but the default quantity is still set and selected.
void AddVariantRanges(TStrategy& s, const TZuzudEdirStrategy& limits, const TDefParameter& t)
{
    const std::vector<std::uint16_t>& allowed = t.EnumSelection;
    // An empty selection and one containing the wildcard both allow all quantities.
    const bool all = allowed.empty() || std::find(allowed.begin(), allowed.end(), AllQuantities) != allowed.end();
    const TTableQuantities* table = SysDB ? SysDB->Quantities.get() : nullptr;
    for (int i = 0; table && i < table->Count(); ++i) {
        const auto* quantity = dynamic_cast<const TDefQuantity*>(static_cast<rtl::TObject*>(table->Get(i)));
        if (!quantity || !quantity->Visible)
            continue;
        const auto id = static_cast<std::uint16_t>(quantity->ID);
        if (!all && std::find(allowed.begin(), allowed.end(), id) == allowed.end())
            continue;
        TStrategyQuantityRange range;
        range.Key = static_cast<std::uint8_t>(id & 0xFF);
        range.Unit = t.GetViewUnitForQuantity(id);
        limits.GetLimits(t, id, range.Lower, range.Upper);
        range.Step = 1.0;
        s.QuantityRanges.push_back(range);
    }
    s.DefaultQuantity = static_cast<std::uint8_t>(DefaultQuantityOf(t) & 0xFF);
    s.SelectQuantity(s.DefaultQuantity);
}

void AddOwnQuantityRange(TStrategy& s, const TZuzudEdirStrategy& limits, const TDefParameter& t)
{
    // The resolved unit id of a definition names its quantity.
    const TDefQuantity* quantity = SysDB ? FindQuantity(t.ResolveUnitID(0)) : nullptr;
    if (!quantity)
        return;
    const auto id = static_cast<std::uint16_t>(quantity->ID);
    TStrategyQuantityRange range;
    range.Key = static_cast<std::uint8_t>(id & 0xFF);
    range.Unit = t.GetViewUnit();
    limits.GetLimits(t, id, range.Lower, range.Upper);
    // A target with Factor 0.1 steps by 0.1, whereas the variant ranges above step by 1.
    range.Step = t.Factor;
    s.QuantityRanges.push_back(range);
}

// Variant points carry their quantity in the word; the others are raw register values of the target.
TParValue3 ConvertPointValue(TStrategy& s, const TZuzudEdirStrategy& caller, const TZuzudEdirStrategy& x,
                             const TDefParameter& t, const TParValue3& stored)
{
    TParValue3 v{};
    if (NextCyclicIndex(x.ParDataType) == VariantContentType) {
        const auto word = static_cast<std::uint32_t>(TParValue3::as_uint64(&stored));
        // A quantity of 0 means that the word names none, so the target's default takes its place.
        std::uint16_t quantity = TVariant32::QuantityOf(word);
        if (quantity == 0)
            quantity = DefaultQuantityOf(t);
        TParValue3::create_from_variant_word(VariantContentType, quantity, stored.stamp, &v, 1.0, word);
        const bool carriesQuantity = (v.flags & bkv::parvalue::pvf_aux) != 0 && v.content_type != 43 &&
                                     v.content_type != 44;
        // UnitType 0 means not settled yet. The first point with the on/off quantity decides
        // UnitType and EnumName for the whole strategy, and later points skip the meta text lookup
        // unless that text itself gave 0.
        if (carriesQuantity && v.aux == OnOffQuantity && s.UnitType == 0) {
            bool number = false;
            const int unitType = caller.GetMetaText(x.MetaGroup, t, QStringLiteral("UnitType")).trimmed().toInt(&number);
            // A missing or non-numeric meta text counts as type 1. Types 1 and 2 may then replace
            // the default enumeration name with one from the meta text.
            s.UnitType = number ? unitType : 1;
            s.EnumName = QStringLiteral("PE_BOOL_T");
            if (s.UnitType == 1 || s.UnitType == 2) {
                const QString name = caller.GetMetaText(x.MetaGroup, t, QStringLiteral("EnumName"));
                if (!name.isEmpty())
                    s.EnumName = name;
            }
        }
        return v;
    }
    // A register word is converted by the target's format; a number the session already made
    // from one is taken as it stands.
    if ((stored.flags & bkv::parvalue::pvf_set_double) != 0) {
        TParValue3::create_numeric(t.GetContentType(), 0, stored.stamp, &v, t.GetFactor(), TParValue3::as_double(&stored));
        return v;
    }
    TRawValueFormat format;
    t.GetDefaultDisplayFormat(format);
    TParValue3::create_from_raw(t.GetContentType(), format, stored.stamp, &v,
                                static_cast<std::uint64_t>(TParValue3::as_int64(&stored)));
    return v;
}

// Reads up to PointCount points along the chain of groups, four to a group: k = 5 is slot 1 of the
// second group. The chain may end sooner, and the points read until then stay in the strategy.
void AddPoints(TStrategy& s, const TZuzudEdirStrategy& caller, const TZuzudEdirStrategy& x, const TDefParameter& t)
{
    TScadaGroupImpl* g = x.FindFirstPointsGroup();
    for (int k = 0; g && k < x.PointCount; ++k) {
        const int i = k % 4;
        TStrategyPoint p;
        try {
            p = x.ReadPoint(*g, i);
        } catch (const rtl::EListError&) {
            return; // a group of another layout ends the chain
        }
        const TParValue3 value = ConvertPointValue(s, caller, x, t, p.Value);
        s.AddPointWithDays(StoredDayToIndex(x.Type, p.DayFrom), StoredDayToIndex(x.Type, p.DayTo), true, value,
                           p.Minutes);
        // The next group is fetched after slot 3, even when no point is left; the loop condition
        // then ends the walk.
        if (i == 3)
            g = x.FindNextPointsGroup(*g);
    }
}

} // namespace

// Accepts either a strategy or a user of one as the implementation. Returns null when the target
// or implementation is missing or no strategy can be reached from it.
std::unique_ptr<TStrategy> TZuzudEdirStrategy::CreateStrategy(TZuzudEdirStrategy* caller, TScadaGroupImpl* implementation,
                                                               const TDefParameter* target)
{
    if (!target || !implementation)
        return nullptr;
    std::int32_t userStart = 0;
    TScadaGroupImpl* x = implementation;
    if (auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(implementation)) {
        userStart = ValidIntOr0(user->GetGroup(), UserStartPar);
        x = FindStrategyImpl(*user);
    } else if (const TImplScadaGroupItem* group = implementation->GetGroup();
               group && group->Children.size() == 1 && group->Children.front() &&
               group->Children.front()->GroupDefID == TZuzudEdirStrategyUser::GroupDefinition) {
        userStart = ValidIntOr0(group->Children.front(), UserStartPar);
    }
    auto* strategy = dynamic_cast<TZuzudEdirStrategy*>(x);
    if (!strategy)
        return nullptr;
    const TZuzudEdirStrategy& limits = caller ? *caller : *strategy;
    strategy->TargetParameter = target;
    // Has to happen before ParDataType is copied below and before AddPoints, whose conversion
    // depends on it.
    if (target->TypeClass() == ReferenceClass && strategy->ParDataType == 6)
        strategy->ParDataType = 43;

    auto s = std::make_unique<TStrategy>();
    s->TargetParameter = target;
    s->Implementation = strategy;
    s->UserStart = userStart;
    s->Caption = target->Caption;
    s->Type = strategy->Type;
    s->DayCount = strategy->DayCount;
    s->ClockIdx = strategy->ClockIdx;
    s->RunMode = strategy->RunMode;
    s->ParDataType = strategy->ParDataType;
    s->ValueMode = strategy->ValueMode;
    s->DefaultValue = strategy->DefaultValue;
    s->UnitType = 0;
    s->UnitTypeChanged = 0;
    s->Colour = ColourOfTarget(target->ParID);

    if (target->TypeClass() == VariantClass)
        AddVariantRanges(*s, limits, *target);
    else
        AddOwnQuantityRange(*s, limits, *target);

    // A strategy without a group or without points is still returned, with its ranges and settings
    // but an empty curve.
    if (strategy->GetGroup() && strategy->PointCount != 0)
        AddPoints(*s, limits, *strategy, *target);
    return s;
}
