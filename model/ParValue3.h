#pragma once
#include "foundation/PackedWords.h"
#include "foundation/ParStamp.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/DateTime.h"

#include <cstddef>
#include <cstdint>

struct TRawValueFormat;
struct TValueDisplayFormat;

namespace bkv::parvalue {

struct ParTypedValue;

// A duration split for display.
struct ParDurationParts {
    std::int32_t days = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

// How the 8-byte payload of a value is to be read. Types 47 and 48 are two further parameter kinds
// of the definitions database, served as unsigned 16-bit values without NaN codes.
enum ParValueSubType : std::uint8_t {
    pvst_dummy = 0,
    pvst_int8_std,
    pvst_int8_nan,
    pvst_uint8_std,
    pvst_uint8_nan,
    pvst_int16_std,
    pvst_int16_nan,
    pvst_uint16_std,
    pvst_uint16_nan,
    pvst_int32_std,
    pvst_int32_nan,
    pvst_uint32_std,
    pvst_uint32_nan,
    pvst_sint48_std,
    pvst_sint48_nan,
    pvst_uint48_std,
    pvst_uint48_nan,
    pvst_sint64_std,
    pvst_sint64_nan,
    pvst_uint64_std,
    pvst_uint64_nan,
    pvst_float,
    pvst_double,
    pvst_variant,
    pvst_scaled16,
    pvst_scaled32,
    pvst_temp_val16,
    pvst_temp_dif16,
    pvst_time16,
    pvst_date16,
    pvst_dtime_sec16,
    pvst_dtime_sec32,
    pvst_dtime_min16,
    pvst_dtime_min32,
    pvst_io16,
    pvst_io32,
    pvst_segm_func,
    pvst_canaddress,
    pvst_reference,
    pvst_ref_local,
    pvst_ref_remote,
    pvst_link_local,
    pvst_link_remote,
    pvst_binary,
    pvst_enum,
    pvst_link_parnum,
    pvst_color16,
};
constexpr unsigned ContentTypeCount = 49;      // content types 0..48
constexpr unsigned IntegerContentTypeLimit = 47; // creation from integers accepts 0..46

// Flag bits of a value (bits 5..7 are always 0).
enum ParValueFlags : std::uint8_t {
    pvf_set_double = 0x01,  // made from a floating-point number
    pvf_set_integer = 0x02, // made from an integer, a raw word, a reference or a link
    pvf_variant = 0x04,     // a variant value made with a quantity
    pvf_nan = 0x08,         // the payload held a NaN code when the value was made
    pvf_aux = 0x10,         // aux holds a quantity, or an enumeration definition for 43 and 44
};

// Bits of a content type's type code.
enum ContentTypeCodeBits : std::uint32_t {
    tcb_width8 = 0x01,
    tcb_width16 = 0x02,
    tcb_width32 = 0x04,
    tcb_width48 = 0x08,
    tcb_width64 = 0x10,
    tcb_interpolable = 0x20,
    tcb_integral = 0x40,
    tcb_floating = 0x80,
    tcb_signed = 0x200,
    tcb_variant_coded = 0x1000,
    tcb_date = 0x2000,
    tcb_time = 0x4000,
    tcb_temperature = 0x8000,
    tcb_relative = 0x10000,
    tcb_has_nan = 0x20000,
    tcb_own_text = 0x40000,
    tcb_factor = 0x100000,
    tcb_no_unit = 0x200000,
    tcb_raw_compare = 0x400000,
};

// The type code of every content type, as its handler reports it.
inline constexpr std::uint32_t ContentTypeCodes[ContentTypeCount] = {
    0x1000000,                                                    // 0 dummy
    0x100E61, 0x120E61, 0x100C61, 0x120C61,                       // 1-4 int8, uint8
    0x100E62, 0x120E62, 0x100C62, 0x120C62,                       // 5-8 int16, uint16
    0x100E64, 0x120E64, 0x100C64, 0x120C64,                       // 9-12 int32, uint32
    0xE68,    0x20E68,  0xC68,    0x20C68,                        // 13-16 48-bit
    0xE70,    0x20E70,  0xC70,    0x20C70,                        // 17-20 64-bit
    0x20CA4,  0x20CB0,  0x861124,                                 // 21-23 float, double, variant
    0x5A0CA2, 0x5A0CA4, 0x168CA2, 0x178CA2,                       // 24-27 scaled, temperatures
    0x2E4C42, 0x262C42, 0x274462, 0x274464, 0x274462, 0x274464,   // 28-33 time, date, durations
    0x440D02, 0x440D04, 0x440D02, 0x440D02, 0x440D02, 0x440D04,   // 34-39 io, segm, can, references
    0x440908, 0x440908, 0x440910, 0x640502, 0x660502, 0x440D02,   // 40-45 remote, links, binary, enum
    0x460502,                                                     // 46 colour
    0x100C62, 0x100C62,                                           // 47, 48 as uint16
};

// The 16-byte parameter value: plain data, copied by value. Every operation is a static function
// on records passed by pointer; derived values are written to a caller-supplied output record,
// which may be the source itself.
struct TParValue3 {
    ParStamp stamp;             // whole seconds since 2000-01-01 00:00 local time
    std::uint16_t aux;          // quantity or enumeration definition, when pvf_aux is set
    std::uint8_t content_type;  // ParValueSubType, 0 = no value
    std::uint8_t flags;         // ParValueFlags
    std::uint64_t payload;      // double, unsigned or signed 64-bit, by content type

    // A stamp argument with all bits set keeps the source's stamp in modifying operations.
    static constexpr ParStamp KeepStamp = 0xFFFFFFFF;

    // --- queries ------------------------------------------------------------------------------
    static bool is_valid(const TParValue3* v);
    static double as_double(const TParValue3* v);
    static std::uint64_t as_uint64(const TParValue3* v);
    static std::int64_t as_int64(const TParValue3* v);
    static bool is_zero(const TParValue3* v);
    static std::uint32_t nan_code(const TParValue3* v);
    static std::uint32_t as_variant_word(const TParValue3* v);
    static bool is_quantity_59(const TParValue3* v);
    static rtl::TDateTime stamp_as_datetime(const TParValue3* v);
    static std::uint16_t enum_definition(const TParValue3* v);
    static bool is_reference(const TParValue3* v);
    static bool is_link(const TParValue3* v);
    static bool is_local_reference(const TParValue3* v);
    static bool is_remote_reference(const TParValue3* v);
    static bool is_reference_type(const TParValue3* v) { return is_reference(v); }
    static bool is_link_type(const TParValue3* v) { return is_link(v); }

    // --- creation: the output is zeroed first -----------------------------------------------
    // t: content type; q: quantity; e: enumeration definition; f: scale factor.
    static TParValue3* create_numeric(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out, double f,
                                      double x);
    // What the value create_numeric makes of t, f and x reads as: false when it is not valid,
    // otherwise true with its number; no record is made, for callers that want the number alone.
    static bool numeric_number(unsigned t, double f, double x, double& number);
    static TParValue3* create_integer(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out,
                                      std::uint64_t v);
    static TParValue3* create_uint64(unsigned t, ParStamp stamp, TParValue3* out, std::uint64_t v);
    static TParValue3* create_int64(unsigned t, ParStamp stamp, TParValue3* out, std::int64_t v);
    static TParValue3* create_from_double(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out,
                                          ParStamp stamp, double f, double x);
    // Raises rtl::Exception for a reference: use create_reference or create_reference_raw.
    static TParValue3* create_from_uint64(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out,
                                          ParStamp stamp, std::uint64_t v);
    static TParValue3* create_by_type(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out, ParStamp stamp,
                                      double f, double x);
    static TParValue3* create_variant(std::uint16_t q, ParStamp stamp, TParValue3* out, double x);
    // x is the packed variant word handed over as a number.
    static TParValue3* create_variant_raw(std::uint16_t q, ParStamp stamp, TParValue3* out, double x);
    static TParValue3* create_from_variant_word(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out,
                                                double f, std::uint32_t w);
    static TParValue3* create_from_raw(unsigned t, const TRawValueFormat& format, ParStamp stamp, TParValue3* out,
                                       std::uint64_t v);
    static TParValue3* create_enum(std::uint16_t e, ParStamp stamp, TParValue3* out, double x);
    static TParValue3* create_binary(std::uint16_t e, ParStamp stamp, TParValue3* out, double x);
    static TParValue3* create_enum_raw(std::uint16_t e, ParStamp stamp, TParValue3* out, std::uint64_t v);
    static TParValue3* create_binary_raw(std::uint16_t e, ParStamp stamp, TParValue3* out, std::uint64_t v);
    static TParValue3* create_reference_raw(ParStamp stamp, TParValue3* out, std::uint64_t v);
    static TParValue3* create_link_remote_raw(ParStamp stamp, TParValue3* out, std::uint64_t v);
    static TParValue3* create_reference(std::uint16_t n, ParStamp stamp, TParValue3* out, bool floating);
    static TParValue3* create_local_link(unsigned t, std::uint8_t fourth, std::uint8_t third, std::uint16_t source,
                                         std::uint16_t target, ParStamp stamp, TParValue3* out);

    // --- modification: the output starts as a copy of the source ------------------------------
    static TParValue3* assign_double(const TParValue3* src, ParStamp stamp, TParValue3* out, double f, double x);
    static TParValue3* assign_double_as(const TParValue3* src, unsigned t, ParStamp stamp, TParValue3* out, double f,
                                        double x);
    static TParValue3* assign_color(const TParValue3* src, rtl::TColor c, ParStamp stamp, TParValue3* out);
    static TParValue3* assign_binary(const TParValue3* src, std::uint16_t e, ParStamp stamp, TParValue3* out,
                                     double x);
    static TParValue3* assign_enum(const TParValue3* src, std::uint16_t e, ParStamp stamp, TParValue3* out,
                                   double x);
    // parts: fourth part << 8 OR third part.
    static TParValue3* assign_reference(const TParValue3* src, std::uint16_t parts, std::uint16_t n,
                                        TParValue3* out, ParStamp stamp);
    // These two change the record in place; a record without content type takes t.
    static TParValue3* set_reference_parts(TParValue3* v, unsigned t, std::uint8_t fourth, std::uint8_t third,
                                           std::uint16_t n, std::uint8_t addressLow, std::uint8_t addressHigh,
                                           ParStamp stamp);
    static TParValue3* set_link_parts(TParValue3* v, unsigned t, std::uint8_t fourth, std::uint8_t third,
                                      std::uint16_t source, std::uint16_t target, std::uint8_t addressLow,
                                      std::uint8_t addressHigh, ParStamp stamp);
    static TParValue3* set_nan(const TParValue3* src, std::uint32_t code, ParStamp stamp, TParValue3* out);
    static TParValue3* set_type_and_nan(const TParValue3* src, unsigned t, std::uint32_t code, ParStamp stamp,
                                        TParValue3* out);
    static TParValue3* set_quantity(const TParValue3* src, std::uint16_t q, TParValue3* out);
    static TParValue3* with_stamp(const TParValue3* src, ParStamp stamp, TParValue3* out);
    // Copy one record and return the next destination, respectively the next source.
    static TParValue3* copy_next(const TParValue3* src, TParValue3* dst)
    {
        *dst = *src;
        return dst + 1;
    }
    static const TParValue3* copy_from_next(TParValue3* dst, const TParValue3* src)
    {
        *dst = *src;
        return src + 1;
    }

    // --- ordering, interpolation and typed views ----------------------------------------------
    // -1, 0 or 1: by content type, unset before set, by quantity, then by the handler's order.
    static int compare(const TParValue3* a, const TParValue3* b);
    // The value at stamp t between two samples of an interpolable type; otherwise the fallback
    // with stamp t.
    static TParValue3* interpolate(ParStamp t, const TParValue3* a, const TParValue3* b, TParValue3* out,
                                   const TParValue3* fallback);
    // f is the definition's factor; with a factor other than 0 and 1 signed integer types give
    // their raw number.
    static ParTypedValue& typed_value(const TParValue3* v, ParTypedValue& out, double f);
    // The value times f, in the view unit for temperatures; with as_variant the TVariant32 word.
    static double display_value(const TParValue3* v, const TValueDisplayFormat& format, double f, bool as_variant);
    static std::int32_t text_line_count(const TParValue3* v, const TValueDisplayFormat& format);
    static rtl::TDateTime as_tdatetime(const TParValue3* v);
    static std::int32_t duration_seconds(const TParValue3* v);
    // Rounded for showing the two largest units.
    static ParDurationParts& duration_parts(const TParValue3* v, ParDurationParts& out);

    static std::uint32_t io_word(const TParValue3* v);
    static std::uint32_t io_high16(const TParValue3* v) { return io_word(v) / 0x10000; }
    static std::uint32_t io_high8(const TParValue3* v) { return io_word(v) / 0x1000000; }

    static TRefDescriptor reference_descriptor(const TParValue3* v);
    static std::uint16_t ref_id(const TParValue3* v) { return reference_descriptor(v).Target; }
    static std::uint16_t ref_number(const TParValue3* v) { return reference_descriptor(v).Number; }
    static std::uint8_t ref_low_byte(const TParValue3* v) { return reference_descriptor(v).Third; }
    static std::uint8_t ref_high_byte(const TParValue3* v) { return reference_descriptor(v).Fourth; }
    static std::uint16_t ref_word4(const TParValue3* v)
    {
        const TRefDescriptor d = reference_descriptor(v);
        return static_cast<std::uint16_t>(d.Fourth << 8 | d.Third);
    }
    static std::uint32_t ref_number_and_bytes(const TParValue3* v) { return reference_descriptor(v).NumberAndParts(); }
    static std::uint16_t ref_address(const TParValue3* v) { return reference_descriptor(v).Address; }
    static bool has_reference(const TParValue3* v) { return ref_id(v) != 0 || ref_number_and_bytes(v) != 0; }

    static std::uint16_t enum_item(const TParValue3* v);
    static std::uint16_t color_word(const TParValue3* v);
    static std::uint16_t color_palette_index(const TParValue3* v)
    {
        const std::uint16_t w = color_word(v);
        return (w & 0x8000) ? (w & 0x7FFF) : 0;
    }
    static rtl::TColor color_as_tcolor(const TParValue3* v);

    // The content type to dispatch on: a byte beyond the table (a corrupt record) counts as none.
    static constexpr unsigned type_of(const TParValue3* v)
    {
        return v->content_type < ContentTypeCount ? v->content_type : 0;
    }
};

static_assert(sizeof(TParValue3) == 16);
static_assert(offsetof(TParValue3, stamp) == 0);
static_assert(offsetof(TParValue3, aux) == 4);
static_assert(offsetof(TParValue3, content_type) == 6);
static_assert(offsetof(TParValue3, flags) == 7);
static_assert(offsetof(TParValue3, payload) == 8);

ParStamp CurrentParStamp();

// --- predicates on content type numbers -------------------------------------------------------
constexpr std::uint32_t ContentTypeCode(unsigned t) { return t < ContentTypeCount ? ContentTypeCodes[t] : 0; }
constexpr bool IsVariantType(unsigned t) { return t == pvst_variant; }
constexpr bool IsBinaryType(unsigned t) { return t == pvst_binary; }
constexpr bool IsEnumType(unsigned t) { return t == pvst_enum; }
constexpr bool IsColorType(unsigned t) { return t == pvst_color16; }
constexpr bool IsIOType(unsigned t) { return t == pvst_io16 || t == pvst_io32; }
constexpr bool ContentTypeIsNumeric(unsigned t) { return t >= 1 && t <= 27; }
constexpr bool ContentTypeIsIntegral(unsigned t) { return ContentTypeCode(t) & tcb_integral; }
constexpr bool ContentTypeIsSigned(unsigned t) { return ContentTypeCode(t) & tcb_signed; }
constexpr bool ContentTypeIsVariantCoded(unsigned t) { return ContentTypeCode(t) & tcb_variant_coded; }
constexpr bool ContentTypeIsTemperature(unsigned t) { return ContentTypeCode(t) & tcb_temperature; }
constexpr bool ContentTypeIsAbsoluteTime(unsigned t)
{
    const std::uint32_t c = ContentTypeCode(t);
    return (c & (tcb_date | tcb_time)) && !(c & tcb_relative);
}
constexpr bool ContentTypeIsRelativeTime(unsigned t)
{
    const std::uint32_t c = ContentTypeCode(t);
    return (c & tcb_time) && (c & tcb_relative);
}
// 8, 16, 32, 48 or 64 bits; 0 when the type has no raw width.
constexpr unsigned ContentTypeBitWidth(unsigned t)
{
    const std::uint32_t c = ContentTypeCode(t);
    if (c & tcb_width8)
        return 8;
    if (c & tcb_width16)
        return 16;
    if (c & tcb_width32)
        return 32;
    if (c & tcb_width48)
        return 48;
    if (c & tcb_width64)
        return 64;
    return 0;
}
inline bool ContentTypeIs16Bit(const TParValue3* v) { return ContentTypeBitWidth(v->content_type) == 16; }
// The handler's minimum and largest valid value.
double ContentTypeMin(unsigned t);
double ContentTypeMax(unsigned t);
// Bit-value properties of a content type: a node number, a bus address.
bool ContentTypeHasNode(unsigned t);
bool ContentTypeHasAddress(unsigned t);
// Whether a content type carries a quantity in aux (the enumeration types keep a definition there).
constexpr bool AuxIsQuantity(unsigned t) { return t != pvst_binary && t != pvst_enum; }
// The quantity of a record: aux when it holds one, else 0.
constexpr std::uint16_t QuantityOf(const TParValue3* v)
{
    return (v->flags & pvf_aux) && AuxIsQuantity(v->content_type) ? v->aux : 0;
}

} // namespace bkv::parvalue
