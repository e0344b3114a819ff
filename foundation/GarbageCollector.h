#pragma once
#include "foundation/OrderedNotifList.h"

#include <cstdint>
#include <memory>

// One registered object with its number of users. The key is the object's full address
// (`Address`); the 32-bit `ID` of list items cannot hold it.
class TGarbageItem : public TBaseListItem {
public:
    std::uintptr_t Address = 0;
    bool IsObject = false;
    std::int32_t UseCount = 0;
};

// Counts the users of shared objects that have no reference count of their own; the release of
// the last user destroys the object. Main thread only.
class TGarbageCollector : public rtl::TObject {
public:
    // The entries ordered by address.
    class TGarbageEntries : public TOrderedNotifList {
    public:
        TGarbageItem* FindByAddress(std::uintptr_t address);
        std::int32_t Compare(void* a, void* b) override;

    private:
        TGarbageItem KeyItem;
    };

    TGarbageCollector();
    // Frees the entries; objects still registered stay alive.
    ~TGarbageCollector() override;

    void AddRef(rtl::TObject* object);
    // Ignored for an object that is not registered.
    void Release(rtl::TObject* object);

    std::unique_ptr<TGarbageEntries> Entries;
};

// The process-wide registry.
TGarbageCollector& GarbageCollector();

void GarbageAddRef(rtl::TObject* object);
void GarbageRelease(rtl::TObject* object);
