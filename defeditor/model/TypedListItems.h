/*
 * Typed access to untyped record lists: the fetched pointer is cast without a check, so the caller
 * must pass a list that really holds that class.
 */
#pragma once
#include "platform/rtl/List.h"

// Declarations are enough here: the casts do not need the full classes, so including this header
// does not pull in the record headers.
class TDefApplication;
class TDefGroup;
class TDefNamedRef;
class TDefUnit;
class TDeviceRecord;
class TEnumItemRecord;

// Item `index` of a list of records of one class, as that class.
inline TDefApplication* GetApplicationListItem(const rtl::TList& list, int index)
{
    return static_cast<TDefApplication*>(list.Get(index));
}
inline TDeviceRecord* GetDeviceListItem(const rtl::TList& list, int index)
{
    return static_cast<TDeviceRecord*>(list.Get(index));
}
inline TEnumItemRecord* GetEnumItemListItem(const rtl::TList& list, int index)
{
    return static_cast<TEnumItemRecord*>(list.Get(index));
}
inline TDefUnit* GetUnitListItem(const rtl::TList& list, int index)
{
    return static_cast<TDefUnit*>(list.Get(index));
}
inline TDefNamedRef* GetNamedRefListItem(const rtl::TList& list, int index)
{
    return static_cast<TDefNamedRef*>(list.Get(index));
}
inline TDefGroup* GetGroupListItem(const rtl::TList& list, int index)
{
    return static_cast<TDefGroup*>(list.Get(index));
}
