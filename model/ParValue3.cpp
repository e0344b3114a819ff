/*
 * Answers read-only questions about a value record, mostly by handing its payload to the handler
 * of its content type. The number queries check `type_of` first, so a record with type 0 or a type
 * byte above 48 reads as invalid and as 0 without reaching a handler. Flag and reference queries
 * look at the record's own fields instead.
 */
#include "model/ParValue3.h"

#include "foundation/DecimalWords.h"
#include "model/ContentHandler.h"

namespace bkv::parvalue {

bool TParValue3::is_valid(const TParValue3* v)
{
    return type_of(v) != 0 && HandlerOf(v).is_valid(v->payload);
}

double TParValue3::as_double(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).as_double(v->payload) : 0.0;
}

std::uint64_t TParValue3::as_uint64(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).as_uint64(v->payload) : 0;
}

std::int64_t TParValue3::as_int64(const TParValue3* v)
{
    return type_of(v) != 0 ? HandlerOf(v).as_int64(v->payload) : 0;
}

// False for a record without a value, although `as_double` gives 0.0 for it.
bool TParValue3::is_zero(const TParValue3* v)
{
    return type_of(v) != 0 && HandlerOf(v).is_zero(v->payload);
}

std::uint32_t TParValue3::nan_code(const TParValue3* v)
{
    if (type_of(v) == 0)
        return 0;
    const Handler::ContentHandler& h = HandlerOf(v);
    // A result of 0 means either a valid payload or no value; `is_valid` tells them apart.
    return h.is_valid(v->payload) ? 0 : h.nan_code(v->payload);
}

std::uint32_t TParValue3::as_variant_word(const TParValue3* v)
{
    if (type_of(v) != pvst_variant)
        return 0;
    return TVariant32::Make((v->flags & pvf_aux) ? v->aux : 0, as_double(v));
}

bool TParValue3::is_quantity_59(const TParValue3* v)
{
    // Types 43 and 44 fail even with aux 59, since their aux is an enumeration definition.
    return (v->flags & (pvf_variant | pvf_aux)) == (pvf_variant | pvf_aux) && AuxIsQuantity(v->content_type) &&
           v->aux == 59;
}

rtl::TDateTime TParValue3::stamp_as_datetime(const TParValue3* v)
{
    return Seconds2000ToDateTime(v->stamp);
}

std::uint16_t TParValue3::enum_definition(const TParValue3* v)
{
    return (v->flags & pvf_aux) && !AuxIsQuantity(v->content_type) ? v->aux : 0;
}

bool TParValue3::is_reference(const TParValue3* v)
{
    const unsigned t = v->content_type;
    return t == pvst_segm_func || t == pvst_reference || t == pvst_ref_local || t == pvst_ref_remote;
}

bool TParValue3::is_link(const TParValue3* v)
{
    const unsigned t = v->content_type;
    return t == pvst_link_local || t == pvst_link_remote || t == pvst_link_parnum;
}

bool TParValue3::is_local_reference(const TParValue3* v)
{
    // Covers references and links alike (39 and 41); types 38 and 45 are neither local nor remote.
    return v->content_type == pvst_ref_local || v->content_type == pvst_link_local;
}

bool TParValue3::is_remote_reference(const TParValue3* v)
{
    return v->content_type == pvst_ref_remote || v->content_type == pvst_link_remote;
}

ParStamp CurrentParStamp()
{
    return DateTimeToSeconds2000(rtl::Now());
}

double ContentTypeMin(unsigned t)
{
    // Type 49 and above gives 0.0, while type 0 still asks its handler.
    return t < ContentTypeCount ? Handler::get(t).min_value() : 0.0;
}

double ContentTypeMax(unsigned t)
{
    return t < ContentTypeCount ? Handler::get(t).valid_max() : 0.0;
}

} // namespace bkv::parvalue
