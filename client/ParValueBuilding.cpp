/*
 * Turns the bytes of a value node into a parameter value in two steps. DecodeValueNode takes the
 * parameter ID and a TWireValue from the payload, using ReadWireValue for the 8-byte forms.
 * BuildParValue then combines that wire value with a definition, which supplies the content type,
 * unit, enumeration and factor. Form None carries "no value" through both steps and ends as an
 * empty result.
 */
#include "client/ParValueBuilding.h"

#include "foundation/DefinitionsServices.h"
#include "model/KPTNode.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/PayloadBytes.h"

#include <cmath>
#include <exception>

using bkv::parvalue::TParValue3;

std::uint16_t TruncatedLow16(double x)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also gives
    // 0. The limit lies just under 2^63, which keeps the cast to a signed 64-bit integer defined.
    // Examples: 70000.9 gives 70000 - 65536 = 4464, and -1.5 gives 65535.
    if (!(std::fabs(x) < 9.2e18))
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(x)));
}

TWireValue ReadWireValue(std::uint8_t type, const std::uint8_t* bytes)
{
    TWireValue wire;
    switch (type) {
    case 0:
        wire.form = TWireValue::Number;
        wire.number = GetF64(bytes);
        break;
    case 1:
        wire.form = TWireValue::Integer;
        // The low half comes first: halves 1 and 2 give 2 * 2^32 + 1 = 8589934593.
        wire.integer = std::uint64_t(GetU32(bytes)) | (std::uint64_t(GetU32(bytes + 4)) << 32);
        break;
    case 2:
        wire.form = TWireValue::VariantWord;
        wire.word = GetU32(bytes);
        break;
    default:
        break;
    }
    return wire;
}

TWireValue DecodeValueNode(const TKPTNode& node, std::uint32_t& parId)
{
    const std::uint8_t* p = node.Data();
    TWireValue wire;
    // The length alone fixes the width of the ID, and the node's type byte matters only for the
    // forms with 8 value bytes: 9 = 1 + 8, 10 = 2 + 8, 12 = 4 + 8. For any other length parId is
    // left untouched, so check the form before using it.
    switch (node.Size()) {
    case 2:
        parId = p[0];
        wire.form = TWireValue::Number;
        wire.number = p[1];
        break;
    case 4:
        parId = GetU16(p);
        wire.form = TWireValue::Number;
        wire.number = GetU16(p + 2);
        break;
    case 9:
        parId = p[0];
        wire = ReadWireValue(node.Type, p + 1);
        break;
    case 10:
        parId = GetU16(p);
        wire = ReadWireValue(node.Type, p + 2);
        break;
    case 12:
        parId = GetU32(p);
        wire = ReadWireValue(node.Type, p + 4);
        break;
    default:
        break;
    }
    return wire;
}

TParValue3 BuildParValue(const TDefParameter& def, const TWireValue& wire, ParStamp stamp)
{
    TParValue3 value{};
    if (wire.form == TWireValue::None)
        return value;
    const TDefParameterFields fields = DefParameterFields(def);
    const std::uint16_t unit = ResolveUnitID(def, 0);
    const unsigned type = DefParameterContentType(def);
    try {
        if (type == bkv::parvalue::pvst_reference) {
            const std::uint16_t reference =
                wire.form == TWireValue::Number ? TruncatedLow16(wire.number)
                                                : static_cast<std::uint16_t>(wire.form == TWireValue::Integer ? wire.integer : 0);
            TParValue3::create_reference(reference, stamp, &value, wire.form == TWireValue::Number);
        } else if (wire.form == TWireValue::Number) {
            TParValue3::create_from_double(type, unit, fields.EnumID, &value, stamp, fields.Factor, wire.number);
        } else if (wire.form == TWireValue::Integer) {
            TParValue3::create_from_uint64(type, unit, fields.EnumID, &value, stamp, wire.integer);
        } else {
            TParValue3::create_from_variant_word(type, unit, stamp, &value, fields.Factor, wire.word);
        }
    } catch (const std::exception& e) {
        // Drops whatever a failed builder may have written, so the caller gets an empty value and
        // not a partial one.
        value = TParValue3{};
        sys::ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    return value;
}
