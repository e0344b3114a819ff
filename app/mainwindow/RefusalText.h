#pragma once

class TScadaClientUsers;

// What a change that asked for the current pincode or password says when that proof was refused.
inline constexpr int WrongPincodeOrPasswordText = 216;

// The text that answers a change the server refused: `wrongProofText` when the current pincode or
// password did not prove the user, else the change's own failure text.
int RefusalTextID(const TScadaClientUsers& users, int failedText, int wrongProofText = WrongPincodeOrPasswordText);
