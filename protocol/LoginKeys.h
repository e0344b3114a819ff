#pragma once
#include "foundation/ByteBuffer.h"

#include <QString>

// The access codes and the password key part of the login. They are settings of the current
// user (registry key `ViewerSettingsKey`), whose defaults are the values the servers are set up
// with; none of them is ever logged or shown.
inline const QString ViewerSettingsKey = QStringLiteral("\\Software\\Brakvel\\ZURAROVO\\Viewer");

// Settings "KeyConnect", "KeyWrite", "KeyCanWrite": the default access codes of a connection
// (a server's own settings replace them).
QString DefaultKeyConnect();
QString DefaultKeyWrite();
QString DefaultKeyCanWrite();

// Setting "PasswordKey" (32 bytes): key part 1 of the password encryption.
TByteBuffer LoginPasswordKey();
