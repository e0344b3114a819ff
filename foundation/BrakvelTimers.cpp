#include "foundation/BrakvelTimers.h"

#include "platform/sys/Timers.h"

#include <memory>

namespace {

std::unique_ptr<TBrakvelTimers> timers;

TTimerItem* TimerItemOf(void* entry)
{
    return static_cast<TTimerItem*>(static_cast<rtl::TObject*>(entry));
}

} // namespace

TBrakvelTimers* TBrakvelTimers::Timers()
{
    return timers.get();
}

TBrakvelTimers& TBrakvelTimers::List()
{
    if (!timers)
        timers = std::make_unique<TBrakvelTimers>();
    return *timers;
}

std::int32_t TBrakvelTimers::StartTimer(std::uint32_t interval, std::int32_t value, std::int32_t flags,
                                        const TTimerCallback& callback)
{
    if (TTimerItem* running = FindTimer(value, callback))
        StopTimerByID(running->ID);
    const auto id = static_cast<std::int32_t>(sys::SetTimer(interval, &TBrakvelTimers::TimerProc));
    if (id != 0) {
        auto* item = new TTimerItem;
        item->ID = id;
        item->Flags = flags;
        item->Value = value;
        item->Callback = callback;
        List().InsertSorted(static_cast<rtl::TObject*>(item));
    }
    return id;
}

bool TBrakvelTimers::StopTimerByID(std::int32_t id)
{
    if (id == 0 || !timers)
        return false;
    TBaseListItem* item = timers->FindByID(id);
    if (!item)
        return false;
    const bool stopped = sys::KillTimer(static_cast<std::uint32_t>(id));
    timers->Remove(static_cast<rtl::TObject*>(item));
    return stopped;
}

bool TBrakvelTimers::StopTimer(std::int32_t value, const TTimerCallback& callback)
{
    TTimerItem* item = FindTimer(value, callback);
    return item && StopTimerByID(item->ID);
}

void TBrakvelTimers::StopTimers(const TTimerCallback& callback)
{
    if (!timers)
        return;
    TBrakvelTimers& list = *timers;
    list.WithinUpdate([&] {
        for (int i = 0; i < list.Count(); ++i) {
            TTimerItem* item = TimerItemOf(list.Get(i));
            if (item && item->Callback == callback) {
                sys::KillTimer(static_cast<std::uint32_t>(item->ID));
                list.Put(i, nullptr);
            }
        }
        list.Pack();
    });
}

TTimerItem* TBrakvelTimers::FindTimer(std::int32_t value, const TTimerCallback& callback)
{
    if (!timers)
        return nullptr;
    for (int i = 0; i < timers->Count(); ++i) {
        TTimerItem* item = TimerItemOf(timers->Get(i));
        if (item->Value == value && item->Callback == callback)
            return item;
    }
    return nullptr;
}

void TBrakvelTimers::TimerProc(std::uint32_t id)
{
    auto* item = static_cast<TTimerItem*>(List().FindByID(static_cast<std::int32_t>(id)));
    if (!item) {
        // A timer that left the list without being stopped is stopped now.
        sys::KillTimer(id);
        return;
    }
    // The callback may stop this timer and so free the item: nothing of it is read afterwards.
    const TTimerCallback callback = item->Callback;
    callback(static_cast<std::int32_t>(id), item->Value, item->Flags);
}
