#pragma once
#include "foundation/NotificationList.h"
#include "tests/support/CapturedErrors.h"

#include <QStringList>

#include <vector>

// A list item that counts its destruction and carries a second key for further views.
class TestItem : public TBaseListItem {
public:
    explicit TestItem(std::int32_t id = 0, int key2 = 0, int* destroyed = nullptr)
        : Key2(key2), destroyed(destroyed)
    {
        ID = id;
    }
    ~TestItem() override
    {
        if (destroyed)
            ++*destroyed;
    }
    int Key2;

private:
    int* destroyed;
};

// A plain object (not a list item) that counts its destruction.
class CountedObject : public rtl::TObject {
public:
    explicit CountedObject(int* destroyed) : destroyed(destroyed) {}
    ~CountedObject() override { ++*destroyed; }

private:
    int* destroyed;
};

// Records the list's count at each call.
class Watcher : public rtl::TObject {
public:
    std::vector<int> counts;
    void ListChanged(TNotificationList* list) { counts.push_back(list->Count()); }
    TListNotifyMethod Method() { return TListNotifyMethod(this, &Watcher::ListChanged); }
};
