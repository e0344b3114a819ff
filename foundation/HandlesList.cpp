#include "foundation/HandlesList.h"

#include <limits>

std::int32_t THandlesList::AddWithNewHandle(THandleEntry* record)
{
    // Past the top of the range the count starts again at 1, skipping handles still in use.
    do {
        HandleCounter = HandleCounter == std::numeric_limits<std::int32_t>::max() ? 1 : HandleCounter + 1;
    } while (FindByHandle(HandleCounter));
    record->Handle = HandleCounter;
    InsertSorted(record);
    return HandleCounter;
}

THandleEntry* THandlesList::FindByHandle(std::int32_t handle)
{
    KeyCell.Handle = handle;
    return static_cast<THandleEntry*>(Find(&KeyCell, 0));
}

std::int32_t THandlesList::CompareHandles(void* a, void* b)
{
    const std::int32_t x = static_cast<THandleEntry*>(a)->Handle;
    const std::int32_t y = static_cast<THandleEntry*>(b)->Handle;
    return x < y ? -1 : (x > y ? 1 : 0);
}
