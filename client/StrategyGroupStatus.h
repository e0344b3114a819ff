#pragma once
#include <QString>

#include <cstdint>

// What the parameter views show of a strategy group's implementation besides its glyph: its
// problem flags and their short text. The strategy implementation provides it.
class IStrategyGroupStatus {
public:
    virtual ~IStrategyGroupStatus() = default;
    virtual std::uint32_t GetStatusFlags() const = 0;
    // The flags' words, comma-terminated; empty when there is no problem.
    virtual QString GetStatusText() const = 0;
};
