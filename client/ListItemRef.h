#pragma once
#include "foundation/BaseListItem.h"

#include <utility>

// One counted reference to a list item, given back when the holder goes. The item lives while a
// list or a holder still counts it.
template <typename T>
class TListItemRef {
public:
    TListItemRef() = default;
    explicit TListItemRef(T* item) : item(item)
    {
        if (item)
            item->AddRef();
    }
    ~TListItemRef() { reset(); }
    TListItemRef(TListItemRef&& other) noexcept : item(std::exchange(other.item, nullptr)) {}
    TListItemRef& operator=(TListItemRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            item = std::exchange(other.item, nullptr);
        }
        return *this;
    }
    TListItemRef(const TListItemRef&) = delete;
    TListItemRef& operator=(const TListItemRef&) = delete;

    T* get() const { return item; }
    T* operator->() const { return item; }
    T& operator*() const { return *item; }
    explicit operator bool() const { return item != nullptr; }

    void reset()
    {
        if (item)
            std::exchange(item, nullptr)->Release();
    }

private:
    T* item = nullptr;
};
