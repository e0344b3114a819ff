#pragma once
#include "protocol/ScadaUserInfo.h"

// The lock settings of a session's user record as the server keeps them: the first option byte
// is the automatic log-off, the second the automatic lock (the order in which the account
// settings are saved); a non-zero account flag byte makes the user an administrator.
inline bool HasAutoLogoff(const TScadaUserInfo& user)
{
    return user.OptionByte1 != 0;
}
inline bool HasAutoLock(const TScadaUserInfo& user)
{
    return user.OptionByte2 != 0;
}
inline bool IsAdministrator(const TScadaUserInfo& user)
{
    return user.AccountFlags != 0;
}
