#pragma once
#include <array>
#include <cstdint>

class TXmlElement;

// The first child element of each name of one element, found by one pass over the children, so
// that reading the many values of a record does not walk its children once per value. An element
// with more names than the index holds is searched child by child instead.
class TXmlChildIndex {
public:
    explicit TXmlChildIndex(const TXmlElement& parent);

    // The first child of that name, or null.
    const TXmlElement* Find(const char* name) const;

private:
    struct TSlot {
        std::uint32_t hash = 0;
        const char* name = nullptr;
        const TXmlElement* element = nullptr;
    };
    static constexpr std::uint32_t SlotCount = 64;
    static constexpr int MostNames = 40;

    // The place of the slot holding that name, or of the empty slot where it would go.
    std::uint32_t PlaceOf(const char* name, std::uint32_t hash) const;

    const TXmlElement& parent;
    std::array<TSlot, SlotCount> entries{};
    bool overflow = false;
};
