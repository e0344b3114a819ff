#pragma once
#include "client/ScadaGroupImpl.h"

#include <array>
#include <cstdint>

// The implementation of an alternative clock group (group definition 257): a running count that
// advances through days of a configurable length. Strategies name their clock by its instance
// number.
class TScadaAlternativeClock : public TScadaGroupImpl {
public:
    static constexpr std::uint32_t GroupDefinition = 257;

    TScadaAlternativeClock(TScadaConnection* connection, TImplScadaGroupItem* group);

    // Copies of the clock's parameters, unchanged while the group holds no set value for them.
    std::array<std::uint16_t, 7> Fields{};
    std::uint16_t HoursPerDay() const { return Fields[3]; }
    std::uint16_t MinutesPerDay() const { return Fields[5]; }
    std::uint16_t MinutesPerHour() const { return Fields[6]; }

    void ValuesChanged() override;
    // The running count (ParID 13); 0 up to function version 1.00.
    std::int32_t GetCount() const;
    // Counts per day (ParID 11); 0 up to function version 1.00.
    std::int32_t GetDayLength() const;

private:
    bool HasNewLayout() const;
};

// Registers the clock implementation; called once at start-up.
void RegisterAlternativeClockImpl();
