/*
 * Ties a list of rows to one form and supplies the legacy messages for it. SetFormID keeps FormID,
 * OwnerWord and the ID filter on the same number, so the form should be changed through it alone.
 */
#include "client/FormRowsList.h"

#include "client/FormsList.h"

TFormRowsList::TFormRowsList(TScadaConnection* connection, std::uint16_t tableID, TFormsRecord* form)
    : TDBOldNotificationList(connection), form(form)
{
    TableID = tableID;
    SetFormID(form ? form->RecordID() : 0);
}

TFormRowsList::TFormRowsList(TScadaConnection* connection, std::uint16_t tableID, bool local, std::uint32_t formID)
    : TDBOldNotificationList(connection)
{
    TableID = tableID;
    SetLocal(local);
    SetFormID(formID);
}

void TFormRowsList::SetFormID(std::uint32_t formID)
{
    FormID = formID;
    OwnerWord = formID;
    SetIDFilter(formID);
}

bool TFormRowsList::SendLegacyFormSubscription()
{
    std::vector<std::uint8_t> message = NewPayload('T', 4, 8);
    PutU16(&message[2], TableID);
    PutU32(&message[4], FormID);
    return SendLegacySubscription(message.data(), 8);
}

void TFormRowsList::PutLegacyField(std::vector<std::uint8_t>& message, std::size_t at, std::uint8_t number,
                                   std::uint8_t size, std::uint32_t value)
{
    // A field takes its size plus two bytes: a 2-byte field at 10 ends before 14. Sizes other than
    // 4 are written as 2-byte values.
    message[at] = number;
    message[at + 1] = size;
    if (size == 4)
        PutU32(&message[at + 2], value);
    else
        PutU16(&message[at + 2], static_cast<std::uint16_t>(value));
}

bool TFormRowsList::PostLegacyRow(TDBRecord& row, const std::vector<std::uint8_t>& message)
{
    // Works on a copy, so the row keeps its old ID when sending fails.
    std::int32_t newID = row.ID;
    if (!SendLegacyRecord(message.data(), static_cast<std::uint32_t>(message.size()), newID))
        return false;
    row.ID = newID;
    return true;
}
