#pragma once
#include <QByteArray>

#include <cstdint>
#include <mutex>
#include <vector>

namespace fake {

class DemoPlant;

// The alarms of the demo plant: the current list (raised and cleared as the plant runs,
// acknowledged and reset by users) and the stored history, one event every two hours, the
// terminals taking turns, computed from the time stamp. Times are days since 1899-12-30 in universal time.
class DemoAlarms {
public:
    // States and levels as servers of 147.1 and later send them.
    static constexpr std::uint8_t StateActive = 2;
    static constexpr std::uint8_t StateAcknowledged = 4;
    static constexpr std::uint8_t LevelAlarm = 6;
    static constexpr std::uint8_t LevelWarning = 5;

    struct Alarm {
        std::uint32_t id;
        std::uint16_t terminal;
        std::uint32_t group;
        std::uint16_t code;   // Alarms.AlarmCode of the sample definitions
        std::uint16_t info;   // the reading and the limit that raised it
        std::uint16_t posID;
        std::uint8_t state;
        std::uint8_t level;
        double start;
        double change;
    };

    explicit DemoAlarms(const DemoPlant& plant, double now);

    std::vector<Alarm> Current() const;
    // One turn of the plant: every other turn a new alarm comes up, else the oldest acknowledged
    // one (or the oldest one) clears.
    void Turn(double now);
    // False when no current alarm has that terminal and position.
    bool Acknowledge(std::uint16_t terminal, std::uint16_t posID, double now);
    bool Reset(std::uint16_t terminal, std::uint16_t posID);

    // The current list as the 'E'13 tree, without its first `skipped` alarms.
    QByteArray ListTree(std::size_t skipped = 0) const;
    // Which stored alarms a page request asks for: all, one terminal's or one site's.
    struct Selection {
        enum Kind { All, Terminal, Site } kind = All;
        std::uint32_t id = 0;
    };
    // History records `first` (1-based, newest first) to `first + count - 1` of the selection in
    // the 50-byte form, and how many the selection holds in all.
    std::vector<QByteArray> HistoryPage(std::uint32_t first, std::uint32_t count, double now,
                                        std::uint32_t& total, Selection selection) const;

private:
    void Raise(double now);

    const DemoPlant& plant;
    mutable std::mutex guard;
    std::vector<Alarm> current;
    std::uint32_t nextID = 1;
    std::uint16_t nextPos = 1;
    std::uint32_t turns = 0;
};

} // namespace fake
