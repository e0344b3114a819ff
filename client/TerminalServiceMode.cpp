#include "client/TerminalServiceMode.h"

#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"

bool SetTerminalServiceMode(TVuskClient& session, std::uint16_t terminal, std::int32_t minutes)
{
    TScadaClientParameters* parameters = session.ParametersClient.get();
    if (!parameters)
        return false;
    TImplScadaGroupItem* group = parameters->FindGroupByDefinition(terminal, ServiceModeGroupDefinition, 1);
    return group && parameters->AddParChangeInt(group, ServiceModeParID, 0, minutes * 60);
}
