#include "devices/fans/FanWords.h"

namespace fanwords {

QString FunctionName(int function)
{
    switch (function) {
    case 1: return QStringLiteral("Automatisch");
    case 2: return QStringLiteral("Handbediend");
    default: return QStringLiteral("Onbekend");
    }
}

QString TypeName(int type)
{
    switch (type) {
    case 0: return QStringLiteral("<Geen>");
    case 1: return QStringLiteral("Ebm Papst");
    case 2: return QStringLiteral("Ziehl Abegg");
    default: return QString();
    }
}

QString MakerName(int maker)
{
    return maker >= 0 && maker < TypeCount ? TypeName(maker) : QStringLiteral("Onbekend");
}

} // namespace fanwords
