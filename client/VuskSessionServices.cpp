#include "client/VuskSessionServices.h"

#include "protocol/ScadaConnection.h"

IVuskSessionServices* SessionServicesOf(TScadaConnection* connection)
{
    return dynamic_cast<IVuskSessionServices*>(connection);
}
