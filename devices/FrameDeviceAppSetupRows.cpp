// The application set-up page's rows: headers and groups, their folding, the offset check, and
// the commands that add groups, reset labels, clean up and hand groups to the table view.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/SettingsRegistry.h"
#include "app/core/ViewRegistry.h"
#include "app/core/MainWindowLink.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "platform/rtl/Variant.h"

#include <algorithm>

namespace {

constexpr std::uint16_t SubApplicationLink = 4;
constexpr std::int32_t EmbedVersion = 2;
const QString ExpandedSubAppsName = QStringLiteral("ExpandedSubApps");

TDefAppGroup* DefinitionOf(const TScadaGroupItem& group)
{
    return dynamic_cast<TDefAppGroup*>(group.AppGroup);
}

int RelationsOf(TScadaGroupsList& groups, std::uint32_t id)
{
    int count = 0;
    for (int i = 0; i < groups.Relations.Count(); ++i) {
        const auto* relation = static_cast<const TScadaRelation*>(groups.Relations.Get(i));
        if (relation && (relation->Group == id || relation->Target == id))
            ++count;
    }
    return count;
}

} // namespace

void TfrmDeviceAppSetup::LoadApplicationRows()
{
    if (!FTerminal)
        return;
    QStringList expanded;
    rtl::Variant stored;
    if (ReadFormSetting(ViewID, ExpandedSubAppsName, stored))
        if (const QString* text = stored.TryGet<QString>())
            expanded = text->split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto addHeader = [this](std::int32_t section, const TDefApplication* application, bool open) {
        auto* row = new TScadaGroupRow;
        row->Kind = TScadaGroupRow::ApplicationRow;
        row->Section = section;
        if (application)
            row->Item = const_cast<TDefApplication*>(application)->AddRef();
        row->Expanded = open ? 1 : 0;
        FScadaGroups->Add(row);
    };
    const TDefApplication* main = FTerminal->Application;
    addHeader(0, main, !main || std::find(FCollapsedApps.begin(), FCollapsedApps.end(), main->ID) == FCollapsedApps.end());
    IAppGroupList* view = FTerminal->AppGroups.get();
    std::int32_t section = 0;
    for (std::int32_t i = 0; view && i < view->Count(); ++i) {
        const auto* link = dynamic_cast<const TDefAppGroup*>(view->Item(i));
        if (!link || link->Type != SubApplicationLink || link->GroupVersion == EmbedVersion)
            continue;
        const TDefApplication* sub = link->EmbeddedApplication;
        addHeader(++section, sub, sub && expanded.contains(QString::number(sub->ID)));
    }
}

void TfrmDeviceAppSetup::LoadScadaGroups()
{
    const int topRow = grdScadaGroups->TopRow();
    FScadaGroups->BeginUpdate();
    FScadaGroups->RemoveGroupRows();
    TScadaGroupsList* groups = nullptr;
    if (FTerminal && FClient && FClient->ParametersClient) {
        FScadaGroups->FTerminalID = TerminalID();
        groups = FClient->ParametersClient->GetOrCreateTerminalGroups(TerminalID());
    }
    for (int i = 0; groups && i < groups->Count(); ++i) {
        TScadaGroupItem* group = groups->GetGroup(i);
        if (!group)
            continue;
        const TDefAppGroup* definition = DefinitionOf(*group);
        TScadaGroupRow* header = nullptr;
        if (definition) {
            const TBaseListItem* owner = (group->SegmentFunction() >> 8) == KernelSegment
                                             ? static_cast<const TBaseListItem*>(definition->Application())
                                             : definition->EmbeddedApplication;
            header = owner ? FScadaGroups->FindApplicationRow(owner) : nullptr;
        }
        if (!header && FTerminal)
            header = FScadaGroups->FindApplicationRow(FTerminal->Application);
        if (header) {
            header->HasGroups = 1;
            if (!header->Expanded)
                continue;
        }
        auto* row = new TScadaGroupRow;
        row->Item = group->AddRef();
        row->Section = header ? header->Section : 0;
        row->OffsetState = group->SegmentFunction() != 0 ? osSegmentFunction : osUnknown;
        row->HasDefaultLabel = group->HasDefaultLabel() ? 1 : 0;
        row->RecordState = group->Kind == 1 ? 1 : group->Kind == 2 ? 3 : 0;
        row->RelationCount = RelationsOf(*groups, group->GroupID());
        FScadaGroups->Add(row);
    }
    for (int i = 0; i < FScadaGroups->Count(); ++i)
        if (TScadaGroupRow* row = FScadaGroups->GetRow(i); row->IsGroup() && row->OffsetState == osUnknown)
            CheckOffsets(row);
    FScadaGroups->EndUpdate();
    FScadaGroups->UpdateOffsetColumn();
    grdScadaGroups->InvalidateGrid();
    FLastRow = -1;
    grdScadaGroups->SetCol(grdScadaGroups->FixedCols());
    if (topRow < grdScadaGroups->RowCount())
        grdScadaGroups->SetTopRow(topRow);
}

void TfrmDeviceAppSetup::CheckOffsets(TScadaGroupRow* row)
{
    const TScadaGroupItem* subject = row ? row->Group() : nullptr;
    if (!subject || subject->SegmentFunction() != 0)
        return;
    const int offsetCol = grdScadaGroups->IndexOfColumnId(TScadaGroupsInfoList::OffsetColumn);
    const auto repaint = [&](int index) { grdScadaGroups->InvalidateCell(offsetCol, index + grdScadaGroups->FixedRows()); };
    const auto sameDefinition = [subject](const TScadaGroupRow* other) {
        const TScadaGroupItem* group = other ? other->Group() : nullptr;
        return group && group->GroupDefID == subject->GroupDefID;
    };
    for (int i = 0; i < FScadaGroups->Count(); ++i)
        if (TScadaGroupRow* p = FScadaGroups->GetRow(i); sameDefinition(p) && p->OffsetState != osValid) {
            p->OffsetState = osValid;
            repaint(i);
        }
    for (int i = 0; i < FScadaGroups->Count(); ++i) {
        TScadaGroupRow* p = FScadaGroups->GetRow(i);
        const TScadaGroupItem* group = sameDefinition(p) ? p->Group() : nullptr;
        const TDefAppGroup* definition = group && group->SegmentFunction() == 0 ? DefinitionOf(*group) : nullptr;
        if (!definition)
            continue;
        for (int k = i + 1; k < FScadaGroups->Count(); ++k)
            if (TScadaGroupRow* q = FScadaGroups->GetRow(k);
                sameDefinition(q) && q->Group()->ParListOffset == group->ParListOffset) {
                p->OffsetState = q->OffsetState = osConflict;
                repaint(k);
            }
        const std::int32_t offset = group->ParListOffset;
        if (offset < definition->Offset)
            p->OffsetState = osOutofRange;
        if (definition->ParCount != 0) {
            if (offset >= definition->Offset + std::int32_t(definition->MaxCount) * definition->ParCount)
                p->OffsetState = osOutofRange;
            if ((offset - definition->Offset) % definition->ParCount != 0)
                p->OffsetState = osInvalid;
        }
        if (p->OffsetState != osValid)
            repaint(i);
    }
}

void TfrmDeviceAppSetup::StoreExpandedSubApps()
{
    QString text;
    for (int i = 0; i < FScadaGroups->Count(); ++i)
        if (const TScadaGroupRow* row = FScadaGroups->GetRow(i); !row->IsGroup() && row->Item && row->Expanded)
            text += QString::number(row->Item->ID) + QLatin1Char(',');
    if (!text.isEmpty())
        WriteFormSetting(ViewID, ExpandedSubAppsName, text);
    else
        DeleteFormSetting(ViewID, ExpandedSubAppsName);
}

void TfrmDeviceAppSetup::OnTerminalGroupsChanged(TNotificationList*)
{
    if (FScadaGroups->FSkipReloads == 0 && !FScadaGroups->FPosting)
        LoadScadaGroups();
    if (FScadaGroups->FSkipReloads > 0)
        --FScadaGroups->FSkipReloads;
}

void TfrmDeviceAppSetup::OnTerminalsChanged(TNotificationList* list)
{
    if (FTerminal && list && list->IndexOf(FTerminal) >= 0 && FTerminal->Modified)
        LoadAppGroups();
}

void TfrmDeviceAppSetup::AddGroupFrom(rtl::TObject* record)
{
    if (!record)
        return;
    FScadaGroups->FNewAppGroup = nullptr;
    FScadaGroups->FNewSegmentFunction = nullptr;
    if (const auto* function = dynamic_cast<const TParMgr_SF*>(record)) {
        FScadaGroups->FNewSegmentFunction = function;
        IAppGroupList* view = FTerminal ? FTerminal->AppGroups.get() : nullptr;
        FScadaGroups->FNewAppGroup = view ? dynamic_cast<TDefAppGroup*>(view->FindAppGroup(0, function->Number())) : nullptr;
    } else {
        FScadaGroups->FNewAppGroup = dynamic_cast<TDefAppGroup*>(record);
    }
    if (TDefAppGroup* definition = FScadaGroups->FNewAppGroup)
        if (TScadaGroupRow* header = FScadaGroups->FindApplicationRow(definition->EmbeddedApplication)) {
            header->Expanded = 1;
            LoadScadaGroups();
        }
    grdScadaGroups->setFocus();
    grdScadaGroups->SetCol(grdScadaGroups->IndexOfVisibleColumnId(2));
    grdScadaGroups->NewRow(false);
    if (grdScadaGroups->EditState() == 2)
        grdScadaGroups->SetRowModified(true);
    FScadaGroups->FNewAppGroup = nullptr;
    FScadaGroups->FNewSegmentFunction = nullptr;
}

void TfrmDeviceAppSetup::AddMultipleGroups(TDefAppGroup* appGroup, int count)
{
    TScadaGroupsList* groups = FScadaGroups->TerminalGroups(true);
    if (!appGroup || !groups)
        return;
    for (int i = 0; i < count; ++i) {
        TScadaGroupItem* group = groups->AddGroupFromDefinition(0, static_cast<std::uint32_t>(appGroup->FK_GroupID));
        if (!group)
            continue;
        group->IndexWord &= 0xFFFFu;
        group->SetParListOffset(NextFreeOffset(*FScadaGroups, *appGroup));
    }
    groups->CreatePendingGroups();
}

void TfrmDeviceAppSetup::mnuSetToDefaultLabelClick()
{
    const TScadaGroupRow* row = CurrentRow();
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group || !IsReady())
        return;
    group->Label.clear();
    if (InBrowseState() && FClient->ParametersClient)
        FClient->ParametersClient->SaveGroup(group);
    grdScadaGroups->InvalidateRow(grdScadaGroups->Row());
}

void TfrmDeviceAppSetup::Opruimen1Click()
{
    if (FClient && FTerminal && FClient->ParametersClient)
        FClient->ParametersClient->CleanUpGroupTable(TerminalID());
}

void TfrmDeviceAppSetup::ShowGroupsInView(int rowIndex, int scope)
{
    if (grdScadaGroups->Row() <= 0)
        return;
    const auto* row = static_cast<const TScadaGroupRow*>(grdScadaGroups->GetRowObject(rowIndex));
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group)
        return;
    FDragObject = std::make_unique<TScadaGroupDragObject>(this);
    if (scope == 0) {
        FDragObject->Groups.emplace_back(group);
    } else if (FClient && FClient->Terminals && FClient->ParametersClient) {
        for (int i = 0; i < FClient->Terminals->Count(); ++i) {
            const TBaseDeviceData* data = FClient->Terminals->EntryAt(i)->GetData();
            TScadaGroupsList* groups = data ? FClient->ParametersClient->GetTerminalGroups(data->TerminalID) : nullptr;
            if (!groups || (!(scope & 2) && data->TerminalID != TerminalID()))
                continue;
            for (int k = 0; k < groups->Count(); ++k)
                if (TScadaGroupItem* other = groups->GetGroup(k); other->GroupDefID == group->GroupDefID && other->Kind == 1)
                    FDragObject->Groups.emplace_back(other);
        }
    }
    FDragObject->Session = FClient;
    if (QWidget* main = MainFormWidget())
        SendFormMessage(main, TScadaGroupDragObject::ShowGroupsMessage, reinterpret_cast<sys::WParam>(FDragObject.get()),
                        TScadaGroupDragObject::ParameterTableView | TScadaGroupDragObject::ParameterTableVariant);
}
