/*
 * Builds the concrete handlers of all content types from the shared families and puts them into
 * the constant table that Handler::get reads. A setter brings its input into the payload form of
 * its type: a double, an integer or a packed word, with a NaN of that form for an invalid value
 * where the type has NaN codes. Readers, comparison and texts then work from that payload, and the
 * texts also use the display format. Handlers keep no state between calls, so a result depends
 * only on the arguments. An object's place in the table is its content type number.
 */
#include "foundation/DefinitionsServices.h"
#include "foundation/SpecialValueText.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ContentHandlerFamilies.h"

#include <cfloat>

namespace bkv::parvalue {

// The common ordering, giving -1, 0 or 1. Both payloads must belong to this handler's type. The
// 48- and 64-bit integers and the decimal words settle two valid values in their own override and
// come here only when at least one value is invalid. With NaN codes 3 and 7 the result is -1; a
// valid value against any invalid one gives 1.
int Handler::ContentHandler::compare(Payload a, Payload b) const
{
    const bool va = is_valid(a);
    const bool vb = is_valid(b);
    if (va && vb) {
        // A type with this bit needs a raw_bits override: the default returns 0 for every payload,
        // so all its valid values would compare equal. The decimal words carry the bit without raw
        // bits, which is why their family compares valid values itself.
        if (type_code() & tcb_raw_compare) {
            const std::uint64_t x = raw_bits(a), y = raw_bits(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // The valid values that arrive here are held as doubles or are words of at most 32 bits,
        // so the conversion to double loses nothing.
        const double x = as_double(a), y = as_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (va != vb)
        return va ? 1 : -1;
    // The codes are compared, not the payloads. In the 64-bit integer NaN form the largest word is
    // code 0, so comparing payloads would reverse the order.
    const std::uint32_t x = nan_code(a), y = nan_code(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace handlers {
namespace {

// Converting a double outside the int32 range is undefined behaviour in C++, so both ends are cut
// off first: 3e9 gives 2147483647.
std::int32_t SaturateInt32(double x)
{
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // leaves here with the minimum and never reaches the cast.
    if (!(x > -2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    if (!(x < 2147483647.0))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(x);
}

// --- 0 ------------------------------------------------------------------------------------------

class ContentHandler00_dummy final : public TypedHandler<0x1000000> {
public:
    int storage_kind() const override { return 0; }
    // All three setters leave the payload as it was. The inherited clear calls set_double, so it
    // changes nothing either.
    void set_double(Payload&, double) const override {}
    void set_uint64(Payload&, std::uint64_t) const override {}
    void set_int64(Payload&, std::int64_t) const override {}
    // Independent of the payload, like the other readers. Since is_valid keeps its default of true
    // and as_double gives 0, any two values of this type compare equal.
    bool is_zero(Payload) const override { return true; }
    double as_double(Payload) const override { return 0.0; }
    std::uint64_t as_uint64(Payload) const override { return 0; }
    std::int64_t as_int64(Payload) const override { return 0; }
};

// --- A, B: 8-, 16- and 32-bit integers ----------------------------------------------------------

using ContentHandler01_int8_std = ContentHandler_IntStd32<std::int8_t, 0x100E61>;
using ContentHandler02_int8_nan = ContentHandler_IntNan32<std::int8_t, 0x120E61>;
using ContentHandler03_uint8_std = ContentHandler_IntStd32<std::uint8_t, 0x100C61>;
using ContentHandler04_uint8_nan = ContentHandler_IntNan32<std::uint8_t, 0x120C61>;
using ContentHandler05_int16_std = ContentHandler_IntStd32<std::int16_t, 0x100E62>;
using ContentHandler06_int16_nan = ContentHandler_IntNan32<std::int16_t, 0x120E62>;
using ContentHandler07_uint16_std = ContentHandler_IntStd32<std::uint16_t, 0x100C62>;
using ContentHandler08_uint16_nan = ContentHandler_IntNan32<std::uint16_t, 0x120C62>;
using ContentHandler09_int32_std = ContentHandler_IntStd32<std::int32_t, 0x100E64>;
using ContentHandler10_int32_nan = ContentHandler_IntNan32<std::int32_t, 0x120E64>;
using ContentHandler11_uint32_std = ContentHandler_IntStd32<std::uint32_t, 0x100C64>;
using ContentHandler12_uint32_nan = ContentHandler_IntNan32<std::uint32_t, 0x120C64>;

// Temperatures: int16 with NaN codes, shown in the view unit without prefix.
template <std::uint32_t Code>
class TemperatureHandler final : public ContentHandler_IntNan32<std::int16_t, Code> {
public:
    // The unnamed last parameter is the caller's exponent pointer. It is not passed on, so a
    // caller that asks for an exponent finds its variable unchanged.
    void to_text(QString& out, Payload p, const TValueDisplayFormat& f, std::int32_t*) const override
    {
        out = f.FormatNumber(f.ToView(D(p)), nullptr);
    }
};
using ContentHandler26_temp_val16 = TemperatureHandler<0x168CA2>;
using ContentHandler27_temp_dif16 = TemperatureHandler<0x178CA2>;

// --- C: 48- and 64-bit integers -----------------------------------------------------------------

constexpr std::int64_t SInt48Min = -140737488355328;
// The family recognises a 48-bit type only by a Max below the maximum of its storage type, and
// that switches on the clamping of raw words. With NaN codes the top 35 numbers of the range are
// lost to them: the largest valid signed value is 140737488355292, and 140737488355293 is code 34.
constexpr std::int64_t SInt48Max = 140737488355327;
constexpr std::uint64_t UInt48Max = 281474976710655;
constexpr std::int64_t SInt64Min = std::numeric_limits<std::int64_t>::min();
// A double of 2^63 or more saturates to this limit. The type without NaN codes stores it as a
// number; the type with them finds it in the NaN range and stores code 0.
constexpr std::int64_t SInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t UInt64Max = std::numeric_limits<std::uint64_t>::max();

using ContentHandler13_sint48_std = ContentHandler_Int64Value<std::int64_t, SInt48Min, SInt48Max, false, 0xE68>;
using ContentHandler14_sint48_nan = ContentHandler_Int64Value<std::int64_t, SInt48Min, SInt48Max, true, 0x20E68>;
using ContentHandler15_uint48_std = ContentHandler_Int64Value<std::uint64_t, 0, UInt48Max, false, 0xC68>;
using ContentHandler16_uint48_nan = ContentHandler_Int64Value<std::uint64_t, 0, UInt48Max, true, 0x20C68>;
using ContentHandler17_sint64_std = ContentHandler_Int64Value<std::int64_t, SInt64Min, SInt64Max, false, 0xE70>;
using ContentHandler18_sint64_nan = ContentHandler_Int64Value<std::int64_t, SInt64Min, SInt64Max, true, 0x20E70>;
using ContentHandler19_uint64_std = ContentHandler_Int64Value<std::uint64_t, 0, UInt64Max, false, 0xC70>;
using ContentHandler20_uint64_nan = ContentHandler_Int64Value<std::uint64_t, 0, UInt64Max, true, 0x20C70>;

// --- D, E: float, double, variant ---------------------------------------------------------------

class ContentHandler21_float final : public ContentHandler_double_base_nan<0x20CA4> {
    // An ordinary float widened; a NaN or an infinity becomes the NaN double of the float's code
    // (so a double beyond the float range is code 0).
    static Payload FromFloatBits(std::uint32_t bits)
    {
        // Tested on the bits before widening. A plain conversion would leave an infinity infinite
        // and would usually move a NaN's payload to other bit positions, so the code could no
        // longer be read back as the same number.
        if (IsNaNFloatBits(bits))
            return P(MakeNaNDouble(NaNCodeOfFloat(bits)));
        // Widening is exact, so the payload shows the float's own rounding: the float nearest to
        // 0.1 is held as 0.10000000149011612.
        return P(static_cast<double>(std::bit_cast<float>(bits)));
    }

public:
    // Each numeric setter goes through the 32-bit float, so the payload never holds more precision
    // than a float has. The scaled setters keep their empty defaults in the float, double and
    // variant types: calling one leaves the payload unchanged.
    void set_double(Payload& p, double x) const override { p = FromFloatBits(DoubleToFloat(x)); }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = FromFloatBits(UInt64ToFloat(v)); }
    void set_int64(Payload& p, std::int64_t v) const override { p = FromFloatBits(Int64ToFloat(v)); }
    // The mask keeps the 22 bits that a quiet float NaN has below its quiet bit. Unlike the
    // integer types, a code above 34 is kept and not replaced by 0.
    void set_nan(Payload& p, std::uint32_t code) const override { p = P(MakeNaNDouble(code & 0x3FFFFF)); }
    // The same number serves as valid_max, because float NaN codes lie outside the numeric range
    // and take no values from its top as they do in the integer types.
    double max_value() const override { return 3.4028234663852886e38; }
    double min_value() const override { return -3.4028234663852886e38; }
    double valid_max() const override { return 3.4028234663852886e38; }
};

// The only type of the table whose set_double stores the bits of its argument untouched, so
// as_double returns exactly what was set. Codes given to set_nan are passed on without a mask or a
// limit.
class ContentHandler22_double final : public ContentHandler_double_base_nan<0x20CB0> {
public:
    void set_double(Payload& p, double x) const override { p = P(x); } // a NaN keeps its payload
    void set_uint64(Payload& p, std::uint64_t v) const override { p = P(UInt64ToDouble(v)); }
    void set_int64(Payload& p, std::int64_t v) const override { p = P(Int64ToDouble(v)); }
    void set_nan(Payload& p, std::uint32_t code) const override { p = P(MakeNaNDouble(code)); }
    double max_value() const override { return DBL_MAX; }
    double min_value() const override { return -DBL_MAX; }
    double valid_max() const override { return DBL_MAX; }
};

// The payload holds the decoded TVariant32 value; the record keeps the quantity in aux.
class ContentHandler23_variant final : public ContentHandler_double_base_nan<0x861124> {
public:
    // The number is encoded as a 32-bit variant word and decoded again, so the payload holds what
    // the word can express and not the full precision of x.
    void set_double(Payload& p, double x) const override { p = P(TVariant32::ValueOf(TVariant32::FromBits(x))); }
    void set_uint64(Payload& p, std::uint64_t v) const override
    {
        // Only the low 32 bits of v count. They are taken as a variant word, and the payload
        // receives the number decoded from it.
        TVariant32 w;
        w.Assign(static_cast<std::uint32_t>(v));
        p = P(TVariant32::ValueOf(w.Word));
    }
    void set_int64(Payload& p, std::int64_t v) const override { set_uint64(p, static_cast<std::uint64_t>(v)); }
    void set_nan(Payload& p, std::uint32_t code) const override
    {
        // Goes through the word as well, so the payload gets the same NaN that decoding such a
        // word gives.
        TVariant32 w;
        w.SetNaN(code);
        p = P(TVariant32::ValueOf(w.Word));
    }
    // All bits zero are the double 0.0, so the trip through the variant word that the inherited
    // clear would make is not needed.
    void clear(Payload& p) const override { p = 0; }
    double max_value() const override { return TVariant32::Highest; }
    double min_value() const override { return TVariant32::Lowest; }
    double valid_max() const override { return TVariant32::Highest; }
    std::uint32_t variant_word(Payload p, std::uint16_t quantity) const override
    {
        return TVariant32::Make(quantity, D(p));
    }
    // Without the quantity no complete variant word can be formed, so the result has kind None.
    // Callers that know the quantity use variant_typed_value.
    void typed_value(ParTypedValue& out, Payload) const override { out = {}; }
    void variant_typed_value(ParTypedValue& out, Payload p, std::uint16_t quantity) const override
    {
        out = ParTypedValue::FromVariantWord(variant_word(p, quantity));
    }
    void to_text(QString& out, Payload p, const TValueDisplayFormat& f, std::int32_t* exponent) const override
    {
        const double value = D(p);
        // A quantity-59 value shown in a unit of type 1 or 2 is a yes/no state.
        if (f.UnitID == 59 && (f.UnitType == 1 || f.UnitType == 2)) {
            // The 0.1 absorbs small errors from scaling: 0.95 becomes 1.05 and reads as item 1,
            // while 0.5 becomes 0.6 and reads as item 0. The exponent is not written on this path.
            out = EnumTextByName(QStringLiteral("PE_BOOL_T"), SaturateInt32(std::floor(value + 0.1)));
            return;
        }
        // The caller's exponent pointer is handed on here, unlike for temperatures.
        out = f.FormatNumber(f.ToView(value), exponent);
    }
};

// --- F: decimal words ---------------------------------------------------------------------------

using ContentHandler24_scaled16 = SetterDoubleScaled_Bitvalue<TScaled16, 0x5A0CA2>;
using ContentHandler25_scaled32 = SetterDoubleScaled_Bitvalue<TScaled32, 0x5A0CA4>;

// --- G: times, dates, durations, enumerations, colours ------------------------------------------

class ContentHandler28_time16 final : public SetterUInt64Nan_Value<std::uint16_t, 2359, 0x2E4C42> {
public:
    // With the clamp at 2359, set_double turns 2400 into 2359 and no finite number can reach the
    // NaN range. A raw integer from 65501 to 65535 still becomes a NaN code through set_uint64.
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        // Word gives 65535 for a payload above the 16-bit range, such as a stored NaN, instead of
        // cutting it to its low bits.
        out = Time16Text(Word(p));
    }
};

// The clamp is the full word, so numbers can land in the NaN range: 65510 becomes code 25. An
// oversized input depends on the setter: set_double clamps 70000 to 65535, which is code 0, while
// set_uint64 stores the valid value 0.
class ContentHandler29_date16 final : public SetterUInt64Nan_Value<std::uint16_t, 65535, 0x262C42> {
public:
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = Date16Text(Word(p));
    }
};

// Seconds and minutes of the same width differ only in the unit passed to the text and share one
// type code. A type code therefore does not identify a content type.
template <typename T, DurationUnit Unit, std::uint32_t Code>
class DurationHandler final : public SetterUInt64Nan_Value<T, std::numeric_limits<T>::max(), Code> {
public:
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        // The qualification by this is required: Word belongs to a base class that depends on the
        // template parameters, where an unqualified name is not looked up.
        out = DurationText(this->Word(p), Unit);
    }
};
using ContentHandler30_dtime_sec16 = DurationHandler<std::uint16_t, DurationUnit::Seconds, 0x274462>;
using ContentHandler31_dtime_sec32 = DurationHandler<std::uint32_t, DurationUnit::Seconds, 0x274464>;
using ContentHandler32_dtime_min16 = DurationHandler<std::uint16_t, DurationUnit::Minutes, 0x274462>;
using ContentHandler33_dtime_min32 = DurationHandler<std::uint32_t, DurationUnit::Minutes, 0x274464>;

class ContentHandler44_enum final : public SetterUInt64Nan_Bitvalue<TEnum16, 0x660502> {
public:
    // The family does not define a range, so the limits are given here; the 35 words above 65500
    // are the NaN codes. The minimum stays at the default of 0.
    double max_value() const override { return 65535.0; }
    double valid_max() const override { return 65500.0; }
    // For an invalid value the low 16 bits are its 16-bit NaN pattern: code 2 gives 65533. Callers
    // that need a real item check is_valid first.
    std::uint16_t enum_item(Payload p) const override { return static_cast<std::uint16_t>(p); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat& f, std::int32_t*) const override
    {
        // The payload holds only the item number. The enumeration it belongs to comes from the
        // display format, which must carry the matching EnumID.
        out = EnumItemText(f.EnumID, enum_item(p));
    }
};

class ContentHandler46_color16 final : public SetterUInt64Nan_Bitvalue<TColor16, 0x460502> {
public:
    // As with enumeration items, an invalid value yields its 16-bit NaN pattern and not a colour.
    std::uint16_t color_word(Payload p) const override { return static_cast<std::uint16_t>(p); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = Color16Text(color_word(p));
    }
};

// --- H: bit-packed words ------------------------------------------------------------------------

class ContentHandler34_io16 final : public SetterUInt64Std_Bitvalue<TIO16, true, false, 0x440D02> {
public:
    // Only this type, the 32-bit I/O word and the CAN address provide an io_word; every other
    // handler returns the default 0.
    std::uint32_t io_word(Payload p) const override { return TIO16::IOWord(static_cast<std::uint16_t>(p)); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = IO16Text(static_cast<std::uint16_t>(p));
    }
};

class ContentHandler35_io32 final : public SetterUInt64Std_Bitvalue<TIO32, true, true, 0x440D04> {
public:
    std::uint32_t io_word(Payload p) const override { return TIO32::IOWord(static_cast<std::uint32_t>(p)); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = IO32Text(static_cast<std::uint32_t>(p));
    }
};

// Segment functions, plain references and local references share the TRefLocal32 layout.
template <std::uint32_t Code>
class RefLocal32Handler : public SetterUInt64Std_Bitvalue<TRefLocal32, false, false, Code> {
public:
    TRefDescriptor reference_descriptor(Payload p) const override
    {
        return TRefLocal32::Descriptor(static_cast<std::uint32_t>(p));
    }
    // The two unnamed parameters are the address bytes. They are dropped here, and only the remote
    // reference type keeps them.
    void set_reference_parts(Payload& p, std::uint8_t fourth, std::uint8_t third, std::uint16_t n, std::uint8_t,
                             std::uint8_t) const override
    {
        p = TRefLocal32::Make(fourth, third, n);
    }
};

class ContentHandler36_segm_func final : public RefLocal32Handler<0x440D02> {
public:
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        // The shared 32-bit layout allows payloads above 65535. A plain cast would turn 65541 into
        // 5 and show the text of another number, so the saturating helper is used.
        out = SegmentFunctionText(packed_detail::Saturate16(p));
    }
};

class ContentHandler37_canaddress final : public SetterUInt64Std_Bitvalue<TCanAddress16, true, true, 0x440D02> {
public:
    std::uint32_t io_word(Payload p) const override { return TCanAddress16::IOWord(static_cast<std::uint16_t>(p)); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = CanAddressText(static_cast<std::uint16_t>(p));
    }
};

// A bare parameter number: the parts are not kept.
class ContentHandler38_reference final : public RefLocal32Handler<0x440D02> {
public:
    // The only override of set_reference in the table; on any other type the call has no effect.
    void set_reference(Payload& p, std::uint16_t n) const override { p = n; }
    // Without this override the base class would pack the two upper parts into the word, and
    // references to the same number could compare as different, because this type is compared by
    // raw bits.
    void set_reference_parts(Payload& p, std::uint8_t, std::uint8_t, std::uint16_t n, std::uint8_t,
                             std::uint8_t) const override
    {
        set_reference(p, n);
    }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = RefLocalText(static_cast<std::uint32_t>(p), false);
    }
};

class ContentHandler39_ref_local final : public RefLocal32Handler<0x440D04> {
public:
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = RefLocalText(static_cast<std::uint32_t>(p), true);
    }
};

// Puts the two address bytes together, high byte first: low 0x34 and high 0x12 give 0x1234.
std::uint16_t AddressOf(std::uint8_t low, std::uint8_t high) { return static_cast<std::uint16_t>(high << 8 | low); }

class ContentHandler40_ref_remote final : public SetterUInt64Std_Bitvalue<TRefRemote48, true, true, 0x440908> {
public:
    TRefDescriptor reference_descriptor(Payload p) const override { return TRefRemote48::Descriptor(p); }
    void set_reference_parts(Payload& p, std::uint8_t fourth, std::uint8_t third, std::uint16_t n, std::uint8_t low,
                             std::uint8_t high) const override
    {
        // Built in two layers: first the same 32-bit word a local reference uses, then the address
        // added to it.
        p = TRefRemote48::Make(TRefLocal32::Make(fourth, third, n), AddressOf(low, high));
    }
    // A local reference reads as its 32-bit word, a remote one as the 48-bit word.
    void typed_value(ParTypedValue& out, Payload p) const override
    {
        // The kind differs by branch, Double for a local reference and Int64 for a remote one. A
        // reader must test the kind before it interprets the value bits.
        if (TRefRemote48::Address(p) == TCanAddress16::NoAddress)
            out = ParTypedValue::FromDouble(TRefRemote48::Ref(p));
        else
            out = ParTypedValue::FromInt64(p);
    }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = RefRemoteText(TRefRemote48::Ref(p), TRefRemote48::Address(p));
    }
};

class ContentHandler41_link_local final : public SetterUInt64Std_Bitvalue<TLinkLocal48, false, false, 0x440908> {
public:
    TRefDescriptor reference_descriptor(Payload p) const override { return TLinkLocal48::Descriptor(p); }
    void set_link_parts(Payload& p, std::uint8_t fourth, std::uint8_t third, std::uint16_t source,
                        std::uint16_t target, std::uint8_t, std::uint8_t) const override
    {
        // Make takes the target first, although this method receives the source first. The third
        // and fourth parts belong to the source and are packed into its reference word.
        p = TLinkLocal48::Make(target, TRefLocal32::Make(fourth, third, source));
    }
    void typed_value(ParTypedValue& out, Payload p) const override { out = ParTypedValue::FromInt64(p); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = LinkLocalText(TLinkLocal48::Target(p), TLinkLocal48::Source(p));
    }
};

class ContentHandler42_link_remote final : public SetterUInt64Std_Bitvalue<TLinkRemote64, true, true, 0x440910> {
public:
    TRefDescriptor reference_descriptor(Payload p) const override { return TLinkRemote64::Descriptor(p); }
    void set_link_parts(Payload& p, std::uint8_t fourth, std::uint8_t third, std::uint16_t source,
                        std::uint16_t target, std::uint8_t low, std::uint8_t high) const override
    {
        // The link is packed exactly as for a local link and the address is then added around it,
        // so both types must agree on the order of target and source.
        p = TLinkRemote64::Make(TLinkLocal48::Make(target, TRefLocal32::Make(fourth, third, source)),
                                AddressOf(low, high));
    }
    // Handed out as an integer because a double keeps only 53 bits exactly; the family's default
    // would round the low bits of a large 64-bit link.
    void typed_value(ParTypedValue& out, Payload p) const override { out = ParTypedValue::FromInt64(p); }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = LinkRemoteText(TLinkRemote64::Link(p), TLinkRemote64::Address(p));
    }
};

class ContentHandler43_binary final : public SetterUInt64Std_Bitvalue<TBinary16, false, false, 0x640502> {
public:
    std::uint16_t binary_bits(Payload p) const override { return static_cast<std::uint16_t>(p); }
    std::int32_t text_line_count(Payload p, const TValueDisplayFormat& f) const override
    {
        // Count and text are asked with the same definition, bits and filter, so that they
        // describe the same lines. Change both calls together. This is the only type whose line
        // count can differ from 1.
        return BinaryBitsCount(f.EnumID, binary_bits(p), f.EnumFilter);
    }
    void to_text(QString& out, Payload p, const TValueDisplayFormat& f, std::int32_t*) const override
    {
        out = BinaryBitsText(f.EnumID, binary_bits(p), f.EnumFilter);
    }
};

class ContentHandler45_link_parnum final : public SetterUInt64Std_Bitvalue<TLinkParNum16, false, false, 0x440D02> {
public:
    TRefDescriptor reference_descriptor(Payload p) const override
    {
        return TLinkParNum16::Descriptor(static_cast<std::uint16_t>(p));
    }
    void set_link_parts(Payload& p, std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t target, std::uint8_t,
                        std::uint8_t) const override
    {
        // Only the target number is kept. The source, its parts and the address are dropped, so
        // links from different sources to one target compare as equal.
        p = target;
    }
    void to_text(QString& out, Payload p, const TValueDisplayFormat&, std::int32_t*) const override
    {
        out = LinkParNumText(static_cast<std::uint16_t>(p));
    }
};

// --- the registry ---------------------------------------------------------------------------------
// Handlers hold no state: constant objects, complete before any code runs.

constinit const ContentHandler00_dummy h00;
// The keyword constinit makes the build fail if an object would need code to run at start-up, for
// example after a member with a run-time initial value is added to a handler.
constinit const ContentHandler01_int8_std h01;
constinit const ContentHandler02_int8_nan h02;
constinit const ContentHandler03_uint8_std h03;
constinit const ContentHandler04_uint8_nan h04;
constinit const ContentHandler05_int16_std h05;
constinit const ContentHandler06_int16_nan h06;
constinit const ContentHandler07_uint16_std h07;
constinit const ContentHandler08_uint16_nan h08;
constinit const ContentHandler09_int32_std h09;
constinit const ContentHandler10_int32_nan h10;
constinit const ContentHandler11_uint32_std h11;
constinit const ContentHandler12_uint32_nan h12;
constinit const ContentHandler13_sint48_std h13;
constinit const ContentHandler14_sint48_nan h14;
constinit const ContentHandler15_uint48_std h15;
constinit const ContentHandler16_uint48_nan h16;
constinit const ContentHandler17_sint64_std h17;
constinit const ContentHandler18_sint64_nan h18;
constinit const ContentHandler19_uint64_std h19;
constinit const ContentHandler20_uint64_nan h20;
constinit const ContentHandler21_float h21;
constinit const ContentHandler22_double h22;
constinit const ContentHandler23_variant h23;
constinit const ContentHandler24_scaled16 h24;
constinit const ContentHandler25_scaled32 h25;
constinit const ContentHandler26_temp_val16 h26;
constinit const ContentHandler27_temp_dif16 h27;
constinit const ContentHandler28_time16 h28;
constinit const ContentHandler29_date16 h29;
constinit const ContentHandler30_dtime_sec16 h30;
constinit const ContentHandler31_dtime_sec32 h31;
constinit const ContentHandler32_dtime_min16 h32;
constinit const ContentHandler33_dtime_min32 h33;
constinit const ContentHandler34_io16 h34;
constinit const ContentHandler35_io32 h35;
constinit const ContentHandler36_segm_func h36;
constinit const ContentHandler37_canaddress h37;
constinit const ContentHandler38_reference h38;
constinit const ContentHandler39_ref_local h39;
constinit const ContentHandler40_ref_remote h40;
constinit const ContentHandler41_link_local h41;
constinit const ContentHandler42_link_remote h42;
constinit const ContentHandler43_binary h43;
constinit const ContentHandler44_enum h44;
constinit const ContentHandler45_link_parnum h45;
constinit const ContentHandler46_color16 h46;
// Two further parameter kinds, served as unsigned 16-bit values.
constinit const ContentHandler07_uint16_std h47;
// Uses the class of type 07, so the whole range 0 to 65535 is valid and 65535 is a number, not a
// NaN code.
constinit const ContentHandler07_uint16_std h48;

} // namespace
} // namespace handlers

using namespace handlers;

// The position is the content type number: get(17) returns h17, the signed 64-bit type. All
// entries have the same pointer type, so the compiler does not notice two swapped ones. If
// ContentTypeCount grows without a new entry here, the last places are null and get would
// dereference them; too many entries do not compile.
constinit const Handler::ContentHandler* const Handler::handlers[ContentTypeCount] = {
    &h00, &h01, &h02, &h03, &h04, &h05, &h06, &h07, &h08, &h09, &h10, &h11, &h12, &h13, &h14, &h15, &h16,
    &h17, &h18, &h19, &h20, &h21, &h22, &h23, &h24, &h25, &h26, &h27, &h28, &h29, &h30, &h31, &h32, &h33,
    &h34, &h35, &h36, &h37, &h38, &h39, &h40, &h41, &h42, &h43, &h44, &h45, &h46, &h47, &h48,
};

} // namespace bkv::parvalue
