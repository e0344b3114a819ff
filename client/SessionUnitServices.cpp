#include "client/SessionUnitServices.h"

#include "foundation/OrderedIDList.h"
#include "platform/sys/MessageTarget.h"

void SetFormClient(TVuskClient* session, sys::MessageTarget* form)
{
    if (form)
        form->SendMessage(SetFormClientMessage, reinterpret_cast<sys::WParam>(session), 0);
}

TBaseListItem* FindItemByID(TOrderedIDList* list, std::int32_t id)
{
    return list ? list->FindByID(id) : nullptr;
}
