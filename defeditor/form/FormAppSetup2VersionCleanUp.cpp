/*
 * Deletes the version entries of the shown group at which no parameter begins or stops being
 * valid, after the user has confirmed. The numbers in use are gathered from the parameter model,
 * the other entries are deleted and the group saved inside one savepoint. On failure the list is
 * put back from a copy. Either way the model gets its version again by number and the chooser is
 * refilled.
 */
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"

#include <exception>
#include <set>
#include <stdexcept>

namespace {

constexpr std::int32_t AppGroupViewMode = 7;
constexpr std::uint32_t FirstVersion = 0x640000; // 1.00, build 0
constexpr std::int32_t CleanUpFailed = 98803;
constexpr std::int32_t NotSupportedText = 99190;

} // namespace

void TfrmAppSetup::Versiesopschonen1Click()
{
    if (DeletionConfirmedText(ConfirmCaption, QStringLiteral("Alle ongebruikte versienummers worden verwijderd, uitvoeren?")))
        CleanUpGroupVersions();
}

void TfrmAppSetup::CleanUpGroupVersions()
{
    TDefGroup* group = FParsInfoList ? FParsInfoList->Group : nullptr;
    if (FViewMode != AppGroupViewMode || !group) {
        ShowPopupMessage(CoreText(NotSupportedText), 3, {});
        return;
    }
    std::set<std::uint32_t> used{FirstVersion};
    for (int i = 0; i < FParsInfoList->Parameters->Count(); ++i) {
        const auto* parameter = static_cast<const TDefParameter*>(FParsInfoList->Parameters->Get(i));
        used.insert(parameter->VersionBegin);
        // VersionEnd is the last valid version, so the change shows one word later: an end of
        // 0x6DFFFF keeps 0x6E0000, version 1.10. An open end has no such successor.
        if (parameter->VersionEnd != OpenEnd)
            used.insert(parameter->VersionEnd + 1);
    }
    // Kept as a number because the entry behind it may be deleted below.
    const std::uint32_t shownVersion = FParsInfoList->CurrentVersionWord();
    TVersionsList before;
    group->Versions.AssignTo(&before);
    QString failure;
    try {
        // The entries, their memos and the group row go together or not at all.
        db::TSavepoint savepoint(*SysDB->Database);
        // Backwards, so a deletion doesn't shift the entries still to be visited.
        for (int i = group->Versions.Count() - 1; i >= 0; --i)
            if (TVersionEntry* entry = group->Versions.Entry(i); !used.contains(entry->Version))
                group->Versions.DeleteVersion(entry);
        // A refused save is turned into an exception, so it skips the commit and takes the same
        // way back as a database error.
        if (!SysDB->Groups->SaveItem(group))
            throw std::runtime_error(QStringLiteral("The group %1 could not be stored.").arg(group->ID).toStdString());
        savepoint.Commit();
    } catch (const std::exception& error) {
        before.AssignTo(&group->Versions);
        failure = QString::fromUtf8(error.what());
    }
    // The model's version entry may have gone with the list's entries: it takes the one now valid.
    FParsInfoList->CurrentVersion = nullptr;
    FParsInfoList->SetCurrentVersion(shownVersion);
    FillGroupVersionList();
    if (!failure.isEmpty())
        ShowErrorBox(CoreText(CleanUpFailed).arg(failure));
}
