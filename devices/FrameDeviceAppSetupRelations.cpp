// The group menu of the application set-up page: how it adapts itself each time it opens, its
// commands on one group, and the relations panel that shows how the group hangs together.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/core/XmlSettings.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/StrategyPointLists.h"
#include "devices/structure/FrameNodesEdges.h"
#include "localdb/DefParameter.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/IntegerConversion.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t ForcedPushFrom = 0x00920010; // server 146.16
constexpr std::uint8_t ReferenceTypedefClass = 13;
constexpr std::int32_t ShowAllTypeTextID = 1524;
constexpr std::int32_t ShowAllTerminalsTextID = 99862;
constexpr std::int32_t ForcedPushQuestionTextID = 99861;

constexpr std::uint32_t StrategySegmentFunction = 286;

// Strategy groups and the three kinds of point list their points are kept in.
bool UsesPointLists(std::uint32_t segmentFunction)
{
    return segmentFunction == StrategySegmentFunction || segmentFunction == PointList64Kind ||
           segmentFunction == PointList16Kind || segmentFunction == PointList32Kind;
}

} // namespace

void TfrmDeviceAppSetup::TntPopupMenu1Popup()
{
    const TScadaGroupRow* row = PopupRow();
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (row && row->IsGroup() && group && IsReady()) {
        mnuSetToDefaultLabel->setEnabled(true);
        mnuDeleteScadaGroup->setEnabled(MayDeleteGroup(group));
        mnuScadaGroupRelations->setVisible(HasRelatedGroups(group));
        mnuShowZuzudEdirPoints->setVisible(UsesPointLists(group->SegmentFunction()));
    } else {
        mnuSetToDefaultLabel->setEnabled(false);
        mnuDeleteScadaGroup->setEnabled(false);
    }
    const std::uint32_t version = FClient ? FClient->GetServerInfo().ServerVersion2 : 0;
    mnuUpdateConfigFull->setVisible(FClient && version < ForcedPushFrom);
    mnuUpdateConfig->setVisible(FClient && version < ForcedPushFrom);
    mnuForceConfigFull->setVisible(FClient && version >= ForcedPushFrom);

    FShowAllTerminals = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    mnuShowAllTypeScadaGroups->setText(FShowAllTerminals ? CoreText(ShowAllTerminalsTextID)
                                                         : CoreText(ShowAllTypeTextID));

    // The value is taken as it stands, only its case ignored.
    if (ReadXmlBoolean(QStringLiteral("Server"), QStringLiteral("NeverSyncDefinitions"), false, true))
        for (QAction* item : {Opruimen1, mnuUpdateConfig, mnuForceConfigFull, mnuDeleteScadaGroup, mnuSetToDefaultLabel})
            item->setVisible(false);
}

void TfrmDeviceAppSetup::mnuShowScadaGroupClick()
{
    ShowGroupsInView(grdScadaGroups->PopupCell().Y, 0);
}

void TfrmDeviceAppSetup::mnuShowAllTypeScadaGroupsClick()
{
    ShowGroupsInView(grdScadaGroups->PopupCell().Y, 1);
}

void TfrmDeviceAppSetup::mnuShowAllTypeScadaGroupsClick2()
{
    ShowGroupsInView(grdScadaGroups->PopupCell().Y, 2);
}

void TfrmDeviceAppSetup::mnuForceConfigFullClick()
{
    if (!FClient)
        return;
    if (AskYesNoText(10113, ForcedPushQuestionTextID) == mrYes)
        FClient->SyncDefinitions(true);
}

void TfrmDeviceAppSetup::mnuSetParentIDClick()
{
    // The parent is chosen in the grid's parent column; the item only finds the row.
    PopupRow();
}

void TfrmDeviceAppSetup::Referentieinfo1Click()
{
    ShowReferenceInfo(grdScadaGroups->PopupCell().Y);
}

void TfrmDeviceAppSetup::Linkinfo1Click()
{
    ShowLinkInfo();
}

void TfrmDeviceAppSetup::mnuScadaGroupRelationsClick()
{
    const TScadaGroupRow* row = PopupRow();
    if (TScadaGroupItem* group = row && row->IsGroup() ? row->Group() : nullptr)
        ShowRelationsOf(group);
}

void TfrmDeviceAppSetup::ShowRelationsOf(TScadaGroupItem* group)
{
    if (!FRelationsView)
        FRelationsView = new TFrameNodesEdges(panScadaGroupRelations);
    FRelationsView->FFitHost = true;
    BoundRelationsPanel();
    FRelationsView->ShowStructure(FClient, group);
    if (panScadaGroupRelations->x() < 0)
        panScadaGroupRelations->move(0, panScadaGroupRelations->y());
    panScadaGroupRelations->show();
    panScadaGroupRelations->raise();
}

void TfrmDeviceAppSetup::BoundRelationsPanel()
{
    std::int32_t most = width() - 20 - Panel1->width();
    if (Panel2->isVisible())
        most -= Panel2->width();
    // The panel takes what the drawing needs and the grid keeps a readable width; where the page
    // is too narrow for both, the drawing still gets a third and is shown smaller.
    const int space = panFlash->width();
    FRelationsView->FMaxHostWidth = std::min(most, std::max(space - GridReadableWidth(), space / 3));
    FRelationsView->FMaxHostHeight = height() - PanelTop;
}

int TfrmDeviceAppSetup::RelationsLeastWidth() const
{
    return FRelationsView ? std::min(FRelationsView->LeastHostWidth(), GridReadableWidth()) : 0;
}

void TfrmDeviceAppSetup::panScadaGroupRelationsResize()
{
    // The panel keeps to the right edge of the grid's space, and the grid gives way to it while
    // it shows, so neither covers the other.
    const int left = std::max(0, panFlash->width() - panScadaGroupRelations->width());
    panScadaGroupRelations->move(left, PanelTop);
    grdScadaGroups->resize(panScadaGroupRelations->isHidden() ? panFlash->width() : left, panFlash->height());
}

void TfrmDeviceAppSetup::panScadaGroupRelationsDblClick()
{
    panScadaGroupRelations->hide();
    PaintBoxStrategyPts->hide();
}

bool TfrmDeviceAppSetup::HasRelatedGroups(TScadaGroupItem* group) const
{
    if (!group || group->ParentGroupID != 0 || !group->DefParameters)
        return false;
    for (std::int32_t i = 0; i < group->DefParameters->Count(); ++i) {
        const TDefParameter* d = group->DefParameters->Item(i);
        if (!d)
            continue;
        const TDefParameter& fields = *d;
        const TParValue3 value = group->GetParValue(fields.ParID);
        if (fields.TypeClass() == ReferenceTypedefClass && TParValue3::is_valid(&value)) {
            const auto n = static_cast<std::uint16_t>(TruncToInt64(TParValue3::as_double(&value)));
            if (fields.IsStrategyParameter()) {
                TScadaGroupImpl* impl = FClient && FClient->ParametersClient
                                            ? FClient->ParametersClient->FindGroupImpl(group->Terminal, static_cast<std::uint32_t>(fields.FK_EnumID), n)
                                            : nullptr;
                if (impl && impl->GetGroup())
                    return true;
            } else if (TScadaGroupsList* list = group->GetGroupsList()) {
                if (TScadaGroupImpl* impl = list->FindGroupImpl(static_cast<std::uint32_t>(fields.FK_EnumID), n)) {
                    if (impl->GetGroup())
                        return true;
                } else if (ResolveReferenceValue(group, d, value)) {
                    return true;
                }
            }
            continue;
        }
        TScadaGroupsList* list = group->GetGroupsList();
        if (!list)
            continue;
        std::uint16_t key = fields.PN;
        if (group->SegmentFunction() == 0)
            key = static_cast<std::uint16_t>(key + group->ParListOffset);
        std::uint32_t address = group->IndexWord;
        std::int32_t position = -1;
        if (list->Links.FindByTarget(address, key, position)) {
            PackLocalLinkAddress(address, key);
            for (std::int32_t p = position; p < list->Links.Count(); ++p) {
                const TLinkByValue* link = list->Links.GetItem(p);
                if (!link || link->TargetAddress != address || link->TargetParNumber != key)
                    break;
                if (list->FindGroup(link->Group))
                    return true;
            }
        } else if (fields.TypeClass() == 11 || fields.TypeClass() == 12) {
            return true;
        }
    }
    return false;
}

TScadaGroupItem* TfrmDeviceAppSetup::ResolveReferenceValue(TScadaGroupItem* group, const TDefParameter* definition,
                                                           const TParValue3& value) const
{
    if (!group || !definition || !FClient || !FClient->ParametersClient)
        return nullptr;
    if (!TParValue3::is_reference(&value) && !TParValue3::is_link(&value))
        return nullptr;
    const TDefParameter& fields = *definition;
    if ((fields.Typedef & 0x0E) == 0 && static_cast<std::uint32_t>(fields.FK_EnumID) != 0)
        return FClient->ParametersClient->FindGroupByDefinition(group->Terminal, static_cast<std::uint32_t>(fields.FK_EnumID),
                                                                TParValue3::ref_number(&value));
    const unsigned specifier = (fields.Typedef >> 1) & 7;
    if (specifier != 1 && specifier != 4)
        return nullptr;
    const std::uint32_t index = (std::uint32_t{TParValue3::ref_high_byte(&value)} << 24) |
                                (std::uint32_t{TParValue3::ref_low_byte(&value)} << 16) |
                                static_cast<std::uint16_t>(TParValue3::ref_number(&value) - 1);
    return FClient->ParametersClient->FindGroupByIndex(group->Terminal, index);
}
