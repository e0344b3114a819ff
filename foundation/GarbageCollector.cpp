#include "foundation/GarbageCollector.h"

namespace {

TGarbageItem* Entry(void* entry)
{
    return static_cast<TGarbageItem*>(static_cast<rtl::TObject*>(entry));
}

std::uintptr_t AddressOf(const rtl::TObject* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
}

} // namespace

TGarbageItem* TGarbageCollector::TGarbageEntries::FindByAddress(std::uintptr_t address)
{
    KeyItem.Address = address;
    return Entry(Find(static_cast<rtl::TObject*>(&KeyItem), 0));
}

std::int32_t TGarbageCollector::TGarbageEntries::Compare(void* a, void* b)
{
    const std::uintptr_t x = Entry(a)->Address;
    const std::uintptr_t y = Entry(b)->Address;
    return x < y ? -1 : (x > y ? 1 : 0);
}

TGarbageCollector::TGarbageCollector() : Entries(std::make_unique<TGarbageEntries>())
{
}

TGarbageCollector::~TGarbageCollector() = default;

void TGarbageCollector::AddRef(rtl::TObject* object)
{
    TGarbageItem* item = Entries->FindByAddress(AddressOf(object));
    if (!item) {
        item = new TGarbageItem;
        item->Address = AddressOf(object);
        item->IsObject = true;
        Entries->InsertSorted(static_cast<rtl::TObject*>(item));
    }
    ++item->UseCount;
}

void TGarbageCollector::Release(rtl::TObject* object)
{
    TGarbageItem* item = Entries->FindByAddress(AddressOf(object));
    // A count already at 0 belongs to an object being destroyed right now.
    if (!item || item->UseCount <= 0)
        return;
    if (--item->UseCount > 0)
        return;
    if (item->IsObject)
        delete object;
    // By pointer: the object's destructor may have registered or released other objects.
    Entries->Remove(static_cast<rtl::TObject*>(item));
}

TGarbageCollector& GarbageCollector()
{
    static TGarbageCollector registry;
    return registry;
}

void GarbageAddRef(rtl::TObject* object)
{
    GarbageCollector().AddRef(object);
}

void GarbageRelease(rtl::TObject* object)
{
    GarbageCollector().Release(object);
}
