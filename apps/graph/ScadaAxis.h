#pragma once
#include "model/ParValue3.h"

#include <cstdint>

// One value axis of a graph, shared by the series drawn against it.
struct TScadaAxis {
    // A copy of the axis' lowest value: content type, quantity and enumeration of the labels.
    bkv::parvalue::TParValue3 Template{};
    double DataMin = 0;
    double DataMax = 1;
    double TickLow = 0;
    double TickHigh = 1;
    // The shown range: the tick range plus an offset.
    double ShownLow = 0;
    double ShownHigh = 1;
    double Step = 1;
    std::uint8_t Valid = 0;
    // Set while painting, so that a shared axis is drawn once.
    std::uint8_t Drawn = 0;
    std::int32_t Height = 10;
    std::int32_t TickCount = 2;
    std::uint8_t RightSide = 0;
    std::int32_t Decimals = 0;
    std::int32_t DefDecimals = 0;
    // The user's own range is in force: no statistics or scale change it.
    std::uint8_t ManualRange = 0;
    std::int32_t TypedefClass = 0;
    std::int32_t RangeKeyIndex = 0;
};
