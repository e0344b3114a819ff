/*
 * Looks up one parameter item in a group and turns it into a number or a yes/no answer. A shared
 * lookup gives null for a missing group, value list or item and for an unset value, so the public
 * functions have a single null case to handle. The numeric reads and the comparison also demand a
 * valid value, while the settled check does not.
 */
#include "apps/chambers/cellview/GroupParReads.h"

#include "client/ImplScadaGroupItem.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// The group's value item of that ParID when it holds a value.
const TScadaParDataItem* ItemOf(TImplScadaGroupItem* group, std::uint32_t parID)
{
    const TScadaParDataItem* item = group && group->Values ? group->Values->FindItem(parID) : nullptr;
    return item && item->IsSet() ? item : nullptr;
}

const TScadaParDataItem* ValidItemOf(TImplScadaGroupItem* group, std::uint32_t parID)
{
    const TScadaParDataItem* item = ItemOf(group, parID);
    return item && TParValue3::is_valid(&item->Value) ? item : nullptr;
}

} // namespace

bool IsParSettled(TImplScadaGroupItem* group, std::uint32_t parID)
{
    const TScadaParDataItem* item = ItemOf(group, parID);
    return item && item->State == 0;
}

// A pending value is still returned, with `settled` false; the fallback also comes with `settled`
// false.
std::int32_t GetGroupParInt(TImplScadaGroupItem* group, std::uint32_t parID, bool& settled, double fallback)
{
    const TScadaParDataItem* item = ValidItemOf(group, parID);
    settled = item && item->State == 0;
    if (!item)
        return static_cast<std::int32_t>(std::trunc(fallback));
    // The unsigned step keeps the low 32 bits, so 4294967301 gives 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TParValue3::as_int64(&item->Value)));
}

double GetGroupParIntAsDouble(TImplScadaGroupItem* group, std::uint32_t parID, bool& settled, double fallback)
{
    const TScadaParDataItem* item = ValidItemOf(group, parID);
    settled = item && item->State == 0;
    return item ? std::trunc(TParValue3::as_double(&item->Value)) : fallback;
}

bool IsParValueEqual(TImplScadaGroupItem* group, std::uint32_t parID, double value)
{
    const TScadaParDataItem* item = ValidItemOf(group, parID);
    if (!item || item->State != 0)
        return false;
    const double x = TParValue3::as_double(&item->Value);
    // The second test lets only whole numbers match: 2.5 against 2.5 fails, because it truncates
    // to 2.
    return x == value && std::trunc(x) == value;
}
