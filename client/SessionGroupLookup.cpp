#include "client/SessionGroupLookup.h"

#include "client/ScadaClientParameters.h"
#include "client/VuskSessionServices.h"

TScadaClientParameters* SessionParameters(TScadaConnection* connection)
{
    IVuskSessionServices* session = SessionServicesOf(connection);
    return session ? dynamic_cast<TScadaClientParameters*>(session->GetParameterClient()) : nullptr;
}

TScadaGroupItem* FindGroupOfAlarm(TScadaConnection* connection, std::uint32_t terminal, std::uint32_t scadaGroupID,
                                  std::uint16_t parOffset)
{
    TScadaClientParameters* parameters = SessionParameters(connection);
    if (!parameters)
        return nullptr;
    if (scadaGroupID != 0)
        return parameters->FindGroup(terminal, scadaGroupID);
    if (parOffset != 0)
        return parameters->FindGroupByParOffset(terminal, parOffset);
    return nullptr;
}
