#pragma once
#include "client/DBOldNotificationList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TFormsRecord;

// The rows of one form in a table of the server (its group columns, its parameter rows), made for
// the form's record or for a form by its number.
class TFormRowsList : public TDBOldNotificationList {
public:
    std::uint32_t FormID = 0;
    // The form the rows belong to (and are posted for); the subscription filter follows.
    void SetFormID(std::uint32_t formID);
    TFormsRecord* Form() const { return form; }

protected:
    // The rows of table `tableID` for `form` (none: form 0).
    TFormRowsList(TScadaConnection* connection, std::uint16_t tableID, TFormsRecord* form);
    TFormRowsList(TScadaConnection* connection, std::uint16_t tableID, bool local, std::uint32_t formID);

    // Subscribes to the form's rows the way servers before protocol 141 take it.
    bool SendLegacyFormSubscription();
    // Writes field `number` of a legacy record message at `at`: its number, its size (2 or 4) and
    // its value.
    static void PutLegacyField(std::vector<std::uint8_t>& message, std::size_t at, std::uint8_t number, std::uint8_t size,
                               std::uint32_t value);
    // Sends a legacy record message for `row`, which takes the ID the server gave it.
    bool PostLegacyRow(TDBRecord& row, const std::vector<std::uint8_t>& message);

    TFormsRecord* const form = nullptr;
};
