#include "foundation/BrakvelSaveQueue.h"

TBrakvelSaveQueue::TBrakvelSaveQueue()
{
    FirstBlock = new Block;
    FirstBlock->next = new Block;
    FirstBlock->next->next = FirstBlock;
    ReadBlock = FirstBlock;
    WriteBlock = FirstBlock;
}

TBrakvelSaveQueue::~TBrakvelSaveQueue()
{
    Block* block = FirstBlock->next;
    while (block != FirstBlock) {
        Block* next = block->next;
        delete block;
        block = next;
    }
    delete FirstBlock;
}

bool TBrakvelSaveQueue::Push(void* entry)
{
    std::lock_guard lock(Guard);
    WriteBlock->entries[WriteIndex] = entry;
    ++Count;
    if (++WriteIndex == SlotsPerBlock) {
        Block* next = WriteBlock->next;
        if (next == ReadBlock) {
            // The reader still has entries in the next block: splice a fresh block in between.
            Block* fresh = new Block;
            fresh->next = next;
            WriteBlock->next = fresh;
            next = fresh;
        }
        WriteBlock = next;
        WriteIndex = 0;
    }
    return true;
}

void* TBrakvelSaveQueue::Pop()
{
    if (Count.load() == 0)
        return nullptr;
    std::lock_guard lock(Guard);
    void* entry = nullptr;
    while (!entry && !IsEmpty()) {
        entry = ReadBlock->entries[ReadIndex];
        --Count;
        if (++ReadIndex == SlotsPerBlock) {
            ReadBlock = ReadBlock->next;
            ReadIndex = 0;
        }
    }
    return entry;
}

int TBrakvelSaveQueue::NumberOf(const Block* block) const
{
    int number = 0;
    for (const Block* b = FirstBlock; b != block; b = b->next)
        ++number;
    return number;
}

int TBrakvelSaveQueue::BlockCount() const
{
    std::lock_guard lock(Guard);
    int count = 1;
    for (const Block* b = FirstBlock->next; b != FirstBlock; b = b->next)
        ++count;
    return count;
}

int TBrakvelSaveQueue::GetReadIndex() const
{
    std::lock_guard lock(Guard);
    return ReadIndex;
}

int TBrakvelSaveQueue::GetWriteIndex() const
{
    std::lock_guard lock(Guard);
    return WriteIndex;
}

int TBrakvelSaveQueue::ReadBlockNumber() const
{
    std::lock_guard lock(Guard);
    return NumberOf(ReadBlock);
}

int TBrakvelSaveQueue::WriteBlockNumber() const
{
    std::lock_guard lock(Guard);
    return NumberOf(WriteBlock);
}
