#pragma once
#include "foundation/BaseListItem.h"
#include "foundation/ListCompare.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Method.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TNotificationList;

// An observer: called with the list that changed.
using TListNotifyMethod = rtl::TMethod<void(TNotificationList* list)>;

// A pointer list that tells its observers when its membership, its order or one of its items has
// changed. Changes inside `BeginUpdate`/`EndUpdate` brackets are told once, at the outermost end;
// a refresh removes the items that the new data did not confirm. An object list
// (`ItemsAreObjects`, the default) holds `rtl::TObject` pointers and owns them: `TBaseListItem`s
// through their reference counts, other objects outright. A list of plain records clears
// `ItemsAreObjects` and frees its records in its own `Notify` (and calls `Clear` in its
// destructor). Used from one thread at a time.
class TNotificationList : public rtl::TList {
public:
    bool Valid = true;
    // The items not yet confirmed while a refresh runs; loaders take confirmed items out directly.
    rtl::TList RefreshList;
    std::int32_t UpdateCount = 0;
    bool Changed = false;
    bool ItemsChanged = false;
    bool ItemsAreObjects = true;

    TNotificationList();
    ~TNotificationList() override;

    void RegisterNotify(const TListNotifyMethod& callback);
    void UnregisterNotify(const TListNotifyMethod& callback);
    void UnregisterOwner(const void* object);
    // Every observer leaves without being told (its subject is going away).
    void DropObservers();
    int ObserverCount() const { return static_cast<int>(Observers.size() - DeadObservers); }

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return UpdateCount != 0; }
    void BeginRefresh();
    void EndRefresh() { EndUpdate(); }
    // Takes every item of `confirmed` out of the refresh at once: a loader that confirms
    // thousands of items one search at a time would take quadratic time.
    void KeepUnconfirmed(const std::unordered_set<const void*>& confirmed);

    void SetChanged(bool value);
    void SetValid(bool value) { Valid = value; }
    void ItemChanged();

    // Moves an entry and tells the observers.
    void Move(int curIndex, int newIndex);
    // Sorts in place inside one bracket; the swaps alone do not notify.
    void Sort(const TListCompareMethod& compare);

    void Clear() override;
    virtual void AssignFromList(rtl::TList* source);
    // Copies the entries into another pointer list (entry by entry, with its reports).
    virtual void AssignTo(rtl::TObject* destination);

    // The notification step: deferred removals, then the hooks and the observers when anything
    // changed. Does nothing while a bracket is open.
    void DoUpdate();

    // Owner links of items watch this token; it dies with the list.
    std::weak_ptr<TNotificationList* const> LifeToken() const { return lifeToken; }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
    virtual void BeforeNotify() {}
    virtual void NotifyObservers();
    virtual void AfterNotify() {}

    // Runs `work` inside an update bracket that is closed also when an exception passes.
    template <typename Work>
    void WithinUpdate(Work&& work)
    {
        BeginUpdate();
        try {
            work();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

    // The list item behind an entry of an object list, or null for another object.
    static TBaseListItem* AsListItem(void* entry);

private:
    struct TObserverEntry {
        TListNotifyMethod Callback;
        std::size_t Slot = 0; // its place in Observers
    };
    // Drops the emptied places once they are the larger part, never while observers are called.
    void CompactObservers();

    // A list may have thousands of observers (one per explorer node): they are found by their
    // object, and a removed one leaves an empty place until the next compaction, so that adding
    // and removing each stays cheap.
    std::vector<std::unique_ptr<TObserverEntry>> Observers;
    std::unordered_multimap<const void*, TObserverEntry*> ObserversByObject;
    std::size_t DeadObservers = 0;
    int NotifyDepth = 0;
    std::shared_ptr<TNotificationList* const> lifeToken;
};
