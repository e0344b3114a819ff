#include "client/ServerHandlerParameters.h"
#include "model/KPTObject.h"
#include "tests/client/FakeParameterDefinitions.h"
#include "tests/fuzz/FuzzServer.h"

#include <QBuffer>
#include <cstdlib>
#include <vector>

// The parameter handler's requests that wait for the server's answer, with the server's own
// messages handled inside the wait: table announcements ('P'11, which ask for the table again,
// answered by 'P'14 or 'P'12), pushed group records ('P'18), value packets ('P'16) and the
// legacy transfer messages ('J'). The first
// byte picks the server's protocol; then the server's messages follow (see
// `TFuzzServerConnection`), the user's turns among them: the turn's first payload byte picks
// what the user does (save or delete a group, send a change set or post one, send the
// definitions, export or import a terminal's memory), the second the group. The handler starts
// with two terminals of groups bound to parameters. Whatever the input, nothing crashes or
// leaks, every list stays in order, no change set stays in flight once its wait is over, and an
// export that failed wrote nothing.
namespace {

constexpr std::uint16_t Protocols[] = {140, 141, 145, 146};
constexpr std::uint32_t Terminals[] = {3, 0xFFFFFFFE};

struct FixedState {
    FakeParameterDefinitions Definitions;
    TFuzzServerConnection Connection{"PJ"};

    FixedState()
    {
        Definitions.AddParameter(1, 1, 1, 22, 0.1);
        Definitions.AddParameter(1, 2, 2, 19);
        Definitions.AddParameter(1, 3, 3, 38).Fields.Typedef = 0x0D02;
        Connection.ServerInfo.ProtocolMinor = 20;
    }
};

FixedState& State()
{
    static auto* state = new FixedState; // lives for the whole run, never torn down
    return *state;
}

void CheckOrder(TServerHandlerParameters& handler)
{
    if (handler.ChangesInFlight())
        std::abort();
    for (int i = 0; i < handler.Count(); ++i) {
        TImplScadaGroupsList* list = handler.GetGroupsListAt(i);
        for (int j = 1; j < list->Count(); ++j)
            if (list->CompareItems(list->Get(j - 1), list->Get(j)) > 0)
                std::abort();
    }
}

std::vector<TImplScadaGroupItem*> Groups(TServerHandlerParameters& handler)
{
    std::vector<TImplScadaGroupItem*> groups;
    for (int i = 0; i < handler.Count(); ++i) {
        TImplScadaGroupsList* list = handler.GetGroupsListAt(i);
        for (int j = 0; j < list->Count(); ++j)
            groups.push_back(list->GetGroup(j));
    }
    return groups;
}

void Export(TServerHandlerParameters& handler, std::uint32_t terminal)
{
    QBuffer destination;
    destination.open(QIODevice::WriteOnly);
    const std::int32_t result = handler.ReadTerminalMemory(terminal, &destination);
    if (result != 0 && !destination.data().isEmpty() && handler.Connection->GetServerInfo().ProtocolVersion >= 141)
        std::abort();
}

void Act(TServerHandlerParameters& handler, const FuzzMessage& turn)
{
    const QByteArray& p = turn.Payload;
    const std::uint8_t action = p.isEmpty() ? 0 : std::uint8_t(p[0]);
    const std::vector<TImplScadaGroupItem*> groups = Groups(handler);
    TImplScadaGroupItem* group =
        groups.empty() ? nullptr : groups[(p.size() > 1 ? std::uint8_t(p[1]) : 0) % groups.size()];
    const std::uint32_t terminal = group ? group->Terminal : Terminals[0];
    switch (action % 7) {
    case 0:
        if (group)
            handler.SaveGroup(group);
        break;
    case 1:
        handler.DeleteGroup(group);
        break;
    case 2:
    case 3:
        if (!group || !handler.BeginParChanges())
            break;
        handler.AddParChangeFloat(group, 1, 0, 21.5);
        handler.AddParChangeInt(group, 2, 7, 3);
        if (action % 7 == 2)
            handler.SendParChanges();
        else if (!handler.PostParChanges())
            handler.CancelParChanges();
        break;
    case 4:
        handler.SendDefinitions(terminal, 1, nullptr);
        break;
    case 5:
        Export(handler, terminal);
        break;
    default: {
        QBuffer source;
        source.setData(p.mid(2));
        source.open(QIODevice::ReadOnly);
        handler.WriteTerminalMemory(terminal, &source, [](std::uint32_t) {});
        break;
    }
    }
}

} // namespace

int FuzzParameterWaits(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    TFuzzServerConnection& connection = State().Connection;
    connection.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    connection.Begin(data + 1, size - 1);
    {
        TServerHandlerParameters handler(&connection);
        // The retry of an incomplete table on protocol 145 would come after the input is spent.
        handler.DelayedCall = [](int, std::function<void()>) {};
        for (const std::uint32_t terminal : Terminals) {
            TImplScadaGroupsList* list = handler.GetOrCreateTerminalGroups(terminal);
            for (std::uint32_t id = 1; id <= 3; ++id) {
                TImplScadaGroupItem* group = list->GetOrAddServerGroup(terminal, id, 0);
                group->Kind = 1;
                group->IndexWord = id - 1;
                group->DefParameters = handler.GetDefinitionParameters(1, 0);
            }
        }
        handler.Activate();
        FuzzMessage turn;
        while (connection.NextTurn(turn)) {
            Act(handler, turn);
            CheckOrder(handler);
        }
        connection.Finish();
        CheckOrder(handler);
    }
    FuzzDeleteLeftovers();
    return 0;
}
