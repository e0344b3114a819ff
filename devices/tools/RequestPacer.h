#pragma once
#include "devices/tools/TickTimer.h"

#include <cstdint>
#include <vector>

// Turns for the words a tool asks its controller again and again (a dialog's or a page's live
// values): one word per interval for the whole tool, given to the askers in the order they came.
// Given to whoever asks first once the interval is over, every turn would go to the loop that
// asks earliest in the tool's step, and a loop that asks later would wait for ever. An asker is
// known by the register it asks and whether it reads or writes it, so a write keeps its place
// ahead of the reads asked after it. One that did not ask during a whole step of the tool has gone
// and leaves the line; so does one not heard of for a second, where its loop is stepped by
// another hand than the tool's. Main thread only.
class TRequestPacer {
public:
    explicit TRequestPacer(std::uint32_t intervalMs) : interval(intervalMs) {}

    // Before each step of the tool's loops.
    void NewStep();
    // True when the word of `asker` may go out now; otherwise the asker keeps its place in line.
    bool MayGo(std::uint64_t asker);
    // The word of `asker` went out: it leaves the line, and the next turn is an interval later.
    void Went(std::uint64_t asker);
    // `asker` stopped waiting for its turn: it leaves the line at once, not after a step or a second.
    void Left(std::uint64_t asker);

private:
    static constexpr std::uint32_t GoneMs = 1000;
    struct TAsker {
        std::uint64_t key;
        bool askedThisStep;
        std::uint32_t askedTick;
    };
    std::vector<TAsker> line;
    TTickTimer interval;
};
