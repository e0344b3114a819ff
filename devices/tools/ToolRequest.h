#pragma once
#include "devices/tools/TickTimer.h"

#include <array>
#include <cstdint>

// One of a tool's five property request slots.
struct TToolRequest {
    static constexpr std::uint32_t MaxAgeMs = 5000;

    std::uint32_t Kind = 0; // 0 read, 1 write
    bool Busy = false;
    // Allocation time and age: a request still waiting after `MaxAgeMs` is given up, and its
    // wake-up makes the waiting caller ask again.
    TTickTimer Age{MaxAgeMs};
    std::uint32_t Flags = 0;
    int SendState = 0; // 0 to send (or take from the cache), 1 waiting for the reply
    std::uint32_t Property = 0;
    int Index = 0;
    std::array<std::uint16_t, 6> Values{};
    int Count = 1;
    int WordNo = 0;
    bool ReplyReceived = false;
    bool ReplyOK = false;
    // The tool's count of words sent when this request's last word went out: of two answers, the
    // one of the word sent later is the newer.
    std::uint32_t SendOrder = 0;
    // The bus request of the word in flight: only its reply is this slot's.
    std::uint32_t Sequence = 0;
};
