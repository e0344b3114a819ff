/*
 * Turns a request for service mode into one integer change on the terminal's service group.
 */
#include "client/TerminalServiceMode.h"

#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"

TServiceModeResult SetTerminalServiceMode(TVuskClient& session, std::uint16_t terminal, std::int32_t minutes)
{
    // A session without a parameters client also ends in NoServiceGroup.
    TScadaClientParameters* parameters = session.ParametersClient.get();
    TImplScadaGroupItem* group =
        parameters ? parameters->FindGroupByDefinition(terminal, ServiceModeGroupDefinition, 1) : nullptr;
    if (!group)
        return TServiceModeResult::NoServiceGroup;
    // The parameter holds seconds, so 30 minutes are sent as 1800.
    return parameters->AddParChangeInt(group, ServiceModeParID, 0, minutes * 60) ? TServiceModeResult::Done
                                                                                 : TServiceModeResult::Refused;
}
