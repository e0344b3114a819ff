#pragma once
#include "client/ServerHandlerParameters.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "tests/client/ClientFixtures.h"
#include "tests/client/FakeParameterDefinitions.h"

#include <QBuffer>

// A 30-byte group record of a group table.
struct GroupRec {
    std::uint32_t id = 0;
    std::uint32_t parent = 0;
    std::uint16_t offset = 0;
    std::uint16_t sf = 0;
    std::uint32_t def = 0;
    std::uint32_t key = 0;
    std::uint8_t kind = 1;
    QString label = {};
    QString name = {};
};

inline void AddGroupRecord(TKPTNode& terminal, const GroupRec& r)
{
    std::uint8_t p[30] = {};
    PutU32(p, r.id);
    PutU32(p + 4, r.parent);
    PutU16(p + 8, r.offset);
    PutU16(p + 10, r.sf);
    PutU32(p + 12, r.def);
    PutU32(p + 16, r.key);
    p[28] = r.kind;
    TKPTNode* node = terminal.AddData(10, p, sizeof p);
    if (!r.label.isEmpty())
        node->AddString(1, r.label);
    if (!r.name.isEmpty())
        node->AddString(2, r.name);
}

// A value packet tree: terminal -> group -> value nodes, each given as (type byte, payload).
struct ValueNodeSpec {
    std::uint8_t type;
    QByteArray payload;
};

inline void AddValueGroup(TKPTNode& terminal, std::uint32_t group, const std::vector<ValueNodeSpec>& values)
{
    TKPTNode* g = terminal.AddInt32(11, static_cast<std::int32_t>(group));
    for (const ValueNodeSpec& v : values)
        g->AddData(1, v.payload.constData(), static_cast<std::uint32_t>(v.payload.size()))->Type = v.type;
}

// A 12-byte value node payload: u32 ParID and the 8 value bytes.
inline QByteArray Value12(std::uint32_t parId, const QByteArray& bytes8)
{
    return fake::U32(parId) + bytes8;
}

inline QByteArray U64(std::uint64_t v)
{
    return fake::U32(static_cast<std::uint32_t>(v)) + fake::U32(static_cast<std::uint32_t>(v >> 32));
}

// A received message made in the test: payload, the tree as its stream and a receive time, the
// same number in local and in universal time; it arrived after every message made before it.
inline std::unique_ptr<TScadaReply, void (*)(TScadaReply*)> MakeMessage(const QByteArray& payload,
                                                                         const TKPTObject* tree = nullptr,
                                                                         double receivedAt = 45000.0)
{
    std::unique_ptr<TScadaReply, void (*)(TScadaReply*)> reply(NewReply(), &DeleteReply);
    reply->PayloadLength = static_cast<std::uint32_t>(payload.size());
    reply->Payload = std::make_unique<std::uint8_t[]>(payload.size());
    std::memcpy(reply->Payload.get(), payload.constData(), static_cast<std::size_t>(payload.size()));
    if (tree) {
        reply->Stream = NewScadaStream();
        reply->Stream->write(tree->SaveToBytes());
    }
    reply->ReceivedAt = reply->ReceivedAtUniversal = receivedAt;
    reply->ReceivedOrder = NextReceiveOrder();
    return reply;
}

// A value packet header: code, packet number.
inline QByteArray PacketHeader(std::uint8_t code, std::uint32_t number)
{
    return fake::Message('P', code, fake::U32(0) + fake::U32(number));
}

// A terminal with an application, its parameters and a handler on a session that is not
// connected: for the model, binding and stream tests that need no server.
class OfflineHandler {
public:
    FakeParameterDefinitions db;
    std::unique_ptr<TFakeSession> session = std::make_unique<TFakeSession>();
    std::unique_ptr<TServerHandlerParameters> handler = std::make_unique<TServerHandlerParameters>(session.get());

    OfflineHandler() { session->ServerInfo.ProtocolVersion = 146; }
    ~OfflineHandler() { handler.reset(); }

    TTerminalDeviceData* Terminal(std::uint16_t number, std::uint16_t appType, std::uint32_t version,
                                  const QString& name = {})
    {
        TTerminalDeviceData* t = AddTerminal(session->Terminals(), number);
        t->Word2 = appType;
        t->Version = version;
        t->Name = name;
        return t;
    }
    // Applies one table answer tree for the given terminal records.
    void Table(std::uint32_t terminal, const std::vector<GroupRec>& records)
    {
        TKPTObject tree;
        TKPTNode* t = tree.AddInt32(1, static_cast<std::int32_t>(terminal));
        for (const GroupRec& r : records)
            AddGroupRecord(*t, r);
        auto reply = MakeMessage(fake::Message('P', 14, Zeros(4)), &tree);
        handler->OnGroupTables(session.get(), reply.get(), 0);
    }
    TImplScadaGroupsList* List(std::uint32_t terminal) { return handler->GetTerminalGroups(terminal); }
};

// A handler on a session connected to the fake server.
class OnlineHandler : public ::testing::Test {
protected:
    fake::FakeServer server;
    FakeParameterDefinitions db;
    std::unique_ptr<TFakeSession> session;
    std::unique_ptr<TServerHandlerParameters> handler;

    template <class Handler = TServerHandlerParameters>
    void StartSession(std::uint16_t protocol)
    {
        session = MakeSession(server, protocol);
        ASSERT_TRUE(Connect(*session));
        handler = std::make_unique<Handler>(session.get());
    }
    void TearDown() override
    {
        handler.reset();
        if (session)
            session->SetOnline(false);
        session.reset();
    }
};
