#pragma once
#include "protocol/ScadaUserInfo.h"

// A non-zero account flag byte makes the user an administrator, who holds every right.
inline bool IsAdministrator(const TScadaUserInfo& user)
{
    return user.AccountFlags != 0;
}
