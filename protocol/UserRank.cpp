/*
 * Derives ranks, taking the lower level for a login and the higher for an account, and compares
 * them.
 */
#include "protocol/UserRank.h"

#include "protocol/ScadaUserInfo.h"

#include <algorithm>

TUserRank RankOf(const TScadaUserInfo& user)
{
    return {std::min(user.Level, user.MaxLevel), user.Rights};
}

TUserRank AccountRank(std::int32_t level, std::int32_t maxLevel, std::uint32_t rights)
{
    return {std::max(level, maxLevel), rights};
}

bool MayActOnUser(const TUserRank& actor, const TUserRank& subject)
{
    // Rights 6 against an actor's 3 leave 4, so the answer is false.
    return subject.Level <= actor.Level && (subject.Rights & ~actor.Rights) == 0;
}
