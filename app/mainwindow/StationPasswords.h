#pragma once
#include <QString>

// The passwords that guard the station's own raised rights. Each is a text value of the machine's
// viewer key, so an installation sets its own, in clear or as a salted hash (foundation/
// PasswordHash.h, made by tools/hashpassword); a missing, empty or non-text value gives the
// word the station always had. The value is read where it is compared and never leaves this
// unit: nothing logs or shows it.
enum class TStationPassword {
    Administrator,  // default user level 30 or 40 outside management mode
    Developer,      // default user level 50, management mode as the default
    UserLevel,      // raising the level in force above the granted one
    ManagementMode, // the management-mode command
};

// The value's name in the machine's viewer key.
QString StationPasswordValueName(TStationPassword which);
// Whether `entered` is the password, compared case-sensitively; every check of these passwords
// goes through here.
bool StationPasswordMatches(TStationPassword which, const QString& entered);
// Asks for the password in the masked prompt (caption text 130, prompt text 131); true only
// when OK was pressed with the right password; `refused` as for the prompt.
bool AskStationPassword(TStationPassword which, bool* refused = nullptr);
