/*
 * Hands the group registry a factory that creates a fresh implementation object for each
 * connection and group it is given.
 */
#include "client/CalibrationToolImpl.h"

#include "client/GroupImplRegistry.h"

namespace {
TScadaGroupImpl* CreateCalibrationTool(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirCalibrationTool(connection, group);
}
} // namespace

void RegisterCalibrationToolImpl()
{
    RegisterGroupImpl(2044, 0x00640000, &CreateCalibrationTool);
}
