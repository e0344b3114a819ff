#pragma once
#include <cstdint>

// The size and corner radius every chamber tile is drawn with, and the parameter that numbers a
// chamber: the alarm tile lines up with the chamber tiles beside it.

constexpr std::int32_t TileWidth = 145;
constexpr std::int32_t TileHeight = 350;
constexpr std::int32_t TileRadius = 10;
constexpr std::uint32_t ChamberNumberPar = 51;
