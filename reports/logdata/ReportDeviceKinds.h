#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// How an export column writes its numbers: the platform's general, exponent or fixed form with
// a precision (significant digits) and digits (decimals, or exponent digits).
struct ExportNumberFormat {
    enum Kind : std::uint8_t { General = 0, Exponent = 1, Fixed = 2 };
    std::uint8_t FormatKind = General;
    std::int32_t Precision = 0;
    std::int32_t Digits = 0;

    friend bool operator==(const ExportNumberFormat&, const ExportNumberFormat&) = default;
};

// The device kinds (1 to 15) of a climate-chamber installation that the phytotron export reads:
// the group definition behind each, the parameters an item of the kind fetches, and for each
// known parameter its place, flags word, number format and the unit used when the definitions
// give none.
namespace devicekind {

constexpr std::int32_t First = 1;
constexpr std::int32_t Last = 15;

// The kind's name; empty for a number that is not a kind.
QString Name(std::int32_t kind);
// 0 for a number that is not a kind.
std::int32_t DeviceKindGroupId(std::int32_t kind);
// The parameters an exporter item of the kind fetches, in request order.
const std::vector<std::uint32_t>& RequestedParIds(std::int32_t kind);

struct ParameterPosition {
    bool Known = false;
    std::int32_t Position = 0;
};
ParameterPosition KindParameterPosition(std::int32_t kind, std::uint32_t parId);
std::int32_t KindParameterFlags(std::int32_t kind, std::uint32_t parId);
ExportNumberFormat KindParameterFormat(std::int32_t kind, std::uint32_t parId);
QString KindParameterUnit(std::int32_t kind, std::uint32_t parId);

} // namespace devicekind
