#pragma once
#include <cstdint>
#include <map>
#include <mutex>

// The terminals' own clocks: each runs with the server's, apart from what a station set it to.
// Times are days since 1899-12-30.
class DemoTerminalClocks {
public:
    // The terminal's clock in local time, when the server's clock reads `serverLocal`.
    double LocalTime(std::uint16_t terminal, double serverLocal) const;
    // A station set the terminal's clock to `universal` when the server's read `serverUniversal`.
    void Set(std::uint16_t terminal, double universal, double serverUniversal);

private:
    mutable std::mutex guard;
    std::map<std::uint16_t, double> offsets; // days ahead of the server's clock
};
