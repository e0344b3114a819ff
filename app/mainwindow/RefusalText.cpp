/*
 * Chooses the message for a refused change; only EC_ACCESSDENIED selects the wrong-proof text.
 */
#include "app/mainwindow/RefusalText.h"

#include "protocol/ResultCodes.h"
#include "protocol/ScadaClientUsers.h"

int RefusalTextID(const TScadaClientUsers& users, int failedText, int wrongProofText)
{
    return users.LastRefusal == EC_ACCESSDENIED ? wrongProofText : failedText;
}
