/*
 * Holds a set of enumeration members in one 32-bit word, one bit per member. `Include` and
 * `Exclude` change the set in place and return it for chaining, while +, - and * build a new set
 * as union, difference and intersection.
 */
#pragma once
#include <cstdint>
#include <initializer_list>

namespace rtl {

// A set of the members of an enumeration whose values run from 0 to 31, as the platform's sets.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E item : items)
            bits |= Bit(item);
    }

    constexpr bool Contains(E item) const { return (bits & Bit(item)) != 0; }
    constexpr TSet& Include(E item)
    {
        bits |= Bit(item);
        return *this;
    }
    constexpr TSet& Exclude(E item)
    {
        bits &= ~Bit(item);
        return *this;
    }
    constexpr bool Empty() const { return bits == 0; }
    constexpr std::uint32_t Bits() const { return bits; }

    constexpr TSet operator+(TSet other) const { return FromBits(bits | other.bits); }
    constexpr TSet operator-(TSet other) const { return FromBits(bits & ~other.bits); }
    constexpr TSet operator*(TSet other) const { return FromBits(bits & other.bits); }
    constexpr bool operator==(const TSet&) const = default;

    // Takes the bits unchecked, including ones that match no member of the enumeration.
    static constexpr TSet FromBits(std::uint32_t value)
    {
        TSet set;
        set.bits = value;
        return set;
    }

private:
    // A member of value 3 gets bit 8. Values above 31 would shift past the word, which C++ leaves
    // undefined.
    static constexpr std::uint32_t Bit(E item) { return std::uint32_t{1} << static_cast<unsigned>(item); }
    std::uint32_t bits = 0;
};

} // namespace rtl
