/*
 * Routes a record's save to its owning table list and reports copies between unrelated record
 * classes as conversion errors.
 */
#include "localdb/BaseRecordItem.h"

#include "localdb/BaseTableList.h"
#include "platform/rtl/Exceptions.h"

void TBaseRecordItem::Save()
{
    // A null owner, or one that is no table list, makes the cast yield null, and nothing is saved.
    if (auto* list = dynamic_cast<TBaseTableList*>(static_cast<TNotificationList*>(Owner)))
        list->SaveItem(this);
}

void TBaseRecordItem::AssignTo(rtl::TObject* destination) const
{
    RaiseCannotAssign(*this, destination);
}

void RaiseCannotAssign(const rtl::TObject& source, const rtl::TObject* destination)
{
    if (!destination)
        throw rtl::EConvertError("Cannot assign " + source.ClassName() + " to nil");
    throw rtl::EConvertError("Cannot assign " + source.ClassName() + " to " + destination->ClassName());
}
