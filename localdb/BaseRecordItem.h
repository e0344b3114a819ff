#pragma once
#include "foundation/BaseListItem.h"
#include "platform/rtl/DateTime.h"

// The base of the definition records: the row's `Created` and `Modified` stamps.
class TBaseRecordItem : public TBaseListItem {
public:
    rtl::TDateTime Created = 0.0;
    rtl::TDateTime Modified = 0.0;

    // Saves the record through the table list that owns it (stamping, read-only refusal and
    // change signal included); does nothing for a record outside a table list.
    void Save();

    // Copies the record into `destination`; a record class without a copy of its own raises
    // rtl::EConvertError "Cannot assign <this class> to <destination class>".
    virtual void AssignTo(rtl::TObject* destination) const;
    void Assign(const TBaseRecordItem& source) { source.AssignTo(this); }
};

// Raises the class library's error for a copy between unrelated classes.
[[noreturn]] void RaiseCannotAssign(const rtl::TObject& source, const rtl::TObject* destination);
