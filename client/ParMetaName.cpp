/*
 * Builds metadata property names from a kind, a level number and an optional index; an unlisted
 * kind adds no word, so (3, 20, 0) gives Par20.
 */
#include "client/ParMetaName.h"

QString MakeParMetaName(int kind, std::uint16_t number, std::uint16_t index)
{
    QString name = QStringLiteral("Par");
    if (kind == ParMetaMin)
        name += QStringLiteral("Min");
    else if (kind == ParMetaMax)
        name += QStringLiteral("Max");
    else if (kind == ParMetaViewUnit)
        name += QStringLiteral("ViewUnit");
    name += QString::number(number);
    if (index != 0)
        name += QLatin1Char('Q') + QString::number(index);
    return name;
}
