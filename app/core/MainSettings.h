#pragma once
#include <QString>

// The main window's one-time settings upkeep at start-up: the copy of an older product's key
// and the move of per-user values that used to live in the main form's key.

// The older product's key, below both roots.
extern const QString LegacySettingsKey;

// Copies the legacy key's tree to the viewer key under each root where the viewer key is missing
// (the legacy key stays). When the machine-wide copy fails, machine-wide values are read from the
// legacy key for the rest of the run.
void MigrateLegacySettingsKey();
// Moves "LanguageID", "TreeWidth", "TemperatureScale", "DefaultUserLevel" and "DefaultMgmtMode"
// from the main form's key to the users key.
void MoveLegacyFormValues();
// Moves one value: deleted from the main form's key, written to the users key unless that key
// holds the value already.
void MoveFormValueToUsers(const QString& name);
