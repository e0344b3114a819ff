// A strategy made from the value editor: the strategy editor takes the selected parameters over,
// starting from the first one's value; when it is confirmed the value editor applies nothing.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/ModalHost.h"
#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/GarbageCollector.h"
#include "localdb/DefParameter.h"
#include "views/editor/StrategyValueEditor.h"

using bkv::parvalue::TParValue3;

namespace {
// Holds an implementation on the garbage collector for as long as the strategy editor runs.
class TGarbageHold {
public:
    explicit TGarbageHold(rtl::TObject* object) : object(object) { GarbageAddRef(object); }
    ~TGarbageHold() { GarbageRelease(object); }
    TGarbageHold(const TGarbageHold&) = delete;
    TGarbageHold& operator=(const TGarbageHold&) = delete;

private:
    rtl::TObject* object;
};

// The group's implementation; a group just made has none until the registry makes it, as the
// binding of a terminal's groups does.
TScadaGroupImpl* ImplementationOf(TScadaGroupItem& group, TScadaConnection* connection)
{
    if (group.Implementation)
        return group.Implementation;
    const TDefScadaGroupImplItem* entry = FindGroupImpl(group.GroupDefID);
    if (!entry || !entry->Factory)
        return nullptr;
    group.Implementation = entry->Factory(connection, &group);
    if (group.Implementation)
        GarbageAddRef(group.Implementation);
    return group.Implementation;
}
} // namespace

void TfrmParsValueEdit::MakeStrategy()
{
    if (!FParameters || FParameters->Count() == 0 || !FSession || !FSession->ParametersClient)
        return;
    const TParameterInfo& first = FParameters->GetItem(0);
    if (!first.Group || !first.Parameter)
        return;
    TScadaGroupsList* list = FSession->ParametersClient->GetOrCreateTerminalGroups(first.Group->Terminal);
    TScadaGroupItem* group = list ? list->AddGroupFromDefinition(0, TImplScadaGroupItem::StrategyGroup) : nullptr;
    TScadaGroupImpl* implementation = group ? ImplementationOf(*group, FSession) : nullptr;
    auto* strategy = dynamic_cast<IStrategyValueEditor*>(implementation);
    if (!strategy)
        return;
    bool confirmed = false;
    {
        const TGarbageHold hold(implementation);
        strategy->BindSource(first.Group->Terminal, first.Group.get(), IStrategyValueEditor::InitialKind);
        // A special value is not handed over: the strategy keeps its own start.
        const TParValue3 current = first.Group->GetParValue(first.Parameter->ParID);
        if (TParValue3::is_valid(&current))
            strategy->SetStrategyValue(current);
        confirmed = implementation->EditParameters(*FParameters);
    }
    if (confirmed && FModalHost)
        FModalHost->done(TfrmModal::mrCancel);
}

void TfrmParsValueEdit::btnMaakStrategyClick()
{
    MakeStrategy();
}
