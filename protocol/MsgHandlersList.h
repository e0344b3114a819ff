#pragma once
#include "foundation/HandlesList.h"
#include "protocol/ScadaReply.h"

// A server task's subscription: messages carrying its handle word reach `Callback`.
struct TMsgHandlerEntry : THandleEntry {
    std::uint32_t Reserved = 0;
    TScadaMessageHandler Callback;
};

// The connection's task subscriptions, found by handle. It owns its entries: an entry deleted
// from the list is freed.
class TMsgHandlersList : public THandlesList {
public:
    ~TMsgHandlersList() override;

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
