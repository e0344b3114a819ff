#pragma once
#include <atomic>
#include <mutex>

// A first-in, first-out queue of pointers shared by threads. It never refuses an entry: the ring
// of 32-slot blocks grows by one block whenever the writer catches up with the reader, and it
// never shrinks. The queue does not own what it carries.
class TBrakvelSaveQueue {
public:
    static constexpr int SlotsPerBlock = 32;

    TBrakvelSaveQueue();
    ~TBrakvelSaveQueue();
    TBrakvelSaveQueue(const TBrakvelSaveQueue&) = delete;
    TBrakvelSaveQueue& operator=(const TBrakvelSaveQueue&) = delete;

    bool Push(void* entry);
    // The oldest non-null entry, or null when there is none; pushed nulls are consumed and skipped.
    void* Pop();

    int GetCount() const { return Count.load(); }
    // For inspection: the number of blocks in the ring and where reading and writing stand.
    int BlockCount() const;
    int GetReadIndex() const;
    int GetWriteIndex() const;
    int ReadBlockNumber() const;
    int WriteBlockNumber() const;

private:
    struct Block {
        void* entries[SlotsPerBlock] = {};
        Block* next = nullptr;
    };

    int NumberOf(const Block* block) const;
    bool IsEmpty() const { return ReadBlock == WriteBlock && ReadIndex == WriteIndex; }

    mutable std::mutex Guard;
    std::atomic<int> Count{0};
    Block* FirstBlock;
    Block* ReadBlock;
    int ReadIndex = 0;
    Block* WriteBlock;
    int WriteIndex = 0;
};
