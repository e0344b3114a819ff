#include "foundation/IOKindNames.h"

QString GetIOKindName(std::uint8_t kind)
{
    switch (kind) {
    case 4: return QStringLiteral("Dig-in");
    case 5: return QStringLiteral("Dig-out");
    case 22: return QStringLiteral("PT1000");
    case 23: return QStringLiteral("Ohm");
    case 24: return QStringLiteral("mV input");
    case 25: return QStringLiteral("mA input");
    case 37: return QStringLiteral("PWM-out");
    default: return QString();
    }
}
