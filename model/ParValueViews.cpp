/*
 * Derives what a caller wants to see or sort by from a stored value: order, text height, date,
 * duration, colour and so on. A value pairs a content type with a raw payload, and where the
 * reading depends on the type the payload goes to that type's handler. Untyped or invalid values
 * are sorted out before that, mostly with a neutral result such as 0. Only interpolate builds a
 * new value, from two samples and a stamp.
 */
#include "foundation/DecimalWords.h"
#include "foundation/IntegerConversion.h"
#include "foundation/SpecialValueText.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ContentHandler.h"
#include "model/ParValue3.h"

#include <algorithm>

namespace bkv::parvalue {

namespace {

// Any one of these bits makes a value count as set when compare orders values.
constexpr std::uint8_t SetFlags = pvf_set_double | pvf_set_integer | pvf_variant;

// Compares instead of subtracting because unsigned operands would wrap: Order(3u, 5u) gives -1,
// while 3u - 5u is a huge positive number.
template <typename T>
int Order(T x, T y)
{
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

// Sorts by type, then unset before set, then quantity, then payload. The handler call must stay
// last: it is given two raw payloads and can only read both if they are of one type.
int TParValue3::compare(const TParValue3* a, const TParValue3* b)
{
    const unsigned ta = type_of(a), tb = type_of(b);
    if (ta != tb)
        return Order(ta, tb);
    const bool setA = a->flags & SetFlags, setB = b->flags & SetFlags;
    if (setA != setB)
        return setA ? 1 : -1;
    const std::uint16_t qa = QuantityOf(a), qb = QuantityOf(b);
    if (qa != qb)
        return Order(qa, qb);
    return Handler::get(ta).compare(a->payload, b->payload);
}

TParValue3* TParValue3::interpolate(ParStamp t, const TParValue3* a, const TParValue3* b, TParValue3* out,
                                    const TParValue3* fallback)
{
    const unsigned type = type_of(a);
    if (type == 0 || type != type_of(b) || !(ContentTypeCode(type) & tcb_interpolable)) {
        TParValue3 r = *fallback;
        r.stamp = t;
        *out = r;
        return out;
    }
    // An invalid sample wins over a valid one and is copied with its own stamp, so a gap is not
    // bridged by an invented number.
    if (!is_valid(a) || !is_valid(b)) {
        *out = is_valid(a) ? *b : *a;
        return out;
    }
    // Equal stamps have to leave here, since ds below would be zero.
    if (a->stamp == t || b->stamp == t || a->stamp == b->stamp) {
        *out = a->stamp == t ? *a : b->stamp == t ? *b : *a;
        return out;
    }
    // Stamp differences as signed numbers: a sample pair may come in either order.
    const auto dt = static_cast<std::int32_t>(t - a->stamp);
    const auto ds = static_cast<std::int32_t>(b->stamp - a->stamp);
    // With 10 at stamp 100, 20 at stamp 200 and t = 150 this gives 10 + 10 * 50 / 100 = 15;
    // swapping the samples negates both differences and gives 15 again. A t outside the pair is
    // not clamped.
    const double va = as_double(a), vb = as_double(b);
    const double e = va + (vb - va) * dt / ds;
    TParValue3 r = *a;
    // The payload must have the form the type is stored in: an integer for kinds 2 and 3,
    // otherwise the bit pattern of the double.
    switch (Handler::get(type).storage_kind()) {
    case 2: r.payload = TruncToUInt64Bits(e); break;
    case 3: r.payload = static_cast<std::uint64_t>(TruncToInt64(e)); break;
    default: r.payload = std::bit_cast<std::uint64_t>(e);
    }
    r.stamp = t;
    *out = r;
    return out;
}

// A factor of 0 or 1 means "no scaling", and other factors are used only for types with the signed
// bit. Variants are split off earlier and ignore f.
ParTypedValue& TParValue3::typed_value(const TParValue3* v, ParTypedValue& out, double f)
{
    const unsigned type = type_of(v);
    const Handler::ContentHandler& h = Handler::get(type);
    if (type == 0)
        out = {};
    else if (type == pvst_variant)
        h.variant_typed_value(out, v->payload, (v->flags & pvf_aux) ? v->aux : 0);
    else if (f != 0 && f != 1 && (h.type_code() & tcb_signed))
        h.unscaled_value(out, v->payload, f);
    else
        h.typed_value(out, v->payload);
    return out;
}

double TParValue3::display_value(const TParValue3* v, const TValueDisplayFormat& format, double f, bool as_variant)
{
    if (!is_valid(v))
        return as_double(v);
    // The factor is applied before the temperature conversion, so ToView receives the scaled
    // number.
    double x = as_double(v) * f;
    const unsigned type = type_of(v);
    if (!ContentTypeIsNumeric(type))
        return x;
    if (ContentTypeIsTemperature(type))
        x = format.ToView(x);
    if (as_variant)
        return static_cast<double>(TVariant32::Make(QuantityOf(v), x));
    return x;
}

std::int32_t TParValue3::text_line_count(const TParValue3* v, const TValueDisplayFormat& format)
{
    if (!is_valid(v))
        return 1;
    return HandlerOf(v).text_line_count(v->payload, format);
}

rtl::TDateTime TParValue3::as_tdatetime(const TParValue3* v)
{
    // An invalid time of day has no hours and minutes to read: it is "no time" like every other
    // invalid value, not the far-future moment its NaN word would spell.
    if (!is_valid(v))
        return Seconds2000ToDateTime(0);
    // The word holds hours and minutes as decimal digits: 1330 gives h = 13 and m = 30, hence 13.5
    // / 24 = 0.5625 of a day, without a date.
    if (type_of(v) == pvst_time16) {
        const auto w = static_cast<std::uint32_t>(as_uint64(v));
        const std::uint32_t h = w / 100, m = w % 100;
        return (m / 60.0 + h) / 24;
    }
    return std::min(std::max(as_double(v), 0.0), static_cast<double>(ParStampSpan)) + (ParStampBase + 1);
}

// Does not test validity; duration_parts does so before it calls.
std::int32_t TParValue3::duration_seconds(const TParValue3* v)
{
    switch (type_of(v)) {
    case pvst_dtime_min16:
    case pvst_dtime_min32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(as_uint64(v) * 60));
    case pvst_dtime_sec16:
    case pvst_dtime_sec32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(as_uint64(v)));
    default: return 0;
    }
}

ParDurationParts& TParValue3::duration_parts(const TParValue3* v, ParDurationParts& out)
{
    const std::int32_t s = is_valid(v) ? duration_seconds(v) : 0;
    out.days = s / 86400;
    out.hours = s / 3600 % 24;
    out.minutes = s / 60 % 60;
    out.seconds = s % 60;
    auto nextHour = [&out] {
        if (out.hours == 23) {
            out.hours = 0;
            ++out.days;
        } else {
            ++out.hours;
        }
    };
    if (s >= 86400) {
        // Shown as days and hours: the minutes round the hours.
        if (out.seconds > 29)
            ++out.minutes;
        // 95400 s is 1 day, 2 hours and 30 minutes, which becomes 1 day and 3 hours.
        if (out.minutes >= 30)
            nextHour();
    } else if (out.seconds >= 30 && out.hours > 0) {
        // Shown as hours and minutes: the seconds round the minutes.
        if (out.minutes >= 59) {
            // The carry can reach the days: 86370 s is 23:59:30 and becomes 1 day, 0 hours, 0
            // minutes.
            out.minutes = 0;
            nextHour();
        } else {
            ++out.minutes;
        }
    }
    return out;
}

std::uint32_t TParValue3::io_word(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).io_word(v->payload) : 0;
}

TRefDescriptor TParValue3::reference_descriptor(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).reference_descriptor(v->payload) : TRefDescriptor{};
}

std::uint16_t TParValue3::enum_item(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).enum_item(v->payload) : 0;
}

std::uint16_t TParValue3::color_word(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).color_word(v->payload) : 0;
}

rtl::TColor TParValue3::color_as_tcolor(const TParValue3* v)
{
    return Color16ToTColor(color_word(v));
}

bool ContentTypeHasNode(unsigned t)
{
    // The range test comes first so that the handler table is not asked for an unknown type.
    return t < ContentTypeCount && Handler::get(t).has_node();
}

bool ContentTypeHasAddress(unsigned t)
{
    return t < ContentTypeCount && Handler::get(t).has_address();
}

} // namespace bkv::parvalue
