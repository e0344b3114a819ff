#pragma once
#include "client/AclsList.h"
#include "client/ChatMessagesList.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionServices.h"
#include "tests/client/SessionFakes.h"
#include "tests/client/TableFixtures.h"

#include <optional>
#include <vector>

// A fixture on a server session, which answers what the rights tables ask of it.
class RightsFixture : public TableFixture {
protected:
    RightsFixture() { asServerSession = true; }
    TFakeServerSession& Rights() { return static_cast<TFakeServerSession&>(*session); }
    // The session's table set, made once the session is open.
    TVuskClientTables& MakeTables()
    {
        Rights().Tables = std::make_unique<TVuskClientTables>(session.get());
        return *Rights().Tables;
    }
    void TearDown() override
    {
        if (session)
            Rights().Tables.reset();
        TableFixture::TearDown();
    }
    // The subscriptions the server received, by table ID in order.
    std::vector<std::uint16_t> SubscribedTables() const
    {
        std::vector<std::uint16_t> ids;
        for (const fake::Frame& frame : server.ReceivedWith('t', 4))
            ids.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(frame.payload[6]) |
                                                     (static_cast<std::uint8_t>(frame.payload[7]) << 8)));
        return ids;
    }
    // The frames of writes ('t'6, 't'7, 't'41, 't'44) the server received.
    std::size_t WritesReceived() const
    {
        std::size_t n = 0;
        for (std::uint8_t code : {6, 7, 41, 44})
            n += server.ReceivedWith('t', code).size();
        return n;
    }
};

// A user record node: 16 or 30 bytes, with login name, name and e-mail children.
inline fake::TreeNode UserNode(std::uint32_t id, std::uint16_t maxLevel, bool full = true, bool deleted = false,
                               std::uint32_t authorization = 0, double lastValidUtc = 0)
{
    QByteArray payload = fake::U32(id) + fake::U32(99) + fake::U32(0) + fake::U16(10) + fake::U16(maxLevel);
    if (full)
        payload += QByteArray(1, 0) + QByteArray(1, deleted ? 1 : 0) + F64(lastValidUtc) + fake::U32(authorization);
    return Node(1, payload,
                {TextNode(1, QStringLiteral("login%1").arg(id)), TextNode(2, QStringLiteral("User %1").arg(id))});
}

// A user group node with its members as the server keeps them ("G5,U7," ...).
inline fake::TreeNode GroupNode(std::uint32_t id, const QString& members)
{
    return Node(1, fake::U32(id) + fake::U32(0) + QByteArray(1, 0),
                {TextNode(1, QStringLiteral("Group %1").arg(id)),
                 TextNode(3, JoinCommaText({QStringLiteral("UserGroups=") + members}))});
}

// A node record node: 14 bytes, or 18 with an access-control object.
inline fake::TreeNode NodeNode(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, std::uint32_t ref,
                               std::optional<std::uint32_t> acl = {})
{
    QByteArray payload = fake::U32(id) + fake::U32(parent) + fake::U16(kind) + fake::U32(ref);
    if (acl)
        payload += fake::U32(*acl);
    return Node(1, payload, {TextNode(1, QStringLiteral("Node %1").arg(id))});
}

inline fake::TreeNode SiteNode(std::uint32_t id, std::uint32_t object, const QString& name)
{
    return Node(1, fake::U32(id) + fake::U32(object), {TextNode(1, name)});
}

// An access-control entry node with its apply-to byte.
inline fake::TreeNode AclNodeApplied(std::uint32_t id, std::uint32_t object, std::uint8_t applyTo, char kind,
                                     std::uint32_t subject, std::uint32_t allow, std::uint32_t deny = 0)
{
    return Node(1, fake::U32(id) + fake::U32(object) + QByteArray(1, kind) + QByteArray(1, static_cast<char>(applyTo)) +
                       fake::U32(subject) + fake::U32(allow) + fake::U32(deny));
}

// An access-control entry node for this object only.
inline fake::TreeNode AclNode(std::uint32_t id, std::uint32_t object, char kind, std::uint32_t subject,
                              std::uint32_t allow, std::uint32_t deny = 0)
{
    return AclNodeApplied(id, object, 0, kind, subject, allow, deny);
}

// A 't'16 of the server for `table`: the word at offset 8 and the request word at offset 12.
inline fake::Frame ResubscribeRequest(std::uint16_t table, std::uint32_t word, std::uint32_t request)
{
    return Unsolicited(fake::Message('t', 16, fake::U32(0) + fake::U16(table) + fake::U32(word) + fake::U32(request)));
}
