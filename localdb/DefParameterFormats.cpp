// How a parameter definition shows its values and lays out its raw register words.

#include "localdb/DefParameter.h"

#include "foundation/DecimalWords.h"
#include "foundation/NaNCodes.h"
#include "foundation/RawValueFormat.h"
#include "foundation/TimeUtils.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "model/ParValue3.h"
#include "platform/rtl/Exceptions.h"

#include <bit>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// A stored factor of 0 counts as 1.0, so a record without a factor neither divides by zero nor
// turns its values into 0. Negative factors pass through unchanged.
double NonZero(double factor)
{
    return factor == 0.0 ? 1.0 : factor;
}

// The unit's text, type, position and prefixes into the display record.
void CopyUnitLook(const TDefUnit& unit, TValueDisplayFormat& format)
{
    format.UnitText = unit.GetUnitText();
    format.UnitType = static_cast<std::uint8_t>(unit.Type);
    format.UnitPosition = static_cast<std::uint8_t>(unit.Position);
    format.PrefixMask = unit.Prefixes;
}

// Both factors go through NonZero while the biases are taken as stored. With the same unit on both
// sides the two conversions cancel out, which is what class 0 relies on when it has no view unit.
void CopyConversion(const TDefUnit& system, const TDefUnit& view, TValueDisplayFormat& format)
{
    format.SystemFactor = NonZero(system.Factor);
    format.SystemBias = system.Bias;
    format.ViewFactor = NonZero(view.Factor);
    format.ViewBias = view.Bias;
}

// Whether a unit's text is shown: it has its own format, or a text placed before or after.
bool ShowsUnit(const TDefUnit& unit)
{
    return !unit.Format.isEmpty() ||
           (!unit.GetUnitText().isEmpty() && (unit.Position == 2 || unit.Position == 3));
}

// A relative temperature unit sets the factors-only flag and an absolute one clears it; for a unit
// of another type the flag stays as the caller left it.
void TakeTemperatureFlag(const TDefUnit& unit, TValueDisplayFormat& format)
{
    if (const auto* temperature = dynamic_cast<const TUnitTemperature*>(&unit)) {
        if (temperature->Relative)
            format.Flags |= TValueDisplayFormat::FlagFactorsOnly;
        else
            format.Flags &= static_cast<std::uint8_t>(~TValueDisplayFormat::FlagFactorsOnly);
    }
}

} // namespace

// The record is reset first, so nothing the caller stored in it survives. The type class then
// decides: the classes listed in the first switch return early without a unit, class 7 and those
// above 17 stop once the quantity is known, and the rest split into class 0, the temperatures (5
// and 10) and, at the end, variants (17).
void TDefParameter::GetDisplayFormatForUnit(std::uint16_t quantityID, TValueDisplayFormat& format) const
{
    format = TValueDisplayFormat();
    format.Kind = 0;
    if (!Typed) {
        format.SetKind(false, false);
        return;
    }
    format.ParameterFactor = NonZero(Factor);
    const std::uint16_t typeClass = TypeClass();
    switch (typeClass) {
    case 2:
    case 6:
    case 8:
        format.EnumID = static_cast<std::uint16_t>(FK_EnumID);
        format.EnumFilter = EnumSelection;
        format.SetKind(false, false);
        return;
    case 1:
    case 3:
    case 4:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
        format.SetKind(false, false);
        return;
    case 15:
    case 16:
        format.Flags = TValueDisplayFormat::FlagFactorsOnly;
        format.SetKind(false, false);
        return;
    // Class 10 is a relative temperature, so it gets the factors-only flag but, unlike 15 and 16,
    // goes on to the unit selection below.
    case 10:
        format.Flags = TValueDisplayFormat::FlagFactorsOnly;
        break;
    default:
        break;
    }

    // Class 0 ignores the quantity passed in and uses that of its system unit. The other classes
    // take the argument, then the system unit's quantity, then the linked Quantity. For example, a
    // variant called with 0, having no system unit and a Quantity with ID 39, ends with q = 39.
    const std::uint16_t unitQuantity = SystemUnit ? SystemUnit->FK_QuantityID : 0;
    std::uint16_t q = quantityID;
    if (typeClass == 0)
        q = unitQuantity;
    else if (q == 0)
        q = unitQuantity != 0 ? unitQuantity : (Quantity ? static_cast<std::uint16_t>(Quantity->ID) : 0);
    // The field receives the quantity number q, not the ID of a unit record.
    format.UnitID = q;
    if (typeClass == 7 || typeClass > VariantClass)
        return;

    TDefUnit* view = GetViewUnit();
    if (typeClass == 0) {
        // Size codes 4 and 5 are the ones ValueToRaw writes as whole 64-bit integers, so they show
        // grouped digits without decimals and without a unit.
        if (SizeCode() == 4 || SizeCode() == 5) {
            format.FormatString = QStringLiteral("#,##0");
            format.SetKind(false, false);
            return;
        }
        if (!SystemUnit) {
            format.SetKind(false, false);
            return;
        }
        // Without a view unit the system unit is shown. SystemUnit is known to be set here, so the
        // reference is valid in both cases.
        const TDefUnit& shown = view ? *view : *SystemUnit;
        CopyUnitLook(shown, format);
        CopyConversion(*SystemUnit, shown, format);
        bool first = false;
        bool second = false;
        if (shown.FK_QuantityID != 0 && shown.Prefixes != 0) {
            if (const TDefQuantity* quantity = FindQuantity(shown.FK_QuantityID)) {
                format.PrefixStep = quantity->Dimension;
                first = second = true;
            } else {
                second = ShowsUnit(shown);
            }
        }
        // The parameter's own format wins over the one of the shown unit.
        format.FormatString = !Format.isEmpty() ? Format : shown.Format;
        format.SetKind(first, second);
        return;
    }

    const TDefQuantity* quantity = FindQuantity(q);
    if (typeClass == 5 || typeClass == 10) {
        // The view unit counts only if it belongs to quantity q. Otherwise the quantity's own view
        // unit is taken, and with no loaded quantity there is none, so the code below has to test
        // for null.
        TDefUnit* shown = view && view->FK_QuantityID == q ? view : (quantity ? QuantityViewUnit(*quantity, false) : nullptr);
        bool first = false;
        if (shown && shown->FK_QuantityID == q) {
            CopyUnitLook(*shown, format);
        } else if (shown && quantity && quantity->FK_UnitID != 0) {
            // This branch is reached when the quantity's view unit carries another quantity
            // number, as a fallback unit may. The quantity's Dimension then supplies the prefix
            // step.
            format.PrefixStep = quantity->Dimension;
            CopyUnitLook(*shown, format);
            first = true;
        }
        if (SystemUnit && view)
            CopyConversion(*SystemUnit, *view, format);
        const bool second = shown && (first || ShowsUnit(*shown));
        // Temperatures show one decimal, whatever format the parameter or the unit holds.
        format.FormatString = QStringLiteral("0.0");
        format.SetKind(first, second);
        return;
    }

    // Variants show in the unit of their quantity; their own format is not used.
    TDefUnit* shown = view ? view : SystemUnit;
    if (quantity && quantity->FK_UnitID != 0) {
        // The system unit is looked up directly and not through FindUnit: an unknown ID must give
        // null and leave the conversion at its defaults, not convert by way of the fallback unit.
        const auto* system = static_cast<TDefUnit*>(SysDB->Units->FindByID(quantity->FK_UnitID));
        // A unit of another quantity would scale the value wrongly, so the view unit of the
        // variant's own quantity replaces it.
        if (!shown || shown->FK_QuantityID != q)
            shown = QuantityViewUnit(*quantity, IsRelTemperature());
        format.PrefixStep = quantity->Dimension;
        if (system && shown->Factor != 0.0)
            CopyConversion(*system, *shown, format);
        // Among variants with a known system unit, only temperatures bring a format of their own;
        // the others keep the record's default format.
        if (dynamic_cast<const TUnitTemperature*>(shown)) {
            TakeTemperatureFlag(*shown, format);
            format.FormatString = shown->Format;
        }
        CopyUnitLook(*shown, format);
        format.SetKind(true, true);
        return;
    }
    if (!shown) {
        format.SetKind(false, false);
        return;
    }
    // Here the quantity is not loaded or names no system unit, so there is nothing to convert
    // against: only the look and format of the unit are taken.
    TakeTemperatureFlag(*shown, format);
    CopyUnitLook(*shown, format);
    if (!shown->Format.isEmpty())
        format.FormatString = shown->Format;
    format.SetKind(false, ShowsUnit(*shown));
}

void TDefParameter::GetViewDisplayFormat(TValueDisplayFormat& format) const
{
    GetDisplayFormatForUnit(ResolveUnitID(0), format);
}

void TDefParameter::GetDefaultDisplayFormat(TRawValueFormat& format) const
{
    format = TRawValueFormat();
    if (!Typed)
        return;
    format.ValueClass = TypeClass();
    format.WidthCode = SizeCode();
    format.Mask = Mask;
    format.Factor = NonZero(Factor);
    // Typedef packs bit 0 = signed, bits 1 to 3 = width code, bit 4 = NaN codes and the high byte
    // = type class. For example, 0x0A11 is class 10, 16 bits wide, signed, with NaN codes.
    format.Signed = (Typedef & 1) != 0;
    format.HasNaNCodes = (Typedef & 0x10) != 0;
    // The top 35 words of a width are NaN codes 0 to 34: 65535 - 34 = 65501 and 32767 - 34 =
    // 32733. RawToValue tests against the same limits, so they must change together.
    if (format.WidthCode == 0)
        format.NaNLimit = format.Signed ? 32733.0 : 65501.0;
    else if (format.WidthCode == 1)
        format.NaNLimit = format.Signed ? 2147483613.0 : 4294967261.0;
}

// Counterpart of RawToValue: an invalid value becomes a NaN word, a 64-bit integer goes out as it
// is, and other values are divided by the factor, rounded where the width is an integer, and
// packed by width.
std::uint64_t TDefParameter::ValueToRaw(const TParValue3& value) const
{
    const std::uint16_t typeClass = TypeClass();
    const std::uint16_t size = SizeCode();
    const bool isSigned = (Typedef & 1) != 0;
    if (!TParValue3::is_valid(&value) && typeClass != VariantClass) {
        // NaN codes count down from the highest word: code 2 in an unsigned 16-bit parameter gives
        // 65533, which RawToValue turns back into 65535 - 65533 = 2.
        const std::uint32_t code = TParValue3::nan_code(&value);
        if (size == 1)
            return (isSigned ? 0x7FFFFFFFu : 0xFFFFFFFFu) - code;
        if (size == 0)
            return (isSigned ? 0x7FFFu : 0xFFFFu) - code;
    }
    if (size == 4 || size == 5)
        return (value.flags & bkv::parvalue::pvf_set_integer) ? static_cast<std::uint64_t>(TParValue3::as_int64(&value))
                                                               : 0;
    double x = 0.0;
    if (value.flags & (bkv::parvalue::pvf_set_double | bkv::parvalue::pvf_variant)) {
        // A stored factor of 0 means 1.0 here as in the display and raw-format records: dividing
        // by it would send an undefined word to the device.
        const bool scaled = typeClass == 0 || typeClass == 5 || typeClass == 10;
        x = TParValue3::as_double(&value) / (scaled ? NonZero(Factor) : 1.0);
    }
    // The division can miss a whole number by a tiny amount, so the result is rounded and not cut
    // off. With factor 0.01, 21.5 becomes word 2150.
    const std::int64_t r = RoundHalfAway(x);
    switch (size) {
    case 0:
        // The cast keeps the two's complement bits, so -5 becomes 0xFFFB before it is placed in
        // the mask's field.
        return MaskFieldPut(static_cast<std::uint32_t>(r) & 0xFFFF, Mask);
    case 2:
        return MaskFieldPut(static_cast<std::uint32_t>(r) & 0xFF, Mask);
    case 1: {
        if (typeClass != VariantClass)
            return static_cast<std::uint32_t>(r);
        // A variant word carries its quantity next to the number; 0 is stored when the value names
        // none or has content type 43 or 44.
        const bool quantityKnown = (value.flags & bkv::parvalue::pvf_aux) && value.content_type != 43 &&
                                   value.content_type != 44;
        return TVariant32::Make(quantityKnown ? value.aux : 0, static_cast<double>(r));
    }
    case 3:
        // Floats take the unrounded x, so fractions survive.
        return std::bit_cast<std::uint32_t>(static_cast<float>(x));
    case 6:
        return static_cast<std::uint64_t>(std::isfinite(x) ? static_cast<std::int64_t>(std::trunc(x)) : 0);
    default:
        throw rtl::Exception("Incomplete type handling in <ValueToRaw(crt)>");
    }
}

// The NaN test comes before the variant and number branches, so a code is neither decoded as a
// variant nor scaled by the factor.
void TDefParameter::RawToValue(std::uint64_t raw, TRawResult& result) const
{
    const std::uint16_t typeClass = TypeClass();
    const std::uint16_t size = SizeCode();
    const bool isSigned = (Typedef & 1) != 0;
    const bool hasNaN = (Typedef & 0x10) != 0;
    const double factor = GetFactor();
    auto variant = [&] {
        // The whole raw word is decoded, not the masked field.
        const TVariantValue decoded = TVariant32::DecodeWord(static_cast<std::uint32_t>(raw));
        result.Kind = decoded.quantity;
        result.Value = decoded.value;
    };
    auto number = [&](double v) {
        result.Kind = -1;
        result.Value = v * factor;
    };
    auto nan = [&](std::uint32_t code) {
        result.Kind = -2;
        result.Value = MakeNaNDouble(code);
    };
    switch (size) {
    case 0: {
        // The field is extracted first, because the NaN limits and the sign apply to it and not to
        // the whole register. Word 0xFFFF is NaN code 0 when unsigned, but -1 when signed.
        const std::uint16_t field = MaskFieldGet16(Mask, static_cast<std::uint16_t>(raw));
        if (hasNaN && !isSigned && field >= 65501)
            return nan(65535u - field);
        if (hasNaN && isSigned && static_cast<std::int16_t>(field) >= 32733)
            return nan(static_cast<std::uint32_t>(32767 - static_cast<std::int16_t>(field)));
        if (typeClass == VariantClass)
            return variant();
        return number(isSigned ? static_cast<std::int16_t>(field) : field);
    }
    case 1: {
        const std::uint32_t field = MaskFieldGet32(Mask, static_cast<std::uint32_t>(raw));
        if (hasNaN && !isSigned && field >= 4294967261u)
            return nan(4294967295u - field);
        if (hasNaN && isSigned && static_cast<std::int32_t>(field) >= 2147483613)
            return nan(static_cast<std::uint32_t>(2147483647 - static_cast<std::int32_t>(field)));
        if (typeClass == VariantClass)
            return variant();
        return number(isSigned ? static_cast<std::int32_t>(field) : field);
    }
    case 2: {
        const auto low = static_cast<std::uint8_t>(MaskFieldGet16(Mask, static_cast<std::uint16_t>(raw)));
        if (typeClass == VariantClass)
            return variant();
        // Eight-bit fields have no NaN codes: 0xFF reads as -1 or 255.
        return number(isSigned ? static_cast<std::int8_t>(low) : low);
    }
    case 3:
        if (typeClass == VariantClass)
            return variant();
        return number(std::bit_cast<float>(static_cast<std::uint32_t>(raw)));
    case 6:
        if (typeClass == VariantClass)
            return variant();
        return number(std::bit_cast<double>(raw));
    default: // 4, 5, 7
        result.Kind = -3;
        result.Value = 0.0;
        return;
    }
}
