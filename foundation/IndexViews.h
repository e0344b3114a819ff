#pragma once
#include "foundation/ListCompare.h"
#include "platform/rtl/List.h"

#include <cstdint>
#include <memory>
#include <vector>

// Keeps a pointer list sorted by its virtual `Compare` (view 0, the list itself) and any number of
// further sorted views of the same entries, each a plain list with its own compare; finds entries
// by binary search in any view. Entries that compare equal stand in the order of `TieOrder`: their
// addresses unless a list orders them by a key of its own.
// The invariant holds while entries come in through `InsertSorted` and every change of a key is
// followed by `Reposition`. `TBase` is the list class underneath (with or without observers).
template <typename TBase>
class TIndexViews : public TBase {
public:
    struct TViewRecord {
        rtl::TList* List;
        TListCompareMethod Compare;
        std::unique_ptr<rtl::TList> OwnedList;
    };

    std::vector<TViewRecord> Views;
    std::int32_t ViewCount = 1;
    std::int32_t FoundIndex = 0;

    TIndexViews() { Views.push_back({this, TListCompareMethod(this, &TIndexViews::Compare), nullptr}); }

    ~TIndexViews() override
    {
        Views.resize(1);
        ViewCount = 1;
    }

    virtual std::int32_t Compare(void* a, void* b) = 0;
    // The order of entries that view n finds equal; an order of addresses depends on the heap and
    // so on timing, which a list whose order is shown should replace by one of its own keys.
    virtual std::int32_t TieOrder(void* a, void* b, int n)
    {
        static_cast<void>(n);
        return AddressOrder(a, b);
    }

    // Inserts into every view, view 0 last so that its addition report finds the item everywhere.
    int InsertSorted(void* item)
    {
        int position = 0;
        for (int n = ViewCount - 1; n >= 0; --n) {
            position = FindInsertPos(item, n);
            Views[n].List->Insert(position, item);
        }
        return position;
    }

    // The first entry of view n equal to `key`, or null; a hit sets `FoundIndex`.
    void* Find(void* key, int n)
    {
        rtl::TList* list = GetIndexList(n);
        const TListCompareMethod& compare = Views[n].Compare;
        int lo = 0;
        int hi = list->Count() - 1;
        // Records made one after another look for keys past the last entry: one comparison.
        if (hi >= 0 && compare(list->Get(hi), key) < 0)
            return nullptr;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const std::int32_t r = compare(list->Get(mid), key);
            if (r > 0) {
                hi = mid - 1;
            } else if (r < 0) {
                lo = mid + 1;
            } else {
                int first = mid;
                while (first > 0 && compare(list->Get(first - 1), key) == 0)
                    --first;
                FoundIndex = first;
                return list->Get(first);
            }
        }
        return nullptr;
    }

    // Visits every entry equal to `key`: start with *cursor = -1 and call again until null.
    // Without a cursor it is `Find`.
    void* FindNext(void* key, int n, std::int32_t* cursor)
    {
        if (cursor && *cursor != -1) {
            rtl::TList* list = GetIndexList(n);
            const int next = *cursor + 1;
            if (next >= list->Count() || Views[n].Compare(list->Get(next), key) != 0)
                return nullptr;
            *cursor = next;
            return list->Get(next);
        }
        void* found = Find(key, n);
        if (cursor && found)
            *cursor = FoundIndex;
        return found;
    }

    // Where `item` belongs in view n. The item's own entry is skipped, so this also serves an item
    // that is still in the view.
    int FindInsertPos(void* item, int n)
    {
        rtl::TList* list = GetIndexList(n);
        const TListCompareMethod& compare = Views[n].Compare;
        int lo = 0;
        int hi = list->Count() - 1;
        if (hi >= 0 && Follows(item, list->Get(hi), n))
            return hi + 1;
        int result = 0;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (list->Get(mid) == item) {
                if (mid < hi) {
                    ++mid;
                } else if (mid == 0) {
                    return result;
                } else {
                    --mid;
                    --hi;
                }
            }
            void* entry = list->Get(mid);
            std::int32_t r = compare(entry, item);
            if (r == 0)
                r = TieOrder(entry, item, n);
            if (r > 0) {
                result = mid;
                hi = mid - 1;
            } else if (r < 0) {
                result = mid + 1;
                lo = mid + 1;
            } else {
                return mid;
            }
        }
        return result;
    }

    // Adds a further view ordered by `compare` and fills it; returns the new `ViewCount`.
    std::int32_t AddIndex(const TListCompareMethod& compare)
    {
        auto list = std::make_unique<rtl::TList>();
        rtl::TList* raw = list.get();
        Views.push_back({raw, compare, std::move(list)});
        ++ViewCount;
        RebuildIndex(ViewCount - 1);
        return ViewCount;
    }

    void RebuildIndex(int n)
    {
        if (n == 0)
            rtl::TList::Error();
        rtl::TList* view = GetIndexList(n);
        view->Clear();
        view->SetCapacity(this->Capacity());
        for (int i = 0; i < this->Count(); ++i) {
            void* item = this->Get(i);
            view->Insert(FindInsertPos(item, n), item);
        }
    }

    rtl::TList* GetIndexList(int n) const
    {
        if (n < 0 || n >= ViewCount)
            rtl::TList::Error();
        return Views[n].List;
    }

    // Puts an item back in order in every view after its key changed; reports nothing.
    void Reposition(void* item)
    {
        for (int n = 0; n < ViewCount; ++n) {
            // The plain list's move, also for view 0: a reposition is not a change to tell.
            rtl::TList* view = Views[n].List;
            const int current = view->IndexOf(item);
            if (current < 0)
                continue;
            const int position = FindInsertPos(item, n);
            view->Move(current, current < position ? position - 1 : position);
        }
    }

    void Clear() override
    {
        for (int n = 1; n < ViewCount; ++n)
            Views[n].List->Clear();
        TBase::Clear();
    }

protected:
    // Whether `item` belongs after `last`, the last entry of view n: records made one after
    // another are appended, with one comparison instead of a search.
    bool Follows(void* item, void* last, int n)
    {
        if (last == item)
            return false;
        std::int32_t r = Views[n].Compare(last, item);
        if (r == 0)
            r = TieOrder(last, item, n);
        return r < 0;
    }

    void Notify(void* item, rtl::TListNotification action) override
    {
        if (item && ViewCount > 1 && (action == rtl::lnDeleted || action == rtl::lnExtracted))
            for (int n = 1; n < ViewCount; ++n)
                Views[n].List->Remove(item);
        TBase::Notify(item, action);
    }

    static std::int32_t AddressOrder(const void* a, const void* b)
    {
        const auto x = reinterpret_cast<std::uintptr_t>(a);
        const auto y = reinterpret_cast<std::uintptr_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};
