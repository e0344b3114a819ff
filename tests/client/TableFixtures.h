#pragma once
#include "client/ServerVersion.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/ScadaUserInfo.h"
#include "tests/client/SessionFakes.h"
#include "demo/server/FakeTables.h"

#include <QStringList>

// A session on the fake server's table service, with a logged-in user of a chosen level, a
// marker message that shows when everything sent before it has been handled, and the texts of
// the error boxes shown.
class TableFixture : public ::testing::Test {
protected:
    void Open(std::uint16_t protocol, std::uint32_t fullVersion = MakeServerVersion(146, 41), int level = 50)
    {
        if (asServerSession)
            session = MakeServerSession(server, protocol);
        else
            session = NewSession(protocol);
        session->ServerInfo.ServerVersion = fullVersion;
        session->ServerInfo.ServerVersion2 = MakeServerVersion(146, 0);
        session->RequestTimeoutMs = 500;
        session->AnswerWaitMs = 500;
        session->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marker, &ReplyRecorder::First), &marker);
        ASSERT_TRUE(Connect(*session));
        user.Level = level;
        user.MaxLevel = level;
        session->Session = &user;
        session->Online = true;
        previousHandler = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
    }
    // The session the fixture opens; fixtures that need more of a session make their own.
    virtual std::unique_ptr<TFakeSession> NewSession(std::uint16_t protocol) { return MakeSession(server, protocol); }
    void TearDown() override
    {
        sys::SetErrorMessageHandler(previousHandler);
        if (session) {
            session->Session = nullptr;
            session->Online = false;
        }
    }

    // Sends `frame` and waits until the session has handled it (the marker that follows it comes
    // back; a loaded machine may take seconds to connect and answer).
    void Deliver(const fake::Frame& frame)
    {
        server.Send(frame);
        Sync();
    }
    void Sync()
    {
        const std::size_t seen = marker.Count("first");
        server.Send(fake::Frame{0, 0, fake::Message('Z', 1), false, {}});
        ASSERT_TRUE(PumpUntil([&] { return marker.Count("first") > seen; }, 10000));
    }
    // Waits for the server to have received `count` frames with that id.
    std::vector<fake::Frame> WaitFor(char letter, std::uint8_t code, std::size_t count = 1)
    {
        if (!PumpUntil([&] { return server.ReceivedWith(letter, code).size() >= count; }, 3000))
            ADD_FAILURE() << "the server received " << server.ReceivedWith(letter, code).size() << " of " << count
                          << " frames '" << letter << "'" << int(code);
        return server.ReceivedWith(letter, code);
    }

    // Open makes a server session (with parameter groups) instead of a plain connection.
    bool asServerSession = false;
    fake::FakeServer server;
    fake::FakeTables tables{server};
    std::unique_ptr<TFakeSession> session;
    TScadaUserInfo user;
    ReplyRecorder marker;
    QStringList errors;
    sys::ErrorMessageHandler previousHandler;
};

inline fake::TreeNode Node(std::uint16_t id, const QByteArray& payload, std::vector<fake::TreeNode> children = {})
{
    return fake::TreeNode{id, payload, std::move(children)};
}

inline fake::TreeNode TextNode(std::uint16_t id, const QString& text)
{
    return Node(id, text.toUtf8());
}

// A form record node: ID, type and properties as comma text.
inline fake::TreeNode FormNode(std::uint32_t id, std::uint16_t type, const QString& properties = {})
{
    fake::TreeNode node = Node(1, fake::U32(id) + fake::U16(type));
    if (!properties.isNull())
        node.children.push_back(TextNode(1, properties));
    return node;
}

// A parameters-per-form row node.
inline fake::TreeNode ParRowNode(std::uint32_t id, std::uint32_t form, std::uint32_t group, std::uint32_t parID,
                                 std::uint16_t sortIndex)
{
    return Node(1, fake::U32(id) + fake::U32(form) + fake::U32(group) + fake::U32(parID) + fake::U16(sortIndex));
}

// A groups-per-form row node.
inline fake::TreeNode GroupRowNode(std::uint32_t id, std::uint32_t form, std::uint16_t terminal, std::uint32_t group,
                                   std::uint16_t sortIndex, std::uint16_t width = 80)
{
    return Node(1, fake::U32(id) + fake::U32(form) + fake::U16(terminal) + fake::U32(group) + fake::U16(sortIndex) +
                       fake::U16(width));
}

// The IDs of a list's records in list order.
template <typename List>
std::vector<std::int32_t> IDs(const List& list)
{
    std::vector<std::int32_t> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.RecordAt(i)->ID);
    return ids;
}
