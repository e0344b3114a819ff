#pragma once
#include "model/ParValue3.h"
#include "model/ParValueText.h"

#include <QString>
#include <cstdint>

class TDefParameter;

// One value bound to its parameter definition, for the editors and controls that show a value
// and let the user type a new one.
struct ParValueTextContext {
    bkv::parvalue::TParValue3 Value{}; // a copy of the caller's value
    std::int32_t Index = -1;           // kept for the caller
    std::int32_t ContentType = 0;      // of the definition's values; 0 without a definition
    double Factor = 1.0;
    std::uint16_t UnitID = 0;          // the value's quantity
    std::uint16_t EnumID = 0;
    const TDefParameter* Definition = nullptr; // not owned

    // Binds a copy of `value` to `definition` (may be null); returns the enumeration id.
    std::uint16_t Init(const bkv::parvalue::TParValue3& value, const TDefParameter* definition, std::int32_t index);
    // The value and unit texts in the definition's display format for the value's unit; both
    // empty without a definition.
    bkv::parvalue::ParValueParts FormatParts() const;
    // Replaces the value by one of the definition's content type made from x, then formats it.
    bkv::parvalue::ParValueParts SetAndFormat(double x);
    // The texts of a value-axis tick at x, the ticks `step` apart (both in the definition's unit):
    // as SetAndFormat gives them, but a number neither rounded to what the definition's type
    // holds nor shown with fewer decimals than the step takes, so that no two ticks read alike.
    bkv::parvalue::ParValueParts TickParts(double x, double step);
    // The value text alone, or value and unit.
    QString Text(bool valueOnly) const;
};
