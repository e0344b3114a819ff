/*
 * Decides whether an application may be deleted, asking the user only when no other application
 * depends on it. ConfirmDeleteApplication first gathers the applications that hold this one, then
 * those that name its definitions; either list, if not empty, ends in a message and a refusal.
 * Only after both come out empty is the question built, with the counts of what goes along and the
 * connected terminals.
 */
#include "defeditor/model/ApplicationDeletion.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "app/core/DeletionQuestion.h"
#include "client/ExBaseDevice.h"
#include "defeditor/model/ConnectedTerminals.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionReferences.h"
#include "localdb/DefinitionUsers.h"
#include "localdb/SysDB.h"

#include <QStringList>

namespace {

constexpr std::int32_t DeleteApplicationQuestion = 2823;
constexpr std::int32_t HeldAsSubApplicationText = 28799;
constexpr std::int32_t DefinitionsNamedByOthersText = 28971;
constexpr std::int32_t ContentsGoAlongLine = 28972;
constexpr std::int32_t TerminalsRunningItLine = 28976;
constexpr std::int16_t ApplicationQuestionCaption = 10113;

// The applications holding this one as their sub-application, by caption; empty when none does.
QStringList HoldersOf(const TDefApplication& application)
{
    // Uses are searched by AT, not by ID. Each row number found is looked up as an application
    // group, whose FK_AppID leads to the holder; rows that lead to no record are passed over. A
    // holder with several such groups is named once, as captions already listed are skipped.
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

// The other applications naming a group or named reference that would go with this one.
QStringList OtherApplicationsNaming(TDefApplication& application)
{
    QStringList users;
    for (const TDefApplication* user : ApplicationsNamingDefinitionsOf(*SysDB, application))
        users << user->Caption;
    return users;
}

QString ApplicationDeleteQuestion(const TDefApplication& application)
{
    const TApplicationContents contents = ContentsOf(*SysDB, application);
    // The caption replaces "%s" here, while the counts are filled into their own line before it is
    // appended, so a "%1" within a caption is left alone.
    QString question = CoreText(DeleteApplicationQuestion).replace(QStringLiteral("%s"), application.Caption);
    if (contents.Groups != 0 || contents.Alarms != 0)
        question += QLatin1Char('\n') +
                    CoreText(ContentsGoAlongLine).arg(contents.Groups).arg(contents.Parameters).arg(contents.Alarms);
    // The terminals the station runs with this application, as it bound them to their definitions.
    question += ConnectedTerminalsLine(TerminalsRunningItLine, [&application](const TExTerminalDevice& terminal) {
        // Compares addresses, so a terminal counts only when bound to this very object.
        return terminal.Application == &application;
    });
    return question;
}

} // namespace

bool ConfirmDeleteApplication(TDefApplication& application)
{
    // Refused before anything is asked: the other applications are not changed by this delete.
    if (const QStringList holders = HoldersOf(application); !holders.isEmpty()) {
        // Both values go into one arg call, which fills them in a single pass; a caption
        // containing "%2" is not expanded again.
        ShowMessageText(CoreText(HeldAsSubApplicationText).arg(application.Caption, holders.join(QStringLiteral(", "))));
        return false;
    }
    if (const QStringList users = OtherApplicationsNaming(application); !users.isEmpty()) {
        ShowMessageText(CoreText(DefinitionsNamedByOthersText).arg(application.Caption, users.join(QStringLiteral(", "))));
        return false;
    }
    return DeletionConfirmedText(ApplicationQuestionCaption, ApplicationDeleteQuestion(application));
}
