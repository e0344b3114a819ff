#include "foundation/NotificationList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/sys/ErrorMessage.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>

namespace {

// Holds an update bracket for the length of a scope, also when an exception passes through.
class UpdateHold {
public:
    explicit UpdateHold(std::int32_t& count) : count(count) { ++count; }
    ~UpdateHold() { --count; }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

private:
    std::int32_t& count;
};

} // namespace

TNotificationList::TNotificationList() : lifeToken(std::make_shared<TNotificationList* const>(this))
{
}

TNotificationList::~TNotificationList()
{
    // Only this class's Clear and Notify are reached from here; the observers hear of the
    // emptying once more.
    Clear();
    while (!Observers.empty())
        Observers.pop_back();
}

TBaseListItem* TNotificationList::AsListItem(void* entry)
{
    // Every entry added, removed or reset goes through here, and a cast walks the class tree each
    // time; a list holds entries of few classes, so the answer for the last class is kept. It is
    // an offset from the whole object, which holds for every object of that class.
    auto* object = static_cast<rtl::TObject*>(entry);
    if (!object)
        return nullptr; // as a cast gives it: a list may hold empty entries
    thread_local const std::type_info* lastClass = nullptr;
    thread_local std::ptrdiff_t lastOffset = 0;
    thread_local bool lastIsItem = false;
    const std::type_info& itsClass = typeid(*object);
    auto* whole = static_cast<char*>(dynamic_cast<void*>(object));
    // Only an entry at the start of its object is certain to take the same path as the last one.
    if (&itsClass != lastClass || whole != static_cast<void*>(object)) {
        TBaseListItem* item = dynamic_cast<TBaseListItem*>(object);
        if (whole != static_cast<void*>(object))
            return item;
        lastClass = &itsClass;
        lastIsItem = item != nullptr;
        lastOffset = item ? reinterpret_cast<char*>(item) - whole : 0;
    }
    return lastIsItem ? reinterpret_cast<TBaseListItem*>(whole + lastOffset) : nullptr;
}

void TNotificationList::RegisterNotify(const TListNotifyMethod& callback)
{
    const auto [first, last] = ObserversByObject.equal_range(callback.Object());
    for (auto it = first; it != last; ++it)
        if (it->second->Callback == callback)
            return;
    Observers.push_back(std::make_unique<TObserverEntry>(TObserverEntry{callback, Observers.size()}));
    ObserversByObject.emplace(callback.Object(), Observers.back().get());
    if (UpdateCount == 0) {
        // The new observer takes its first state from a list that looks changed.
        Changed = true;
        try {
            callback(this);
        } catch (...) {
            Changed = false;
            throw;
        }
        Changed = false;
    }
}

void TNotificationList::UnregisterNotify(const TListNotifyMethod& callback)
{
    auto [it, last] = ObserversByObject.equal_range(callback.Object());
    while (it != last) {
        if (it->second->Callback == callback) {
            Observers[it->second->Slot].reset();
            ++DeadObservers;
            it = ObserversByObject.erase(it);
        } else {
            ++it;
        }
    }
    CompactObservers();
}

void TNotificationList::UnregisterOwner(const void* object)
{
    const auto [first, last] = ObserversByObject.equal_range(object);
    for (auto it = first; it != last; ++it) {
        Observers[it->second->Slot].reset();
        ++DeadObservers;
    }
    ObserversByObject.erase(first, last);
    CompactObservers();
}

void TNotificationList::DropObservers()
{
    for (auto& entry : Observers) {
        if (entry) {
            entry.reset();
            ++DeadObservers;
        }
    }
    ObserversByObject.clear();
    CompactObservers();
}

void TNotificationList::CompactObservers()
{
    if (NotifyDepth > 0 || DeadObservers * 2 < Observers.size())
        return;
    std::erase(Observers, nullptr);
    for (std::size_t i = 0; i < Observers.size(); ++i)
        Observers[i]->Slot = i;
    DeadObservers = 0;
}

void TNotificationList::BeginUpdate()
{
    ++UpdateCount;
}

void TNotificationList::EndUpdate()
{
    if (UpdateCount > 0)
        --UpdateCount;
    DoUpdate();
}

void TNotificationList::BeginRefresh()
{
    AssignTo(&RefreshList);
    BeginUpdate();
}

void TNotificationList::KeepUnconfirmed(const std::unordered_set<const void*>& confirmed)
{
    if (confirmed.empty())
        return;
    rtl::TList kept;
    for (int i = 0; i < RefreshList.Count(); ++i)
        if (void* item = RefreshList.Get(i); !confirmed.contains(item))
            kept.Add(item);
    RefreshList.Clear();
    for (int i = 0; i < kept.Count(); ++i)
        RefreshList.Add(kept.Get(i));
}

void TNotificationList::SetChanged(bool value)
{
    if (value == Changed)
        return;
    Changed = value;
    if (value)
        DoUpdate();
}

void TNotificationList::ItemChanged()
{
    ItemsChanged = true;
    DoUpdate();
}

void TNotificationList::Move(int curIndex, int newIndex)
{
    rtl::TList::Move(curIndex, newIndex);
    Changed = true;
    DoUpdate();
}

void TNotificationList::Sort(const TListCompareMethod& compare)
{
    if (compare.IsEmpty() || Count() == 0)
        return;
    WithinUpdate([&] { rtl::TList::Sort(compare); });
}

void TNotificationList::Clear()
{
    WithinUpdate([&] { rtl::TList::Clear(); });
}

void TNotificationList::AssignFromList(rtl::TList* source)
{
    WithinUpdate([&] {
        SetCount(source->Count());
        for (int i = 0; i < source->Count(); ++i)
            Put(i, source->Get(i));
    });
}

void TNotificationList::AssignTo(rtl::TObject* destination)
{
    if (!destination)
        throw rtl::Exception("Cannot assign to NULL");
    auto* list = dynamic_cast<rtl::TList*>(destination);
    if (!list)
        throw rtl::Exception("Cannot assign to " + destination->ClassName());
    list->SetCount(Count());
    for (int i = 0; i < Count(); ++i)
        list->Put(i, Get(i));
}

void TNotificationList::DoUpdate()
{
    if (UpdateCount != 0)
        return;
    UpdateHold hold(UpdateCount);
    if (RefreshList.Count() > 0) {
        for (int i = 0; i < RefreshList.Count(); ++i)
            Remove(RefreshList.Get(i));
        RefreshList.Clear();
    }
    if (Changed || ItemsChanged) {
        BeforeNotify();
        NotifyObservers();
        AfterNotify();
        if (ItemsAreObjects)
            for (int i = 0; i < Count(); ++i)
                if (void* entry = Get(i))
                    if (TBaseListItem* item = AsListItem(entry))
                        item->Modified = false;
        Changed = false;
        ItemsChanged = false;
    }
}

void TNotificationList::NotifyObservers()
{
    // The walk reads the live list: observers added or removed by an observer count at once.
    ++NotifyDepth;
    struct Done {
        TNotificationList& list;
        ~Done()
        {
            --list.NotifyDepth;
            list.CompactObservers();
        }
    } done{*this};
    for (std::size_t i = 0; i < Observers.size(); ++i) {
        if (!Observers[i])
            continue;
        // The entry may go while its own callback runs.
        const TListNotifyMethod callback = Observers[i]->Callback;
        try {
            callback(this);
        } catch (...) {
            sys::ShowErrorMessage(QString::fromStdString("DoUpdate(); :: Exception in " +
                                                         callback.ObjectClassName() + " on object " +
                                                         ClassName()));
        }
    }
}

void TNotificationList::Notify(void* item, rtl::TListNotification action)
{
    rtl::TList::Notify(item, action);
    if (item) {
        if (ItemsAreObjects) {
            if (TBaseListItem* listItem = AsListItem(item)) {
                if (action == rtl::lnAdded) {
                    if (!static_cast<TNotificationList*>(listItem->Owner))
                        listItem->Owner = this;
                    listItem->AddRef();
                } else if (action == rtl::lnDeleted) {
                    listItem->Release();
                }
            } else if (action == rtl::lnDeleted) {
                delete static_cast<rtl::TObject*>(item);
            }
        }
    }
    Changed = true;
    DoUpdate();
}
