#pragma once
#include "foundation/NotificationList.h"
#include "platform/sys/ErrorMessage.h"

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

// Records the list's count at each call.
class Watcher : public rtl::TObject {
public:
    std::vector<int> counts;
    void ListChanged(TNotificationList* list) { counts.push_back(list->Count()); }
    TListNotifyMethod Method() { return TListNotifyMethod(this, &Watcher::ListChanged); }
};

// Captures what the program would show in error boxes while it lives.
class CapturedErrors {
public:
    CapturedErrors()
        : previous(sys::SetErrorMessageHandler([this](const QString& text) { texts << text; }))
    {
    }
    ~CapturedErrors() { sys::SetErrorMessageHandler(previous); }
    QStringList texts;

private:
    sys::ErrorMessageHandler previous;
};
