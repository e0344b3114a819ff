#include "app/mainwindow/RefusalText.h"

#include "protocol/ResultCodes.h"
#include "protocol/ScadaClientUsers.h"

namespace {

constexpr int WrongProofText = 216;

} // namespace

int RefusalTextID(const TScadaClientUsers& users, int failedText)
{
    return users.LastRefusal == EC_ACCESSDENIED ? WrongProofText : failedText;
}
