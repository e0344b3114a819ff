/*
 * Keeps copies of an alternative clock's parameters, refreshed by ValuesChanged, and reads the
 * running count and the day length from the group on request. The function version decides where
 * the values lie: up to 100 some are found by parameter number, above it all by ParID, and count
 * and day length are given only above it.
 */
#include "apps/strategy/ZuzudEdirAlternativeClock.h"

#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t RegisteredVersion = 0x01AA0000;
constexpr std::uint16_t FirstVersion = 100;
constexpr std::uint32_t ParCount = 13;
constexpr std::uint32_t ParDayLength = 11;

// Where each field comes from: a ParID, or in the first layout for the first fields a parameter
// number (PN) instead.
struct FieldSource {
    std::uint32_t ParID;
    int OldPN; // -1: the same ParID in both layouts
};
// In the order of Fields, on which the accessors depend: HoursPerDay reads entry 3 (ParID 9),
// MinutesPerDay entry 5 (ParID 11) and MinutesPerHour entry 6 (ParID 10).
constexpr FieldSource Sources[7] = {{3, 2}, {12, -1}, {2, 1}, {9, -1}, {1, 0}, {11, -1}, {10, -1}};

TScadaGroupImpl* MakeClock(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TScadaAlternativeClock(connection, group);
}

// The entry of the parameter with that number (PN), or none.
const TScadaParDataItem* FindByParNumber(const TImplScadaGroupItem& group, int pn)
{
    if (!group.Values)
        return nullptr;
    for (int i = 0; i < group.Values->Count(); ++i) {
        const TScadaParDataItem* item = group.Values->GetItem(i);
        if (item->ParNumber == pn)
            return item;
    }
    return nullptr;
}

} // namespace

TScadaAlternativeClock::TScadaAlternativeClock(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    AddParNumber(2);
    AddParNumber(14);
}

bool TScadaAlternativeClock::HasNewLayout() const
{
    const TImplScadaGroupItem* group = GetGroup();
    // Version 100 itself still has the old layout; 101 is the first with the new one.
    return group && group->SFVersion > FirstVersion;
}

void TScadaAlternativeClock::ValuesChanged()
{
    const TImplScadaGroupItem* group = GetGroup();
    if (!group)
        return;
    const bool newLayout = HasNewLayout();
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const FieldSource& source = Sources[i];
        TParValue3 value{};
        bool found = false;
        if (newLayout || source.OldPN < 0) {
            found = group->TryGetParValue(source.ParID, value);
        } else if (const TScadaParDataItem* item = FindByParNumber(*group, source.OldPN)) {
            value = item->Value;
            found = item->IsSet();
        }
        // A missing or invalid value leaves the earlier copy standing. The cast keeps the low 16
        // bits, so 70000 would become 4464.
        if (found && TParValue3::is_valid(&value))
            Fields[i] = static_cast<std::uint16_t>(TParValue3::as_int64(&value));
    }
}

std::int32_t TScadaAlternativeClock::GetCount() const
{
    // HasNewLayout is false without a group, so the group is present where it is used.
    return HasNewLayout() ? GetGroup()->GetParValueAsInt(ParCount, 0) : 0;
}

std::int32_t TScadaAlternativeClock::GetDayLength() const
{
    return HasNewLayout() ? GetGroup()->GetParValueAsInt(ParDayLength, 0) : 0;
}

void RegisterAlternativeClockImpl()
{
    RegisterGroupImpl(TScadaAlternativeClock::GroupDefinition, RegisteredVersion, &MakeClock);
}
