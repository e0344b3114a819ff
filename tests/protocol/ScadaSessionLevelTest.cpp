/*
 * Checks how a connection derives its user levels and rights from the server's settings, the
 * attached session and the write restrictions. No server is contacted: the tests set fields on a
 * TMemoryConnection and read the results back. The session is a plain pointer to a local user, so
 * later changes to that user show at once in what the connection reports.
 */
#include "tests/protocol/ConnectionFixtures.h"

namespace {

struct Levels {
    std::int32_t user, effective, access, session;
};

Levels LevelsOf(TScadaConnection& c)
{
    return {c.GetUserLevel(), c.GetEffectiveUserLevel(), c.GetAccessLevel(), c.GetSessionLevel()};
}

bool operator==(const Levels& a, const Levels& b)
{
    return a.user == b.user && a.effective == b.effective && a.access == b.access && a.session == b.session;
}

} // namespace

TEST(ScadaSessionLevels, FollowTheSessionTheLoginAndTheRestrictions)
{
    TMemoryConnection c;
    c.ServerInfo.LoginRequired = true;
    // Without a session, the login requirement alone moves the user and effective levels between 0
    // and 50; access stays at 10 and session at 0.
    EXPECT_TRUE(LevelsOf(c) == (Levels{0, 0, 10, 0}));
    c.ServerInfo.LoginRequired = false;
    EXPECT_TRUE(LevelsOf(c) == (Levels{50, 50, 10, 0}));

    TScadaUserInfo user;
    user.UserID = 7;
    user.UserName = "op";
    user.Level = 30;
    user.MaxLevel = 20;
    c.Session = &user;
    // The level is capped by MaxLevel: min(30, 20) = 20.
    EXPECT_TRUE(LevelsOf(c) == (Levels{20, 20, 20, 20}));
    EXPECT_EQ(c.GetSessionUserName(), "op");

    c.ConnectReadOnly = true;
    EXPECT_TRUE(c.IsRestricted());
    // Either restriction alone brings the session level to 0 while the session stays attached.
    EXPECT_EQ(c.GetSessionLevel(), 0);
    c.ConnectReadOnly = false;
    c.WriteDenied = true;
    EXPECT_EQ(c.GetSessionLevel(), 0);
    c.WriteDenied = false;

    user.Level = 0;
    EXPECT_EQ(c.GetAccessLevel(), 10); // a zero effective level still gives access 10
    user.UserID = 0;
    // A user id of 0 hides the name, although UserName still holds "op".
    EXPECT_EQ(c.GetSessionUserName(), "");

    user.MinuteSetting = 15;
    user.SetMinuteSetting(60);
    // 60 is out of range and ignored, so the earlier 15 stays; 59 is accepted.
    EXPECT_EQ(user.MinuteSetting, 15u);
    user.SetMinuteSetting(59);
    EXPECT_EQ(user.MinuteSetting, 59u);
    c.ClearSession();
    EXPECT_EQ(c.Session, nullptr);
}

TEST(ScadaSessionLevels, RightsByKindOnOldAndNewServers)
{
    TMemoryConnection c;
    TScadaUserInfo user;
    user.Level = user.MaxLevel = 25;
    // From protocol 146 on, bit n of the rights grants kind n: 0x0F gives kinds 0 to 3. Protocol
    // 145 ignores the bits, so 0x1F at level 25 still gives only kinds 0 and 2.
    struct Case {
        std::uint16_t protocol;
        bool loginRequired;
        bool session;
        std::uint32_t rights;
        std::uint8_t flags;
        bool restricted;
        std::array<bool, 6> expected; // kinds 0..5
    } cases[] = {
        {145, false, false, 0, 0, false, {true, false, false, false, false, false}},
        {145, false, true, 0x1F, 0, false, {true, false, true, false, false, false}},
        {145, false, true, 0, 0, true, {true, false, false, false, false, false}},
        {146, false, true, 0x10, 0, false, {true, false, true, false, true, false}},
        {146, true, false, 0x1F, 1, false, {false, false, false, false, false, false}},
        {146, true, true, 0x0F, 0, false, {true, true, true, true, false, false}},
        {146, true, true, 0, 1, false, {true, false, true, false, false, false}},
        {146, true, true, 0, 0, false, {false, false, false, false, false, false}},
    };
    // One connection and one user serve all the cases, so each round must set every field that the
    // table varies.
    for (const Case& k : cases) {
        c.ServerInfo.ProtocolVersion = k.protocol;
        c.ServerInfo.LoginRequired = k.loginRequired;
        user.Rights = k.rights;
        user.AccountFlags = k.flags;
        // Without a session the user's rights and flags must not count, even though they are
        // filled in.
        c.Session = k.session ? &user : nullptr;
        c.WriteDenied = k.restricted;
        for (int kind = 0; kind < 6; ++kind)
            EXPECT_EQ(c.HasRight(kind), k.expected[kind]) << "protocol " << k.protocol << " kind " << kind
                                                          << " rights " << k.rights;
    }
    user.Level = user.MaxLevel = 30; // above 29: the level rights of old servers open up
    c.ServerInfo.ProtocolVersion = 145;
    c.WriteDenied = false;
    c.Session = &user;
    // The last case left rights and flags at 0, so kind 1 comes from the level here.
    EXPECT_TRUE(c.HasRight(1));
    EXPECT_FALSE(c.HasRight(3));
}
