#pragma once
#include "client/DBNotificationList.h"

// A table whose server may ask, through its resubscribe request ('t'16 with 7 in the word at
// offset 12), to delete the record named at offset 8. The delete goes as `DeleteRecord` goes
// (session level 10, batch entry or delete on the server) inside one update; a list without a
// connection just drops the record. Any other request subscribes again with the word at offset 8
// as filter.
class TRemoteDeleteList : public TDBNotificationList {
public:
    static constexpr std::uint32_t RemoteDeleteRequest = 7;

    using TDBNotificationList::TDBNotificationList;

    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;
};
