#pragma once
#include "foundation/IntegerConversion.h"
#include "foundation/NaNCodes.h"

#include <cstdint>

// Bit-packed raw words of controller parameters: IO addresses, CAN addresses, references, links,
// bit sets, enumeration items and colour words. Each type has a setter from a double and one from
// a 64-bit integer (the value model picks the pair of its content type), and the accessors that
// the texts, the IO word and the reference descriptor need. Words wider than 32 bits are held in
// the low bits of a 64-bit number in layout order.

namespace packed_detail {
// Low 32 bits read unsigned, saturated at 0xFFFF.
constexpr std::uint16_t Saturate16(std::uint64_t v)
{
    const auto low = static_cast<std::uint32_t>(v);
    return low < 0xFFFFu ? static_cast<std::uint16_t>(low) : 0xFFFFu;
}
// NaN gives 0; else truncated and saturated as above (negative values give 0xFFFF).
constexpr std::uint16_t Saturate16(double x)
{
    return IsNaN(x) ? 0 : Saturate16(static_cast<std::uint64_t>(TruncToInt64(x)));
}
constexpr std::uint32_t Low32(double x) { return IsNaN(x) ? 0 : static_cast<std::uint32_t>(TruncToInt64(x)); }
constexpr std::uint64_t Unsigned64(double x) { return IsNaN(x) ? 0 : TruncToUInt64Bits(x); }
} // namespace packed_detail

// The common form of every reference and link.
struct TRefDescriptor {
    std::uint16_t Target = 0;   // target parameter number of a link
    std::uint16_t Number = 0;   // parameter number
    std::uint8_t Third = 0;     // third part
    std::uint8_t Fourth = 0;    // fourth part
    std::uint16_t Address = 0xFFFF; // 0xFFFF = local

    // The eight bytes in layout order.
    static constexpr TRefDescriptor FromBits(std::uint64_t v)
    {
        return {static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v >> 16), static_cast<std::uint8_t>(v >> 32),
                static_cast<std::uint8_t>(v >> 40), static_cast<std::uint16_t>(v >> 48)};
    }
    // parameter number OR third part << 16 OR fourth part << 24
    constexpr std::uint32_t NumberAndParts() const
    {
        return Number | (static_cast<std::uint32_t>(Third) << 16) | (static_cast<std::uint32_t>(Fourth) << 24);
    }
    friend constexpr bool operator==(const TRefDescriptor&, const TRefDescriptor&) = default;
};
static_assert(sizeof(TRefDescriptor) == 8);

// The IO word used to compare and sort inputs and outputs: point number in the low half, node
// number in byte 2, second address number in byte 3.
constexpr std::uint32_t MakeIOWord(std::uint16_t point, std::uint8_t node, std::uint8_t second)
{
    return point | (static_cast<std::uint32_t>(node) << 16) | (static_cast<std::uint32_t>(second) << 24);
}

// bits 0..4 point number, bits 8..14 node number
struct TIO16 {
    static constexpr std::uint16_t FromDouble(double x) { return packed_detail::Saturate16(x); }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
    static constexpr std::uint8_t Point(std::uint16_t w) { return w & 0x1F; }
    static constexpr std::uint8_t Node(std::uint16_t w) { return (w >> 8) & 0x7F; }
    static constexpr std::uint32_t IOWord(std::uint16_t w) { return MakeIOWord(Point(w), Node(w), 255); }
};

// byte 0 first number, byte 1 second number (255 = not used); 0xFFFF = no address
struct TCanAddress16 {
    static constexpr std::uint16_t NoAddress = 0xFFFF;
    static constexpr std::uint16_t FromDouble(double x)
    {
        if (IsNaN(x))
            return 0;
        if (x < 0)
            return static_cast<std::uint16_t>(TruncToInt64(x));
        return packed_detail::Saturate16(x);
    }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
    static constexpr std::uint32_t IOWord(std::uint16_t a) { return 0xFFFFu | (static_cast<std::uint32_t>(a) << 16); }
};

// unsigned 16-bit point number; TCanAddress16 in the high half
struct TIO32 {
    static constexpr std::uint32_t FromDouble(double x) { return packed_detail::Low32(x); }
    static constexpr std::uint32_t FromInteger(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
    static constexpr std::uint16_t Point(std::uint32_t w) { return static_cast<std::uint16_t>(w); }
    static constexpr std::uint16_t Address(std::uint32_t w) { return static_cast<std::uint16_t>(w >> 16); }
    static constexpr std::uint32_t IOWord(std::uint32_t w) { return w; }
};

// unsigned 16-bit parameter number; byte third part; byte fourth part.
// Segment functions and plain references are stored in the same 32 bits.
struct TRefLocal32 {
    static constexpr std::uint32_t FromDouble(double x) { return packed_detail::Low32(x); }
    static constexpr std::uint32_t FromInteger(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
    static constexpr std::uint32_t Make(std::uint8_t fourth, std::uint8_t third, std::uint16_t number)
    {
        return (static_cast<std::uint32_t>(fourth) << 24) | (static_cast<std::uint32_t>(third) << 16) | number;
    }
    static constexpr std::uint16_t Number(std::uint32_t r) { return static_cast<std::uint16_t>(r); }
    static constexpr std::uint8_t Third(std::uint32_t r) { return static_cast<std::uint8_t>(r >> 16); }
    static constexpr std::uint8_t Fourth(std::uint32_t r) { return static_cast<std::uint8_t>(r >> 24); }
    static constexpr TRefDescriptor Descriptor(std::uint32_t r)
    {
        return {0, Number(r), Third(r), Fourth(r), TCanAddress16::NoAddress};
    }
};

// TRefLocal32 in bits 0..31; TCanAddress16 (0xFFFF = local) in bits 32..47
struct TRefRemote48 {
    static constexpr std::uint64_t FromInteger(std::uint64_t v)
    {
        return (v & 0xFFFFFFFFull) | (static_cast<std::uint64_t>(packed_detail::Saturate16(v >> 32)) << 32);
    }
    static constexpr std::uint64_t FromDouble(double x) { return IsNaN(x) ? 0 : FromInteger(packed_detail::Unsigned64(x)); }
    static constexpr std::uint64_t Make(std::uint32_t ref, std::uint16_t address)
    {
        return ref | (static_cast<std::uint64_t>(address) << 32);
    }
    static constexpr std::uint32_t Ref(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
    static constexpr std::uint16_t Address(std::uint64_t v) { return static_cast<std::uint16_t>(v >> 32); }
    static constexpr TRefDescriptor Descriptor(std::uint64_t v)
    {
        TRefDescriptor d = TRefLocal32::Descriptor(Ref(v));
        d.Address = Address(v);
        return d;
    }
};

// unsigned 16-bit target parameter number; TRefLocal32 source in bits 16..47
struct TLinkLocal48 {
    static constexpr std::uint64_t FromInteger(std::uint64_t v) { return v & 0xFFFFFFFFFFFFull; }
    static constexpr std::uint64_t FromDouble(double x) { return FromInteger(packed_detail::Unsigned64(x)); }
    static constexpr std::uint64_t Make(std::uint16_t target, std::uint32_t source)
    {
        return target | (static_cast<std::uint64_t>(source) << 16);
    }
    static constexpr std::uint16_t Target(std::uint64_t v) { return static_cast<std::uint16_t>(v); }
    static constexpr std::uint32_t Source(std::uint64_t v) { return static_cast<std::uint32_t>(v >> 16); }
    static constexpr TRefDescriptor Descriptor(std::uint64_t v)
    {
        TRefDescriptor d = TRefDescriptor::FromBits(v & 0xFFFFFFFFFFFFull);
        d.Address = TCanAddress16::NoAddress;
        return d;
    }
};

// TLinkLocal48 in bits 0..47; TCanAddress16 (0xFFFF = local) in bits 48..63
struct TLinkRemote64 {
    static constexpr std::uint64_t FromInteger(std::uint64_t v) { return v; }
    static constexpr std::uint64_t FromDouble(double x) { return packed_detail::Unsigned64(x); }
    static constexpr std::uint64_t Make(std::uint64_t link, std::uint16_t address)
    {
        return (link & 0xFFFFFFFFFFFFull) | (static_cast<std::uint64_t>(address) << 48);
    }
    static constexpr std::uint64_t Link(std::uint64_t v) { return v & 0xFFFFFFFFFFFFull; }
    static constexpr std::uint16_t Address(std::uint64_t v) { return static_cast<std::uint16_t>(v >> 48); }
    static constexpr TRefDescriptor Descriptor(std::uint64_t v) { return TRefDescriptor::FromBits(v); }
};

// unsigned 16-bit target parameter number
struct TLinkParNum16 {
    static constexpr std::uint16_t FromDouble(double x) { return packed_detail::Saturate16(x); }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
    static constexpr TRefDescriptor Descriptor(std::uint16_t w) { return {w, 0, 0, 0, TCanAddress16::NoAddress}; }
};

// unsigned 16-bit bit set
struct TBinary16 {
    static constexpr std::uint16_t FromDouble(double x) { return packed_detail::Saturate16(x); }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
};

// Enumeration item numbers and colour words keep a NaN code in the 16-bit NaN range.
namespace packed_detail {
constexpr std::uint16_t Nan16FromDouble(double x)
{
    return IsNaN(x) ? MakeNaNUInt16(NaNCodeOfDouble(x)) : Saturate16(x);
}
} // namespace packed_detail

// unsigned 16-bit enumeration item number
struct TEnum16 {
    static constexpr std::uint16_t FromDouble(double x) { return packed_detail::Nan16FromDouble(x); }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
};

// 15-bit colour word; bit 15 marks a palette entry
struct TColor16 {
    static constexpr std::uint16_t FromDouble(double x) { return packed_detail::Nan16FromDouble(x); }
    static constexpr std::uint16_t FromInteger(std::uint64_t v) { return packed_detail::Saturate16(v); }
};
