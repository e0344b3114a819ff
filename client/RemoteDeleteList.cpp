/*
 * Handles a resubscribe request for the table either by removing the record it names or by
 * subscribing again with the request's own filter word.
 */
#include "client/RemoteDeleteList.h"

void TRemoteDeleteList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    if (reply->PayloadLength != 16 || GetU16(p + 6) != TableID)
        return;
    const auto id = static_cast<std::int32_t>(GetU32(p + 8));
    if (GetU32(p + 12) == RemoteDeleteRequest) {
        // Id 0 is not looked up; a delete request that finds no record ends here without a new
        // subscription.
        TDBRecord* record = id != 0 ? FindByID(id) : nullptr;
        if (!record)
            return;
        WithinUpdate([&] {
            if (Connection)
                DeleteRecord(record);
            else
                RemoveRecord(record);
        });
        return;
    }
    SendSubscription(QByteArray(reinterpret_cast<const char*>(p + 8), 4));
}
