#pragma once

class TScadaClientUsers;

// The text that answers a change the server refused: 216 when the current pincode or password
// did not prove the user, else the change's own failure text.
int RefusalTextID(const TScadaClientUsers& users, int failedText);
