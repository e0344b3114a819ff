#pragma once
#include "demo/plant/DemoBus.h"

#include <QByteArray>

#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace fake {

// The firmware uploads of the demo buses: an upload ('B'8 with the HEX file attached) is checked
// as a server would, then played out as the notifications a terminal's bus master sends while it
// programs its boards; at the end the boards restart with the version word the image holds at the
// start of its first bank. Tests make the next upload refused, a board fail its checksum or time
// out, the "Done" claim no failures whatever the boards said, or the bus stop answering after a
// number of notifications, or fall silent for a while and go on; a board left stopped waits in its
// boot loader, and the next upload completes. The notices a stopped upload still owed may also
// come late, in the middle of the next upload, as a bus master that went on would send them.
class DemoFlashing {
public:
    struct Outcome {
        bool refused = false;
        std::uint16_t terminal = 0;
        // The notifications in order (the 19-byte form, or 17 bytes for old servers).
        std::vector<QByteArray> notifications;
        // Runs once the last notification went out: the boards restart with their new version.
        bool restart = false;
        // The bus falls silent for that long before the notification of this index.
        int pauseBefore = -1;
        int pauseMs = 0;
    };

    explicit DemoFlashing(DemoBus& bus) : bus(bus) {}

    Outcome Upload(const QByteArray& header, const QByteArray& file, bool wide);
    // The boards of a completed upload take their new version.
    void Restart(const Outcome& outcome);

    void RefuseNext();
    void FailChecksum(std::uint16_t address);
    // The board stops answering its boot loader: its row ends in "Timeout".
    void TimeOutBoard(std::uint16_t address);
    // The next upload's "Done" counts no failures, whatever its boards reported.
    void DoneWithoutFailuresNext();
    // The next upload stops after that many notifications.
    void StallNextAfter(int notifications);
    // The next upload falls silent for `ms` after that many notifications, then goes on to its end.
    void PauseNextAfter(int notifications, int ms);
    // As StallNextAfter; the rest then comes within the upload after it, once that one has sent
    // `after` notifications of its own.
    void DelayRestOfNextAfter(int notifications, int after);
    int StepMs() const;
    void SetStepMs(int ms);
    // The uploads the bus accepted so far and the destinations of the last one.
    int Uploads() const;
    std::vector<std::uint16_t> LastDestinations() const;

private:
    struct Plan {
        std::uint16_t terminal = 0;
        std::vector<std::uint16_t> addresses;
        std::uint32_t version = 0;
    };

    DemoBus& bus;
    mutable std::mutex guard;
    bool refuseNext = false;
    int stallAfter = -1;
    int pauseAfter = -1;
    int pauseMs = 0;
    bool delayRest = false;
    int lateAfter = 0;
    bool doneWithoutFailures = false;
    std::vector<QByteArray> late;
    int stepMs = 120;
    int uploads = 0;
    std::set<std::uint16_t> failing;
    std::set<std::uint16_t> timingOut;
    std::set<std::uint32_t> inBootLoader; // terminal << 16 | address
    std::vector<std::uint16_t> lastDestinations;
    Plan pending;
};

} // namespace fake
