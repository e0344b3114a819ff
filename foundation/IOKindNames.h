#pragma once
#include <QString>

#include <cstdint>

// The name of an IO kind byte: "Dig-in", "Dig-out", "PT1000", "Ohm", "mV input", "mA input" or
// "PWM-out"; empty for any other kind.
QString GetIOKindName(std::uint8_t kind);
