#pragma once
#include "protocol/ScadaUserInfo.h"

// Where a session's user record keeps the account's automatic actions: the two option bytes, in
// the order in which the account settings request carries them (log off first, then lock).
inline bool AutoLogoffOf(const TScadaUserInfo& user)
{
    return user.OptionByte1 != 0;
}
inline bool AutoLockOf(const TScadaUserInfo& user)
{
    return user.OptionByte2 != 0;
}
inline void SetAutoActions(TScadaUserInfo& user, bool autoLogoff, bool autoLock)
{
    user.OptionByte1 = autoLogoff ? 1 : 0;
    user.OptionByte2 = autoLock ? 1 : 0;
}
