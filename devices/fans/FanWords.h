#pragma once
#include <QString>
#include <cstdint>

// How a fan's words read: a target in tenths of a per cent in the low 10 bits, a small value
// (function, status or maker) in the upper 6.
namespace fanwords {

constexpr std::uint16_t TargetMask = 0x3FF;
constexpr int SmallShift = 10;
// A fan's place: its segment in the low 13 bits; a cooler has six positions for fans.
constexpr std::uint16_t SegmentMask = 0x1FFF;
constexpr int CoolerPositions = 6;

// The target to the nearest whole per cent, halves up.
inline int TargetPercent(std::uint16_t word)
{
    return ((word & TargetMask) + 5) / 10;
}
inline int SmallValue(std::uint16_t word)
{
    return word >> SmallShift;
}
// "Automatisch", "Handbediend" or "Onbekend".
QString FunctionName(int function);
// "<Geen>", "Ebm Papst", "Ziehl Abegg" or "Onbekend".
QString MakerName(int maker);
// The fan types in the order of the set-up list.
QString TypeName(int type);
constexpr int TypeCount = 3;

} // namespace fanwords
