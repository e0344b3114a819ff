#pragma once

#include <cstdint>

// A walk over many objects scattered on the heap (the controls of a picture, their value
// bindings) waits on memory for each object in turn: the work for one object is too long for the
// processor to reach the next one by itself. Asking for the memory of an object some steps ahead
// lets those waits overlap. A hint only: nothing is read, and a wrong address costs nothing.

// The cache lines from `first` to `last` inclusive, addresses within one object.
inline void PrefetchSpan(const void* first, const void* last)
{
    constexpr std::uintptr_t Line = 64;
    const auto end = reinterpret_cast<std::uintptr_t>(last);
    for (auto at = reinterpret_cast<std::uintptr_t>(first) & ~(Line - 1); at <= end; at += Line)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The whole of a small object.
template <typename T>
inline void PrefetchObject(const T& object)
{
    PrefetchSpan(&object, reinterpret_cast<const char*>(&object) + sizeof(T) - 1);
}
