#pragma once
#include "model/ParValue3.h"

#include <cstdint>

class TDefParameter;
class TKPTNode;

// A value as it travels: a double, a 64-bit integer or a 32-bit variant word.
struct TWireValue {
    enum Form : std::uint8_t { None, Number, Integer, VariantWord };
    Form form = None;
    double number = 0;
    std::uint64_t integer = 0;
    std::uint32_t word = 0;
};

// The 8 value bytes of a value node by its type byte (0 double, 1 integer, 2 variant word in the
// first four bytes); another type byte gives no value.
TWireValue ReadWireValue(std::uint8_t type, const std::uint8_t* bytes);

// One value node of a value packet, by payload length: 2 (byte id, byte number), 4 (u16 id, u16
// number), 9/10/12 (byte/u16/u32 id and 8 value bytes); any other length gives no value.
TWireValue DecodeValueNode(const TKPTNode& node, std::uint32_t& parId);

// x truncated toward zero, low 16 bits; 0 for a number with no integer part in range.
std::uint16_t TruncatedLow16(double x);

// Builds the value a definition gives a wire value, stamped `stamp`. A failure to build is
// reported to the user and leaves the value empty.
bkv::parvalue::TParValue3 BuildParValue(const TDefParameter& def, const TWireValue& wire, ParStamp stamp);
