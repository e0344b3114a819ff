/*
 * Looks up what a control is bound to, tells whether its terminal is online, and writes a number
 * to it. WriteParValue takes the result of FindWriteTarget and does not ask TerminalActive itself,
 * so that check is left to the caller.
 */
#include "views/synoptic/VisuParWrite.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "views/synoptic/VisuParControl.h"

using bkv::parvalue::TParValue3;

TVisuWriteTarget FindWriteTarget(const TVisuParControl& control)
{
    // Both pointers start as null and are only borrowed; without a group the definition stays null
    // too.
    TVisuWriteTarget target;
    target.Group = control.Binding().GetGroup();
    if (target.Group && target.Group->DefParameters)
        target.Definition = target.Group->DefParameters->FindByParID(control.Binding().ParID);
    return target;
}

bool TerminalActive(const TVisuParControl& control)
{
    TVuskClient* client = control.Client;
    if (!client || !client->Terminals)
        return false;
    const TExTerminalDevice* terminal = client->Terminals->FindByID(control.Binding().TerminalID);
    const TBaseDeviceData* data = terminal ? terminal->GetData() : nullptr;
    return data && data->Online;
}

void WriteParValue(TVisuParControl& control, const TVisuWriteTarget& target, double number)
{
    // Without a definition the number is taken with factor 1, so the control can still show it
    // although nothing is sent.
    const double factor = target.Definition ? target.Definition->GetFactor() : 1.0;
    TParValue3 value{};
    TParValue3::assign_double(&control.Binding().Value, bkv::parvalue::CurrentParStamp(), &value, factor, number);
    // Has to come before the sending below, which reads the value back from the binding.
    control.Binding().SetValue(value);
    TVuskClient* client = control.Client;
    if (!target.Group || !target.Definition || !client || !client->ParametersClient)
        return;
    TScadaClientParameters& handler = *client->ParametersClient;
    handler.BeginParChanges();
    handler.AddParChange(target.Group, static_cast<std::uint32_t>(target.Definition->ParID), 0,
                         control.Binding().Value);
    handler.SendParChanges();
}
