/*
 * Keeps an ordered list of owned items and reports changes through the virtual Update. Items join
 * through InsertItem and leave through their own destructor, so deleting an item is what takes it
 * off the list. While an update is open reports are held back, and closing the last one sends a
 * single report for the whole collection.
 */
#include "platform/rtl/Collection.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace rtl {

namespace {
[[noreturn]] void RaiseIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}
} // namespace

TCollectionItem::TCollectionItem(TCollectionBase* owner) : collection(owner) {}

TCollectionItem::~TCollectionItem()
{
    // An item destroyed before it joined, for instance when a subclass constructor throws, is not
    // in the list and causes no report.
    if (collection && inserted)
        collection->RemoveItem(this);
}

int TCollectionItem::Index() const
{
    return collection && inserted ? collection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int value)
{
    const int current = Index();
    if (current < 0 || value == current)
        return;
    collection->MoveItem(current, value);
    Changed(true);
}

QString TCollectionItem::GetDisplayName() const
{
    return QString::fromStdString(ClassName());
}

void TCollectionItem::Assign(const TCollectionItem& source)
{
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2")
            .arg(QString::fromStdString(source.ClassName()), QString::fromStdString(ClassName()))
            .toStdString());
}

void TCollectionItem::Changed(bool allItems)
{
    if (collection && inserted)
        collection->Notify(allItems ? nullptr : this);
}

TCollectionBase::~TCollectionBase()
{
    // Holds reports back while the items remove themselves; the subclass with its own Update is
    // already destroyed at this point.
    updateCount = 1;
    // Each deleted item erases itself from the list, which is what ends the loop.
    while (!items.empty())
        delete items.back();
}

TCollectionItem* TCollectionBase::ItemAt(int index) const
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    return items[static_cast<std::size_t>(index)];
}

int TCollectionBase::IndexOf(const TCollectionItem* item) const
{
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionBase::EndUpdate()
{
    // A call without an open update does nothing, so the count never drops below 0.
    if (updateCount > 0 && --updateCount == 0)
        Changed();
}

void TCollectionBase::Clear()
{
    if (items.empty())
        return;
    BeginUpdate();
    while (!items.empty())
        delete items.back();
    EndUpdate();
}

void TCollectionBase::Delete(int index)
{
    delete ItemAt(index);
}

void TCollectionBase::Update(TCollectionItem*) {}

void TCollectionBase::Changed()
{
    if (updateCount == 0)
        Update(nullptr);
}

void TCollectionBase::InsertItem(TCollectionItem* item, int index)
{
    // Any index out of range appends, where ItemAt would raise.
    if (index < 0 || index > Count())
        index = Count();
    items.insert(items.begin() + index, item);
    item->collection = this;
    item->inserted = true;
    if (item->id < 0)
        item->id = nextID++;
    Changed();
}

void TCollectionBase::RemoveItem(TCollectionItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return;
    // The item leaves the list before the report, so Update no longer meets an object that is
    // being destroyed.
    items.erase(items.begin() + index);
    item->inserted = false;
    Changed();
}

void TCollectionBase::MoveItem(int from, int to)
{
    // Checked before the list is touched, so a bad target leaves the order intact. The target is
    // the final position: moving 0 to 2 in A B C D gives B C A D.
    if (to < 0 || to >= Count())
        RaiseIndexError(to);
    TCollectionItem* item = items[static_cast<std::size_t>(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, item);
}

void TCollectionBase::Notify(TCollectionItem* item)
{
    if (updateCount == 0)
        Update(item);
}

} // namespace rtl
