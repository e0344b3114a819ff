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

    // Whether the record names this text or memo id (caption, label, description); a text or
    // memo is only deleted with a record when no other loaded record names it.
    virtual bool NamesText(std::int32_t) const { return false; }
    virtual bool NamesMemo(std::int32_t) const { return false; }
};

// Raises the class library's error for a copy between unrelated classes.
[[noreturn]] void RaiseCannotAssign(const rtl::TObject& source, const rtl::TObject* destination);

// The start of every record copy: the destination as a record of the source's class (else the
// error above), with the id and both stamps copied.
template <typename Record>
Record& AssignRecordBase(const Record& source, rtl::TObject* destination)
{
    auto* target = dynamic_cast<Record*>(destination);
    if (!target)
        RaiseCannotAssign(source, destination);
    target->ID = source.ID;
    target->Created = source.Created;
    target->Modified = source.Modified;
    return *target;
}
