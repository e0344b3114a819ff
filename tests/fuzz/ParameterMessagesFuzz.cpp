#include "client/ServerHandlerParameters.h"
#include "model/KPTObject.h"
#include "protocol/ScadaConnection.h"
#include "tests/client/FakeParameterDefinitions.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// The first input byte chooses the message: 0 a value packet that follows on, 1 a full value
// packet, 2 a group-table answer, 3 pushed group records; the rest is the attached stream. The
// handler starts with two terminals of groups bound to parameters of several kinds. Whatever
// the input, nothing crashes and every list stays in order.
namespace {

FuzzReplyPtr Message(char letter, std::uint8_t code, std::size_t length, std::uint32_t number,
                     const std::uint8_t* stream, std::size_t streamSize)
{
    QByteArray payload = FuzzPayload(letter, code, length);
    if (length >= 10)
        PutFuzzU32(payload, 6, number);
    return FuzzReply(payload, stream, streamSize);
}

void CheckOrder(TServerHandlerParameters& handler)
{
    for (int i = 0; i < handler.Count(); ++i) {
        TImplScadaGroupsList* list = handler.GetGroupsListAt(i);
        for (int j = 1; j < list->Count(); ++j)
            if (list->CompareItems(list->Get(j - 1), list->Get(j)) > 0)
                std::abort();
        for (int j = 0; j < list->Count(); ++j) {
            TScadaParDataList& values = *list->GetGroup(j)->Values;
            for (int k = 1; k < values.Count(); ++k)
                if (values.GetItem(k - 1)->ID >= values.GetItem(k)->ID)
                    std::abort();
        }
    }
}

// The definitions and the connection cost far more to build than an input costs to run, and no
// input changes them: they are built once. The handler, which every input changes, is new each time.
struct FixedState {
    FakeParameterDefinitions Definitions;
    TScadaConnection Connection;

    FixedState()
    {
        Definitions.AddParameter(1, 1, 1, 22, 0.1);
        Definitions.AddParameter(1, 2, 2, 19);
        Definitions.AddParameter(1, 3, 3, 38).Fields.Typedef = 0x0D02;
        Definitions.AddParameter(1, 4, 4, 23);
        Definitions.AddParameter(1, 5, 5, 41).Fields.Typedef = 0x0B08;
        Definitions.AddParameter(1, 6, 6, 9).Fields.Typedef = 0x0C00;
        Connection.ServerInfo.ProtocolVersion = 146;
    }
};

FixedState& State()
{
    static FixedState* state = new FixedState; // lives for the whole run, never torn down
    return *state;
}

} // namespace

int FuzzParameterMessages(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    TScadaConnection& connection = State().Connection;
    TServerHandlerParameters handler(&connection);
    for (const std::uint32_t terminal : {3u, 0xFFFFFFFEu}) {
        TImplScadaGroupsList* list = handler.GetOrCreateTerminalGroups(terminal);
        for (std::uint32_t id = 1; id <= 4; ++id) {
            TImplScadaGroupItem* group = list->GetOrAddServerGroup(terminal, id, 0);
            group->Kind = 1;
            group->IndexWord = id - 1;
            group->DefParameters = handler.GetDefinitionParameters(1, 0);
        }
    }

    const std::uint8_t* stream = data + 1;
    const std::size_t streamSize = size - 1;
    switch (data[0] % 4) {
    case 0:
        handler.OnParValues(&connection, Message('P', 16, 10, 1, stream, streamSize).get());
        break;
    case 1:
        handler.OnParValues(&connection, Message('P', 14, 10, 9, stream, streamSize).get());
        break;
    case 2:
        handler.OnGroupTables(&connection, Message('P', 14, 6, 0, stream, streamSize).get(), 0);
        break;
    default:
        handler.OnGroupsChanged(&connection, Message('P', 18, 6, 0, stream, streamSize).get());
        break;
    }
    CheckOrder(handler);
    return 0;
}
