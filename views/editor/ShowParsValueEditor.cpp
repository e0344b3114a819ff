// Who edits the selected parameters: a group implementation with an editor of its own, the
// strategy a strategy parameter points to, the group that takes the parameter over by a link,
// else the value editor frame.
#include "views/editor/ShowParsValueEditor.h"

#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/LinkByValueList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/VuskClient.h"
#include "localdb/DefParameter.h"
#include "views/editor/FrameParsValueEdit.h"
#include "views/editor/StrategyImplFinder.h"

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t NothingSelectedText = 2420;
constexpr std::int32_t NotAllowedText = 2422;
constexpr std::int32_t NotSameTypeText = 2423;
constexpr std::int32_t StrategyNotFoundText = 2444;
constexpr std::uint32_t StrategyGroupDef = 258;
constexpr std::uint32_t StrategyUserGroupDef = 762;
constexpr std::uint16_t StrategyClassBit = 0x02;

void ShowError(std::int32_t textID)
{
    ShowClientPopup(ClientText(textID), IClientCore::PopupError);
}

// Done ends the edit, also after a refusal or an error; Frame passes it on to the next candidate
// and finally to the value editor frame.
enum class TRoad { Done, Frame };

// The implementations decide together: one that refuses stops the edit; when one would edit the
// selection together, the first that takes it ends the edit.
TRoad AskImplementations(TParameterInfoList& selection, bool& refused)
{
    refused = false;
    // Stays true while no implementation has answered EditTogether; the second pass is then
    // skipped.
    bool together = true;
    for (std::int32_t i = selection.Count() - 1; i >= 0; --i) {
        TImplScadaGroupItem* group = selection.GetItem(i).Group.get();
        if (!group || !group->Implementation || group->GroupDefID == StrategyGroupDef)
            continue;
        const std::int32_t answer = group->Implementation->CheckMultiEdit(selection);
        // The first pass only asks, so a refusal stops the edit before EditParameters has been
        // called on any group.
        if (answer == TScadaGroupImpl::EditRefused) {
            refused = true;
            return TRoad::Done;
        }
        if (answer == TScadaGroupImpl::EditTogether)
            together = false;
    }
    if (together)
        return TRoad::Frame;
    // Runs from the front of the selection. If each implementation declines by returning false,
    // the edit goes on to the other roads.
    for (std::int32_t i = 0; i < selection.Count(); ++i) {
        TImplScadaGroupItem* group = selection.GetItem(i).Group.get();
        if (group && group->Implementation && group->Implementation->EditParameters(selection))
            return TRoad::Done;
    }
    return TRoad::Frame;
}

// Reads the parameter's value as the instance number of a strategy group on the same terminal and
// lets that group's implementation edit the selection. A parameter that is no strategy parameter,
// or one without a valid value, is left to the frame. A valid value that leads to no
// implementation shows an error and still ends the edit. The first entry must have a group and a
// parameter.
TRoad TakeStrategyRoad(TVuskClient* session, TParameterInfoList& selection)
{
    const TParameterInfo& first = selection.GetItem(0);
    const TDefParameter* def = first.Parameter;
    if (!def->IsStrategyParameter())
        return TRoad::Frame;
    const TParValue3 value = first.Group->GetParValue(def->ParID);
    if (!TParValue3::is_valid(&value))
        return TRoad::Frame;
    const auto instance = static_cast<std::uint16_t>(TParValue3::as_int64(&value));
    TServerHandlerParameters* handler = session ? session->ParametersClient.get() : nullptr;
    TScadaGroupImpl* target = nullptr;
    // Instance 0 is not looked up, so it ends in the error message.
    if (handler && instance != 0) {
        if (def->RefGroupDefID == static_cast<std::int32_t>(StrategyGroupDef))
            target = handler->FindGroupImpl(first.Group->Terminal, StrategyGroupDef, instance);
        else if (def->RefGroupDefID == static_cast<std::int32_t>(StrategyUserGroupDef))
            target = FindStrategyImpl(handler->FindGroupImpl(first.Group->Terminal, StrategyUserGroupDef, instance));
    }
    if (target)
        target->EditParameters(selection);
    else
        ShowError(StrategyNotFoundText);
    return TRoad::Done;
}

// Searches the links of the group's owner list for those that target this parameter. The first
// linking group whose implementation has an editor gets the whole selection, and the edit counts
// as done whatever EditParameters returns.
TRoad TakeLinkRoad(TParameterInfoList& selection)
{
    const TParameterInfo& first = selection.GetItem(0);
    TImplScadaGroupsList* list = first.Group->GetOwnerList();
    if (!list)
        return TRoad::Frame;
    std::uint16_t number = first.Parameter->PN;
    // The list offset is added only when the segment function is 0: number 5 with an offset of 100
    // becomes 105, otherwise it stays 5.
    if (first.Group->SegmentFunction() == 0)
        number = static_cast<std::uint16_t>(number + first.Group->ParListOffset);
    // Packing works on copies, because FindByTarget takes the plain address and number while the
    // loop compares the packed ones.
    std::uint32_t keyAddress = first.Group->IndexWord;
    std::uint16_t keyNumber = number;
    PackLocalLinkAddress(keyAddress, keyNumber);
    std::int32_t position = -1;
    if (!list->Links.FindByTarget(first.Group->IndexWord, number, position))
        return TRoad::Frame;
    // Relies on links with the same target lying next to each other from the found position on;
    // the first different one ends the search.
    for (std::int32_t i = position; i < list->Links.Count(); ++i) {
        const TLinkByValue* link = list->Links.GetItem(i);
        if (link->TargetAddress != keyAddress || link->TargetParNumber != keyNumber)
            break;
        TImplScadaGroupItem* linking = list->FindGroup(link->Group);
        if (!linking || !linking->Implementation || !linking->Implementation->HasEditor())
            continue;
        linking->Implementation->EditParameters(selection);
        return TRoad::Done;
    }
    return TRoad::Frame;
}
} // namespace

void ShowParsValueEditor(TVuskClient* session, TParameterInfoList& selection)
{
    if (selection.Count() == 0) {
        ShowError(NothingSelectedText);
        return;
    }
    bool refused = false;
    if (AskImplementations(selection, refused) == TRoad::Done) {
        if (refused)
            ShowError(NotSameTypeText);
        return;
    }
    const TParameterInfo& first = selection.GetItem(0);
    // Both roads use the first entry's group and parameter without checking them, so an entry
    // lacking either goes straight to the frame.
    if (first.Group && first.Parameter) {
        // The class bit picks one road only: a strategy parameter whose road returns Frame is not
        // tried for links.
        const TRoad road = (first.Parameter->Class & StrategyClassBit) ? TakeStrategyRoad(session, selection)
                                                                        : TakeLinkRoad(selection);
        if (road == TRoad::Done)
            return;
    }
    TfrmParsValueEdit frame(nullptr, &selection, session);
    if (frame.Execute().Refusal != 0)
        ShowError(NotAllowedText);
}
