#pragma once
#include "localdb/BaseRecordItem.h"

#include <QString>

#include <cstdint>

// The decimal prefixes: the character at position p stands for the power of ten p - 16; dots
// mark powers without a prefix, the space at 16 is "no prefix".
extern const QString UnitPrefixText;

// A unit of measurement: a value x stands for x * Factor + Bias in the system unit of its
// quantity. ID = UnitID.
class TDefUnit : public TBaseRecordItem {
public:
    TDefUnit();

    std::uint16_t FK_QuantityID = 0;
    std::uint16_t ImageID = 0;
    double Factor = 1.0;
    double Bias = 0.0;
    std::uint32_t Prefixes;
    QString Format;
    std::int32_t Type = 0;
    QString Unit;
    std::int32_t FK_TextID = 0;
    // 0 or 3: the unit text after the number, 2: before it, any other value: not shown.
    std::int32_t Position = 0;
    std::int32_t ScaleKind = 0;

    virtual QString GetUnitText() const { return Unit; }
    // Copies every column but FK_QuantityID (and the scale) into another unit.
    void AssignTo(rtl::TObject* destination) const override;
    bool NamesText(std::int32_t id) const override { return id != 0 && FK_TextID == id; }

    // The number with `format` (the unit's Format when empty) and the unit text, one blank apart.
    static QString ValueToText(const TDefUnit* unit, const QString& format, double value);
};

// A unit of the temperature quantity whose scale the user chooses; a relative one measures
// differences and keeps its Bias at 0.
class TUnitTemperature : public TDefUnit {
public:
    TUnitTemperature();

    bool Relative = false;

    // 1: kelvin, 2: degrees Fahrenheit, any other value: degrees Celsius.
    void SetTemperatureScale(std::int32_t kind);
};

// `value` from unit `from` into unit `to`: only between two existing, different units of one
// quantity, and not into a unit whose Factor is 0; `relative` leaves both biases out.
double ConvertUnitValue(const TDefUnit* from, const TDefUnit* to, bool relative, double value);

// The number of decimals of a format mask: the zeros after its last "." when only zeros follow.
std::int32_t CountFormatDecimals(const QString& format);
