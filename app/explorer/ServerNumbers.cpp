/*
 * Compares server key names by the number they hold, with or without the "LM" prefix.
 */
#include "app/explorer/ServerNumbers.h"

#include "platform/rtl/FloatFormat.h"

namespace {

constexpr int MaxNumberLength = 99;

bool HasMachinePrefix(const QString& name)
{
    return name.startsWith(QLatin1String("LM"));
}

bool NumberOf(const QString& name, std::int32_t& number)
{
    const QString digits = (HasMachinePrefix(name) ? name.mid(2) : name).left(MaxNumberLength);
    return rtl::TryStrToInt(digits, number);
}

} // namespace

int CompareServerNumbers(const QString& s1, const QString& s2)
{
    std::int32_t n1 = 0;
    std::int32_t n2 = 0;
    if (!NumberOf(s1, n1) || !NumberOf(s2, n2))
        return 0;
    // With equal numbers the prefix decides: "LM3" against "3" gives 1 - 0 = 1, so the plain name
    // comes first.
    if (n1 == n2)
        return int(HasMachinePrefix(s1)) - int(HasMachinePrefix(s2));
    // The sign of the difference, which cannot overflow.
    return n1 < n2 ? -1 : 1;
}
