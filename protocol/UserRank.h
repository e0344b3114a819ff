#pragma once
#include <cstdint>

class TScadaUserInfo;

// What a user is to another who acts on him or in his name: a level and the rights he holds.
struct TUserRank {
    std::int32_t Level = 0;
    std::uint32_t Rights = 0;
};

// A logged-in user's rank: the level he works at and the rights his login gave him.
TUserRank RankOf(const TScadaUserInfo& user);

// A stored account's rank: the highest level it may take and the rights it holds.
TUserRank AccountRank(std::int32_t level, std::int32_t maxLevel, std::uint32_t rights);

// The one rule asked by every command about a user and by every field that changes one: `actor`
// may act only on a user whose level is no higher than his and who holds no right he lacks.
bool MayActOnUser(const TUserRank& actor, const TUserRank& subject);
