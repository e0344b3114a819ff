/*
 * Finds SCADA groups by ID in the parameter client of a session, either across the terminals or
 * within a given one. Both searches go from the connection to its session and parameter client,
 * then through the group lists by index, passing over null lists and null groups.
 */
#include "client/GroupTerminalLookup.h"

#include "client/VuskSessionServices.h"
#include "model/GroupModel.h"

// The first match wins: when two terminals hold the same group ID, the one with the lower list
// index is returned.
std::int32_t TerminalOfGroup(TScadaConnection* connection, std::uint32_t scadaGroupID)
{
    IVuskSessionServices* session = SessionServicesOf(connection);
    IScadaClientParameters* parameters = session ? session->GetParameterClient() : nullptr;
    if (!parameters)
        return -1;
    for (std::int32_t i = 0; i < parameters->Count(); ++i) {
        const IScadaGroupsList* groups = parameters->GetGroupsListAt(i);
        if (!groups)
            continue;
        for (std::int32_t j = 0; j < groups->Count(); ++j)
            if (const IScadaGroupItem* group = groups->GetGroup(j); group && group->ScadaGroupID() == scadaGroupID)
                return static_cast<std::int32_t>(groups->TerminalID());
    }
    return -1;
}

IScadaGroupItem* FindSessionGroup(TScadaConnection* connection, std::uint32_t terminalID, std::uint32_t scadaGroupID)
{
    IVuskSessionServices* session = SessionServicesOf(connection);
    IScadaClientParameters* parameters = session ? session->GetParameterClient() : nullptr;
    if (!parameters)
        return nullptr;
    for (std::int32_t i = 0; i < parameters->Count(); ++i) {
        const IScadaGroupsList* groups = parameters->GetGroupsListAt(i);
        // A miss in a matching list does not end the search, so a further list with the same
        // terminal ID is searched too.
        if (!groups || groups->TerminalID() != terminalID)
            continue;
        for (std::int32_t j = 0; j < groups->Count(); ++j)
            if (IScadaGroupItem* group = groups->GetGroup(j); group && group->ScadaGroupID() == scadaGroupID)
                return group;
    }
    return nullptr;
}
