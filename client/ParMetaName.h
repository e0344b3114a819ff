#pragma once
#include <QString>
#include <cstdint>

// Kinds of the per-level number properties of parameter metadata.
inline constexpr int ParMetaMin = 0;
inline constexpr int ParMetaMax = 1;
inline constexpr int ParMetaViewUnit = 2;

// "Par", the kind's word ("Min", "Max", "ViewUnit"; nothing for other kinds), the level number
// and, for an index other than 0, "Q" and the index: ParMin20, ParMax10Q3.
QString MakeParMetaName(int kind, std::uint16_t number, std::uint16_t index);
