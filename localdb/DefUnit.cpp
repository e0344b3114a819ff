/*
 * Holds the units' texts, scales and number formats and converts values between units of one
 * quantity. Factor and Bias lead from a unit into the system unit, and the temperature scales
 * below are written in that direction, with Celsius as the base.
 */
#include "localdb/DefUnit.h"

#include "foundation/ValueDisplayFormat.h"
#include "platform/rtl/FloatFormat.h"

const QString UnitPrefixText = QStringLiteral("..........\u00B5..mcd .hk..M..G..T...");

namespace {

std::uint32_t DefaultPrefixes()
{
    std::uint32_t prefixes = 0;
    // Only the blank at position 16 matches, so the result is 1 << 16: a new unit allows no
    // prefix.
    for (int position = 10; position <= 30; ++position)
        if (UnitPrefixText[position] == QLatin1Char(' '))
            prefixes |= 1u << position;
    return prefixes;
}

} // namespace

TDefUnit::TDefUnit() : Prefixes(DefaultPrefixes()) {}

void TDefUnit::AssignTo(rtl::TObject* destination) const
{
    TDefUnit* target = &AssignRecordBase(*this, destination);
    target->FK_TextID = FK_TextID;
    // The text is stored as GetUnitText returns it, so an override's text is what arrives.
    target->Unit = GetUnitText();
    target->Position = Position;
    target->Factor = Factor;
    target->Bias = Bias;
    target->ImageID = ImageID;
    target->Prefixes = Prefixes;
    target->Format = Format;
    target->Type = Type;
}

QString TDefUnit::ValueToText(const TDefUnit* unit, const QString& format, double value)
{
    const QString mask = !format.isEmpty() || !unit ? format : unit->Format;
    const QString text = rtl::FormatFloat(mask, value);
    if (!unit)
        return text;
    switch (unit->Position) {
    case 0:
    case 3:
        return text + QLatin1Char(' ') + unit->GetUnitText();
    case 2:
        return unit->GetUnitText() + QLatin1Char(' ') + text;
    default:
        return text;
    }
}

TUnitTemperature::TUnitTemperature()
{
    FK_QuantityID = 43;
    Factor = 1.0;
    Unit = QStringLiteral("\u00B0C");
    Format = QStringLiteral("0.0");
    Position = 3;
}

void TUnitTemperature::SetTemperatureScale(std::int32_t kind)
{
    ScaleKind = kind;
    switch (kind) {
    case 1:
        Unit = QStringLiteral("K");
        Factor = 1.0;
        Bias = -273.15;
        break;
    case 2:
        Unit = QStringLiteral("\u00B0F");
        // 212 degrees Fahrenheit give 212 * 5/9 - 160/9 = 100 degrees Celsius.
        Factor = 5.0 / 9.0;
        Bias = -160.0 / 9.0;
        break;
    default:
        Unit = QStringLiteral("\u00B0C");
        Factor = 1.0;
        Bias = 0.0;
        break;
    }
    // This has to follow the switch, which sets Bias in each case, and Relative must be set before
    // the call. A difference of 9 degrees Fahrenheit is then 5 degrees Celsius.
    if (Relative)
        Bias = 0.0;
}

double ConvertUnitValue(const TDefUnit* from, const TDefUnit* to, bool relative, double value)
{
    if (!from || !to || from == to || from->FK_QuantityID != to->FK_QuantityID)
        return value;
    return ConvertValue(relative, to->Bias, to->Factor, from->Bias, from->Factor, value);
}

// Counts back from the end: "0.00" gives 2, while "0.0#" gives 0 because it does not end in a
// zero.
std::int32_t CountFormatDecimals(const QString& format)
{
    if (format.isEmpty() || !format.contains(QLatin1Char('.')))
        return 0;
    std::int32_t zeros = 0;
    qsizetype i = format.size() - 1;
    while (i >= 0 && format[i] == QLatin1Char('0')) {
        ++zeros;
        --i;
    }
    return i >= 0 && format[i] == QLatin1Char('.') ? zeros : 0;
}
