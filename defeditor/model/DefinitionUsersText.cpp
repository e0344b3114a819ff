/*
 * Turns the remaining users of a unit or quantity into text that can be appended to a message,
 * leaving out each kind that has none, so no users at all gives an empty string.
 */
#include "defeditor/model/DefinitionUsersText.h"

#include "app/core/VuskCore.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionUsers.h"

#include <QStringList>

namespace {

constexpr std::int32_t UnitsLineText = 28793;
constexpr std::int32_t QuantitiesLineText = 28794;
constexpr std::int32_t ParametersLineText = 28795;

// The break comes first, so a line can follow any text directly: were the text "Used by %s", the
// names "1.Length" and "4.Width" would give "\nUsed by 1.Length, 4.Width".
QString Line(std::int32_t textId, const QString& what)
{
    return QLatin1Char('\n') + CoreText(textId).replace(QStringLiteral("%s"), what);
}

} // namespace

QString QuantityLabel(const TDefQuantity& quantity)
{
    return QString::number(quantity.ID) + QLatin1Char('.') + quantity.Name;
}

QString UsersLines(const TDefinitionUsers& users)
{
    QString lines;
    if (!users.Units.empty()) {
        QStringList names;
        for (const TDefUnit* unit : users.Units)
            names << unit->GetUnitText();
        lines += Line(UnitsLineText, names.join(QStringLiteral(", ")));
    }
    if (!users.Quantities.empty()) {
        QStringList names;
        for (const TDefQuantity* quantity : users.Quantities)
            names << QuantityLabel(*quantity);
        lines += Line(QuantitiesLineText, names.join(QStringLiteral(", ")));
    }
    if (users.Parameters != 0)
        lines += Line(ParametersLineText, QString::number(users.Parameters));
    return lines;
}
