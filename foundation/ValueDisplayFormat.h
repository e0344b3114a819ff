#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// How one parameter's values are shown in one unit: the conversion from the system unit to the
// view unit, the decimal prefixes the unit allows, the number mask and the unit text. Filled by the
// definitions database; the value text converts, picks a prefix, picks a mask and formats, in
// that order.
struct TValueDisplayFormat {
    static constexpr std::uint8_t FlagFactorsOnly = 0x02; // convert by factors, ignore the biases

    std::uint32_t Kind = 1;           // 1..4, see SetKind
    std::uint16_t UnitID = 0;
    std::uint16_t PrefixStep = 0;     // decades between neighbouring prefixes; 0 counts as 1
    std::uint32_t PrefixMask = 0;     // bit 16 + t allows the exponent t x step; bit 16 alone = none
    std::uint8_t Flags = 0;
    std::uint8_t UnitType = 0;
    std::uint8_t UnitPosition = 0;
    double SystemFactor = 1.0;
    double SystemBias = 0.0;
    double ViewFactor = 1.0;
    double ViewBias = 0.0;
    double ParameterFactor = 1.0;
    std::uint16_t EnumID = 0;
    std::vector<std::uint16_t> EnumFilter; // the enumeration selection; empty = every item
    QString FormatString;             // float mask from the definitions, may be empty
    QString UnitText;
    // For the labels of a value axis: the distance between its ticks in the view unit, whose
    // decimals every number shows at least, so that no two ticks read alike; 0 for a value.
    double LabelStep = 0;

    double ToView(double x) const;
    double FromView(double x) const;
    // The decimal exponent (a multiple of the prefix step) by which x is divided before it is
    // shown; 0 means no prefix.
    std::int32_t PrefixExponent(double x) const;
    bool HasPrefixes() const { return (PrefixMask & ~0x10000u) != 0; }
    bool HasPrefixesAndUnitText() const { return HasPrefixes() && !UnitText.isEmpty(); }
    bool HasPlainUnitPosition() const { return UnitPosition != 2 && UnitPosition != 3; }
    void SetKind(bool prefixStep, bool showUnit);
    // The number mask for FormatFloat.
    QString ChooseMask(double x) const;
    // x formatted with the mask chosen for it. With `exponent` given, x is first divided by the
    // decimal prefix chosen for it, whose exponent `exponent` receives.
    QString FormatNumber(double x, std::int32_t* exponent) const;
    std::int32_t FormatDecimals() const;
    void LimitFormatDecimals(std::int32_t n);

    // The letter of the decimal prefix of exponent e (-16..15); '.' when the exponent has none.
    static QChar PrefixLetter(std::int32_t e);
};

// Converts a value between any two units: value when toFactor is 0, else
// (factorsOnly ? fromFactor x value : fromBias + fromFactor x value - toBias) / toFactor.
double ConvertValue(bool factorsOnly, double toBias, double toFactor, double fromBias, double fromFactor, double value);
