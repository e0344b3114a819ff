#include "defeditor/model/ApplicationDeletion.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/core/DeletionQuestion.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionReferences.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"

#include <QStringList>

namespace {

constexpr std::int32_t DeleteApplicationQuestion = 2823;
constexpr std::int32_t GroupsInOtherApplicationText = 2909;
constexpr std::int32_t HeldAsSubApplicationText = 28799;

// The applications holding this one as their sub-application, by caption; empty when none does.
QStringList HoldersOf(const TDefApplication& application)
{
    QStringList holders;
    for (const TReferenceUse& use : UsesOf(*SysDB->Database, QStringLiteral("Applications"), QStringLiteral("AT"),
                                           application.AT, TOnDelete::Refuse))
        for (const std::int64_t row : use.Rows)
            if (const auto* entry = static_cast<const TDefAppGroup*>(SysDB->AppGroups->FindByID(static_cast<std::int32_t>(row))))
                if (const auto* holder = static_cast<const TDefApplication*>(SysDB->Applications->FindByID(entry->FK_AppID));
                    holder && !holders.contains(holder->Caption))
                    holders << holder->Caption;
    return holders;
}

// Whether a group of the application's own (type 0, not a versioned copy) is used by another
// application: its definition goes with this one.
bool SharesGroupsWithOthers(TDefApplication& application)
{
    const std::unique_ptr<TListAppGroups> own = CreateListAppGroups(SysDB->AppGroups.get());
    own->SetApplication(&application);
    own->Refresh();
    const TTableAppGroups& all = *SysDB->AppGroups;
    for (int i = 0; i < own->Count(); ++i) {
        const TDefAppGroup* group = own->GetItem(i);
        if (group->Type != 0 || group->GroupVersion != 0)
            continue;
        for (int j = 0; j < all.Count(); ++j) {
            const auto* other = static_cast<const TDefAppGroup*>(all.Get(j));
            if (other->FK_AppID != application.ID && other->FK_GroupID == group->FK_GroupID)
                return true;
        }
    }
    return false;
}

} // namespace

bool ConfirmDeleteApplication(TDefApplication& application)
{
    // Refused before anything is asked: the other application is not changed by this delete.
    if (const QStringList holders = HoldersOf(application); !holders.isEmpty()) {
        ShowMessageText(CoreText(HeldAsSubApplicationText).arg(application.Caption, holders.join(QStringLiteral(", "))));
        return false;
    }
    if (!DeletionConfirmed(DeleteApplicationQuestion, application.Caption))
        return false;
    if (SharesGroupsWithOthers(application)) {
        ShowMessageText(CoreText(GroupsInOtherApplicationText));
        return false;
    }
    return true;
}
