/*
 * Builds and changes parameter value records: the stamp and content type go in first, the type's
 * handler then encodes the payload, and the flags and aux are set to match. The create functions
 * clear the record and pass on to Handler::make_from_double, make_from_uint64, make_variant or a
 * local helper. Those three add flags to whatever the record holds, so a caller has to hand in a
 * cleared record or a deliberate copy. The assign functions work on a local copy and write out
 * last, so src and out may be the same record.
 */
#include "foundation/DecimalWords.h"
#include "foundation/RawValueFormat.h"
#include "foundation/SpecialValueText.h"
#include "model/ContentHandler.h"
#include "model/ParValue3.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace bkv::parvalue {

namespace {

using Payload = Handler::Payload;

// A factor turns the number into a raw value: x = raw x f.
void SetDoublePayload(const Handler::ContentHandler& h, unsigned t, double f, double x, Payload& payload)
{
    // Halves round upwards, below zero too: with f = 0.5, x = 1.3 gives floor(2.6 + 0.5) = 3 and x
    // = -1.25 gives floor(-2.5 + 0.5) = -2. A factor of 0 would divide by zero, and NaN must not
    // enter the rounding, so both take the plain path.
    if ((ContentTypeCodes[t] & tcb_factor) && f != 1 && f != 0 && !IsNaN(x) && x != 0)
        h.set_double_scaled(payload, std::floor(x / f + 0.5), f);
    else
        h.set_double(payload, x);
}

// pvf_nan mirrors the handler's validity test for types with NaN codes.
void MarkValidity(TParValue3* v, const Handler::ContentHandler& h)
{
    // Types without NaN codes leave here with pvf_nan just as the caller had it.
    if ((ContentTypeCodes[v->content_type] & tcb_has_nan) == 0)
        return;
    // Validity is read back from the encoded payload, so the payload has to be set before this
    // call. The bit is written both ways because a copied record brings the flag of its old value
    // along.
    if (h.is_valid(v->payload))
        v->flags &= ~pvf_nan;
    else
        v->flags |= pvf_nan;
}

void SetStamp(TParValue3* v, ParStamp stamp)
{
    // KeepStamp is a marker and not a time: the record then stays at the stamp it already has.
    if (stamp != TParValue3::KeepStamp)
        v->stamp = stamp;
}

// A record without content type takes t (a type beyond the table counts as none).
void TakeTypeWhenEmpty(TParValue3* v, unsigned t)
{
    // A type already present wins over t, so a filled record is not retyped here. The bound
    // matters because content_type later serves as an index into ContentTypeCodes.
    if (TParValue3::type_of(v) == 0)
        v->content_type = static_cast<std::uint8_t>(t < ContentTypeCount ? t : 0);
}

// Enumeration and binary values made from a number or an integer word.
TParValue3* MakeEnumerated(unsigned t, std::uint16_t e, ParStamp stamp, TParValue3* out, bool fromInteger, double x,
                           std::uint64_t v)
{
    *out = {};
    out->stamp = stamp;
    out->content_type = static_cast<std::uint8_t>(t);
    const Handler::ContentHandler& h = Handler::get(t);
    // Only one of x and v counts; callers pass 0 for the other.
    if (fromInteger)
        h.set_uint64(out->payload, v);
    else
        h.set_double(out->payload, x);
    MarkValidity(out, h);
    // The flags are added with OR because MarkValidity may just have set pvf_nan. The aux is
    // marked present even when e is 0, unlike a quantity of 0 in make_from_double.
    out->flags |= (fromInteger ? pvf_set_integer : pvf_set_double) | pvf_aux;
    out->aux = e;
    return out;
}

// A value of a 64-bit integer read unsigned or signed, without aux.
TParValue3* MakeFromInteger(unsigned t, ParStamp stamp, TParValue3* out, bool isSigned, std::uint64_t v)
{
    *out = {};
    out->stamp = stamp;
    // The bound is IntegerContentTypeLimit, not ContentTypeCount. A type at or above it is stored
    // as 0, and the handler of type 0 then receives the value.
    out->content_type = static_cast<std::uint8_t>(t < IntegerContentTypeLimit ? t : 0);
    const Handler::ContentHandler& h = Handler::get(out->content_type);
    // create_int64 passes its number through the unsigned parameter, and this cast restores it: -1
    // travels as 0xFFFFFFFFFFFFFFFF and arrives as -1.
    if (isSigned)
        h.set_int64(out->payload, static_cast<std::int64_t>(v));
    else
        h.set_uint64(out->payload, v);
    MarkValidity(out, h);
    out->flags |= pvf_set_integer;
    return out;
}

// Stores a 64-bit word for the reference types. No validity test follows, so pvf_nan stays clear
// whatever the word holds, and t is not range checked, so callers pass a fixed type.
TParValue3* MakeRawWord(unsigned t, ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    *out = {};
    out->stamp = stamp;
    out->content_type = static_cast<std::uint8_t>(t);
    Handler::get(t).set_uint64(out->payload, v);
    out->flags = pvf_set_integer;
    return out;
}

// An enumeration or binary value changed to x with definition e.
TParValue3* AssignEnumerated(const TParValue3* src, unsigned t, std::uint16_t e, ParStamp stamp, TParValue3* out,
                             double x)
{
    // Flags and fields not set below carry over from the source, and src stays readable until the
    // final write.
    TParValue3 r = *src;
    r.content_type = static_cast<std::uint8_t>(t);
    SetStamp(&r, stamp);
    const Handler::ContentHandler& h = Handler::get(t);
    h.set_double(r.payload, x);
    // The NaN bit is worked out anew for the new payload, while the remaining source flags are
    // kept. Unlike MarkValidity, this asks the handler without looking at tcb_has_nan first.
    r.flags = (h.is_valid(r.payload) ? r.flags & ~pvf_nan : r.flags | pvf_nan) | pvf_set_double | pvf_aux;
    r.aux = e;
    *out = r;
    return out;
}

} // namespace

// --- registry methods ------------------------------------------------------------------------------

void Handler::make_from_double(TParValue3* out, unsigned t, ParStamp stamp, std::uint16_t q, double f, double x)
{
    // The record is not cleared here, because assign_double passes a copy whose other contents are
    // to survive.
    out->stamp = stamp;
    // The handler is looked up with the stored type, not with t, so payload and content_type match
    // even when t is beyond the table.
    out->content_type = static_cast<std::uint8_t>(t < ContentTypeCount ? t : 0);
    const ContentHandler& h = get(out->content_type);
    SetDoublePayload(h, out->content_type, f, x, out->payload);
    MarkValidity(out, h);
    // A variant gets its aux even for quantity 0 and is marked with pvf_variant in place of
    // pvf_set_double. Other types take q only when it is nonzero and their aux means a quantity;
    // otherwise aux stays as it was.
    if (out->content_type == pvst_variant) {
        out->aux = q;
        out->flags |= pvf_aux | pvf_variant;
    } else {
        out->flags |= pvf_set_double;
        if (q != 0 && AuxIsQuantity(out->content_type)) {
            out->aux = q;
            out->flags |= pvf_aux;
        }
    }
}

void Handler::make_from_uint64(TParValue3* out, unsigned t, ParStamp stamp, std::uint16_t q, std::uint64_t v)
{
    out->stamp = stamp;
    // Integer words have their own, separate type limit; a type at or above it falls back to 0, as
    // in MakeFromInteger.
    out->content_type = static_cast<std::uint8_t>(t < IntegerContentTypeLimit ? t : 0);
    const ContentHandler& h = get(out->content_type);
    h.set_uint64(out->payload, v);
    MarkValidity(out, h);
    // For a variant the argument q has no effect; it counts only in the other branch.
    if (out->content_type == pvst_variant) {
        // The quantity inside the word: the word the handler stored is the low 32 bits.
        out->aux = TVariant32::QuantityOf(static_cast<std::uint32_t>(v));
        out->flags |= pvf_aux | pvf_variant;
    } else {
        out->flags |= pvf_set_integer;
        if (q != 0 && AuxIsQuantity(out->content_type)) {
            out->aux = q;
            out->flags |= pvf_aux;
        }
    }
}

void Handler::make_variant(TParValue3* out, std::uint16_t q, ParStamp stamp, double x)
{
    // Number and quantity are packed into one 32-bit word, which the handler receives as a double.
    // A double holds any 32-bit integer exactly, so no bit of the word is lost on the way.
    const std::uint32_t w = TVariant32::Make(q, x);
    out->stamp = stamp;
    out->content_type = pvst_variant;
    const ContentHandler& h = get(pvst_variant);
    h.set_double(out->payload, static_cast<double>(w));
    MarkValidity(out, h);
    // The quantity found in the packed word takes precedence; aux falls back to q only when the
    // word yields 0.
    const std::uint16_t inWord = TVariant32::QuantityOf(w);
    out->aux = inWord != 0 ? inWord : q;
    out->flags |= pvf_aux | pvf_variant;
}

// --- creation ----------------------------------------------------------------------------------------

TParValue3* TParValue3::create_numeric(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out, double f,
                                       double x)
{
    *out = {};
    // The record must be empty at this point: without a quantity make_from_double does not touch
    // aux, so an old aux and its flag would remain.
    Handler::make_from_double(out, t, stamp, q, f, x);
    return out;
}

// Tells which number a type would hold for x without building a record: x is encoded into a
// scratch payload and decoded again, so rounding to raw steps shows in the result. For type 0 or
// an invalid payload it returns false and leaves number untouched.
bool TParValue3::numeric_number(unsigned t, double f, double x, double& number)
{
    const unsigned type = t < ContentTypeCount ? t : 0;
    if (type == 0)
        return false;
    const Handler::ContentHandler& h = Handler::get(type);
    Payload payload = 0;
    SetDoublePayload(h, type, f, x, payload);
    if (!h.is_valid(payload))
        return false;
    number = h.as_double(payload);
    return true;
}

// Integer counterpart of create_numeric: no factor is applied, so v has to be in the raw form the
// type's handler expects.
TParValue3* TParValue3::create_integer(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out,
                                       std::uint64_t v)
{
    *out = {};
    Handler::make_from_uint64(out, t, stamp, q, v);
    return out;
}

TParValue3* TParValue3::create_uint64(unsigned t, ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    return MakeFromInteger(t, stamp, out, false, v);
}

TParValue3* TParValue3::create_int64(unsigned t, ParStamp stamp, TParValue3* out, std::int64_t v)
{
    return MakeFromInteger(t, stamp, out, true, static_cast<std::uint64_t>(v));
}

TParValue3* TParValue3::create_from_double(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out,
                                           ParStamp stamp, double f, double x)
{
    switch (t) {
    // Here x already carries a packed variant word, whereas create_by_type takes x as the plain
    // number and has it packed.
    case pvst_variant:
        return create_variant_raw(q, stamp, out, x);
    // For both reference types the double merely transports 64 bits. The bit pattern is passed on,
    // not the number: 1.0 becomes the word 0x3FF0000000000000, not 1.
    case pvst_reference:
        return create_reference_raw(stamp, out, std::bit_cast<std::uint64_t>(x));
    case pvst_link_remote:
        return create_link_remote_raw(stamp, out, std::bit_cast<std::uint64_t>(x));
    case pvst_binary:
        return create_binary(e, stamp, out, x);
    case pvst_enum:
        return create_enum(e, stamp, out, x);
    default:
        return create_numeric(t, q, stamp, out, f, x);
    }
}

TParValue3* TParValue3::create_from_uint64(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out,
                                           ParStamp stamp, std::uint64_t v)
{
    switch (t) {
    case pvst_binary:
        return create_binary_raw(e, stamp, out, v);
    case pvst_enum:
        return create_enum_raw(e, stamp, out, v);
    // The exception comes before anything is written, so out keeps its old contents. Reference
    // words go through create_reference_raw.
    case pvst_reference:
        throw rtl::Exception("Do not use <TParValue3::create_from_uint64> for <pvst_reference>");
    // Variant words arrive here too; make_from_uint64 gives them their aux and pvf_variant.
    default:
        return create_integer(t, q, stamp, out, v);
    }
}

TParValue3* TParValue3::create_by_type(unsigned t, std::uint16_t q, std::uint16_t e, TParValue3* out,
                                       ParStamp stamp, double f, double x)
{
    // The type decides which arguments count: e for enumeration and binary, q for variant and the
    // default branch, f for the default branch alone.
    switch (t) {
    case pvst_enum:
        return create_enum(e, stamp, out, x);
    case pvst_binary:
        return create_binary(e, stamp, out, x);
    case pvst_variant:
        return create_variant(q, stamp, out, x);
    default:
        return create_numeric(t, q, stamp, out, f, x);
    }
}

TParValue3* TParValue3::create_variant(std::uint16_t q, ParStamp stamp, TParValue3* out, double x)
{
    *out = {};
    Handler::make_variant(out, q, stamp, x);
    return out;
}

TParValue3* TParValue3::create_variant_raw(std::uint16_t q, ParStamp stamp, TParValue3* out, double x)
{
    *out = {};
    out->stamp = stamp;
    out->content_type = pvst_variant;
    const Handler::ContentHandler& h = Handler::get(pvst_variant);
    h.set_double(out->payload, x);
    MarkValidity(out, h);
    // A word of 0x2000000 or more supplies its own quantity; for a smaller one aux takes q. The
    // payload receives x as given, with no repacking.
    const std::uint32_t w = TVariant32::FromBits(x);
    out->aux = w >= 0x2000000 ? TVariant32::QuantityOf(w) : q;
    out->flags |= pvf_aux | pvf_variant;
    return out;
}

TParValue3* TParValue3::create_from_variant_word(unsigned t, std::uint16_t q, ParStamp stamp, TParValue3* out,
                                                 double f, std::uint32_t w)
{
    *out = {};
    // A variant target keeps the word whole; any other type gets it split into quantity and number
    // below.
    if (t == pvst_variant) {
        Handler::make_from_uint64(out, pvst_variant, stamp, q, w);
        return out;
    }
    // The quantity of the word becomes the quantity of the number.
    TVariant32 clamped;
    // Quantity and number are both read from the word as Assign left it, so they belong together
    // even if Assign changed it.
    clamped.Assign(w);
    Handler::make_from_double(out, t, stamp, TVariant32::QuantityOf(clamped.Word), f,
                              TVariant32::ValueOf(clamped.Word));
    return out;
}

TParValue3* TParValue3::create_from_raw(unsigned t, const TRawValueFormat& format, ParStamp stamp, TParValue3* out,
                                        std::uint64_t v)
{
    *out = {};
    // A converted number goes in together with the format's factor, so that for types with a
    // factor SetDoublePayload can divide it into raw steps again. Without conversion the word is
    // stored directly. The quantity passed is 0, so only a variant ends up with an aux.
    if (format.NeedsConversion())
        Handler::make_from_double(out, t, stamp, 0, format.Factor, format.RawToDouble(v));
    else
        Handler::make_from_uint64(out, t, stamp, 0, v);
    return out;
}

TParValue3* TParValue3::create_enum(std::uint16_t e, ParStamp stamp, TParValue3* out, double x)
{
    return MakeEnumerated(pvst_enum, e, stamp, out, false, x, 0);
}

TParValue3* TParValue3::create_binary(std::uint16_t e, ParStamp stamp, TParValue3* out, double x)
{
    return MakeEnumerated(pvst_binary, e, stamp, out, false, x, 0);
}

TParValue3* TParValue3::create_enum_raw(std::uint16_t e, ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    return MakeEnumerated(pvst_enum, e, stamp, out, true, 0, v);
}

TParValue3* TParValue3::create_binary_raw(std::uint16_t e, ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    return MakeEnumerated(pvst_binary, e, stamp, out, true, 0, v);
}

TParValue3* TParValue3::create_reference_raw(ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    return MakeRawWord(pvst_reference, stamp, out, v);
}

TParValue3* TParValue3::create_link_remote_raw(ParStamp stamp, TParValue3* out, std::uint64_t v)
{
    return MakeRawWord(pvst_link_remote, stamp, out, v);
}

TParValue3* TParValue3::create_reference(std::uint16_t n, ParStamp stamp, TParValue3* out, bool floating)
{
    *out = {};
    out->stamp = stamp;
    out->content_type = pvst_reference;
    Handler::get(pvst_reference).set_reference(out->payload, n);
    // The argument floating selects just the flag that tells how the value was set; the payload is
    // the same either way.
    out->flags = floating ? pvf_set_double : pvf_set_integer;
    return out;
}

TParValue3* TParValue3::create_local_link(unsigned t, std::uint8_t fourth, std::uint8_t third, std::uint16_t source,
                                          std::uint16_t target, ParStamp stamp, TParValue3* out)
{
    *out = {};
    // The link function adopts t only for a record without a type, which is why the record is
    // cleared first. Both address bytes are passed as 255.
    return set_link_parts(out, t, fourth, third, source, target, 255, 255, stamp);
}

// --- modification --------------------------------------------------------------------------------

TParValue3* TParValue3::assign_double(const TParValue3* src, ParStamp stamp, TParValue3* out, double f, double x)
{
    TParValue3 r = *src;
    // KeepStamp has to be resolved before the call, since make_from_double stores any stamp it is
    // given. Type and quantity come from src, so only the number is new.
    Handler::make_from_double(&r, type_of(src), stamp == KeepStamp ? src->stamp : stamp, QuantityOf(src), f, x);
    *out = r;
    return out;
}

TParValue3* TParValue3::assign_double_as(const TParValue3* src, unsigned t, ParStamp stamp, TParValue3* out, double f,
                                         double x)
{
    TParValue3 r = *src;
    // This has to precede QuantityOf(&r) below, which then sees the record with its final type.
    TakeTypeWhenEmpty(&r, t);
    Handler::make_from_double(&r, r.content_type, stamp == KeepStamp ? src->stamp : stamp, QuantityOf(&r), f, x);
    *out = r;
    return out;
}

TParValue3* TParValue3::assign_color(const TParValue3* src, rtl::TColor c, ParStamp stamp, TParValue3* out)
{
    // The colour type applies only when src has no type; otherwise the 16-bit colour number is
    // stored as a value of the type src already has.
    return assign_double_as(src, pvst_color16, stamp, out, 1.0, TColorToColor16(c));
}

// Replaces whatever type src had, in contrast to assign_double_as, which respects it.
TParValue3* TParValue3::assign_binary(const TParValue3* src, std::uint16_t e, ParStamp stamp, TParValue3* out,
                                      double x)
{
    return AssignEnumerated(src, pvst_binary, e, stamp, out, x);
}

TParValue3* TParValue3::assign_enum(const TParValue3* src, std::uint16_t e, ParStamp stamp, TParValue3* out,
                                    double x)
{
    return AssignEnumerated(src, pvst_enum, e, stamp, out, x);
}

TParValue3* TParValue3::assign_reference(const TParValue3* src, std::uint16_t parts, std::uint16_t n,
                                         TParValue3* out, ParStamp stamp)
{
    TParValue3 r = *src;
    TakeTypeWhenEmpty(&r, pvst_reference);
    SetStamp(&r, stamp);
    // The high byte of parts is the fourth part and the low byte the third: 0x1234 gives 0x12 and
    // 0x34. Both address bytes are set to 0.
    Handler::get(r.content_type)
        .set_reference_parts(r.payload, static_cast<std::uint8_t>(parts >> 8), static_cast<std::uint8_t>(parts), n,
                             0, 0);
    *out = r;
    return out;
}

TParValue3* TParValue3::set_reference_parts(TParValue3* v, unsigned t, std::uint8_t fourth, std::uint8_t third,
                                            std::uint16_t n, std::uint8_t addressLow, std::uint8_t addressHigh,
                                            ParStamp stamp)
{
    // Changes v in place. The type must be settled before the handler lookup, or an empty record
    // would be encoded by the handler of type 0.
    TakeTypeWhenEmpty(v, t);
    SetStamp(v, stamp);
    Handler::get(type_of(v)).set_reference_parts(v->payload, fourth, third, n, addressLow, addressHigh);
    return v;
}

TParValue3* TParValue3::set_link_parts(TParValue3* v, unsigned t, std::uint8_t fourth, std::uint8_t third,
                                       std::uint16_t source, std::uint16_t target, std::uint8_t addressLow,
                                       std::uint8_t addressHigh, ParStamp stamp)
{
    // A record that already has a type keeps it, and its own handler then receives the parts,
    // whatever t says.
    TakeTypeWhenEmpty(v, t);
    SetStamp(v, stamp);
    Handler::get(type_of(v)).set_link_parts(v->payload, fourth, third, source, target, addressLow, addressHigh);
    return v;
}

TParValue3* TParValue3::set_nan(const TParValue3* src, std::uint32_t code, ParStamp stamp, TParValue3* out)
{
    TParValue3 r = *src;
    const unsigned t = type_of(&r);
    // For a type without NaN codes out becomes a plain copy of src, and even the stamp argument is
    // ignored.
    if (ContentTypeCodes[t] & tcb_has_nan) {
        const Handler::ContentHandler& h = Handler::get(t);
        h.set_nan(r.payload, code);
        MarkValidity(&r, h);
        SetStamp(&r, stamp);
    }
    *out = r;
    return out;
}

TParValue3* TParValue3::set_type_and_nan(const TParValue3* src, unsigned t, std::uint32_t code, ParStamp stamp,
                                         TParValue3* out)
{
    TParValue3 r = *src;
    // Only the type number changes here. The payload is replaced in set_nan, and only if the new
    // type has NaN codes.
    r.content_type = static_cast<std::uint8_t>(t < ContentTypeCount ? t : 0);
    return set_nan(&r, code, stamp, out);
}

TParValue3* TParValue3::set_quantity(const TParValue3* src, std::uint16_t q, TParValue3* out)
{
    TParValue3 r = *src;
    // Other types are copied unchanged. For a variant only aux changes; the word in the payload is
    // not repacked.
    if (r.content_type == pvst_variant) {
        r.aux = q;
        r.flags |= pvf_aux;
    }
    *out = r;
    return out;
}

TParValue3* TParValue3::with_stamp(const TParValue3* src, ParStamp stamp, TParValue3* out)
{
    TParValue3 r = *src;
    // KeepStamp gets no special treatment here: the stamp is stored as given.
    r.stamp = stamp;
    *out = r;
    return out;
}

} // namespace bkv::parvalue
