#pragma once
#include <cstdint>

// One row of a device's function table.
struct TToolFunctionEntry {
    std::uint16_t FunctionId = 0;
    std::uint16_t Param1 = 0;
    std::uint16_t Param2 = 0;
    std::uint16_t Param3 = 0;
    std::uint16_t Version = 0;
};
