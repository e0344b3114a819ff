/*
 * Keeps a terminal's clock as its lead over the server's, so an offset taken between universal
 * times also fits local ones.
 */
#include "demo/plant/DemoTerminalClocks.h"

double DemoTerminalClocks::LocalTime(std::uint16_t terminal, double serverLocal) const
{
    std::lock_guard lock(guard);
    const auto at = offsets.find(terminal);
    return serverLocal + (at == offsets.end() ? 0.0 : at->second);
}

void DemoTerminalClocks::Set(std::uint16_t terminal, double universal, double serverUniversal)
{
    std::lock_guard lock(guard);
    offsets[terminal] = universal - serverUniversal;
}
