#pragma once
#include "platform/rtl/RtlObject.h"

#include <QString>

#include <vector>

namespace rtl {

class TCollectionBase;

// An item owned by a collection. Its changes reach the collection's `Update`: `Changed(false)`
// with the item, `Changed(true)` with null, unless the collection's update is open.
class TCollectionItem : public TObject {
public:
    // The item learns its collection here but joins it only through `TCollection::Add`/`Insert`,
    // so the collection never sees a half-built item.
    explicit TCollectionItem(TCollectionBase* collection);
    // Leaves the collection (a change of the collection).
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollectionBase* Collection() const { return collection; }
    // Position in the collection, -1 when not in one.
    int Index() const;
    // The number the collection gave the item when it joined: 0, 1, ... in order of joining,
    // never reused; -1 before it joined.
    int ID() const { return id; }
    // Moves the item inside its collection and signals a change of the whole collection; a bad
    // index raises `EListError`.
    virtual void SetIndex(int value);
    // The text that names the item: its class name unless a subclass knows better.
    virtual QString GetDisplayName() const;
    // Copies another item's published state; the base knows none and refuses.
    virtual void Assign(const TCollectionItem& source);

protected:
    void Changed(bool allItems);

private:
    friend class TCollectionBase;
    TCollectionBase* collection;
    bool inserted = false;
    int id = -1;
};

// The ownership and change propagation of a collection; `TCollection<Item>` adds the typed access.
class TCollectionBase : public TObject {
public:
    TCollectionBase() = default;
    // Frees the items without reporting changes.
    ~TCollectionBase() override;
    TCollectionBase(const TCollectionBase&) = delete;
    TCollectionBase& operator=(const TCollectionBase&) = delete;

    int Count() const { return static_cast<int>(items.size()); }
    // The item at an index; a bad index raises `EListError`.
    TCollectionItem* ItemAt(int index) const;
    int IndexOf(const TCollectionItem* item) const;

    void BeginUpdate() { ++updateCount; }
    // Closing the last open update signals a change of the whole collection.
    void EndUpdate();
    int UpdateCount() const { return updateCount; }

    // Frees every item; one change at the end.
    void Clear();
    // Frees the item at an index; a bad index raises `EListError`.
    void Delete(int index);

protected:
    // Where changes arrive: the changed item, or null when the whole collection changed.
    virtual void Update(TCollectionItem* item);
    void Changed();
    // Takes ownership of an item built for this collection and places it at `index` (-1: append).
    void InsertItem(TCollectionItem* item, int index);

private:
    friend class TCollectionItem;
    void RemoveItem(TCollectionItem* item);
    void MoveItem(int from, int to);
    void Notify(TCollectionItem* item);

    std::vector<TCollectionItem*> items;
    int updateCount = 0;
    int nextID = 0;
};

// A collection of one item class; the items are made with the collection as their argument.
template <typename Item>
class TCollection : public TCollectionBase {
public:
    Item* Add() { return Insert(-1); }
    // A new item at `index`; -1 appends.
    Item* Insert(int index)
    {
        auto* item = new Item(this);
        InsertItem(item, index);
        return item;
    }
    Item* GetItem(int index) const { return static_cast<Item*>(ItemAt(index)); }
    // Becomes a copy of another collection: new items that take over the published state of the
    // source's items; one change at the end.
    void Assign(const TCollectionBase& source)
    {
        if (&source == this)
            return;
        BeginUpdate();
        try {
            Clear();
            for (int i = 0; i < source.Count(); ++i)
                Add()->Assign(*source.ItemAt(i));
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
};

} // namespace rtl
