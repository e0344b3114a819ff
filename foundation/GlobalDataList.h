#pragma once
#include "foundation/OrderedNotifList.h"
#include "platform/rtl/Variant.h"

#include <QString>

// One named value of the process-wide store.
struct TGlobalDataItem {
    QString Name;
    rtl::Variant Value;
};

// The store behind the global value functions: records ordered by name, compared without regard
// to the case of ASCII letters; at most one record per name. Nothing observes it.
class TGlobalDataList : public TOrderedNotifList {
public:
    TGlobalDataList();
    ~TGlobalDataList() override;

    using rtl::TList::Get;
    // Copies the value of `name` into `value` and returns true; false leaves `value` as it was.
    bool Get(const QString& name, rtl::Variant& value);
    // Replaces the value of `name`; a new record keeps the letter case given here.
    void Set(const QString& name, const rtl::Variant& value);

    std::int32_t Compare(void* a, void* b) override;

protected:
    // A deleted record is freed; nothing is told to observers.
    void Notify(void* item, rtl::TListNotification action) override;

private:
    TGlobalDataItem* Lookup(const QString& name);

    // The search key: KeyItem.Name holds the name searched for, KeyItem.Value stays empty.
    TGlobalDataItem KeyItem;
};

// The process-wide store, made on first use by any of these.
bool GetGlobalValue(const QString& name, rtl::Variant& value);
void SetGlobalValue(const QString& name, const rtl::Variant& value);
// True when the name is known; `flag` is then whether the value as an integer is not 0. A value
// that is not a number raises `rtl::EVariantError`.
bool GetGlobalBool(const QString& name, bool& flag);
