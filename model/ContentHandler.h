#pragma once
#include "foundation/PackedWords.h"
#include "model/ParValue3.h"

#include <QString>

#include <bit>
#include <cstdint>

struct TValueDisplayFormat;

namespace bkv::parvalue {

// A typed view of a value for export cells and typed editors.
struct ParTypedValue {
    enum Kind : std::int32_t { None = 0, Double = 1, Int64 = 2, VariantWord = 3 };

    std::uint64_t value = 0; // the double's bits, the integer, or the variant word in the low 32 bits
    std::int32_t kind = None;

    static ParTypedValue FromDouble(double x) { return {std::bit_cast<std::uint64_t>(x), Double}; }
    static ParTypedValue FromInt64(std::uint64_t v) { return {v, Int64}; }
    static ParTypedValue FromVariantWord(std::uint32_t w) { return {w, VariantWord}; }
    double as_double() const { return std::bit_cast<double>(value); }
};

// The registry of content handlers: one stateless handler object per content type, indexed by the
// content type number. Every behaviour of a value that depends on its content type is a handler
// operation on the record's 8-byte payload. The table is constant data, complete before any code
// runs, so values may be made and read on any thread.
class Handler {
public:
    using Payload = std::uint64_t;
    class ContentHandler;

    // t must be below ContentTypeCount (TParValue3::type_of guarantees it for records).
    static const ContentHandler& get(unsigned t) { return *handlers[t]; }

    // Fill a record (zeroed by the caller, or a copy of the value to change) from a double x with
    // scale factor f and quantity or enumeration definition q.
    static void make_from_double(TParValue3* out, unsigned t, ParStamp stamp, std::uint16_t q, double f, double x);
    // The same from a 64-bit word.
    static void make_from_uint64(TParValue3* out, unsigned t, ParStamp stamp, std::uint16_t q, std::uint64_t v);
    // A variant value from a number and a quantity.
    static void make_variant(TParValue3* out, std::uint16_t q, ParStamp stamp, double x);

private:
    static const ContentHandler* const handlers[ContentTypeCount];
};

// The operations of a content type. p is a record's payload; setters write it, all others read it.
// The defaults are those of types that do not have the operation.
class Handler::ContentHandler {
public:
    virtual ~ContentHandler() = default;

    // 0 none, 1 double, 2 unsigned 64-bit, 3 signed 64-bit
    virtual int storage_kind() const { return 1; }
    virtual std::uint32_t type_code() const = 0;

    virtual void set_double(Payload& p, double x) const = 0;
    virtual void set_uint64(Payload& p, std::uint64_t v) const = 0;
    virtual void set_int64(Payload& p, std::int64_t v) const = 0;
    // Store raw x factor.
    virtual void set_double_scaled(Payload&, double /*raw*/, double /*factor*/) const {}
    virtual void set_uint64_scaled(Payload&, std::uint64_t, double /*factor*/) const {}
    virtual void set_int64_scaled(Payload&, std::int64_t, double /*factor*/) const {}
    virtual void set_nan(Payload&, std::uint32_t /*code*/) const {}

    virtual bool has_node() const { return false; }
    virtual bool has_address() const { return false; }

    virtual bool is_valid(Payload) const { return true; }
    // Valid and equal to zero.
    virtual bool is_zero(Payload p) const = 0;
    virtual double as_double(Payload p) const = 0;
    virtual std::uint64_t as_uint64(Payload p) const = 0;
    virtual std::int64_t as_int64(Payload p) const = 0;
    // The raw word of a bit-value type.
    virtual std::uint64_t raw_bits(Payload) const { return 0; }
    // The TScaled16/TScaled32 word of value / factor.
    virtual std::uint32_t scaled_word(Payload, double /*factor*/) const { return 0; }
    virtual double max_value() const { return 0.0; }
    virtual double min_value() const { return 0.0; }
    // The largest value that is not a NaN code.
    virtual double valid_max() const { return 0.0; }
    virtual std::uint32_t variant_word(Payload, std::uint16_t /*quantity*/) const { return 0; }
    virtual void typed_value(ParTypedValue& out, Payload) const { out = {}; }
    virtual void variant_typed_value(ParTypedValue& out, Payload, std::uint16_t /*quantity*/) const { out = {}; }
    virtual void unscaled_value(ParTypedValue& out, Payload, double /*factor*/) const { out = {}; }
    // 0..34 for an invalid value (0x7FFFF - mantissa for a variant word received that way);
    // 0 for a valid one.
    virtual std::uint32_t nan_code(Payload) const { return 0; }
    virtual std::int32_t text_line_count(Payload, const TValueDisplayFormat&) const { return 1; }
    // The text of a valid value of a type shown through its handler (type-code bit 0x40000);
    // receives the decimal exponent of a chosen prefix when `exponent` is given. Other types
    // give the empty text: their numbers are formatted by the value text.
    virtual void to_text(QString& out, Payload, const TValueDisplayFormat&, std::int32_t* /*exponent*/) const
    {
        out.clear();
    }
    virtual void clear(Payload& p) const { set_double(p, 0.0); }
    virtual void set_reference(Payload&, std::uint16_t /*n*/) const {}
    virtual void set_reference_parts(Payload&, std::uint8_t /*fourth*/, std::uint8_t /*third*/, std::uint16_t /*n*/,
                                     std::uint8_t /*addressLow*/, std::uint8_t /*addressHigh*/) const
    {
    }
    virtual void set_link_parts(Payload&, std::uint8_t /*fourth*/, std::uint8_t /*third*/, std::uint16_t /*source*/,
                                std::uint16_t /*target*/, std::uint8_t /*addressLow*/,
                                std::uint8_t /*addressHigh*/) const
    {
    }
    // Invalid before valid, invalid values by NaN code, valid values by value (by raw bits for
    // types with type-code bit 0x400000).
    virtual int compare(Payload a, Payload b) const;
    virtual std::uint32_t io_word(Payload) const { return 0; }
    virtual TRefDescriptor reference_descriptor(Payload) const { return {}; }
    virtual std::uint16_t binary_bits(Payload) const { return 0; }
    virtual std::uint16_t enum_item(Payload) const { return 0; }
    virtual std::uint16_t color_word(Payload) const { return 0; }
};

// The handler of a record's content type.
inline const Handler::ContentHandler& HandlerOf(const TParValue3* v) { return Handler::get(TParValue3::type_of(v)); }

} // namespace bkv::parvalue
