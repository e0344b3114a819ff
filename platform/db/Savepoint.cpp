#include "platform/db/Savepoint.h"

#include "platform/db/Database.h"

namespace db {

namespace {

QString SavepointName(int level)
{
    return QStringLiteral("zur_savepoint_%1").arg(level);
}

} // namespace

TSavepoint::TSavepoint(TDatabase& database) : database(database), level(database.SavepointDepth() + 1)
{
    database.ExecuteScript("SAVEPOINT " + SavepointName(level));
    database.savepointDepth = level;
    database.pendingActions.emplace_back();
}

TSavepoint::~TSavepoint()
{
    if (!open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The connection may be gone already (closed database); nothing is left to undo then.
    }
}

void TSavepoint::Commit()
{
    if (!open)
        return;
    open = false;
    database.savepointDepth = level - 1;
    std::vector<std::function<void()>> actions;
    if (!database.pendingActions.empty()) {
        actions = std::move(database.pendingActions.back());
        database.pendingActions.pop_back();
    }
    database.ExecuteScript("RELEASE " + SavepointName(level));
    if (!database.pendingActions.empty()) {
        for (auto& action : actions)
            database.pendingActions.back().push_back(std::move(action));
        return;
    }
    for (auto& action : actions)
        action();
}

void TSavepoint::Rollback()
{
    if (!open)
        return;
    open = false;
    database.savepointDepth = level - 1;
    if (!database.pendingActions.empty())
        database.pendingActions.pop_back();
    if (database.Connected())
        database.ExecuteScript("ROLLBACK TO " + SavepointName(level) + "; RELEASE " + SavepointName(level));
}

} // namespace db
