#pragma once
#include "protocol/ScadaReply.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One request: made and freed by the main thread, written by the worker in between.
struct TScadaRequestItem {
    static constexpr std::uint32_t DefaultTimeoutMs = 50000;

    std::uint32_t RequestID = 0; // 0: no reply expected, the frame carries no id
    std::uint32_t HandleWord = 0;
    std::uint32_t Kind = 0;
    // Stamped by the worker when it wrote the request and when it restarted its time-out; read
    // by a synchronous wait on the main thread once `Written` is set.
    std::atomic<std::uint32_t> SentTick{0};
    std::atomic<bool> Written{false};
    std::uint32_t PayloadLength = 0;
    std::unique_ptr<std::uint8_t[]> Payload;
    TScadaStreamPtr Stream;
    std::uint32_t InstanceID = 0;
    TScadaRequestCallback Callback;
    std::uint32_t UserValue = 0;
    // Changed by the main thread (SetRequestTimeout) while the worker compares against it.
    std::atomic<std::uint32_t> TimeoutMs{DefaultTimeoutMs};
};

void FreeRequestItem(TScadaRequestItem* item);
