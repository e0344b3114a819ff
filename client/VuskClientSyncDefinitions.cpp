#include "client/VuskClient.h"

#include "client/ClientCore.h"
#include "client/DefinitionSyncPass.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/TerminalsList.h"
#include "client/VuskSessionHost.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/GlobalDataList.h"

namespace {

// The station's setting that keeps the servers' definitions as they are, forced passes included.
bool NeverSyncDefinitions()
{
    const IVuskSessionHost* host = VuskSessionHost();
    if (!host)
        return false;
    const QString value = host->ReadXmlSetting(QStringLiteral("Server"), QStringLiteral("NeverSyncDefinitions")).toLower();
    return value == QLatin1String("true") || value == QLatin1String("waar") || value == QLatin1String("1");
}

// The server's own setting (1 on, -1 off), else the station's default (on when never set).
bool AutomaticUpdateOn(std::int32_t setting)
{
    if (setting != 0)
        return setting == 1;
    bool flag = true;
    GetGlobalBool(QStringLiteral("DefaultAutoDefUpdate"), flag);
    return flag;
}

// Clears the session's running mark however the pass ends.
class TSyncRunning {
public:
    explicit TSyncRunning(bool& flag) : flag(flag) { flag = true; }
    ~TSyncRunning() { flag = false; }
    TSyncRunning(const TSyncRunning&) = delete;
    TSyncRunning& operator=(const TSyncRunning&) = delete;

private:
    bool& flag;
};

} // namespace

void TVuskClient::SyncDefinitions(bool forced)
{
    // The commits of a running pass reload the tables, whose observers land here again.
    if (SyncBusy)
        return;
    if (!Terminals || !ParDefAppGroups || !ParDefinition || !Terminals->Valid || !ParDefAppGroups->Valid ||
        !ParDefinition->Valid)
        return;
    if (NeverSyncDefinitions())
        return;
    if (!forced && !AutomaticUpdateOn(AutoDefUpdate))
        return;
    // Without local definitions a forced pass would empty the server's copy; a user the server
    // would not let write changes nothing.
    const TDefinitionsServices* definitions = DefinitionsServices();
    if (!definitions || !ParDefAppGroups->CanWrite())
        return;
    // A pass writes with waits of its own, which are refused inside another wait; the refusal
    // would ask for the table again, whose content calls the pass again, round and round for as
    // long as that wait lasts. The pass comes when the wait has ended.
    if (SyncWaitRunning) {
        QueuedSyncForced = QueuedSyncForced || forced;
        if (!SyncQueued) {
            SyncQueued = true;
            RunAfterSyncWait([this] {
                const bool queuedForced = QueuedSyncForced;
                SyncQueued = QueuedSyncForced = false;
                SyncDefinitions(queuedForced);
            });
        }
        return;
    }
    TSyncRunning running(SyncBusy);
    const TDefinitionSyncCounts counts =
        TDefinitionSyncPass(*definitions, *Terminals, *ParDefAppGroups, *ParDefinition, forced).Run();
    if (counts.Any())
        ShowClientPopup(DefinitionSyncReport(counts, GetEffectiveUserLevel()), IClientCore::PopupInformation, {});
}
