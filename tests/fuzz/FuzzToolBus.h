#pragma once
// The bus of a device tool answered by the fuzz input: the tool asks as it does on a real link, a
// word per request slot; the input answers each word in turn, three bytes an answer (bit 0 of the
// first: the answer is a failure; then the word, low byte first).
#include "client/VuskClientCanTerminals.h"
#include "devices/tools/BaseToolApp.h"
#include "devices/tools/ToolRequest.h"

#include <cstddef>
#include <cstdint>

// A tool that asks nothing for this many turns waits for its clock, which a run does not wait for.
constexpr int QuietPolls = 64;

class BusOfAnswers {
public:
    BusOfAnswers(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    enum Turn { Answered, Quiet, Spent };

    // Answers every word the tool queued since the last turn.
    Turn AnswerQueued(TBaseToolApp& tool)
    {
        Turn turn = Quiet;
        for (TToolRequest& slot : tool.Requests) {
            if (!slot.Busy || slot.SendState != 0)
                continue;
            if (at + 3 > size)
                return Spent;
            turn = Answered;
            // The word goes out as the bus replica would queue it.
            slot.Sequence = ++sequence;
            slot.SendState = 1;
            slot.ReplyReceived = false;
            TBusRequestItem item;
            item.Sequence = slot.Sequence;
            const bool ok = !(data[at] & 1);
            const std::uint32_t value = data[at + 1] | std::uint32_t(data[at + 2]) << 8;
            at += 3;
            tool.RequestReply(&item, ok, value);
        }
        return turn;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint32_t sequence = 0;
};

// The tool past the start-up that needs the server: the cache is ready and the window granted the
// turn.
inline void GrantTurn(TBaseToolApp& tool)
{
    tool.State = 4;
    tool.CacheReady = true;
    tool.Phase = TBaseToolApp::PhaseGranted;
}
