/*
 * Keeps a control's binding to a parameter current: terminal, group and parameter numbers lead
 * through the owner's client to a definition and a value, which become display text. Resolve
 * completes the numbers where it can, and ResolveIn does the lookup and the formatting; SetValue
 * shows a given value instead of the group's. The inputs of the last enumeration fill and of the
 * last formatting are remembered, so that repeated resolves skip work already done.
 */
#include "views/synoptic/VisuCanPN.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "model/ParValueTextContext.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuParControl.h"

TVisuCanPN::TVisuCanPN(TVisuParControl* owner) : Owner(owner) {}

TVisuCanPN::~TVisuCanPN() = default;

void TVisuCanPN::SetParID(std::uint32_t value)
{
    if (value == ParID)
        return;
    ParID = value;
    Resolve();
}

// Unlike SetParID, this only stores the number; looking it up takes a later Resolve.
void TVisuCanPN::SetTerminalID(std::uint32_t value)
{
    TerminalID = value;
}

TImplScadaGroupItem* TVisuCanPN::GetGroup() const
{
    TVuskClient* client = Owner ? Owner->Client : nullptr;
    if (!client || !client->ParametersClient)
        return nullptr;
    // The qualified name selects the base class's FindGroup, which gives the group as the
    // TImplScadaGroupItem needed here.
    return client->ParametersClient->TServerHandlerParameters::FindGroup(TerminalID, ScadaGroupID);
}

const TDefParameter* TVisuCanPN::FindDefinition(TImplScadaGroupItem* group) const
{
    if (!group || !group->DefParameters)
        return nullptr;
    const TDefParameter* definition = group->DefParameters->FindByParID(ParID);
    if (!definition || (SysDB && definition == SysDB->UnknownParameter()))
        return nullptr;
    return definition;
}

void TVisuCanPN::Resolve()
{
    TVuskClient* client = Owner ? Owner->Client : nullptr;
    if (TerminalID == Unset) {
        if (ParID == Unset)
            return;
        if (ScadaGroupID != Unset && client && client->ParametersClient) {
            TScadaClientParameters& handler = *client->ParametersClient;
            // A binding may name its group without a terminal. The first list that holds the group
            // supplies it: with group 7 found only in the list of terminal 5, TerminalID becomes 5
            // and later calls skip the search.
            for (std::int32_t i = 0; i < handler.Count(); ++i)
                if (TImplScadaGroupsList* list = handler.GetGroupsListAt(i); list && list->FindGroup(ScadaGroupID)) {
                    TerminalID = list->Terminal;
                    break;
                }
        }
    }
    // With a number still missing, Resolved, Value and the text keep their former state.
    if (ParID == Unset || ScadaGroupID == Unset || TerminalID == Unset)
        return;
    ResolveIn(GetGroup());
}

void TVisuCanPN::ResolveIn(TImplScadaGroupItem* group)
{
    const bool resolvedBefore = Resolved;
    // Dropped first, so that a failed lookup leaves the binding unresolved. The next success then
    // repaints even if the text is the same as before.
    Resolved = false;
    const TDefParameter* definition = FindDefinition(group);
    if (!definition)
        return;
    Definition = definition;
    FillEnumItems(*definition);
    Value = group->GetParValue(definition->ParID);
    const bool textChanged = UpdateValueText();
    // Set before the owner is told, so that it finds the binding resolved.
    Resolved = true;
    if (!resolvedBefore || textChanged)
        RepaintOwner();
    Changed = true;
}

void TVisuCanPN::FillEnumItems(const TDefParameter& definition)
{
    EnumDef = nullptr;
    if (definition.FK_EnumID == 0 || !SysDB || !SysDB->Enums)
        return;
    EnumDef = static_cast<const TEnumRecord*>(SysDB->Enums->FindByID(definition.FK_EnumID));
    if (!EnumDef)
        return;
    // Compared in place: a copy of the text and selection to compare would cost more than the rest.
    if (EnumItems && enumSource.Definition == &definition && enumSource.Enum == EnumDef &&
        enumSource.ItemsText == EnumDef->ItemsText && enumSource.Selection == definition.EnumSelection)
        return;
    enumSource = {&definition, EnumDef, EnumDef->ItemsText, definition.EnumSelection};
    if (!EnumItems)
        EnumItems = std::make_unique<rtl::TStringList>();
    // An empty selection stands for the whole enumeration. Otherwise only selected ids that exist
    // are listed: a selection of 1 and 4 in an enumeration without item 4 gives one line, for 1.
    if (definition.EnumSelection.empty()) {
        EnumItems->SetCommaText(EnumDef->ItemsText);
        return;
    }
    EnumItems->Clear();
    for (std::uint16_t id : definition.EnumSelection)
        if (EnumDef->FindItem(id))
            EnumItems->SetValue(QString::number(id), EnumDef->GetItemName(id));
}

QString TVisuCanPN::FormatValue() const
{
    ParValueTextContext context;
    context.Init(Value, Definition, -1);
    return context.Text(!Options.Contains(vcoUnit));
}

bool TVisuCanPN::UpdateValueText()
{
    const bkv::parvalue::TParValue3& last = formatted.Value;
    // The text does not show the time stamp.
    if (formatted.Valid && formatted.Definition == Definition && formatted.Options == Options &&
        last.content_type == Value.content_type && last.flags == Value.flags && last.aux == Value.aux &&
        last.payload == Value.payload)
        return false;
    QString text = FormatValue();
    // Remembered even when the new text equals the old one, so that the same value is not
    // formatted again next time.
    formatted = {Value, Definition, Options, true};
    if (text == ValueText)
        return false;
    ValueText = std::move(text);
    return true;
}

// Without a bound group the value is ignored. The group itself is not written here, so the next
// successful ResolveIn shows the group's value again.
void TVisuCanPN::SetValue(const bkv::parvalue::TParValue3& value)
{
    TImplScadaGroupItem* group = GetGroup();
    if (!group)
        return;
    Definition = FindDefinition(group);
    Value = value;
    UpdateValueText();
    Resolved = true;
    RepaintOwner();
}

void TVisuCanPN::RepaintOwner()
{
    if (Owner)
        Owner->ValueShown();
}
