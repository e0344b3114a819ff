#include "protocol/MsgHandlersList.h"

TMsgHandlersList::~TMsgHandlersList()
{
    Clear();
}

void TMsgHandlersList::Notify(void* item, rtl::TListNotification action)
{
    THandlesList::Notify(item, action);
    if (action == rtl::lnDeleted)
        delete static_cast<TMsgHandlerEntry*>(item);
}
