/*
 * Reads a group's value as an integer, picks the smaller or larger of two values and answers a few
 * small questions about values, bands and channel types. The two pickers share one ladder of tests
 * that settles missing and invalid values before it compares numbers. They return a reference to
 * one of their arguments, so the result lives no longer than that argument.
 */
#include "model/ParValueHelpers.h"

#include "model/GroupModel.h"

using namespace bkv::parvalue;

std::int32_t GroupParValueAsInt(std::uint32_t parNumber, const IScadaGroupItem* group, std::int32_t defaultValue)
{
    if (!group)
        return defaultValue;
    TParValue3 v{};
    group->GetParValue(parNumber, v);
    if (!TParValue3::is_valid(&v))
        return defaultValue;
    // The upper half is dropped and the rest reinterpreted as signed: 0x100000005 gives 5 and
    // 0xFFFFFFFF gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TParValue3::as_uint64(&v)));
}

namespace {

// True when b is to be taken over a: b before a in the order `before` (less or greater).
template <typename Before>
bool TakeSecond(const TParValue3& a, const TParValue3& b, Before before)
{
    const bool typedA = TParValue3::type_of(&a) != 0, typedB = TParValue3::type_of(&b) != 0;
    if (typedA != typedB)
        return typedB;
    if (!typedA)
        return false;
    const bool validA = TParValue3::is_valid(&a), validB = TParValue3::is_valid(&b);
    if (validA != validB)
        return validB;
    if (!validA)
        return false;
    // The XOR leaves the flags in which a and b differ. A difference in pvf_set_double alone leads
    // to the integer forms; if pvf_set_integer differs too, the values must agree in pvf_variant
    // and in quantity to be compared as doubles.
    const std::uint8_t d = a.flags ^ b.flags;
    if ((d & pvf_set_double) && !(d & pvf_set_integer))
        return before(TParValue3::as_uint64(&b), TParValue3::as_uint64(&a));
    if ((d & pvf_set_double) && (d & pvf_set_integer)) {
        if (d & pvf_variant)
            return false;
        if (QuantityOf(&a) != QuantityOf(&b))
            return false;
    }
    // With a strict comparison, equal numbers and NaN yield false, so a stays.
    return before(TParValue3::as_double(&b), TParValue3::as_double(&a));
}

} // namespace

const TParValue3& ParValueMin(const TParValue3& a, const TParValue3& b)
{
    return TakeSecond(a, b, [](auto x, auto y) { return x < y; }) ? b : a;
}

const TParValue3& ParValueMax(const TParValue3& a, const TParValue3& b)
{
    return TakeSecond(a, b, [](auto x, auto y) { return x > y; }) ? b : a;
}

std::int32_t ParValueClassCode(const TParValue3& value)
{
    // Tested first, so the integer flag wins over pvf_variant.
    if (value.flags & pvf_set_integer)
        return 2;
    if (value.flags & pvf_variant)
        return 3;
    return 1;
}

double RangeDeviation(double upper, double lower, double value)
{
    // Written as a negation so that a NaN limit also counts as an empty band. For the band 10..20,
    // 7 gives -3 and 25 gives 5.
    if (!(upper > lower))
        return 0;
    if (value < lower)
        return value - lower;
    if (value > upper)
        return value - upper;
    return 0;
}

bool StampLess(ParStamp stamp, const TParValue3& value)
{
    // The argument order is the one std::upper_bound uses: searched value first, element second.
    return stamp < value.stamp;
}

QString IOTypeName(std::uint8_t type)
{
    switch (type) {
    case 4: return QStringLiteral("Dig-in");
    case 5: return QStringLiteral("Dig-out");
    case 22: return QStringLiteral("PT1000");
    case 23: return QStringLiteral("Ohm");
    case 24: return QStringLiteral("mV input");
    case 25: return QStringLiteral("mA input");
    case 37: return QStringLiteral("PWM-out");
    default: return {};
    }
}
