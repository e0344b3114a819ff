/*
 * Resolves the entry limits and the shown unit of a parameter for one quantity, given directly or
 * read from a value. The functions that take a value reduce it to its quantity and forward to the
 * others, so both routes give the same answer. Without a session the definition's limits stand.
 */
#include "views/editor/ParEditLimits.h"

#include "client/VuskClient.h"
#include "localdb/DefParameter.h"

namespace {
constexpr int LowerLimitKind = 0;
constexpr int UpperLimitKind = 1;
constexpr std::uint16_t LimitsLevel = 30;

std::uint16_t QuantityOfValue(const bkv::parvalue::TParValue3* value)
{
    return value ? bkv::parvalue::QuantityOf(value) : 0;
}
} // namespace

void GetParLimitsForQuantity(TVuskClient* session, TImplScadaGroupItem* group, const TDefParameter& definition,
                             std::uint16_t quantity, double& minimum, double& maximum)
{
    definition.GetLimitsForQuantity(quantity, minimum, maximum);
    if (!session)
        return;
    const double lower = session->GetParMetaFloat(LowerLimitKind, group, quantity, LimitsLevel, &definition);
    const double upper = session->GetParMetaFloat(UpperLimitKind, group, quantity, LimitsLevel, &definition);
    // The two are replaced as a pair: 0 and 50 from the session give a minimum of 0 even where the
    // definition says 10.
    if (lower != 0.0 || upper != 0.0) {
        minimum = lower;
        maximum = upper;
    }
}

void GetParEditLimits(TVuskClient* session, TImplScadaGroupItem* group, const TDefParameter& definition,
                      const bkv::parvalue::TParValue3* value, double& minimum, double& maximum)
{
    GetParLimitsForQuantity(session, group, definition, QuantityOfValue(value), minimum, maximum);
}

const TDefUnit* GetParViewUnit(const TDefParameter& definition, std::uint16_t quantity)
{
    return definition.GetViewUnitForQuantity(quantity);
}

const TDefUnit* GetParDisplayUnit(const TDefParameter& definition, const bkv::parvalue::TParValue3* value)
{
    return GetParViewUnit(definition, QuantityOfValue(value));
}
