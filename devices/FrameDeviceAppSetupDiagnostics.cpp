// The application set-up page's look behind a terminal's groups: which groups a group refers to
// and which relations involve it, and the terminal's links by value.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ScadaGroupsList.h"
#include "devices/DevicePageBinding.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/SetupOutcome.h"
#include "localdb/DefParameter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr std::int32_t CopyQuestionTextID = 1240;
constexpr std::int32_t NoLinksTextID = 1241;
constexpr int InformationKind = 1;

QString LinkTypeName(std::uint32_t kind)
{
    switch (kind) {
    case 0: return QStringLiteral("ltIn");
    case 1: return QStringLiteral("ltOut");
    case 2: return QStringLiteral("ltCustom");
    default: return QString::number(kind);
    }
}

QString Arrow(std::uint32_t source, std::uint32_t second, std::uint32_t target)
{
    return QStringLiteral("%1.%2 -> %3\n").arg(source).arg(second).arg(target);
}

} // namespace

void TfrmDeviceAppSetup::ShowReferenceInfo(int rowIndex)
{
    TScadaGroupsList* groups = FTerminal ? FScadaGroups->TerminalGroups(true) : nullptr;
    if (!groups)
        return;
    QString text;
    std::int64_t key = -1;
    const auto* row = static_cast<const TScadaGroupRow*>(grdScadaGroups->GetRowObject(rowIndex));
    if (const TScadaGroupItem* group = row && row->IsGroup() ? row->Group() : nullptr) {
        key = group->GroupID();
        TImplScadaGroupItem* related = nullptr;
        const TDefParameter* definition = nullptr;
        for (std::int32_t cursor = -1; group->FindRelatedParameter(related, definition, cursor);)
            text += Arrow(related->GroupID(), definition ? definition->ParID : 0, group->GroupID());
        text += QStringLiteral("Relations:\n");
    }
    for (int i = 0; i < groups->Relations.Count(); ++i) {
        const auto* relation = static_cast<const TScadaRelation*>(groups->Relations.Get(i));
        if (key == -1 || key == relation->Group || key == relation->Target)
            text += Arrow(relation->Group, relation->ParID, relation->Target);
    }
    if (!text.isEmpty())
        TellSetupBox(this, text, TSetupBox::Message);
}

void TfrmDeviceAppSetup::ShowLinkInfo()
{
    TScadaGroupsList* groups = FTerminal ? FScadaGroups->TerminalGroups(true) : nullptr;
    if (!groups)
        return;
    QStringList lines;
    for (int i = 0; i < groups->Links.Count(); ++i) {
        const TLinkByValue* link = groups->Links.GetItem(i);
        lines << QStringLiteral("%1.%2[%3]%4->%5")
                     .arg(link->Group)
                     .arg(link->ParID)
                     .arg(LinkTypeName(link->Kind))
                     .arg(link->TargetAddress)
                     .arg(link->TargetParNumber);
    }
    if (lines.isEmpty()) {
        TellSetupOutcome(this, CoreText(NoLinksTextID), InformationKind);
        return;
    }
    lines << QStringLiteral(" ") << CoreText(CopyQuestionTextID);
    lines.prepend(QStringLiteral("SrcScadaGroupID.SrcParID [Type] DestParListID->DestPN"));
    const QString text = lines.join(QLatin1Char('\n'));
    if (AskYesNo(ConfirmCaptionTextID, text) == mrYes)
        QGuiApplication::clipboard()->setText(text);
}
