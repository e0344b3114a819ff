#pragma once
// The content handler families, shared by the handler classes of ContentHandlers.cpp. Private to
// the value model: other code reaches handlers through Handler::get.
#include "foundation/DecimalWords.h"
#include "foundation/IntegerConversion.h"
#include "foundation/NaNCodes.h"
#include "foundation/PackedWords.h"
#include "model/ContentHandler.h"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace bkv::parvalue::handlers {

using Payload = Handler::Payload;
using ContentHandler = Handler::ContentHandler;

inline double D(Payload p) { return std::bit_cast<double>(p); }
inline Payload P(double x) { return std::bit_cast<Payload>(x); }

// Round half away from zero, clamp, then truncate toward zero.
inline double RoundClamp(double x, double lo, double hi)
{
    double r = x >= 0 ? x + 0.5 : x - 0.5;
    if (r < lo)
        r = lo;
    else if (r > hi)
        r = hi;
    return std::trunc(r);
}

// Integer readings of values held as doubles: a value reached through a factor (12.995) reads as
// the integer it stands for (13).
inline std::uint64_t FloorUnsigned(double x) { return TruncToUInt64Bits(std::floor(x + 0.01)); }
inline std::int64_t FloorSigned(double x) { return TruncToInt64(std::floor(x + 0.01)); }

// A NaN code received from outside is kept only when it is one of the 35 codes.
inline bool IsKnownCode(std::uint32_t code) { return code <= MaxNaNCode; }

template <std::uint32_t Code>
class TypedHandler : public ContentHandler {
public:
    std::uint32_t type_code() const override { return Code; }
};

// --- values held as doubles --------------------------------------------------------------------

// Readers of the types that hold a double and mark invalid values by a NaN double. Integer
// readings floor (integers held as doubles, decimal words) or truncate (float, double, variant).
template <std::uint32_t Code, bool FloorRead>
class DoubleNanReaders : public TypedHandler<Code> {
public:
    bool is_valid(Payload p) const override { return !IsNaN(D(p)); }
    bool is_zero(Payload p) const override { return D(p) == 0; } // a NaN is never 0
    double as_double(Payload p) const override { return D(p); }
    std::uint64_t as_uint64(Payload p) const override
    {
        const double x = D(p);
        if (IsNaN(x))
            return MakeNaNUInt64(NaNCodeOfDouble(x));
        return FloorRead ? FloorUnsigned(x) : TruncToUInt64Bits(x);
    }
    std::int64_t as_int64(Payload p) const override
    {
        const double x = D(p);
        if (IsNaN(x))
            return MakeNaNInt64(NaNCodeOfDouble(x));
        return FloorRead ? FloorSigned(x) : TruncToInt64(x);
    }
    std::uint32_t nan_code(Payload p) const override { return IsNaN(D(p)) ? NaNCodeOfDouble(D(p)) : 0; }
    void typed_value(ParTypedValue& out, Payload p) const override { out = ParTypedValue::FromDouble(D(p)); }
};

// A: 8-, 16- and 32-bit integers without NaN codes.
template <typename T, std::uint32_t Code>
class ContentHandler_IntStd32 : public TypedHandler<Code> {
    static constexpr double Min = std::numeric_limits<T>::min();
    static constexpr double Max = std::numeric_limits<T>::max();

    // The 64 bits read by the type's own signedness, clamped.
    static double FromInteger(std::uint64_t v)
    {
        if constexpr (std::is_signed_v<T>) {
            const auto s = static_cast<std::int64_t>(v);
            return s < Min ? Min : s > Max ? Max : static_cast<double>(s);
        } else {
            return v > Max ? Max : static_cast<double>(v);
        }
    }

public:
    void set_double(Payload& p, double x) const override { p = P(IsNaN(x) ? 0.0 : RoundClamp(x, Min, Max)); }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = P(FromInteger(v)); }
    void set_int64(Payload& p, std::int64_t v) const override { p = P(FromInteger(static_cast<std::uint64_t>(v))); }
    void set_double_scaled(Payload& p, double raw, double f) const override
    {
        set_double(p, raw);
        p = P(D(p) * f);
    }
    void set_uint64_scaled(Payload& p, std::uint64_t v, double f) const override { p = P(FromInteger(v) * f); }
    void set_int64_scaled(Payload& p, std::int64_t v, double f) const override
    {
        set_uint64_scaled(p, static_cast<std::uint64_t>(v), f);
    }
    bool is_zero(Payload p) const override { return D(p) == 0; }
    double as_double(Payload p) const override { return D(p); }
    std::uint64_t as_uint64(Payload p) const override { return FloorUnsigned(D(p)); }
    std::int64_t as_int64(Payload p) const override { return FloorSigned(D(p)); }
    double max_value() const override { return Max; }
    double min_value() const override { return Min; }
    double valid_max() const override { return Max; }
    void typed_value(ParTypedValue& out, Payload p) const override { out = ParTypedValue::FromDouble(D(p)); }
    void unscaled_value(ParTypedValue& out, Payload p, double f) const override
    {
        out = ParTypedValue::FromDouble(D(p) / f);
    }
};

// B: 8-, 16- and 32-bit integers whose 35 largest raw values are NaN codes (the largest is
// code 0).
template <typename T, std::uint32_t Code>
class ContentHandler_IntNan32 : public DoubleNanReaders<Code, true> {
    static constexpr double Min = std::numeric_limits<T>::min();
    static constexpr double Max = std::numeric_limits<T>::max();
    static constexpr double ValidMax = Max - 35;

    // A rounded raw value: valid, or the NaN of its code.
    static double Classify(double r)
    {
        return r <= ValidMax ? r : MakeNaNDouble(static_cast<std::uint32_t>(Max - r));
    }
    static double FromInteger(std::uint64_t v)
    {
        const bool above = std::is_signed_v<T> ? static_cast<std::int64_t>(v) > ValidMax : v > ValidMax;
        if (above) {
            // Only a raw word in the code range is a code; anything larger is a wrong word.
            const auto low = static_cast<std::uint32_t>(v);
            return low > ValidMax && low <= Max ? MakeNaNDouble(static_cast<std::uint32_t>(Max - low)) : 0.0;
        }
        if (std::is_signed_v<T> && static_cast<std::int64_t>(v) < Min)
            return Min;
        return std::is_signed_v<T> ? static_cast<double>(static_cast<std::int64_t>(v)) : static_cast<double>(v);
    }
    static double Scaled(double x, double f) { return IsNaN(x) ? x : x * f; }

public:
    void set_double(Payload& p, double x) const override
    {
        if (IsNaN(x)) {
            const std::uint32_t c = NaNCodeOfDouble(x);
            p = P(IsKnownCode(c) ? MakeNaNDouble(c) : 0.0);
            return;
        }
        p = P(Classify(RoundClamp(x, Min, Max)));
    }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = P(FromInteger(v)); }
    void set_int64(Payload& p, std::int64_t v) const override { p = P(FromInteger(static_cast<std::uint64_t>(v))); }
    void set_double_scaled(Payload& p, double raw, double f) const override
    {
        set_double(p, raw);
        p = P(Scaled(D(p), f));
    }
    void set_uint64_scaled(Payload& p, std::uint64_t v, double f) const override { p = P(Scaled(FromInteger(v), f)); }
    void set_int64_scaled(Payload& p, std::int64_t v, double f) const override
    {
        set_uint64_scaled(p, static_cast<std::uint64_t>(v), f);
    }
    void set_nan(Payload& p, std::uint32_t code) const override { p = P(MakeNaNDouble(IsKnownCode(code) ? code : 0)); }
    double max_value() const override { return Max; }
    double min_value() const override { return Min; }
    double valid_max() const override { return ValidMax; }
    void unscaled_value(ParTypedValue& out, Payload p, double f) const override
    {
        const double x = D(p);
        out = ParTypedValue::FromDouble(IsNaN(x) ? x : x / f);
    }
};

// F: decimal floating-point words (TScaled16, TScaled32), held decoded. The raw word is handed
// over as a number or as an integer; the NaN word keeps no code.
template <typename W, std::uint32_t Code>
class SetterDoubleScaled_Bitvalue : public DoubleNanReaders<Code, true> {
    using Word = decltype(W::Word);

public:
    void set_double(Payload& p, double x) const override
    {
        W w;
        w.AssignBits(x);
        p = P(W::Decode(w.Word));
    }
    void set_uint64(Payload& p, std::uint64_t v) const override
    {
        W w;
        w.Assign(static_cast<Word>(v));
        p = P(W::Decode(w.Word));
    }
    void set_int64(Payload& p, std::int64_t v) const override { set_uint64(p, static_cast<std::uint64_t>(v)); }
    void set_double_scaled(Payload& p, double raw, double f) const override
    {
        set_double(p, raw);
        p = P(IsNaN(D(p)) ? D(p) : D(p) * f);
    }
    void set_uint64_scaled(Payload& p, std::uint64_t v, double f) const override
    {
        set_uint64(p, v);
        p = P(IsNaN(D(p)) ? D(p) : D(p) * f);
    }
    void set_int64_scaled(Payload& p, std::int64_t v, double f) const override
    {
        set_uint64_scaled(p, static_cast<std::uint64_t>(v), f);
    }
    void set_nan(Payload& p, std::uint32_t) const override { p = P(MakeNaNDouble(0)); }
    std::uint32_t scaled_word(Payload p, double f) const override
    {
        return IsNaN(D(p)) ? W::NaNWord : W::FromDouble(D(p) / f);
    }
    void unscaled_value(ParTypedValue& out, Payload p, double f) const override
    {
        out = ParTypedValue::FromInt64(scaled_word(p, f));
    }
    // Decimal values compare by value: they have no raw bits to compare.
    int compare(Payload a, Payload b) const override
    {
        const double x = D(a), y = D(b);
        const bool va = !IsNaN(x), vb = !IsNaN(y);
        if (va && vb)
            return x < y ? -1 : x > y ? 1 : 0;
        return ContentHandler::compare(a, b);
    }
};

// --- 48- and 64-bit integers (C) ---------------------------------------------------------------

template <typename S, S Min, S Max, bool HasNaN, std::uint32_t Code>
class ContentHandler_Int64Value : public TypedHandler<Code> {
    static constexpr bool Signed = std::is_signed_v<S>;
    static constexpr bool Is48 = Max != std::numeric_limits<S>::max();
    static constexpr S FirstNaN = Max - static_cast<S>(MaxNaNCode); // first NaN pattern of the raw width

    static S Value(Payload p) { return static_cast<S>(p); }
    static Payload NaNForm(std::uint32_t code)
    {
        return Signed ? static_cast<Payload>(MakeNaNInt64(code)) : MakeNaNUInt64(code);
    }
    static bool InNaNRange(Payload p)
    {
        return Signed ? IsNaNInt64(static_cast<std::int64_t>(p)) : IsNaNUInt64(p);
    }
    static S RoundClampValue(double x)
    {
        const double r = x >= 0 ? x + 0.5 : x - 0.5;
        if (r >= static_cast<double>(Max))
            return Max;
        if (r <= static_cast<double>(Min))
            return Min;
        return static_cast<S>(r);
    }
    // A 64-bit word as a 48-bit value, clamped to the range. With NaN codes, a word at or above
    // the first NaN pattern is a NaN code when its low 32 bits are a code's, else 0; the code is
    // given as the 48-bit pattern or in the 64-bit NaN form of the storage.
    static Payload Clamp48(Payload v, bool nanAsPattern)
    {
        const S s = Value(v);
        if (!HasNaN && s > Max)
            return static_cast<Payload>(Max);
        if (HasNaN && s >= FirstNaN) {
            const auto low = static_cast<std::uint32_t>(v);
            if (low < 0xFFFFFFDDu)
                return 0;
            const std::uint32_t code = ~low;
            return nanAsPattern ? static_cast<Payload>(Max - static_cast<S>(code)) : NaNForm(code);
        }
        if (s < Min)
            return static_cast<Payload>(Min);
        return v;
    }

public:
    int storage_kind() const override { return Signed ? 3 : 2; }
    void set_double(Payload& p, double x) const override
    {
        if (IsNaN(x)) {
            const std::uint32_t c = NaNCodeOfDouble(x);
            p = HasNaN && IsKnownCode(c) ? NaNForm(c) : 0;
            return;
        }
        const S r = RoundClampValue(x);
        p = HasNaN && r >= FirstNaN ? NaNForm(static_cast<std::uint32_t>(Max - r)) : static_cast<Payload>(r);
    }
    void set_uint64(Payload& p, std::uint64_t v) const override
    {
        if constexpr (Is48)
            p = Clamp48(v, false);
        else
            p = v; // the 64-bit NaN range is the NaN form already
    }
    void set_int64(Payload& p, std::int64_t v) const override { set_uint64(p, static_cast<std::uint64_t>(v)); }
    void set_nan(Payload& p, std::uint32_t code) const override
    {
        if (HasNaN)
            p = NaNForm(IsKnownCode(code) ? code : 0);
    }
    bool is_valid(Payload p) const override { return !HasNaN || !InNaNRange(p); }
    bool is_zero(Payload p) const override { return p == 0; }
    double as_double(Payload p) const override
    {
        if (HasNaN && InNaNRange(p))
            return MakeNaNDouble(nan_code(p));
        return static_cast<double>(Value(p));
    }
    std::uint64_t as_uint64(Payload p) const override
    {
        if (Signed && HasNaN && InNaNRange(p))
            return MakeNaNUInt64(nan_code(p));
        return p;
    }
    std::int64_t as_int64(Payload p) const override
    {
        if (!Signed && HasNaN && InNaNRange(p))
            return MakeNaNInt64(nan_code(p));
        return static_cast<std::int64_t>(p);
    }
    std::uint32_t nan_code(Payload p) const override
    {
        return HasNaN && InNaNRange(p) ? ~static_cast<std::uint32_t>(p) : 0;
    }
    double max_value() const override { return static_cast<double>(Max); }
    double min_value() const override { return static_cast<double>(Min); }
    double valid_max() const override { return static_cast<double>(HasNaN ? Max - 35 : Max); }
    // Valid values compare as integers: a double cannot tell large 64-bit values apart.
    int compare(Payload a, Payload b) const override
    {
        if (is_valid(a) && is_valid(b)) {
            const S x = Value(a), y = Value(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        return ContentHandler::compare(a, b);
    }
    // The raw 48- or 64-bit number.
    void typed_value(ParTypedValue& out, Payload p) const override
    {
        out = ParTypedValue::FromInt64(Is48 ? Clamp48(p, true) : p);
    }
};

// --- float, double and variant (D, E) ----------------------------------------------------------

template <std::uint32_t Code>
class ContentHandler_double_base_nan : public DoubleNanReaders<Code, false> {
};

// --- times, dates, durations, enumerations and colours (G) -------------------------------------

template <std::uint32_t Code>
class ContentHandler_uint64_base_nan : public TypedHandler<Code> {
public:
    int storage_kind() const override { return 2; }
    void set_nan(Payload& p, std::uint32_t code) const override { p = MakeNaNUInt64(IsKnownCode(code) ? code : 0); }
    bool is_valid(Payload p) const override { return !IsNaNUInt64(p); }
    bool is_zero(Payload p) const override { return p == 0; }
    double as_double(Payload p) const override
    {
        return IsNaNUInt64(p) ? MakeNaNDouble(NaNCodeOfUInt64(p)) : static_cast<double>(p);
    }
    std::uint64_t as_uint64(Payload p) const override { return p; }
    std::int64_t as_int64(Payload p) const override
    {
        return IsNaNUInt64(p) ? MakeNaNInt64(NaNCodeOfUInt64(p)) : static_cast<std::int64_t>(p);
    }
    std::uint32_t nan_code(Payload p) const override { return IsNaNUInt64(p) ? NaNCodeOfUInt64(p) : 0; }
    void typed_value(ParTypedValue& out, Payload p) const override { out = ParTypedValue::FromDouble(as_double(p)); }
};

// Times of day, dates and durations of 16 or 32 bits; a time of day clamps at 2359.
template <typename T, std::uint64_t ClampMax, std::uint32_t Code>
class SetterUInt64Nan_Value : public ContentHandler_uint64_base_nan<Code> {
    static constexpr std::uint64_t Max = std::numeric_limits<T>::max();
    static constexpr std::uint64_t ValidMax = Max - 35;

    static Payload FromInteger(std::uint64_t v)
    {
        if (v <= ValidMax)
            return v < ClampMax ? v : ClampMax;
        const auto low = static_cast<std::uint32_t>(v);
        const auto code = static_cast<std::uint32_t>(Max - low);
        return code <= MaxNaNCode && low > ValidMax ? MakeNaNUInt64(code) : 0;
    }

public:
    void set_double(Payload& p, double x) const override
    {
        if (IsNaN(x)) {
            const std::uint32_t c = NaNCodeOfDouble(x);
            p = IsKnownCode(c) ? MakeNaNUInt64(c) : 0;
            return;
        }
        const auto r = static_cast<std::uint64_t>(RoundClamp(x, 0, static_cast<double>(ClampMax)));
        p = r >= Max - MaxNaNCode ? MakeNaNUInt64(static_cast<std::uint32_t>(Max - r)) : r;
    }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = FromInteger(v); }
    void set_int64(Payload& p, std::int64_t v) const override { p = FromInteger(static_cast<std::uint64_t>(v)); }
    double max_value() const override { return static_cast<double>(Max); }
    double min_value() const override { return 0.0; }
    double valid_max() const override { return static_cast<double>(ValidMax); }

protected:
    // The stored word for the texts: an invalid value becomes a word in the NaN range.
    static T Word(Payload p) { return p > Max ? static_cast<T>(Max) : static_cast<T>(p); }
};

// Enumeration items and colour words: a 16-bit word whose NaN range holds the codes.
template <typename W, std::uint32_t Code>
class SetterUInt64Nan_Bitvalue : public ContentHandler_uint64_base_nan<Code> {
    static Payload Store(std::uint16_t w) { return IsNaNUInt16(w) ? MakeNaNUInt64(NaNCodeOfUInt16(w)) : w; }

public:
    void set_double(Payload& p, double x) const override { p = Store(W::FromDouble(x)); }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = Store(W::FromInteger(v)); }
    void set_int64(Payload& p, std::int64_t v) const override { p = Store(W::FromInteger(static_cast<std::uint64_t>(v))); }
    // The low 16 bits are the word itself, or its 16-bit NaN pattern for an invalid value.
    std::uint64_t raw_bits(Payload p) const override { return static_cast<std::uint16_t>(p); }
};

// --- bit-packed words (H) ----------------------------------------------------------------------

template <typename W, bool HasNode, bool HasAddress, std::uint32_t Code>
class SetterUInt64Std_Bitvalue : public TypedHandler<Code> {
public:
    int storage_kind() const override { return 2; }
    void set_double(Payload& p, double x) const override { p = W::FromDouble(x); }
    void set_uint64(Payload& p, std::uint64_t v) const override { p = W::FromInteger(v); }
    void set_int64(Payload& p, std::int64_t v) const override { p = W::FromInteger(static_cast<std::uint64_t>(v)); }
    bool has_node() const override { return HasNode; }
    bool has_address() const override { return HasAddress; }
    bool is_zero(Payload p) const override { return p == 0; }
    double as_double(Payload p) const override { return static_cast<double>(p); }
    std::uint64_t as_uint64(Payload p) const override { return p; }
    std::int64_t as_int64(Payload p) const override { return static_cast<std::int64_t>(p); }
    std::uint64_t raw_bits(Payload p) const override { return p; }
    void typed_value(ParTypedValue& out, Payload p) const override
    {
        out = ParTypedValue::FromDouble(static_cast<double>(p));
    }
};

} // namespace bkv::parvalue::handlers
